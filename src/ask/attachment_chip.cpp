/*
 * Shows a file name as a gold capsule whose width follows the text up to a cap and whose colours
 * follow the base class's hover progress. The name is kept once, as the button's text in the form
 * forButton gives it; sizeHint and paintEvent both turn it back with asWritten and must keep using
 * the same paddings. The chip holds the URL and paints, and leaves the removal to whoever handles
 * its click.
 */
#include "ask/attachment_chip.h"

#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr int kPadding = 12;
constexpr int kCross = 9;
constexpr int kGap = 7;

} // namespace

AttachmentChip::AttachmentChip(const QUrl& file, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_file(file)
{
    setText(OutsideText::forButton(file.fileName()));
    OutsideText::setToolTip(this, file.toLocalFile());
    setAccessibleName(QStringLiteral("Remove %1").arg(file.fileName()));
    setFont(WexaMacTheme::font(12));
    setFixedHeight(kHeight);
}

QSize AttachmentChip::sizeHint() const
{
    // A name 80 wide gives 12 + 82 + 7 + 9 + 12 = 122; the cap on the text makes 240 the widest
    // hint.
    const int textWidth
        = std::min(fontMetrics().horizontalAdvance(OutsideText::asWritten(text())) + 2, kMaxTextWidth);
    return { kPadding + textWidth + kGap + kCross + kPadding, kHeight };
}

void AttachmentChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = hoverProgress();
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel outline inside the widget and on pixel centres, so
    // it is drawn sharp.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(area, area.height() / 2, area.height() / 2);
    QColor fill = WexaMacTheme::gold();
    fill.setAlphaF(float(0.10 + 0.06 * hover));
    painter.fillPath(shape, fill);
    QColor stroke = WexaMacTheme::gold();
    stroke.setAlphaF(float(0.25 + 0.3 * hover));
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(shape);

    const QColor color = WexaMacTheme::mix(WexaMacTheme::gold(), WexaMacTheme::goldBright(), hover);
    // Takes off what sizeHint added around the text; a chip squeezed narrower elides the middle,
    // which keeps the extension readable.
    const QRect textArea(kPadding, 0, width() - 2 * kPadding - kGap - kCross, height());
    painter.setPen(color);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(OutsideText::asWritten(text()), Qt::ElideMiddle, textArea.width()));
    painter.drawPixmap(QPoint(width() - kPadding - kCross, (height() - kCross) / 2),
        ThemeIcon::pixmap(QStringLiteral("xmark"), kCross, color, devicePixelRatioF()));
}

} // namespace wexa
