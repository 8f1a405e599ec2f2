/*
 * Draws a gold disc with an arrow, and lays a spinner over it as a child widget while busy.
 * setBusy swaps the two and does not disable the button, so refusing a second question is left to
 * its owner.
 */
#include "ask/dock_send.h"

#include "ui/gold_spinner.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr int kArrow = 13;
constexpr int kSpinner = 13;

} // namespace

DockSend::DockSend(QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_spinner(new GoldSpinner(kSpinner, 2, true, this))
{
    setText(QStringLiteral("Ask"));
    setFixedSize(kSide, kSide);
    // The arrow is placed by the same formula, (30 - 13) / 2 = 8, so the spinner appears exactly
    // where the arrow was.
    m_spinner->move((kSide - kSpinner) / 2, (kSide - kSpinner) / 2);
    // Without this the child would take the presses that fall on the middle of the button.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
}

void DockSend::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

bool DockSend::hitButton(const QPoint& position) const
{
    QPainterPath shape;
    shape.addEllipse(QRectF(rect()));
    return shape.contains(position);
}

void DockSend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fades what this painter draws; the spinner paints itself and keeps its own opacity.
    painter.setOpacity(drawnOpacity());
    const QRectF round(rect());
    // A disabled button keeps its resting colours even if the pointer was over it when it was
    // disabled.
    const qreal hover = isEnabled() ? hoverProgress() : 0;
    QLinearGradient fill(round.topLeft(), round.bottomLeft());
    fill.setColorAt(0, WexaMacTheme::goldBright());
    fill.setColorAt(1, WexaMacTheme::mix(WexaMacTheme::gold(), WexaMacTheme::goldBright(), hover));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(round);
    if (!m_busy) {
        painter.drawPixmap(QPoint((kSide - kArrow) / 2, (kSide - kArrow) / 2),
            ThemeIcon::pixmap(
                QStringLiteral("arrow-up"), kArrow, WexaMacTheme::obsidian(), devicePixelRatioF()));
    }
}

} // namespace wexa
