#pragma once

#include <QObject>
#include <QVariant>

namespace wexa {

class UrlOpener;

// The object the document page reaches as "wexa" over the web channel. The
// page posts {"open": address} when the reader follows a link; only a web
// address (see isWebAddress) is opened, anything else is dropped without a word.
// It also says how many of the documents it was given it has drawn, and how
// many it has rendered whole.
class DocumentBridge : public QObject {
    Q_OBJECT

public:
    DocumentBridge(UrlOpener& opener, QObject* parent = nullptr);

    // Handles one message from the page.
    Q_INVOKABLE void post(const QVariant& message);
    // The page drew a frame after laying out the first `count` documents it
    // was given since it loaded.
    Q_INVOKABLE void drawn(int count);
    // The page rendered every part of the first `count` documents.
    Q_INVOKABLE void completed(int count);

Q_SIGNALS:
    void documentsDrawn(int count);
    void documentsCompleted(int count);

private:
    UrlOpener& m_opener;
};

} // namespace wexa
