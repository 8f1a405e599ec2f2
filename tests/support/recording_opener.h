#pragma once

#include "platform/url_opener.h"

#include <QList>
#include <QUrl>

namespace wexa::test {

// Records every address instead of opening it, and says whether it opened.
class RecordingOpener final : public UrlOpener {
public:
    void open(const QUrl& address, Outcome outcome) override
    {
        opened.append(address);
        if (outcome)
            outcome(opens);
    }
    QList<QUrl> opened;
    bool opens = true; // false: as a desktop with nothing to open the address
};

} // namespace wexa::test
