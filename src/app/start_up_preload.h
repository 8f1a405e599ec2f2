#pragma once

#include <thread>

namespace wexa {

// Work that every launch needs and that touches no Qt object, done on a
// thread of its own while the main thread connects to the display: loading
// the font configuration (fontconfig, which the first text on screen waits
// for) and the Secret Service library that QtKeychain loads when it is
// first asked (the session is read from it before any window opens).
// Both are only loaded earlier: the library stays loaded as QtKeychain
// would keep it, and fontconfig is thread-safe.
class StartUpPreload {
public:
    StartUpPreload();
    ~StartUpPreload();
    StartUpPreload(const StartUpPreload&) = delete;
    StartUpPreload& operator=(const StartUpPreload&) = delete;

    // Waits for the thread, so that the font database does not load the
    // configuration a second time alongside it.
    void finish();

private:
    std::thread m_thread;
};

} // namespace wexa
