#include "client/json_decode.h"

#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>

#include <cmath>
#include <limits>

namespace wexa {

std::optional<QString> JsonDecode<QString>::read(const QJsonValue& json)
{
    if (!json.isString())
        return std::nullopt;
    return json.toString();
}

std::optional<bool> JsonDecode<bool>::read(const QJsonValue& json)
{
    if (!json.isBool())
        return std::nullopt;
    return json.toBool();
}

std::optional<double> JsonDecode<double>::read(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    return json.toDouble();
}

std::optional<qint64> JsonDecode<qint64>::read(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    // The parser keeps a number written without fraction or exponent as an
    // exact 64-bit integer; going through double would round it above 2^53.
    const QCborValue number = QCborValue::fromJsonValue(json);
    if (number.isInteger())
        return number.toInteger();
    const double value = json.toDouble();
    // -2^63 and 2^63 are exact doubles; every whole double in between fits.
    if (value != std::trunc(value) || value < -0x1p63 || value >= 0x1p63)
        return std::nullopt;
    return static_cast<qint64>(value);
}

std::optional<int> JsonDecode<int>::read(const QJsonValue& json)
{
    const std::optional<qint64> value = JsonDecode<qint64>::read(json);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<QJsonValue> parseJsonBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // QJsonDocument takes only an array or an object at the top. Any other body
    // is one JSON value exactly when "[" body "]" is an array of one element.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

} // namespace wexa
