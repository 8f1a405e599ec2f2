#include "platform/url_opener.h"

#include <QDesktopServices>

namespace wexa {

namespace {
UrlOpener* installedOpener = nullptr;
} // namespace

UrlOpener& UrlOpener::instance()
{
    static DesktopUrlOpener desktop;
    return installedOpener ? *installedOpener : desktop;
}

void UrlOpener::setInstance(UrlOpener* opener) { installedOpener = opener; }

bool DesktopUrlOpener::open(const QUrl& address) { return QDesktopServices::openUrl(address); }

} // namespace wexa
