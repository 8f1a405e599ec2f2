/*
 * Shows one setting as a list of entries and turns a choice into a request. A pick goes through
 * choose(), which puts the stored value back on show and then emits chosen; the display moves on
 * only when setStored brings another value.
 */
#include "diary/settings_menu.h"

#include <QWheelEvent>

namespace wexa {

namespace {

ThemeComboBox::Look menuLook()
{
    ThemeComboBox::Look look;
    look.fontSize = 13;
    look.radius = 10;
    look.padding = { 11, 7, 11, 7 };
    look.minimumTextHeight = 0;
    look.chevronInset = 12;
    return look;
}

} // namespace

SettingsMenu::SettingsMenu(const WorkingWeekRules::Menu& menu, QWidget* parent)
    : ThemeComboBox(menuLook(), parent)
    , m_menu(menu)
{
    setAccessibleName(menu.label);
    setFixedWidth(168);
    setFocusPolicy(Qt::TabFocus);
    for (const WorkingWeekRules::MenuEntry& entry : m_menu.entries)
        addItem(entry.text);
    // A combo box selects the first item added to it; this clears that until setStored is called.
    setCurrentIndex(-1);
    // activated reports the user's picks only, so the setCurrentIndex calls in this class do not
    // lead back into choose.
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
    // m_stored has not changed, so this only moves the display back, before listeners hear of the
    // choice.
    setStored(m_stored);
    Q_EMIT chosen(value);
}

// An ignored wheel event goes on to the parent widget.
void SettingsMenu::wheelEvent(QWheelEvent* event) { event->ignore(); }

} // namespace wexa
