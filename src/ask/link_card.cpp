/*
 * Builds a clickable card from a title and a path, and paints it by hand. The title is kept as the
 * button's text in the form OutsideText gives it and turned back with asWritten for drawing. Both
 * colours are mixed from hoverProgress at each paint, so the card holds no colour state.
 */
#include "ask/link_card.h"

#include "ask/link_address.h"
#include "ui/card_look.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

namespace {

constexpr auto kHover = std::chrono::milliseconds(120);
constexpr int kPadding = 12;
constexpr int kIcon = 12;
constexpr int kGap = 8;
constexpr qreal kRadius = 9;

} // namespace

LinkCard::LinkCard(const QString& title, const QString& path, QWidget* parent)
    : HoverButton(kHover, parent)
    , m_path(path)
{
    setText(OutsideText::forButton(title));
    OutsideText::setToolTip(this, title);
    setFont(WexaMacTheme::font(12.5, QFont::Medium));
    setFixedHeight(kHeight);
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor LinkCard::contentColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::gold(), WexaMacTheme::goldBright(), hoverProgress());
}

// The border reaches gold, the colour the content starts from, just as the content reaches bright
// gold.
QColor LinkCard::strokeColor() const
{
    return WexaMacTheme::mix(WexaMacTheme::border(), WexaMacTheme::gold(), hoverProgress());
}

void LinkCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(painter, rect(), { kRadius, WexaMacTheme::card(), strokeColor() });

    const QColor color = contentColor();
    const QPixmap icon
        = ThemeIcon::pixmap(QStringLiteral("arrow-up-right-square"), kIcon, color, devicePixelRatioF());
    painter.drawPixmap(QPoint(kPadding, (height() - kIcon) / 2), icon);
    // Text starts at 12 + 12 + 8 = 32 and stops 12 before the right edge, so a card 380 wide
    // leaves 336 for the title before it is elided.
    const QRect textArea = rect().adjusted(kPadding + kIcon + kGap, 0, -kPadding, 0);
    painter.setPen(color);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(OutsideText::asWritten(text()), Qt::ElideRight, textArea.width()));
}

} // namespace wexa
