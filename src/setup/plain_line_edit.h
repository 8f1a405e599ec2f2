#pragma once

#include <QLineEdit>

namespace wexa {

// A text field without a frame or background of its own, in ivory, for the
// rounded boxes of the mail set-up and settings.
QLineEdit* plainLineEdit(const QString& placeholder, const QFont& font, QWidget* parent);

} // namespace wexa
