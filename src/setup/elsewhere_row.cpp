/*
 * Paints a clickable row, a title with a small arrow behind it, and on a click hands its web
 * address to the opener. The address is put together from the configured web base and m_path on
 * each call of address() instead of being stored. sizeHint() and paintEvent() share the same
 * spacing and have to be changed together.
 */
#include "setup/elsewhere_row.h"

#include "client/service_address.h"
#include "client/wexa_mac_config.h"
#include "platform/url_opener.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QUrl>

namespace wexa {

ElsewhereRow::ElsewhereRow(const QString& title, const QString& path, UrlOpener& opener, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_path(path)
    , m_opener(opener)
{
    setText(title);
    setFont(WexaMacTheme::font(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(28);
    connect(this, &QAbstractButton::clicked, this, [this] { m_opener.openAt(address(), this); });
}

QUrl ElsewhereRow::address() const { return ServiceAddress::join(WexaMacConfig::web(), m_path); }

QSize ElsewhereRow::sizeHint() const
{
    // The 24 is 12 of padding on each side, and the 15 is the gap of 6 plus the arrow's 9: a title
    // 100 wide asks for 139.
    return { QFontMetrics(font()).horizontalAdvance(text()) + 24 + 15, 28 };
}

void ElsewhereRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color
        = isHovering() ? WexaMacTheme::ivory() : WexaMacTheme::faded(WexaMacTheme::secondary(), 0.8);
    painter.setFont(font());
    painter.setPen(color);
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRect(12, 0, width() - 12, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // In a row 28 high the arrow's top is at (28 - 9) / 2 = 9. The pixel ratio is passed along so
    // that the arrow is drawn for the screen's resolution.
    painter.drawPixmap(QPoint(12 + textWidth + 6, (height() - 9) / 2),
        ThemeIcon::pixmap(QStringLiteral("arrow-up-right"), 9, color, devicePixelRatioF()));
}

} // namespace wexa
