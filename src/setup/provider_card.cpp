/*
 * Paints a whole provider card by hand from the button's state: being checked picks the gold look
 * and the filled mark, while hover fades the outline of a card that is not checked. The base
 * button supplies clicks, focus and the hover progress, and the texts come from the stored
 * provider.
 */
#include "setup/provider_card.h"

#include "ui/card_look.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {
constexpr int kHeight = 58;
} // namespace

ProviderCard::ProviderCard(MailProvider provider, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(140), parent)
    , m_provider(std::move(provider))
{
    // The text is set for the button's accessible name, as paintEvent draws the name from the
    // provider itself. The parameter was moved from above, so the member is read here.
    setText(m_provider.name);
    setAccessibleDescription(m_provider.detail);
    // The card can be checked, but nextCheckState does nothing, so a click does not change it.
    // Whoever holds the cards must call setChecked, also to clear the previous choice.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
}

QSize ProviderCard::sizeHint() const { return { 420, kHeight }; }

void ProviderCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    paintCard(painter, rect(),
        chosen ? CardLook { 12, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.08),
            WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.5) }
               : CardLook { 12, WexaMacTheme::card(),
                   WexaMacTheme::mix(WexaMacTheme::border(), WexaMacTheme::goldBorder(), hoverProgress()) });

    const QFont nameFont = WexaMacTheme::font(13.5, QFont::Medium);
    const QFont detailFont = WexaMacTheme::font(12);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics detailMetrics(detailFont);
    // Centres the two text lines, with 2 pixels between them, as one block. With line heights of
    // 18 and 16 in a card 58 high, top is (58 - 18 - 2 - 16) / 2 = 11.
    const int top = (height() - nameMetrics.height() - 2 - detailMetrics.height()) / 2;
    painter.setFont(nameFont);
    painter.setPen(WexaMacTheme::ivory());
    // drawText at a point takes the baseline, so the ascent is added to the top of the line.
    painter.drawText(QPoint(14, top + nameMetrics.ascent()), m_provider.name);
    if (m_provider.tag) {
        QFont tagFont = WexaMacTheme::font(9, QFont::Bold);
        tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        const QFontMetrics tagMetrics(tagFont);
        // The pill starts 8 pixels after the name and is 7 wider than its text on either side. For
        // a name 60 wide it starts at 14 + 60 + 8 = 82. Dividing by 2.0 keeps a half pixel when it
        // is centred on the name's line.
        const QRectF pill(14 + nameMetrics.horizontalAdvance(m_provider.name) + 8,
            top + (nameMetrics.height() - tagMetrics.height() - 4) / 2.0,
            tagMetrics.horizontalAdvance(*m_provider.tag) + 14, tagMetrics.height() + 4);
        QPainterPath capsule;
        capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.fillPath(capsule, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.16));
        painter.setFont(tagFont);
        painter.setPen(WexaMacTheme::goldBright());
        painter.drawText(pill, Qt::AlignCenter, *m_provider.tag);
    }
    painter.setFont(detailFont);
    painter.setPen(WexaMacTheme::secondary());
    painter.drawText(QPoint(14, top + nameMetrics.height() + 2 + detailMetrics.ascent()), m_provider.detail);

    const int side = 18;
    // The pixmap is made for the screen's pixel ratio, so it stays sharp on a scaled display.
    const QPixmap mark = chosen
        ? ThemeIcon::pixmap(
            QStringLiteral("checkmark-circle-fill"), side, WexaMacTheme::gold(), devicePixelRatioF())
        : ThemeIcon::pixmap(QStringLiteral("circle"), side, WexaMacTheme::border(), devicePixelRatioF());
    painter.drawPixmap(QPoint(width() - 14 - side, (height() - side) / 2), mark);
}

} // namespace wexa
