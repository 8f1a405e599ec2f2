#pragma once

#include "platform/document_view.h"

#include <QList>
#include <QPair>

namespace wexa::test {

// A document view that records what it is given and renders only when the
// test says so: one render at a time, the latest waiting, as the page does.
class RecordingDocumentView : public DocumentView {
public:
    using DocumentView::DocumentView;

    void showDocument(const QString& markdown, double scale) override
    {
        given.append({ markdown, scale });
        if (rendering) {
            waiting = { markdown, scale };
            return;
        }
        start({ markdown, scale });
    }
    bool isBusy() const override { return rendering; }
    int rendersRun() const override { return int(finished.size()); }

    // Finishes the render under way; the one waiting, if any, starts.
    void finish()
    {
        if (!rendering)
            return;
        finished.append(current);
        rendering = false;
        if (waiting) {
            start(*std::exchange(waiting, std::nullopt));
            return;
        }
        Q_EMIT idle();
    }
    // Renders finish at once from now on.
    void setInstant(bool value)
    {
        instant = value;
        while (instant && rendering)
            finish();
    }

    QString lastStarted() const { return started.isEmpty() ? QString() : started.last().first; }

    QList<QPair<QString, double>> given;
    QList<QPair<QString, double>> started;
    QList<QPair<QString, double>> finished;
    bool rendering = false;
    bool instant = false;

private:
    void start(QPair<QString, double> shown)
    {
        current = shown;
        started.append(shown);
        rendering = true;
        if (instant)
            finish();
    }

    QPair<QString, double> current;
    std::optional<QPair<QString, double>> waiting;
};

} // namespace wexa::test
