/*
 * Shows one turn as a selectable text child over a background painted here. The same width helpers
 * serve measuring, placing and painting, so a height computed by the static heightFor() matches
 * what the widget later lays out. A change must go through those helpers, or text, bubble and
 * reported height drift apart.
 */
#include "workspaces/room_turn_view.h"

#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 9;
constexpr qreal kRadius = 11;
constexpr int kAvatarGap = 9;

SelectableText::Style userStyle() { return { WexaMacTheme::font(12.5), WexaMacTheme::ivory(), 0 }; }
SelectableText::Style assistantStyle() { return { WexaMacTheme::font(12.5), WexaMacTheme::ivory(), 3 }; }

// Only a turn that is not the user's gets the ellipsis; an empty user turn stays empty.
QString textOf(const Turn& turn)
{
    if (!RoomTurnView::isUser(turn) && turn.text.isEmpty())
        return QStringLiteral("…");
    return turn.text;
}

// Fits the bubble to its text, up to the width less the inset. In a width of 400, text 100 wide
// gives 125, while text 500 wide is capped at 360 and wraps at 336. The lower bound of 25 leaves
// the text one pixel in a very narrow view.
int bubbleWidth(const Turn& turn, int width)
{
    const int natural = SelectableText::naturalWidth(turn.text, userStyle()) + 2 * kPadX + 1;
    return std::max(2 * kPadX + 1, std::min(natural, width - RoomTurnView::kUserInset));
}

int assistantTextWidth(int width) { return std::max(1, width - RoomTurnView::kAvatar - kAvatarGap); }

SelectableText* makeText(const Turn& turn, QWidget* parent)
{
    const bool user = RoomTurnView::isUser(turn);
    auto* text = new SelectableText(textOf(turn), user ? userStyle() : assistantStyle(), parent);
    text->setAccessibleName(user ? QStringLiteral("You") : QStringLiteral("Wexa"));
    return text;
}

} // namespace

RoomTurnView::RoomTurnView(const Turn& turn, QWidget* parent)
    : QWidget(parent)
    , m_turn(turn)
    , m_text(makeText(turn, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The old role must be compared before m_turn is overwritten.
void RoomTurnView::setTurn(const Turn& turn)
{
    const bool restyle = isUser(turn) != isUser(m_turn);
    m_turn = turn;
    if (restyle) {
        // Its line spacing and name belong to the role: only a new text takes them.
        delete m_text;
        m_text = makeText(turn, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_text->show();
    } else {
        // A streamed reply changes many times a second: the text view (and the
        // user's selection in it) stays.
        m_text->setText(textOf(turn));
    }
    // Tells the layout that the height may have changed. place() is still called directly, since a
    // new text of the same height brings no resize event.
    updateGeometry();
    place();
}

QString RoomTurnView::shownText() const { return textOf(m_turn); }

bool RoomTurnView::isUser(const Turn& turn) { return turn.role == QLatin1String("user"); }

// The user's text is measured at the bubble's inner width, then padded by 9 above and below. The
// assistant's turn is never lower than its avatar, 22 pixels.
int RoomTurnView::heightFor(const Turn& turn, int width)
{
    if (isUser(turn))
        return SelectableText::heightFor(turn.text, userStyle(), bubbleWidth(turn, width) - 2 * kPadX)
            + 2 * kPadY;
    return std::max(
        kAvatar, SelectableText::heightFor(textOf(turn), assistantStyle(), assistantTextWidth(width)));
}

QSize RoomTurnView::sizeHint() const { return { 400, heightFor(m_turn, 400) }; }

void RoomTurnView::resizeEvent(QResizeEvent*) { place(); }

void RoomTurnView::place()
{
    if (isUser()) {
        const int bubble = bubbleWidth(m_turn, width());
        // With a width of 400 and a bubble of 125, the bubble starts at 275 and the text at 287,
        // 101 wide.
        m_text->setGeometry(width() - bubble + kPadX, kPadY, bubble - 2 * kPadX, height() - 2 * kPadY);
        return;
    }
    const int left = kAvatar + kAvatarGap;
    // Uses the text's own height and not the widget's, which can be greater when the avatar is
    // taller than a single line.
    m_text->setGeometry(left, 0, assistantTextWidth(width()),
        SelectableText::heightFor(textOf(m_turn), assistantStyle(), assistantTextWidth(width())));
}

void RoomTurnView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor gold = WexaMacTheme::gold();
    if (isUser()) {
        const int bubble = bubbleWidth(m_turn, width());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(width() - bubble, 0, bubble, height()), kRadius, kRadius);
        gold.setAlphaF(0.14f);
        painter.fillPath(shape, gold);
        return;
    }
    gold.setAlphaF(0.13f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawEllipse(QRectF(0, 0, kAvatar, kAvatar));
    // Asks the theme for gold again, because the local colour has been faded for the circle.
    painter.setPen(WexaMacTheme::gold());
    painter.setFont(WexaMacTheme::titleFont(13));
    painter.drawText(QRect(0, 0, kAvatar, kAvatar), Qt::AlignCenter, QStringLiteral("w"));
}

} // namespace wexa
