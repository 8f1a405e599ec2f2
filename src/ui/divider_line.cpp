/*
 * Gets its line from a plain widget's background: auto-fill paints the Window palette role, which
 * is set to the border colour.
 */
#include "ui/divider_line.h"

#include "ui/wexa_mac_theme.h"

#include <QWidget>

namespace wexa {

QWidget* dividerLine(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, WexaMacTheme::border());
    line->setPalette(palette);
    return line;
}

} // namespace wexa
