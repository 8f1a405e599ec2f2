#include "app/start_up_preload.h"

#include <dlfcn.h>

namespace wexa {

namespace {

void preload()
{
    // Looked up rather than linked: Qt's GUI library brings fontconfig in
    // where it uses it, and a Qt without it has nothing to load.
    using FcInitFunction = int (*)();
    if (auto* fcInit = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit")))
        fcInit();
    // Kept loaded for the process, as QtKeychain keeps its own handle.
    dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
}

} // namespace

StartUpPreload::StartUpPreload()
    : m_thread(preload)
{
}

StartUpPreload::~StartUpPreload() { finish(); }

void StartUpPreload::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace wexa
