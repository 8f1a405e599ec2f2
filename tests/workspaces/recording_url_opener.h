#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace wexa::test {

// Keeps the addresses it is asked to open.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& address) override
    {
        opened.append(address);
        return true;
    }
    QList<QUrl> opened;
};

} // namespace wexa::test
