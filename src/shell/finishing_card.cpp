/*
 * A Card that lays out a spinner and one line of text in a row and gives the same text as
 * accessible name to both the card and the label.
 */
#include "shell/finishing_card.h"

#include "ui/gold_spinner.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

const QString FinishingCard::kText = QStringLiteral("Saving your changes\u2026");

FinishingCard::FinishingCard(QWidget* parent)
    : Card(CardLook::card(14), 22, 0, parent)
{
    setObjectName(QStringLiteral("finishingCard"));
    // Made without a parent; addLayout hands it to the card's column.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new GoldSpinner(18, 2.2, false, this), 0, Qt::AlignVCenter);
    QLabel* text = themeLabel(kText, WexaMacTheme::font(14), WexaMacTheme::ivory(), this);
    text->setAccessibleName(kText);
    row->addWidget(text, 0, Qt::AlignVCenter);
    column()->addLayout(row);
    setAccessibleName(kText);
}

} // namespace wexa
