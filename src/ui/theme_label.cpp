/*
 * Makes a QLabel fixed to plain text and colours it through its palette, under both text roles,
 * rather than by a style sheet.
 */
#include "ui/theme_label.h"

#include <QLabel>

namespace wexa {

QLabel* themeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

} // namespace wexa
