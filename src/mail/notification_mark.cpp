/*
 * Picks one icon for a notification at construction and paints it on a faint disc. The icon's name
 * is the only state: an empty one means the assistant's letter, and both the spoken name and the
 * painting are derived from it.
 */
#include "mail/notification_mark.h"

#include "client/wexa_notification.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

namespace {

constexpr int kIcon = 13;

// What the mark stands for, read out in place of its picture.
QString spokenKind(const QString& icon)
{
    if (icon == QLatin1String("banknote"))
        return QStringLiteral("Bill");
    if (icon == QLatin1String("calendar"))
        return QStringLiteral("Meeting");
    if (icon == QLatin1String("reply"))
        return QStringLiteral("Reply");
    if (icon == QLatin1String("envelope"))
        return QStringLiteral("Mail");
    // Reached with the empty name, which stands for the assistant.
    return QStringLiteral("Wexa");
}

} // namespace

QString NotificationMark::iconFor(const WexaNotification& item)
{
    // The same condition as NotificationCard::isAssistant; the two must agree, or a card could
    // show the letter and yet open as mail.
    if (item.fromWexa.value_or(false) || item.confirmTask)
        return {};
    // The first kind that holds wins: a reply that is also a bill gets "banknote".
    if (item.bill.value_or(false))
        return QStringLiteral("banknote");
    if (item.calendar.value_or(false))
        return QStringLiteral("calendar");
    if (item.reply.value_or(false))
        return QStringLiteral("reply");
    return QStringLiteral("envelope");
}

NotificationMark::NotificationMark(const WexaNotification& item, QWidget* parent)
    : QWidget(parent)
    , m_icon(iconFor(item))
{
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(spokenKind(m_icon));
}

void NotificationMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor ground = m_icon.isEmpty() ? WexaMacTheme::gold() : QColor(Qt::white);
    // The disc is gold at 14 percent behind the letter, white at 5 percent behind an icon.
    ground.setAlphaF(m_icon.isEmpty() ? 0.14 : 0.05);
    painter.setBrush(ground);
    painter.drawEllipse(rect());
    if (m_icon.isEmpty()) {
        painter.setFont(WexaMacTheme::titleFont(14));
        painter.setPen(WexaMacTheme::gold());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("w"));
        return;
    }
    const QPixmap pixmap = ThemeIcon::pixmap(m_icon, kIcon, WexaMacTheme::gold(), devicePixelRatioF());
    // Whole-pixel division places the 13 pixel icon at 6, leaving 7 on the far side.
    painter.drawPixmap(QPoint((kSide - kIcon) / 2, (kSide - kIcon) / 2), pixmap);
}

} // namespace wexa
