#pragma once

#include <QString>

namespace wexa {

// The text without the spaces and tabs at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString& text);

} // namespace wexa
