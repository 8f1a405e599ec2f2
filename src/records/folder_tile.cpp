#include "records/folder_tile.h"

#include "records/filing_rules.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

FolderTile::FolderTile(const WexaFolder& folder, int count, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_folder(folder)
    , m_count(count)
{
    setText(folder.name);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!countText().isEmpty())
        setAccessibleDescription(countText());
}

QString FolderTile::countText() const { return FilingRules::countText(m_count).value_or(QString()); }

QSize FolderTile::sizeHint() const { return QSize(190, 54); }

void FolderTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = hasFocus() ? 1.0 : hoverProgress();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    painter.fillPath(
        shape, WexaMacTheme::mix(WexaMacTheme::card(), QColor(255, 255, 255, qRound(0.06 * 255)), t));
    QColor gold = WexaMacTheme::gold();
    gold.setAlphaF(0.5);
    painter.setPen(QPen(WexaMacTheme::mix(WexaMacTheme::border(), gold, t), 1));
    painter.drawPath(shape);

    painter.drawPixmap(QPoint(12, (height() - 15) / 2),
        ThemeIcon::pixmap(QStringLiteral("folder-fill"), 15, WexaMacTheme::gold(), devicePixelRatioF()));
    const QFont nameFont = WexaMacTheme::font(13, QFont::Medium);
    const QFont countFont = WexaMacTheme::font(10.5);
    const int left = 12 + 15 + 10;
    const int textWidth = width() - left - 12;
    const int nameHeight = QFontMetrics(nameFont).height();
    const int countHeight = countText().isEmpty() ? 0 : 1 + QFontMetrics(countFont).height();
    int y = (height() - nameHeight - countHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(WexaMacTheme::ivory());
    painter.drawText(QRect(left, y, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(text(), Qt::ElideRight, textWidth));
    if (countHeight > 0) {
        painter.setFont(countFont);
        painter.setPen(WexaMacTheme::secondary());
        painter.drawText(QRect(left, y + nameHeight + 1, textWidth, countHeight - 1),
            Qt::AlignLeft | Qt::AlignVCenter, countText());
    }
}

} // namespace wexa
