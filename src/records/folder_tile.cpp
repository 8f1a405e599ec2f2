/*
 * Shows a subfolder as a button painted by hand: a card, a folder icon at the left, then the name
 * with the count line. The constructor stores the name as the button's text and painting reads it
 * back through the matching OutsideText call. Hover and keyboard focus share one blend factor,
 * which shifts both the fill and the border.
 */
#include "records/folder_tile.h"

#include "records/filing_rules.h"
#include "records/two_lines.h"
#include "ui/card_look.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

FolderTile::FolderTile(const WexaFolder& folder, int count, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_folder(folder)
    , m_count(count)
{
    setText(OutsideText::forButton(folder.name));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set only once, since the count is fixed at construction.
    if (!countText().isEmpty())
        setAccessibleDescription(countText());
}

QString FolderTile::countText() const { return FilingRules::countText(m_count).value_or(QString()); }

QSize FolderTile::sizeHint() const { return QSize(190, kHeight); }

void FolderTile::paintEvent(QPaintEvent*)
{
    // Focus counts as a finished hover, so a tabbed-to tile lights up at once.
    const qreal t = hasFocus() ? 1.0 : hoverProgress();
    QColor gold = WexaMacTheme::gold();
    gold.setAlphaF(0.5);
    QPainter painter(this);
    paintCard(painter, rect(),
        { 11, WexaMacTheme::mix(WexaMacTheme::card(), QColor(255, 255, 255, qRound(0.06 * 255)), t),
            WexaMacTheme::mix(WexaMacTheme::border(), gold, t) });
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QPoint(12, (height() - 15) / 2),
        ThemeIcon::pixmap(QStringLiteral("folder-fill"), 15, WexaMacTheme::gold(), devicePixelRatioF()));
    // The text starts at 37, past margin, icon and gap; a tile 190 wide leaves it 190 - 37 - 12 =
    // 141 pixels.
    const int left = 12 + 15 + 10;
    TwoLines { OutsideText::asWritten(text()), WexaMacTheme::font(13, QFont::Medium), countText(),
        WexaMacTheme::font(10.5) }
        .paint(painter, QRect(left, 0, width() - left - 12, height()));
}

} // namespace wexa
