#pragma once

#include <QObject>
#include <QVariant>

namespace wexa {

class UrlOpener;

// The object the document page reaches as "wexa" over the web channel. The
// page posts {"open": address} when the reader follows a link; only a web
// address (see isWebAddress) is opened, anything else is dropped without a word.
class DocumentBridge : public QObject {
    Q_OBJECT

public:
    DocumentBridge(UrlOpener& opener, QObject* parent = nullptr);

    // Handles one message from the page.
    Q_INVOKABLE void post(const QVariant& message);

private:
    UrlOpener& m_opener;
};

} // namespace wexa
