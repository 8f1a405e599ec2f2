#include "setup/this_computer_section.h"

#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

// Until the agent's panel is placed here: its title and what it will hold.
QWidget* makeThisComputerSection(const SectionContext&, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(themeLabel(QStringLiteral("This computer"), WexaMacTheme::font(14, QFont::DemiBold),
        WexaMacTheme::ivory(), panel));
    QLabel* text = themeLabel(QStringLiteral("Pairing, granted folders and declared tools will show here."),
        WexaMacTheme::font(12.5), WexaMacTheme::secondary(), panel);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    panel->setMinimumHeight(480);
    return panel;
}

} // namespace wexa
