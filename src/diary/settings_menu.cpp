#include "diary/settings_menu.h"

#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

#include <QWheelEvent>

namespace wexa {

SettingsMenu::SettingsMenu(const WorkingWeekRules::Menu& menu, QWidget* parent)
    : QComboBox(parent)
    , m_menu(menu)
{
    setAccessibleName(menu.label);
    setFont(WexaMacTheme::font(13));
    setFixedWidth(168);
    setFocusPolicy(Qt::TabFocus);
    setStyleSheet(
        QStringLiteral("QComboBox { background: rgba(0, 0, 0, 71); border: 1px solid %1; border-radius: 10px;"
                       " padding: 7px 11px; color: %2; }"
                       " QComboBox::drop-down { border: none; width: 22px; }"
                       " QComboBox QAbstractItemView { background: %3; color: %2;"
                       " selection-background-color: %4; }")
            .arg(WexaMacTheme::border().name(QColor::HexArgb), WexaMacTheme::ivory().name(),
                WexaMacTheme::obsidian().name(), WexaMacTheme::gold().name()));
    for (const WorkingWeekRules::MenuEntry& entry : m_menu.entries)
        addItem(entry.text);
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this](int index) { choose(index); });
}

void SettingsMenu::setStored(const QJsonValue& value)
{
    m_stored = value;
    const std::optional<qsizetype> index = WorkingWeekRules::entryIndex(m_menu, value);
    setCurrentIndex(index ? int(*index) : -1);
}

QStringList SettingsMenu::entryTexts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    return texts;
}

void SettingsMenu::choose(int index)
{
    if (index < 0 || index >= m_menu.entries.size())
        return;
    const QJsonValue value = m_menu.entries[index].value;
    setStored(m_stored);
    Q_EMIT chosen(value);
}

void SettingsMenu::wheelEvent(QWheelEvent* event) { event->ignore(); }

} // namespace wexa

namespace wexa {

void SettingsMenu::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // The style sheet leaves the drop-down without its arrow.
    constexpr int side = 9;
    QPainter painter(this);
    painter.drawPixmap(QRect(width() - 12 - side, (height() - side) / 2, side, side),
        ThemeIcon::pixmap(
            QStringLiteral("chevron-down"), side, WexaMacTheme::secondary(), devicePixelRatioF()));
}

} // namespace wexa
