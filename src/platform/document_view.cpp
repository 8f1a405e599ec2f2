/*
 * Supplies the web component's document view when that component loads, and otherwise a plain
 * widget holding one centred message. Callers use both through the same interface.
 */
#include "platform/document_view.h"

#include "platform/web_components.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

namespace {

// Stands in for the page when the web engine cannot be loaded.
class MissingDocumentView : public DocumentView {
public:
    explicit MissingDocumentView(QWidget* parent)
        : DocumentView(parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label
            = new QLabel(QStringLiteral("The document can't be shown: the web component is missing."), this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }

    // Drops the document: no render starts, so the view never reports itself busy, its count stays
    // 0 and idle() is not emitted.
    void showDocument(const QString&, double) override { }
    bool isBusy() const override { return false; }
    int rendersRun() const override { return 0; }
};

} // namespace

DocumentView* DocumentView::create(UrlOpener& opener, QWidget* parent)
{
    if (WebComponents* web = WebComponents::load())
        return web->createDocumentView(opener, parent);
    return new MissingDocumentView(parent);
}

} // namespace wexa
