#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

QT_BEGIN_NAMESPACE
class QJsonValue;
QT_END_NAMESPACE

namespace wexa {

// A JSON value of any kind, kept as it came. Every number is held as a double,
// whole numbers too. A default-made value is absent (JSON null).
class AnyCodable {
public:
    using List = QList<AnyCodable>;
    using Map = QMap<QString, AnyCodable>;

    AnyCodable() = default;
    explicit AnyCodable(bool value)
        : m_value(value)
    {
    }
    explicit AnyCodable(double value)
        : m_value(value)
    {
    }
    explicit AnyCodable(QString value)
        : m_value(std::move(value))
    {
    }
    explicit AnyCodable(List value)
        : m_value(std::move(value))
    {
    }
    explicit AnyCodable(Map value)
        : m_value(std::move(value))
    {
    }
    // A string literal would otherwise silently become a bool.
    AnyCodable(const char*) = delete;

    // Never fails: a value of no known kind reads as absent.
    static AnyCodable fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isNumber() const { return std::holds_alternative<double>(m_value); }
    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isList() const { return std::holds_alternative<List>(m_value); }
    bool isMap() const { return std::holds_alternative<Map>(m_value); }

    // Each gives an empty value (false, 0, "", empty) when the kind differs.
    bool toBool() const;
    double toNumber() const;
    QString toText() const;
    List toList() const;
    Map toMap() const;

    // Compact JSON text, for logs and test messages.
    QString render() const;

    // Equal when kind and content are equal, nested values included, so the
    // number 1 and the text "1" differ.
    friend bool operator==(const AnyCodable&, const AnyCodable&) = default;

private:
    template <typename T> T heldOr() const;

    std::variant<std::monostate, bool, double, QString, List, Map> m_value;
};

} // namespace wexa
