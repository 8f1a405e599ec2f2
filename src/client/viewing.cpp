/*
 * Turns a Viewing into JSON, where surface is written even when empty and an empty but present
 * label still counts.
 */
#include "client/viewing.h"

namespace wexa {

QJsonObject Viewing::payload() const
{
    QJsonObject object { { QStringLiteral("surface"), surface } };
    if (label)
        object.insert(QStringLiteral("label"), *label);
    if (detail)
        object.insert(QStringLiteral("detail"), *detail);
    return object;
}

} // namespace wexa
