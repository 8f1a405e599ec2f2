#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace wexa {

// Small text helpers shared by the provider sign-ins.
namespace provider_text {

// Base64url without padding.
QString base64Url(const QByteArray& bytes);
// Names and values joined as a URL query ("a=1&b=2"); every character a query
// value cannot carry as it is ("&", "=", "+", "#", spaces, non-ASCII...) is
// percent-encoded, while ":" and "/" stay.
QByteArray query(const QList<QPair<QString, QString>>& items);
// Base64url text of count secure random bytes, or nothing when the source fails.
std::optional<QString> randomText(
    const std::function<std::optional<QByteArray>(qsizetype)>& random, qsizetype count);

} // namespace provider_text

} // namespace wexa
