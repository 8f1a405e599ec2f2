#include "ask/ask_panel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <memory>

namespace wexa {

AskPanel::AskPanel(Session& session, UrlOpener& opener, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_opener(opener)
{
}

AskPanel::~AskPanel() { close(); }

bool AskPanel::isShown() const { return m_window && m_window->isVisible(); }

QPoint AskPanel::placement(const QSize& panel, const QRect& area)
{
    const int x = area.left() + (area.width() - panel.width()) / 2;
    const int lowerEdge = area.top() + area.height() / 2 - qRound(area.height() * 0.12);
    return { x, std::max(area.top(), lowerEdge - panel.height()) };
}

void AskPanel::build()
{
    // The panel closes itself (after opening a page) only while it is still
    // the one shown: a panel closed since then changes nothing.
    QPointer<AskPanel> self(this);
    auto asked = std::make_shared<QPointer<AskPanelView>>();
    auto* panel = new AskPanelView(
        m_session, m_opener,
        [self, asked] {
            if (self && *asked && self->m_window == *asked)
                self->close();
        },
        m_capture);
    *asked = panel;
    panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    m_window = panel;
}

void AskPanel::show()
{
    if (!m_window)
        build();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        m_window->move(placement(m_window->size(), screen->availableGeometry()));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->input()->setFocus(Qt::ActiveWindowFocusReason);
    // At most one filter, however often the panel is shown.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void AskPanel::close()
{
    qApp->removeEventFilter(this);
    if (QWidget* window = m_window.data()) {
        m_window = nullptr;
        window->close();
    }
}

bool AskPanel::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !isShown())
        return false;
    // Claimed before any window's Escape shortcut (a dialog's, say) can take
    // it; the key press that follows closes the panel.
    event->accept();
    if (type == QEvent::KeyPress)
        close();
    return true;
}

} // namespace wexa
