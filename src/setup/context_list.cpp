/*
 * Keeps a list of label and value pairs in m_pairs and shows one row of widgets for each. Setting,
 * adding or removing pairs changes m_pairs first and then calls rebuildRows(), which throws all
 * rows away and makes them anew. Editing a value is the exception: it writes straight into m_pairs
 * and leaves the widgets alone, so the field keeps its focus and cursor. m_valueFields and
 * m_removeButtons run parallel to m_pairs, so one position finds the pair and its widgets.
 */
#include "setup/context_list.h"

#include "setup/plain_line_edit.h"
#include "setup/setup_looks.h"
#include "setup/setup_rules.h"
#include "ui/card.h"
#include "ui/ghost_button.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace wexa {

namespace {

const QString kLabelPlaceholder = QStringLiteral("Label \u2014 e.g. Office address");

// The labels' column: 150 wide, or wider when the new label's placeholder
// needs it (a field shows its text 2 in from each side), so that it shows
// whole; saved labels line up with it.
int labelWidth()
{
    // A placeholder 160 wide gives 160 + 4 = 164; one 140 wide gives 144, and the minimum of 150
    // wins.
    return std::max(150, QFontMetrics(WexaMacTheme::font(12.5)).horizontalAdvance(kLabelPlaceholder) + 2 * 2);
}

} // namespace

ContextList::ContextList(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_rows = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    column->addWidget(m_rows);

    auto* box = new Card(CardLook { 9, QColor::fromRgbF(0, 0, 0, 0.2f), WexaMacTheme::border() }, this);
    box->setFixedHeight(38);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(8);
    m_newLabel = plainLineEdit(kLabelPlaceholder, WexaMacTheme::font(12.5), box);
    m_newLabel->setFixedWidth(labelWidth());
    m_newLabel->setAccessibleName(QStringLiteral("New detail's label"));
    row->addWidget(m_newLabel);
    m_newValue = plainLineEdit(QStringLiteral("Value"), WexaMacTheme::font(12.5), box);
    m_newValue->setAccessibleName(QStringLiteral("New detail's value"));
    row->addWidget(m_newValue, 1);
    m_add = new GhostButton(QStringLiteral("Add"), box);
    m_add->setAccessibleName(QStringLiteral("Add the detail"));
    row->addWidget(m_add);
    column->addWidget(box);
    connect(m_add, &QAbstractButton::clicked, this, &ContextList::add);
    // With no pairs yet the empty container is hidden, so that the column does not leave its
    // spacing of 12 above the add row.
    m_rows->hide();
}

void ContextList::setPairs(const QList<WexaSettings::ContextPair>& pairs)
{
    m_pairs = pairs;
    rebuildRows();
}

// A position outside the list gives a null pointer, as QList::value() returns a default for it;
// removeButton() does the same.
QLineEdit* ContextList::valueField(int row) const { return m_valueFields.value(row); }

QAbstractButton* ContextList::removeButton(int row) const { return m_removeButtons.value(row); }

void ContextList::add()
{
    // The rules decide whether the typed texts make a pair. When they do not, both fields keep
    // their text and the list stays as it is.
    const std::optional<WexaSettings::ContextPair> pair
        = SetupRules::contextPairToAdd(m_newLabel->text(), m_newValue->text());
    if (!pair)
        return;
    m_pairs.append(*pair);
    m_newLabel->clear();
    m_newValue->clear();
    rebuildRows();
}

// Positions outside the list are ignored. The rebuild after a removal is needed because later
// pairs move up: with three pairs, removing 0 turns 1 and 2 into 0 and 1, and the old rows'
// handlers would still hold the old numbers.
void ContextList::removeAt(int row)
{
    if (row < 0 || row >= m_pairs.size())
        return;
    m_pairs.removeAt(row);
    rebuildRows();
}

void ContextList::rebuildRows()
{
    // takeAt() hands over the layout item, which must be deleted here; deleting it does not delete
    // the row widget it refers to.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden now to keep it from
            // showing among the new ones.
            row->hide();
            row->deleteLater(); // its own button may be what asked for this
        }
        delete item;
    }
    // Both lists are emptied before the loop so that they never hand out fields or buttons of rows
    // about to be deleted.
    m_valueFields.clear();
    m_removeButtons.clear();
    for (int i = 0; i < m_pairs.size(); ++i) {
        const WexaSettings::ContextPair& pair = m_pairs.at(i);
        auto* box = new Card(CardLook { 9, WexaMacTheme::card(), Qt::transparent }, m_rows);
        box->setFixedHeight(36);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 0, 6, 0);
        row->setSpacing(8);
        QLabel* label = themeLabel(pair.label, WexaMacTheme::font(12), WexaMacTheme::secondary(), box);
        label->setFixedWidth(labelWidth());
        row->addWidget(label);
        QLineEdit* value = plainLineEdit(QString(), WexaMacTheme::font(12.5), box);
        value->setText(pair.value);
        // A value wider than its field shows from its start.
        value->setCursorPosition(0);
        value->setAccessibleName(pair.label);
        row->addWidget(value, 1);
        auto* remove = new IconButton(
            QStringLiteral("xmark"), QStringLiteral("Remove ") + pair.label, SetupLooks::symbol(9), box);
        row->addWidget(remove);
        m_rowsLayout->addWidget(box);
        box->show();
        m_valueFields.append(value);
        m_removeButtons.append(remove);
        // A row edits its pair by position; a position that is gone is ignored.
        connect(value, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (i < m_pairs.size())
                m_pairs[i].value = text;
        });
        // The captured position stays right because every change to the number of pairs rebuilds
        // the rows.
        connect(remove, &QAbstractButton::clicked, this, [this, i] { removeAt(i); });
    }
    m_rows->setVisible(!m_pairs.isEmpty());
}

} // namespace wexa
