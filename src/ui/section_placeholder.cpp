/*
 * Builds a column with the title as a heading in the theme's large font and ivory colour.
 */
#include "ui/section_placeholder.h"

#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

SectionPlaceholder::SectionPlaceholder(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    auto* heading = new QLabel(title, this);
    heading->setFont(WexaMacTheme::titleFont(30));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::ivory().name()));
    layout->addWidget(heading);
    // Takes the height left over, so the heading stays at the top.
    layout->addStretch();
}

} // namespace wexa
