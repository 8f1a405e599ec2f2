#pragma once

#include "ask/ask_panel_view.h"

#include <QObject>
#include <QPointer>

#include <QWidget>

namespace wexa {

class Session;
class UrlOpener;

// The floating ask panel the global hot key opens over any application. Each
// show builds a fresh panel, so every showing starts a new conversation;
// Escape, in any window of the application, closes it.
class AskPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int kWidth = AskPanelView::kWidth;

    // opener: opens answers' pages and links.
    AskPanel(Session& session, UrlOpener& opener, QObject* parent = nullptr);
    ~AskPanel() override;

    // The panel's window while it exists (absent until first shown and after close()).
    QWidget* window() const { return m_window; }
    AskPanelView* view() const { return m_window; }
    bool isShown() const;

    void show();
    void close();

    // How the panels it builds take their pictures of the screen (tests).
    void setCapture(AskPanelView::Capture capture) { m_capture = std::move(capture); }

    // Where the panel goes on a screen's available area: centred across, its
    // lower edge 12 % of the area's height above the middle.
    static QPoint placement(const QSize& panel, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    Session& m_session;
    UrlOpener& m_opener;
    AskPanelView::Capture m_capture;
    QPointer<AskPanelView> m_window;
};

} // namespace wexa
