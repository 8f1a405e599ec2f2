#pragma once

#include <QObject>
#include <QVariant>

namespace wexa {

class UrlOpener;

// The object the document page reaches as "wexa" over the web channel. The
// page posts {"open": address} when the reader follows a link; only a web
// address (see isWebAddress) is opened, anything else is dropped without a word.
// It also says which of the documents it was given it has drawn, and which
// it has rendered whole, by the numbers the view gave them.
class DocumentBridge : public QObject {
    Q_OBJECT

public:
    DocumentBridge(UrlOpener& opener, QObject* parent = nullptr);

    // Handles one message from the page.
    Q_INVOKABLE void post(const QVariant& message);
    // The page drew a frame after laying out the document numbered `number`
    // (the numbers grow: the documents before it are drawn or replaced).
    Q_INVOKABLE void drawn(int number);
    // The page rendered every part of the document numbered `number`.
    Q_INVOKABLE void completed(int number);

Q_SIGNALS:
    void documentsDrawn(int number);
    void documentsCompleted(int number);

private:
    UrlOpener& m_opener;
};

} // namespace wexa
