/*
 * Passes its four arguments straight on to themeLabel, which builds the label.
 */
#include "mail/mail_label.h"
#include "ui/theme_label.h"

namespace wexa {

QLabel* mailLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    return themeLabel(text, font, color, parent);
}

} // namespace wexa
