/*
 * Lays out and paints one turn, and works out its height without a widget. The static measuring
 * methods and resizeEvent share the same styles, paddings and card heights, so a change to one
 * must be made in the other or text gets cut off. A view copies its turn when made, and its text
 * and cards are built once in the constructor.
 */
#include "ask/turn_view.h"

#include "ask/link_card.h"
#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wexa {

namespace {

constexpr int kBubblePadX = 14;
constexpr int kBubblePadY = 10;
constexpr qreal kBubbleRadius = 12;

SelectableText::Style userStyle() { return { WexaMacTheme::font(13), WexaMacTheme::ivory(), 0 }; }

SelectableText::Style assistantStyle(const Turn& turn)
{
    return { WexaMacTheme::font(13.5), turn.failed ? WexaMacTheme::bad() : WexaMacTheme::ivory(), 3 };
}

int cardCount(const Turn& turn) { return int(turn.links.size() + turn.files.size()); }

// Each card brings its own gap above it: two links and one file take 3 * (36 + 10) = 138. Without
// cards this is 0.
int cardsHeight(const Turn& turn)
{
    const int count = cardCount(turn);
    return count * (LinkCard::kHeight + TurnView::kCardGap);
}

} // namespace

TurnView::TurnView(const Turn& turn, QWidget* parent)
    : QWidget(parent)
    , m_turn(turn)
{
    const bool user = isUser(turn);
    m_text = new SelectableText(turn.text, user ? userStyle() : assistantStyle(turn), this);
    if (!user) {
        for (const AnswerLink& link : turn.links)
            m_cards.append(new LinkCard(link.title, link.path, this));
        // A file without an address still gets a card, with an empty path.
        for (const AnswerFile& file : turn.files)
            m_cards.append(new LinkCard(file.name, file.url.value_or(QString()), this));
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool TurnView::isUser(const Turn& turn) { return turn.role == QLatin1String("user"); }

bool TurnView::isUser() const { return isUser(m_turn); }

// Text 200 wide gives 200 + 28 + 1 = 229. In a view 600 wide the bubble stops at 540, and in a
// very narrow one it keeps at least 29, which leaves one pixel for text.
int TurnView::bubbleWidth(const Turn& turn, int width)
{
    const int natural = SelectableText::naturalWidth(turn.text, userStyle()) + 2 * kBubblePadX + 1;
    return std::max(2 * kBubblePadX + 1, std::min(natural, width - kUserInset));
}

int TurnView::heightFor(const Turn& turn, int width)
{
    if (isUser(turn)) {
        const int bubble = bubbleWidth(turn, width);
        return SelectableText::heightFor(turn.text, userStyle(), bubble - 2 * kBubblePadX) + 2 * kBubblePadY;
    }
    return SelectableText::heightFor(turn.text, assistantStyle(turn), width) + cardsHeight(turn);
}

// Measured in the font of the turn's role, so the widths fit only the turn they came from. They do
// not depend on the view's width and can be reused when it changes.
QList<qreal> TurnView::lineWidths(const Turn& turn)
{
    const QFontMetricsF metrics(isUser(turn) ? userStyle().font : assistantStyle(turn).font);
    QList<qreal> widths;
    for (const QStringView line : QStringView(turn.text).split(QLatin1Char('\n')))
        widths.append(metrics.horizontalAdvance(line.toString()));
    return widths;
}

// Divides each line's width by the room for text instead of laying the text out. It does not see
// where words break, so the real height can differ.
int TurnView::estimateHeight(const Turn& turn, const QList<qreal>& lineWidths, int width)
{
    const bool user = isUser(turn);
    const SelectableText::Style style = user ? userStyle() : assistantStyle(turn);
    const QFontMetricsF metrics(style.font);
    qreal textWidth = width;
    if (user) {
        const qreal widest
            = lineWidths.isEmpty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
        textWidth = std::min(widest + 1, qreal(width - kUserInset - 2 * kBubblePadX));
    }
    // Keeps the division below valid when the view is narrower than its insets.
    textWidth = std::max<qreal>(textWidth, 1);
    int lines = 0;
    for (const qreal line : lineWidths)
        lines += std::max(1, int(std::ceil(line / textWidth)));
    const int text = int(std::ceil(std::max(lines, 1) * (metrics.height() + style.lineSpacing)));
    return user ? text + 2 * kBubblePadY : text + cardsHeight(turn);
}

QRect TurnView::bubble() const
{
    if (!isUser())
        return {};
    const int bubble = bubbleWidth(m_turn, width());
    return { width() - bubble, 0, bubble, height() };
}

QSize TurnView::sizeHint() const
{
    const int width = 600;
    return { width, heightFor(m_turn, width) };
}

void TurnView::resizeEvent(QResizeEvent*)
{
    if (isUser()) {
        m_text->setGeometry(bubble().adjusted(kBubblePadX, kBubblePadY, -kBubblePadX, -kBubblePadY));
        return;
    }
    // The text gets what the cards leave. As heightFor adds the same cardsHeight, the last card
    // ends exactly at the bottom edge when the view has that height.
    const int textHeight = height() - cardsHeight(m_turn);
    m_text->setGeometry(0, 0, width(), textHeight);
    int y = textHeight + kCardGap;
    for (LinkCard* card : m_cards) {
        card->setGeometry(0, y, std::min(width(), int(LinkCard::kMaxWidth)), LinkCard::kHeight);
        y += LinkCard::kHeight + kCardGap;
    }
}

void TurnView::paintEvent(QPaintEvent*)
{
    if (!isUser())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = WexaMacTheme::gold();
    fill.setAlphaF(0.14f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(bubble()), kBubbleRadius, kBubbleRadius);
    painter.fillPath(shape, fill);
}

} // namespace wexa
