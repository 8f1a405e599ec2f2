/*
 * Keeps an editable list of texts and draws one removable chip for each. The stored list is what
 * counts: loading, adding and removing change it first, then throw the chips away and build them
 * again from it. Nothing here sends the list anywhere; an owner fills it with setValues() and
 * reads it back with values().
 */
#include "setup/sender_list.h"

#include "setup/plain_line_edit.h"
#include "setup/setup_looks.h"
#include "setup/setup_rules.h"
#include "ui/card.h"
#include "ui/flow_layout.h"
#include "ui/ghost_button.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wexa {

namespace {

// One entry: its text and the button that removes it, on a capsule.
class SenderChip : public QWidget {
public:
    SenderChip(const QString& text, QWidget* parent)
        : QWidget(parent)
    {
        auto* box = new Card(CardLook::card(100), this);
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(box);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 3, 6, 3);
        row->setSpacing(4);
        row->addWidget(themeLabel(text, WexaMacTheme::font(11.5), WexaMacTheme::ivory(), box));
        remove = new IconButton(
            QStringLiteral("xmark"), QStringLiteral("Remove ") + text, SetupLooks::symbol(8), box);
        row->addWidget(remove);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    IconButton* remove;
};

} // namespace

SenderList::SenderList(const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        themeLabel(title, WexaMacTheme::font(12.5, QFont::DemiBold), WexaMacTheme::ivory(), this));
    QLabel* hintLabel = themeLabel(hint, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), this);
    hintLabel->setWordWrap(true);
    column->addWidget(hintLabel);
    m_chips = new QWidget(this);
    m_flow = new FlowLayout(6, m_chips);
    m_flow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_chips);

    auto* box = new Card(CardLook { 9, QColor::fromRgbF(0, 0, 0, 0.2f), WexaMacTheme::border() }, this);
    box->setFixedHeight(36);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(8);
    m_input = plainLineEdit(QStringLiteral("sam@firm.com or firm.com"), WexaMacTheme::font(12.5), box);
    m_input->setAccessibleName(title + QStringLiteral(": a sender or a domain"));
    row->addWidget(m_input, 1);
    m_add = new GhostButton(QStringLiteral("Add"), box);
    m_add->setAccessibleName(QStringLiteral("Add to ") + title);
    row->addWidget(m_add);
    column->addWidget(box);

    connect(m_input, &QLineEdit::returnPressed, this, &SenderList::add);
    connect(m_add, &QAbstractButton::clicked, this, &SenderList::add);
    m_chips->hide();
}

// Replaces the whole list as given, without the check add() makes, so duplicates can come in this
// way. Text being typed in the input stays.
void SenderList::setValues(const QStringList& values)
{
    m_values = values;
    rebuildChips();
}

QList<QAbstractButton*> SenderList::removeButtons() const
{
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < m_flow->count(); ++i) {
        // SenderChip has no Q_OBJECT, so qobject_cast can't be used on it.
        if (auto* chip = dynamic_cast<SenderChip*>(m_flow->itemAt(i)->widget()))
            buttons.append(chip->remove);
    }
    return buttons;
}

void SenderList::add()
{
    const std::optional<QString> entry = SetupRules::senderToAdd(m_values, m_input->text());
    // A refused entry leaves the typed text in the input, where it can be corrected.
    if (!entry)
        return;
    m_values.append(*entry);
    m_input->clear();
    rebuildChips();
}

void SenderList::remove(const QString& text)
{
    m_values.removeAll(text);
    rebuildChips();
}

void SenderList::rebuildChips()
{
    // takeAt() hands over the item, and deleting an item doesn't delete its widget, so each needs
    // its own deletion. The chip is hidden at once because deleteLater() leaves it alive until
    // control returns to the event loop.
    while (QLayoutItem* item = m_flow->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater(); // its own button may be what asked for this
        }
        delete item;
    }
    for (const QString& value : std::as_const(m_values)) {
        auto* chip = new SenderChip(value, m_chips);
        m_flow->addWidget(chip);
        // A child made while its parent is already on screen stays hidden until it is shown.
        chip->show();
        // The value is captured by copy, as the loop's reference points into m_values, which
        // remove() changes.
        connect(chip->remove, &QAbstractButton::clicked, this, [this, value] { remove(value); });
    }
    // With no entries the row is hidden, so the column keeps no room for it.
    m_chips->setVisible(!m_values.isEmpty());
    m_chips->updateGeometry();
}

} // namespace wexa
