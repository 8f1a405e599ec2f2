/*
 * Wraps a content widget in a popup window of fixed width placed beside the tray icon. showAt
 * stores the icon's and the screen's rectangles, and fitContent uses them again when the content
 * asks for a new layout while the window shows. Losing activation hides the window, and hideEvent
 * starts the clock that toggle consults.
 */
#include "shell/status_popover.h"

#include "ui/application_accessible.h"
#include "ui/wexa_background.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace wexa {

namespace {
constexpr int kGap = 4;
constexpr int kWidth = 268;
} // namespace

StatusPopover::StatusPopover(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setWindowTitle(QStringLiteral("Wexa status"));
    // Nothing else leads a screen reader to it: it has no window above it.
    ApplicationAccessible::listPopup(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->installEventFilter(this);
    fitContent();
}

void StatusPopover::fitContent()
{
    const QSize size(kWidth, m_content->sizeHint().height());
    if (isVisible() && !m_icon.isNull()) {
        // Placed again for its new size, in one step: it is never seen
        // reaching over its icon or past the screen's edge.
        setMinimumSize(size.boundedTo(minimumSize()));
        // The old fixed size would hold setGeometry back, so the limits are first widened to admit
        // both sizes; setFixedSize below closes them again.
        setMaximumSize(size.expandedTo(maximumSize()));
        setGeometry(QRect(placement(m_icon, size, m_area), size));
    }
    setFixedSize(size);
}

bool StatusPopover::eventFilter(QObject* watched, QEvent* event)
{
    // The content's rows change with the agent's state while it shows.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitContent();
    return QWidget::eventFilter(watched, event);
}

// Centres the window below the icon, moves it above if it would pass the bottom, then clamps it to
// the area. QRect's right() and bottom() lie one short of the edge, hence each + 1. An icon 24
// wide and high at (1000, 0) gives x = 1011 - 134 = 877 and y = 23 + 1 + 4 = 28.
QPoint StatusPopover::placement(const QRect& anchor, const QSize& size, const QRect& area)
{
    const QRect icon = anchor.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : anchor;
    int x = icon.center().x() - size.width() / 2;
    int y = icon.bottom() + 1 + kGap;
    if (y + size.height() > area.bottom() + 1)
        y = icon.top() - kGap - size.height();
    // std::clamp needs its upper bound at or above the lower; std::max ensures that when the
    // popover is larger than the area, and the left and top edges win.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return { x, y };
}

void StatusPopover::showAt(const QRect& anchor)
{
    // Resolved here too, so that m_icon keeps one spot; an empty anchor would make later refits
    // follow the pointer.
    const QRect icon = anchor.isEmpty() ? QRect(QCursor::pos(), QSize(1, 1)) : anchor;
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Must come first, as the placement below uses size().
    fitContent();
    m_icon = icon;
    m_area = screen ? screen->availableGeometry() : QRect(QPoint(), size());
    move(placement(m_icon, size(), m_area));
    show();
    raise();
    activateWindow();
}

void StatusPopover::toggle(const QRect& anchor)
{
    // A click on the icon may already have closed the popup before it arrives here. Hidden 100 ms
    // ago, it stays closed; after 300 ms it opens. An invalid timer means it has not been hidden
    // yet.
    constexpr qint64 kSameClickMs = 250;
    if (isVisible())
        hide();
    else if (!m_hidden.isValid() || m_hidden.elapsed() > kSameClickMs)
        showAt(anchor);
}

void StatusPopover::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        m_wasActive = true;
    else if (std::exchange(m_wasActive, false) && isVisible())
        hide();
}

void StatusPopover::hideEvent(QHideEvent* event)
{
    // Runs for every way of hiding, so the next showing starts without an old activation.
    m_wasActive = false;
    m_hidden.start();
    QWidget::hideEvent(event);
}

void StatusPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WexaBackground::paint(painter, rect());
}

} // namespace wexa
