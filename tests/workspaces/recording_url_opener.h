#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace wexa::test {

// Keeps the addresses it is asked to open.
class RecordingUrlOpener : public UrlOpener {
public:
    void open(const QUrl& address, Outcome outcome) override
    {
        opened.append(address);
        if (outcome)
            outcome(true);
    }
    QList<QUrl> opened;
};

} // namespace wexa::test
