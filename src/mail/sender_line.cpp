/*
 * Lays out the name and date as labels and paints the initial itself in a space kept free at the
 * left. The constructor makes the name clickable only when the sender text yields a mail address.
 * A left click then reaches eventFilter, which calls writeToSender to build the address again from
 * the stored text and pass it to the opener.
 */
#include "mail/sender_line.h"

#include "mail/outside_address.h"
#include "mail/readable_date.h"
#include "mail/sender_name.h"
#include "platform/url_opener.h"
#include "ui/outside_text.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace wexa {

namespace {

// Diameter in pixels, shared by the reserved space, the minimum height and the painting, which
// must agree.
constexpr int kCircle = 26;

} // namespace

SenderLine::SenderLine(const QString& from, const QString& date, UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_opener(opener)
    , m_from(from)
{
    const QString display = SenderName::display(from);
    m_initial = SenderName::initial(display);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The layout puts no spacing of its own next to a spacer, so the gap is added here: 26 + 10 =
    // 36 pixels before the name.
    row->addSpacing(kCircle + row->spacing()); // the circle is painted there
    QColor nameColor = WexaMacTheme::ivory();
    nameColor.setAlphaF(0.78);
    m_name = themeLabel(display.isEmpty() ? QStringLiteral("Unknown sender") : display,
        WexaMacTheme::font(12.5, QFont::Medium), nameColor, this);
    row->addWidget(m_name);
    if (const std::optional<QUrl> address = OutsideAddress::mail(from)) {
        m_name->setCursor(Qt::PointingHandCursor);
        // The display name can say anything, so the tooltip shows the address that a click writes
        // to.
        OutsideText::setToolTip(m_name, address->path());
        m_name->installEventFilter(this);
    }
    // Without a date m_date stays null, which dateText() relies on.
    if (!date.isEmpty()) {
        QColor dot = WexaMacTheme::secondary();
        dot.setAlphaF(0.6);
        row->addWidget(themeLabel(QStringLiteral("\u00b7"), WexaMacTheme::font(12), dot, this));
        m_date = themeLabel(readableDate(date), WexaMacTheme::font(12), WexaMacTheme::secondary(), this);
        row->addWidget(m_date);
    }
    row->addStretch();
    setMinimumHeight(kCircle);
}

QString SenderLine::name() const { return m_name->text(); }

QString SenderLine::dateText() const { return m_date ? m_date->text() : QString(); }

bool SenderLine::writeToSender()
{
    const std::optional<QUrl> address = OutsideAddress::mail(m_from);
    if (!address)
        return false;
    // Returning true means only that the address was handed over, not that a mail program opened.
    m_opener.openAt(*address, m_name);
    return true;
}

bool SenderLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        writeToSender();
        // The click is used up here; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SenderLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: at a height of 40 the circle starts at 7. The left edge of 0 matches the
    // layout's zero margin.
    const QRectF circle(0, (height() - kCircle) / 2.0, kCircle, kCircle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WexaMacTheme::initialGround());
    painter.drawEllipse(circle);
    painter.setPen(WexaMacTheme::gold());
    painter.setFont(WexaMacTheme::font(12, QFont::DemiBold));
    painter.drawText(circle, Qt::AlignCenter, m_initial);
}

} // namespace wexa
