#pragma once

#include <QByteArray>
#include <QString>

namespace wexa::fake {

// A small but valid one-page PDF showing one line of text, so that demo
// documents open in a real viewer.
QByteArray fakePdf(const QString& line);

} // namespace wexa::fake
