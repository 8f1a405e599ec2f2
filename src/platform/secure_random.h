#pragma once

#include <QByteArray>

#include <optional>

namespace wexa {

// count bytes from the kernel's secure random source, or nothing when it
// cannot give them (never a partly filled buffer).
std::optional<QByteArray> secureRandomBytes(qsizetype count);

} // namespace wexa
