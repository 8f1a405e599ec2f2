/*
 * Draws one attachment as a capsule of fixed size and reports a click on its cross. The size hint,
 * the painting and the placing of the cross repeat the same left-to-right sum of paddings, icon,
 * gaps and nameWidth(), so a change to that sum has to be made in all three. The mark takes
 * nothing off the draft itself: it emits removeRequested with its id and leaves the rest to its
 * owner.
 */
#include "outbox/attachment_mark.h"

#include "ui/hover_button.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr int kPadX = 9;
constexpr int kPadY = 5;
constexpr int kGap = 6;
constexpr int kClip = 10;
constexpr int kCross = 8;
constexpr int kCrossArea = 14;

// The cross: gold at 0.6, brighter under the pointer.
class RemoveCross : public HoverButton {
public:
    explicit RemoveCross(QWidget* parent)
        : HoverButton(std::chrono::milliseconds(120), parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(kCrossArea, kCrossArea);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor color = WexaMacTheme::gold();
        color.setAlphaF(float(0.6 + 0.4 * hoverProgress()));
        // (14 - 8) / 2 leaves 3 pixels on each side, so the area that takes the click is larger
        // than the cross.
        const int offset = (kCrossArea - kCross) / 2;
        painter.drawPixmap(
            offset, offset, ThemeIcon::pixmap(QStringLiteral("xmark"), kCross, color, devicePixelRatioF()));
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(WexaMacTheme::gold(), 1));
            // Half a pixel inwards, because a 1-pixel pen is centred on its path and would
            // otherwise be cut at the widget's edge.
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

QFont nameFont() { return WexaMacTheme::font(11); }

} // namespace

AttachmentMark::AttachmentMark(const QString& id, const QString& name, bool removable, QWidget* parent)
    : QWidget(parent)
    , m_id(id)
    , m_name(name)
{
    setAccessibleName(name);
    OutsideText::setToolTip(this, name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (removable) {
        m_remove = new RemoveCross(this);
        m_remove->setText(QStringLiteral("Remove"));
        m_remove->setToolTip(QStringLiteral("Take this file off the email"));
        m_remove->setAccessibleName(QStringLiteral("Take %1 off the email").arg(name));
        connect(m_remove, &QAbstractButton::clicked, this, [this] {
            // The owner may rebuild its marks, this one included, on hearing it.
            const QString id = m_id;
            Q_EMIT removeRequested(id);
        });
    }
}

int AttachmentMark::nameWidth() const
{
    // The spare pixel keeps a short name from being elided through rounding. A name that measures
    // 300 is held to 220, and paintEvent cuts it in the middle.
    return std::min(QFontMetrics(nameFont()).horizontalAdvance(m_name) + 1, kMaxNameWidth);
}

QSize AttachmentMark::sizeHint() const
{
    const int height = std::max(QFontMetrics(nameFont()).height(), kCrossArea - 2) + 2 * kPadY;
    // For a name 100 wide this is 9 + 10 + 6 + 100 + 9 = 134. A cross adds 6 + 14 - 4 = 16, making
    // 150; resizeEvent then puts it at 128, so it ends at 142, 8 short of the edge.
    int width = kPadX + kClip + kGap + nameWidth() + kPadX;
    if (m_remove)
        width += kGap + kCrossArea - 4;
    return { width, height };
}

void AttachmentMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF area(rect());
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    QColor fill = WexaMacTheme::gold();
    fill.setAlphaF(0.1f);
    painter.fillPath(capsule, fill);

    const int middle = height() / 2;
    painter.drawPixmap(QPointF(kPadX, middle - kClip / 2.0),
        ThemeIcon::pixmap(QStringLiteral("paperclip"), kClip, WexaMacTheme::gold(), devicePixelRatioF()));
    const QFontMetrics metrics(nameFont());
    const int nameLeft = kPadX + kClip + kGap;
    painter.setFont(nameFont());
    painter.setPen(WexaMacTheme::gold());
    painter.drawText(QRect(nameLeft, 0, nameWidth(), height()), Qt::AlignVCenter | Qt::AlignLeft,
        metrics.elidedText(m_name, Qt::ElideMiddle, nameWidth()));
}

// Placing the cross on a resize is enough: its left edge depends only on the name, which stays as
// constructed, and its top on the height.
void AttachmentMark::resizeEvent(QResizeEvent*)
{
    if (m_remove)
        m_remove->move(kPadX + kClip + kGap + nameWidth() + kGap - 3, height() / 2 - kCrossArea / 2);
}

} // namespace wexa
