/*
 * Builds a line edit stripped of its own box, so that the container behind it supplies the visible
 * shape.
 */
#include "setup/plain_line_edit.h"

#include "ui/wexa_mac_theme.h"

namespace wexa {

QLineEdit* plainLineEdit(const QString& placeholder, const QFont& font, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(font);
    field->setPlaceholderText(placeholder);
    // Turns off the focus ring macOS draws around a field, which would show as a second outline
    // inside the surrounding box. It has no effect on other platforms.
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, WexaMacTheme::ivory());
    palette.setColor(QPalette::PlaceholderText, WexaMacTheme::secondary());
    field->setPalette(palette);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                             .arg(WexaMacTheme::ivory().name()));
    return field;
}

} // namespace wexa
