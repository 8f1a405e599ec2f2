/*
 * Builds the small widgets the stages of the mail set-up are composed of. Each is a child of the
 * widget passed in, so Qt deletes it with that parent. The functions keep no state, and the caller
 * still has to add the result to a layout.
 */
#include "setup/setup_blocks.h"

#include "ui/card.h"
#include "ui/door.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa::SetupBlocks {

QWidget* heading(const QString& title, const QString& detail, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    QLabel* titleLabel = themeLabel(title, WexaMacTheme::titleFont(24), WexaMacTheme::ivory(), block);
    titleLabel->setAccessibleName(title);
    column->addWidget(titleLabel);
    column->addWidget(wrapped(detail, WexaMacTheme::font(13.5), WexaMacTheme::secondary(), block));
    return block;
}

Door* primary(const QString& title, QWidget* parent)
{
    auto* door = new Door(Door::Look::Gold, title, parent);
    door->setLabelFont(WexaMacTheme::font(13.5, QFont::DemiBold));
    return door;
}

QWidget* row(const QString& label, const QString& value, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel* name = themeLabel(label, WexaMacTheme::font(12), WexaMacTheme::secondary(), line);
    // A fixed width lines up the values of rows stacked above one another, however long their
    // labels are.
    name->setFixedWidth(62);
    // The two fonts differ in size, 12 and 13.5, so both texts are set on one baseline.
    layout->addWidget(name, 0, Qt::AlignBaseline);
    QLabel* shown = themeLabel(value, WexaMacTheme::font(13.5, QFont::Medium), WexaMacTheme::ivory(), line);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A screen reader gets the value together with its label: "Port" and "993" are read as "Port:
    // 993".
    shown->setAccessibleName(label + QStringLiteral(": ") + value);
    layout->addWidget(shown, 1, Qt::AlignBaseline);
    return line;
}

Card* card(int spacing, QWidget* parent) { return new Card(CardLook::card(13), 15, spacing, parent); }

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = themeLabel(text, font, color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace wexa::SetupBlocks
