/*
 * Converts between Qt's JSON values and a variant that holds one of six kinds. Reading and writing
 * both recurse through arrays and objects, so nested values keep their shape. The typed getters
 * share one helper that falls back to an empty value when another kind is held.
 */
#include "client/any_codable.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

namespace wexa {

AnyCodable AnyCodable::fromJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return AnyCodable(json.toBool());
    case QJsonValue::Double:
        // Whole numbers arrive as Double as well, so 3 is held as 3.0, and integers beyond 2^53
        // may be rounded.
        return AnyCodable(json.toDouble());
    case QJsonValue::String:
        return AnyCodable(json.toString());
    case QJsonValue::Array: {
        List list;
        const QJsonArray array = json.toArray();
        list.reserve(array.size());
        for (const QJsonValue& element : array)
            list.append(fromJson(element));
        return AnyCodable(std::move(list));
    }
    case QJsonValue::Object: {
        Map map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return AnyCodable(std::move(map));
    }
    // Both end up as the absent value, so toJson() later writes an undefined value as null.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QJsonValue AnyCodable::toJson() const
{
    if (const bool* value = std::get_if<bool>(&m_value))
        return *value;
    if (const double* value = std::get_if<double>(&m_value))
        return *value;
    if (const QString* value = std::get_if<QString>(&m_value))
        return *value;
    if (const List* list = std::get_if<List>(&m_value)) {
        QJsonArray array;
        for (const AnyCodable& element : *list)
            array.append(element.toJson());
        return array;
    }
    if (const Map* map = std::get_if<Map>(&m_value)) {
        QJsonObject object;
        for (auto it = map->begin(); it != map->end(); ++it)
            object.insert(it.key(), it.value().toJson());
        return object;
    }
    // Reached only when the variant holds monostate, since the other five kinds have returned
    // above.
    return QJsonValue::Null;
}

// Asks the variant for exactly T, with no conversion between kinds: the text "1" read as a number
// gives 0.
template <typename T> T AnyCodable::heldOr() const
{
    const T* held = std::get_if<T>(&m_value);
    return held ? *held : T {};
}

bool AnyCodable::toBool() const { return heldOr<bool>(); }
double AnyCodable::toNumber() const { return heldOr<double>(); }
QString AnyCodable::toText() const { return heldOr<QString>(); }
AnyCodable::List AnyCodable::toList() const { return heldOr<List>(); }
AnyCodable::Map AnyCodable::toMap() const { return heldOr<Map>(); }

QString AnyCodable::render() const
{
    // QJsonDocument only writes arrays and objects, so wrap the value and cut
    // the brackets off again.
    const QByteArray wrapped = QJsonDocument(QJsonArray { toJson() }).toJson(QJsonDocument::Compact);
    // Drops one byte at each end: the text a is wrapped as ["a"], 5 bytes, and the middle 3 bytes,
    // "a", remain.
    return QString::fromUtf8(wrapped.sliced(1, wrapped.size() - 2));
}

} // namespace wexa
