/*
 * Turns record lists and raw bytes into JSON values and back, dropping list entries that are not
 * objects.
 */
#include "fake_state_json.h"

namespace wexa::fake::state_json {

QJsonArray array(const QList<QJsonObject>& objects)
{
    QJsonArray list;
    for (const QJsonObject& object : objects)
        list.append(object);
    return list;
}

QList<QJsonObject> objects(const QJsonValue& array)
{
    QList<QJsonObject> list;
    for (const QJsonValue& value : array.toArray()) {
        if (value.isObject())
            list.append(value.toObject());
    }
    return list;
}

// Base64 is plain ASCII, so Latin-1 carries it both ways without loss.
QString text(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QByteArray bytes(const QJsonValue& text) { return QByteArray::fromBase64(text.toString().toLatin1()); }

} // namespace wexa::fake::state_json
