/*
 * Paints the clickable top of a draft card from one stored Content value. setContent() keeps that
 * value and derives from it the button's text, its accessible wording and whether it can be
 * clicked. paintEvent() works the layout out anew: the circle stands at the left, the arrow, time
 * and file count take their room from the right edge inwards, and the subject and recipients get
 * what remains. The header never opens itself; a click is only reported, and the arrow turns when
 * new content arrives.
 */
#include "outbox/draft_header.h"

#include "ui/dot.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

namespace {
constexpr int kPad = 14;
constexpr int kCircle = 30;
constexpr int kGap = 12;
// 14 + 34 + 14 = 62, the fixed height both size hints give.
constexpr int kHeight = kPad + 34 + kPad;
} // namespace

DraftHeader::DraftHeader(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void DraftHeader::setContent(const Content& content)
{
    m_content = content;
    const QString subject = content.subject.isEmpty() ? QStringLiteral("(no subject)") : content.subject;
    // QAbstractButton takes an ampersand in its text for a shortcut mark, so the subject goes in
    // through forButton() and paintEvent() reads it back through asWritten(). The two belong
    // together.
    setText(OutsideText::forButton(subject));
    setAccessibleName(QStringLiteral("%1, to %2").arg(subject, content.recipients));
    setAccessibleDescription(content.sent ? QStringLiteral("Sent")
            : content.open                ? QStringLiteral("Expanded")
                                          : QStringLiteral("Collapsed"));
    // A disabled button neither clicks nor takes the focus, so a sent draft cannot be toggled from
    // here.
    setEnabled(!content.sent);
    // A sent draft's header is inert: no pointing hand over it.
    setCursor(content.sent ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

QSize DraftHeader::sizeHint() const { return { 400, kHeight }; }

QSize DraftHeader::minimumSizeHint() const { return { 200, kHeight }; }

void DraftHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = devicePixelRatioF();
    const int middle = height() / 2;

    // Initial in a faint gold circle.
    const QRectF circle(kPad, middle - kCircle / 2.0, kCircle, kCircle);
    paintDot(painter, circle, WexaMacTheme::initialGround());
    painter.setFont(WexaMacTheme::font(12, QFont::DemiBold));
    painter.setPen(WexaMacTheme::gold());
    painter.drawText(circle, Qt::AlignCenter, m_content.initial);

    // Right-hand side, from the right edge inwards.
    int right = width() - kPad;
    const QColor secondary = WexaMacTheme::secondary();
    // Each part drawn moves right inwards by its own width and a gap; one that is missing takes no
    // room. At a width of 400, right starts at 386 and the arrow brings it to 364. A time 40 wide
    // makes it 312, and a count 6 wide with its paperclip makes it 281.
    if (!m_content.sent) {
        constexpr int chevron = 10;
        QPixmap arrow = ThemeIcon::pixmap(QStringLiteral("chevron-down"), chevron, secondary, dpr);
        painter.save();
        // The origin moves to the arrow's centre so that the half turn for an open card leaves it
        // in the same place.
        painter.translate(right - chevron / 2.0, middle);
        if (m_content.open)
            painter.rotate(180);
        painter.drawPixmap(QPointF(-chevron / 2.0, -chevron / 2.0), arrow);
        painter.restore();
        right -= chevron + kGap;
    }
    const QFont small = WexaMacTheme::font(10.5);
    painter.setFont(small);
    const QFontMetrics smallMetrics(small);
    if (!m_content.when.isEmpty()) {
        QColor faded = secondary;
        faded.setAlphaF(0.75f);
        painter.setPen(faded);
        const int width = smallMetrics.horizontalAdvance(m_content.when);
        painter.drawText(QRect(right - width, 0, width, height()), Qt::AlignVCenter, m_content.when);
        right -= width + kGap;
    }
    if (m_content.attachments > 0) {
        const QString count = QString::number(m_content.attachments);
        const int countWidth = smallMetrics.horizontalAdvance(count);
        painter.setPen(secondary);
        painter.drawText(QRect(right - countWidth, 0, countWidth, height()), Qt::AlignVCenter, count);
        right -= countWidth + 3;
        constexpr int clip = 10;
        painter.drawPixmap(QPointF(right - clip, middle - clip / 2.0),
            ThemeIcon::pixmap(QStringLiteral("paperclip"), clip, secondary, dpr));
        right -= clip + kGap;
    }

    // Subject over recipients.
    const int left = kPad + kCircle + kGap;
    // With right at 281 and left at 14 + 30 + 12 = 56, the text gets 225. In a very narrow header
    // the difference turns negative and is held at 0.
    const int textWidth = std::max(0, right - left);
    const QFont subjectFont = WexaMacTheme::font(13, QFont::Medium);
    const QFont lineFont = WexaMacTheme::font(11.5);
    const QFontMetrics subjectMetrics(subjectFont);
    const QFontMetrics lineMetrics(lineFont);
    // Both lines are centred as one block: heights of 16 and 13 with the gap of 2 make 31, so in a
    // header 62 high the block starts at 31 - 15 = 16.
    const int stack = subjectMetrics.height() + 2 + lineMetrics.height();
    const int top = middle - stack / 2;
    painter.setFont(subjectFont);
    painter.setPen(WexaMacTheme::ivory());
    painter.drawText(QRect(left, top, textWidth, subjectMetrics.height()), Qt::AlignVCenter,
        subjectMetrics.elidedText(OutsideText::asWritten(text()), Qt::ElideRight, textWidth));
    painter.setFont(lineFont);
    painter.setPen(secondary);
    painter.drawText(QRect(left, top + subjectMetrics.height() + 2, textWidth, lineMetrics.height()),
        Qt::AlignVCenter, lineMetrics.elidedText(m_content.recipients, Qt::ElideRight, textWidth));

    if (hasFocus()) {
        QColor ring = WexaMacTheme::gold();
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        // An inset of 1.5 puts the middle of the 1-pixel pen on a pixel's centre, which keeps the
        // straight sides sharp and one pixel clear of the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    }
}

} // namespace wexa
