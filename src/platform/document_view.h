#pragma once

#include <QWidget>

namespace wexa {

class UrlOpener;

// A Markdown document shown as a formatted, read-only page at a zoom factor
// (1 is normal size). Showing is asynchronous: at most one render runs at a
// time, and what is given while one runs waits, the latest replacing any
// earlier one, until it has finished. Links the reader follows open through
// the opener, and only web (http, https) addresses.
class DocumentView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void showDocument(const QString& markdown, double scale) = 0;
    // Whether a render is under way or waiting (the page still loading).
    virtual bool isBusy() const = 0;
    // The renders that have finished.
    virtual int rendersRun() const = 0;

    // The web engine's view from its plug-in, loaded now if it was not yet;
    // without the plug-in, a view that says the document cannot be shown.
    static DocumentView* create(UrlOpener& opener, QWidget* parent = nullptr);

Q_SIGNALS:
    // A render finished and nothing waits: the view is ready for more.
    void idle();
};

} // namespace wexa
