#include "web/heap_release.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

namespace wexa {

namespace {
bool pending = false;
} // namespace

void HeapRelease::soon()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (pending || !application)
        return;
    pending = true;
    QTimer::singleShot(kDelay, application, [] {
        pending = false;
        malloc_trim(0);
    });
}

bool HeapRelease::isPending() { return pending; }

} // namespace wexa
