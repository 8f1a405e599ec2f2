#pragma once

#include "workspaces/document_view_factory.h"

#include <QWidget>

namespace wexa {

class DocumentView;
class GhostButton;

// The document on its own, large, on the dark stage of a window that goes
// full screen at once: the title at the top left, "−", "+" and "Done (esc)"
// at the right, the document 56 pixels down in a column at most 1100 wide.
// It shows the title and the document it was opened with; zoom starts at
// 1.4. However the window closes (Done, Escape, the window's own close), it
// says so once with closed().
class PresentationWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxColumn = 1100;
    static constexpr int kDocumentTop = 56;

    PresentationWindow(const QString& title, const QString& document, const DocumentViewFactory& documents,
        QWidget* parent = nullptr);

    // Opens the window at 1280 by 800, then full screen.
    void present();
    double scale() const { return m_scale; }
    void zoomOut();
    void zoomIn();

    QString title() const { return m_title; }
    QString document() const { return m_document; }
    DocumentView* view() const { return m_view; }
    GhostButton* zoomOutButton() const { return m_out; }
    GhostButton* zoomInButton() const { return m_in; }
    GhostButton* doneButton() const { return m_done; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setScale(double scale);

    QString m_title;
    QString m_document;
    double m_scale;
    QWidget* m_header;
    DocumentView* m_view = nullptr;
    GhostButton* m_out;
    GhostButton* m_in;
    GhostButton* m_done;
    bool m_closed = false;
};

} // namespace wexa
