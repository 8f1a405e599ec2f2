/*
 * Makes one child chip per text in a FlowLayout and turns its clicks into chosen. The click
 * handler holds its own copy of the text, so the signal carries the item as it was passed in.
 */
#include "ui/flow_chips.h"

#include "ui/chip.h"
#include "ui/flow_layout.h"
#include "ui/outside_text.h"

namespace wexa {

FlowChips::FlowChips(const QStringList& items, QWidget* parent)
    : QWidget(parent)
    , m_items(items)
{
    auto* layout = new FlowLayout(kSpacing, this);
    for (const QString& text : items) {
        auto* chip = new Chip(text, this);
        layout->addWidget(chip);
        m_chips.append(chip);
        connect(chip, &Chip::clicked, this, [this, text] { Q_EMIT chosen(text); });
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// With duplicate texts the first chip is returned; without a match, null.
Chip* FlowChips::chip(const QString& text) const
{
    for (Chip* chip : m_chips) {
        if (OutsideText::asWritten(chip->text()) == text)
            return chip;
    }
    return nullptr;
}

} // namespace wexa
