#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace wexa {

// How a value of type T is read from JSON: nothing when the value does not fit.
// A record provides `static std::optional<Record> fromJson(const QJsonValue&)`;
// a type that can never fail may return the value itself.
template <typename T> struct JsonDecode {
    static std::optional<T> read(const QJsonValue& json) { return T::fromJson(json); }
};

template <> struct JsonDecode<QString> {
    static std::optional<QString> read(const QJsonValue& json);
};

// true and false only: the numbers 0 and 1 are not Booleans.
template <> struct JsonDecode<bool> {
    static std::optional<bool> read(const QJsonValue& json);
};

template <> struct JsonDecode<double> {
    static std::optional<double> read(const QJsonValue& json);
};

// A whole number that fits: 45 and 4.5e1 read, 45.5 and 1e19 do not.
template <> struct JsonDecode<qint64> {
    static std::optional<qint64> read(const QJsonValue& json);
};

template <> struct JsonDecode<int> {
    static std::optional<int> read(const QJsonValue& json);
};

// A plain list is read as a whole: one element that does not decode fails it.
// Use Lossy<T> to skip such elements instead.
template <typename T> struct JsonDecode<QList<T>> {
    static std::optional<QList<T>> read(const QJsonValue& json)
    {
        if (!json.isArray())
            return std::nullopt;
        const QJsonArray array = json.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (const QJsonValue& element : array) {
            std::optional<T> decoded = JsonDecode<T>::read(element);
            if (!decoded)
                return std::nullopt;
            list.append(std::move(*decoded));
        }
        return list;
    }
};

// What the two object readers share: the object, whether reading still
// succeeds, and required members. Keys are ASCII member names.
class JsonObjectReader {
public:
    bool ok() const { return m_ok; }

    // Missing, null or of another type: the whole record fails.
    template <typename T> void required(const char* key, T& out)
    {
        if (std::optional<T> decoded = readPresent<T>(key))
            out = std::move(*decoded);
        else
            m_ok = false;
    }

protected:
    explicit JsonObjectReader(const QJsonValue& json)
        : m_object(json.toObject())
        , m_ok(json.isObject())
    {
    }

    QJsonValue member(const char* key) const { return m_object.value(QLatin1StringView(key)); }

    bool isAbsent(const char* key) const
    {
        const QJsonValue value = member(key);
        return value.isNull() || value.isUndefined();
    }

    // The member read as T; nothing when it is missing, null or does not fit.
    template <typename T> std::optional<T> readPresent(const char* key) const
    {
        if (!m_ok || isAbsent(key))
            return std::nullopt;
        return JsonDecode<T>::read(member(key));
    }

    QJsonObject m_object;
    bool m_ok;
};

// Reads a record strictly: any member of the wrong type fails the record, an
// optional member may only be missing or null.
//
//     StrictObject r(json);
//     r.required("id", file.id);
//     r.optional("url", file.url);
//     if (!r.ok())
//         return std::nullopt;
class StrictObject : public JsonObjectReader {
public:
    explicit StrictObject(const QJsonValue& json)
        : JsonObjectReader(json)
    {
    }

    // Missing or null: absent. Present with the wrong type: the record fails.
    template <typename T> void optional(const char* key, std::optional<T>& out)
    {
        if (!m_ok)
            return;
        if (isAbsent(key)) {
            out.reset();
            return;
        }
        out = JsonDecode<T>::read(member(key));
        m_ok = out.has_value();
    }
};

// Reads a record leniently: each field on its own, keeping the default it
// already holds when its member is missing, null or of another type. Only the
// fields read with required() can fail the record.
//
//     LenientObject r(json);
//     r.required("id", draft.id);
//     r.field("subject", draft.subject);
//     if (!r.ok())
//         return std::nullopt;
class LenientObject : public JsonObjectReader {
public:
    explicit LenientObject(const QJsonValue& json)
        : JsonObjectReader(json)
    {
    }

    template <typename T> void field(const char* key, T& out)
    {
        if (std::optional<T> decoded = readPresent<T>(key))
            out = std::move(*decoded);
    }

    template <typename T> void field(const char* key, std::optional<T>& out)
    {
        if (std::optional<T> decoded = readPresent<T>(key))
            out = std::move(decoded);
    }
};

// The JSON value of a whole reply body; nothing when the body is not JSON.
// A bare text, number, Boolean or null is accepted as well as an array or object.
std::optional<QJsonValue> parseJsonBody(const QByteArray& body);

// Reads a whole reply body as T.
template <typename T> std::optional<T> decodeJson(const QByteArray& body)
{
    const std::optional<QJsonValue> json = parseJsonBody(body);
    if (!json)
        return std::nullopt;
    return JsonDecode<T>::read(*json);
}

// Reads the member `key` of a reply body that is an object, such as the list
// in {"folders": [...]}. Fails when the body is not an object or the member is
// missing, null or does not decode as T.
template <typename T> std::optional<T> decodeEnvelope(const QByteArray& body, const char* key)
{
    const std::optional<QJsonValue> json = parseJsonBody(body);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue member = json->toObject().value(QLatin1StringView(key));
    if (member.isNull() || member.isUndefined())
        return std::nullopt;
    return JsonDecode<T>::read(member);
}

} // namespace wexa
