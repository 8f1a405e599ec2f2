/*
 * Feeds literal JSON bodies to the decoders and compares what comes back with expected values, one
 * table row per case. Four small records act as callers: each has a static fromJson that wraps the
 * value in a strict or lenient reader, reads its fields and gives nothing if the reader reports a
 * failure. Defaulted comparisons and the toString overloads let QCOMPARE judge and print a whole
 * record at once. In the strict records a value of the wrong kind fails the record, while in the
 * lenient ones it leaves the default, except where a field is required.
 */
#include "client/action_payload.h"
#include "client/any_codable.h"
#include "client/json_decode.h"
#include "client/lossy.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>

#include <limits>

using namespace wexa;

namespace {

// A strict record and the strict record it lists, shaped like the service's
// replies: required texts, an optional flag, an optional plain list and an
// optional action.
struct Link {
    QString title;
    QString path;

    // Reads both fields first and asks r.ok() once, after the last read, so a failure in either
    // gives no link at all. An object such as {"title":"b"} lacks its path and yields nothing,
    // which is what makes a list element bad in the tests below.
    static std::optional<Link> fromJson(const QJsonValue& json)
    {
        Link link;
        StrictObject r(json);
        r.required("title", link.title);
        r.required("path", link.path);
        if (!r.ok())
            return std::nullopt;
        return link;
    }

    friend bool operator==(const Link&, const Link&) = default;
};

struct Message {
    QString text;
    qint64 count = 0;
    std::optional<bool> urgent;
    // A plain list of strict records, so one bad element fails the whole message. Lossy<Link>,
    // used in lossyListInEnvelope, is the type that drops such elements instead.
    std::optional<QList<Link>> links;
    // Three states are told apart: no action, an action whose raw is empty because the JSON was
    // not an object, and an action that holds the members of an object.
    std::optional<ActionPayload> action;

    static std::optional<Message> fromJson(const QJsonValue& json)
    {
        Message message;
        StrictObject r(json);
        r.required("text", message.text);
        r.required("count", message.count);
        // For the three optional fields a missing or null member leaves the field empty and the
        // message still reads. A value of the wrong kind is a failure: "urgent":1 is not taken as
        // true.
        r.optional("urgent", message.urgent);
        r.optional("links", message.links);
        r.optional("action", message.action);
        if (!r.ok())
            return std::nullopt;
        return message;
    }

    friend bool operator==(const Message&, const Message&) = default;
};

// A lenient record whose every field has a default; the optional one starts
// present, so keeping a default is told apart from clearing the field.
struct Preferences {
    QString name = QStringLiteral("guest");
    bool active = true;
    qint64 limit = 30;
    QStringList tags { QStringLiteral("default") };
    std::optional<QString> url = QStringLiteral("https://example.org/start");

    // The fields are read into an object that already holds its defaults, so a member that is
    // missing, null or of the wrong kind has only to be left untouched. What still gives nothing
    // is a body that is not an object, such as [].
    static std::optional<Preferences> fromJson(const QJsonValue& json)
    {
        Preferences preferences;
        LenientObject r(json);
        r.field("name", preferences.name);
        r.field("active", preferences.active);
        r.field("limit", preferences.limit);
        r.field("tags", preferences.tags);
        r.field("url", preferences.url);
        if (!r.ok())
            return std::nullopt;
        return preferences;
    }

    friend bool operator==(const Preferences&, const Preferences&) = default;
};

// A lenient record with one field it cannot do without.
struct Draft {
    QString id;
    QString subject = QStringLiteral("(no subject)");

    static std::optional<Draft> fromJson(const QJsonValue& json)
    {
        Draft draft;
        LenientObject r(json);
        // A draft without a usable id has no sensible default, so this call can fail the record
        // even though the reader is lenient. The subject read after it can only fall back to its
        // default.
        r.required("id", draft.id);
        r.field("subject", draft.subject);
        if (!r.ok())
            return std::nullopt;
        return draft;
    }

    friend bool operator==(const Draft&, const Draft&) = default;
};

// Goes through QString so that the value is held as text. A bare const char* converts to bool by a
// standard conversion, which C++ ranks above a conversion to QString.
AnyCodable text(const char* value) { return AnyCodable(QString::fromUtf8(value)); }

QByteArray compact(const QJsonValue& value)
{
    // QJsonDocument takes only an array or an object at the top, so a bare value is wrapped in an
    // array and the two outer brackets are cut off again: true is written as [true], six bytes,
    // and the middle four are kept.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.sliced(1, wrapped.size() - 2);
}

} // namespace

// Readable values in QCOMPARE failure messages.
namespace wexa {
// QTest finds this by argument-dependent lookup, so it has to be in the namespace of AnyCodable.
// The caller owns the returned text and frees it with delete[], which is why these overloads
// return what QTest::toString or qstrdup allocates.
char* toString(const AnyCodable& value) { return QTest::toString(value.render()); }
char* toString(const ActionPayload& payload)
{
    return payload.raw ? toString(AnyCodable(*payload.raw)) : qstrdup("no object");
}
} // namespace wexa

namespace {

char* toString(const Message& m)
{
    // Only the number of links is printed, so two messages that differ inside a link show the same
    // text here although operator== tells them apart. A dash marks an optional that is empty.
    const QString links = m.links ? QString::number(m.links->size()) : QStringLiteral("-");
    return QTest::toString(
        QStringLiteral("text=%1 count=%2 urgent=%3 links=%4 action=%5")
            .arg(m.text)
            .arg(m.count)
            .arg(m.urgent ? QString::number(*m.urgent) : QStringLiteral("-"))
            .arg(links)
            .arg(m.action ? QString::fromUtf8(wexa::toString(*m.action)) : QStringLiteral("-")));
}

char* toString(const Preferences& p)
{
    return QTest::toString(QStringLiteral("name=%1 active=%2 limit=%3 tags=%4 url=%5")
                               .arg(p.name)
                               .arg(p.active)
                               .arg(p.limit)
                               .arg(p.tags.join(u','))
                               .arg(p.url.value_or(QStringLiteral("-"))));
}

char* toString(const Draft& d)
{
    return QTest::toString(QStringLiteral("id=%1 subject=%2").arg(d.id, d.subject));
}

// Lookup for std::optional<Message> also searches the namespace of Message, which is how QCOMPARE
// reaches this template. The inner call then picks the overload for the record itself, and an
// empty optional prints as "nothing".
template <typename T> char* toString(const std::optional<T>& value)
{
    return value ? toString(*value) : qstrdup("nothing");
}

} // namespace

// Qt Test pairs a slot with the one named the same plus _data, runs that first and then calls the
// test once per row. Renaming one of a pair without the other leaves the test without its rows,
// and QFETCH needs the same column name and type as addColumn.
class TestJsonDecoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anyCodableReadsAndWritesBack_data();
    void anyCodableReadsAndWritesBack();
    void anyCodableEquality_data();
    void anyCodableEquality();
    void actionPayloadNeverFails_data();
    void actionPayloadNeverFails();
    void actionPayloadEquality_data();
    void actionPayloadEquality();
    void wholeNumbers_data();
    void wholeNumbers();
    void malformedBodies_data();
    void malformedBodies();
    void lossyListInEnvelope_data();
    void lossyListInEnvelope();
    void strictRecord_data();
    void strictRecord();
    void lenientRecord_data();
    void lenientRecord();
    void lenientRequiredField_data();
    void lenientRequiredField();
};

void TestJsonDecoding::anyCodableReadsAndWritesBack_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<AnyCodable>("expected");

    using List = AnyCodable::List;
    using Map = AnyCodable::Map;
    // The JSON in these rows is also the expected output, compared byte for byte, so it has to be
    // in compact form. A space after a comma would decode equally well but fail the comparison on
    // the way back.
    QTest::newRow("true") << QByteArray("true") << AnyCodable(true);
    QTest::newRow("one is a number, not a Boolean") << QByteArray("1") << AnyCodable(1.0);
    QTest::newRow("zero is a number, not a Boolean") << QByteArray("0") << AnyCodable(0.0);
    QTest::newRow("fraction") << QByteArray("1.5") << AnyCodable(1.5);
    QTest::newRow("digit as text") << QByteArray("\"1\"") << text("1");
    QTest::newRow("null") << QByteArray("null") << AnyCodable();
    QTest::newRow("list keeps its null")
        << QByteArray(R"([1,null,"a"])") << AnyCodable(List { AnyCodable(1.0), AnyCodable(), text("a") });
    QTest::newRow("nested map") << QByteArray(R"({"a":{"b":false}})")
                                << AnyCodable(
                                       Map { { "a", AnyCodable(Map { { "b", AnyCodable(false) } }) } });
    // A member whose value is null must stay in the map as an absent value. If it were dropped,
    // this row would come back as {} instead of {"a":null}.
    QTest::newRow("member holding null")
        << QByteArray(R"({"a":null})") << AnyCodable(Map { { "a", AnyCodable() } });
}

void TestJsonDecoding::anyCodableReadsAndWritesBack()
{
    QFETCH(QByteArray, json);
    QFETCH(AnyCodable, expected);

    const std::optional<AnyCodable> decoded = decodeJson<AnyCodable>(json);
    // The lines below dereference decoded, so an empty result has to end the test here. QVERIFY
    // returns from the function when it fails.
    QVERIFY(decoded);
    QCOMPARE(*decoded, expected);
    QCOMPARE(compact(decoded->toJson()), json);
}

void TestJsonDecoding::anyCodableEquality_data()
{
    QTest::addColumn<AnyCodable>("left");
    QTest::addColumn<AnyCodable>("right");
    QTest::addColumn<bool>("equal");

    using List = AnyCodable::List;
    using Map = AnyCodable::Map;
    QTest::newRow("two absents") << AnyCodable() << AnyCodable() << true;
    // Equality needs the same kind as well as the same content. These rows pair values that a
    // loose comparison would merge: 1 with "1", true with 1, and false, empty text or an empty
    // list with a neighbour that is also empty or falsy.
    QTest::newRow("number and digit text") << AnyCodable(1.0) << text("1") << false;
    QTest::newRow("true and one") << AnyCodable(true) << AnyCodable(1.0) << false;
    QTest::newRow("false and absent") << AnyCodable(false) << AnyCodable() << false;
    QTest::newRow("empty text and absent") << text("") << AnyCodable() << false;
    QTest::newRow("empty list and empty map") << AnyCodable(List {}) << AnyCodable(Map {}) << false;
    QTest::newRow("same nested lists")
        << AnyCodable(List { AnyCodable(1.0), AnyCodable(List { AnyCodable() }) })
        << AnyCodable(List { AnyCodable(1.0), AnyCodable(List { AnyCodable() }) }) << true;
    // An absent value still counts as an element, so the list [1] differs from [1,null].
    QTest::newRow("list with an extra absent") << AnyCodable(List { AnyCodable(1.0) })
                                               << AnyCodable(List { AnyCodable(1.0), AnyCodable() }) << false;
    QTest::newRow("nested kinds differ")
        << AnyCodable(Map { { "a", AnyCodable(1.0) } }) << AnyCodable(Map { { "a", text("1") } }) << false;
    QTest::newRow("keys differ") << AnyCodable(Map { { "a", AnyCodable(1.0) } })
                                 << AnyCodable(Map { { "b", AnyCodable(1.0) } }) << false;
}

void TestJsonDecoding::anyCodableEquality()
{
    QFETCH(AnyCodable, left);
    QFETCH(AnyCodable, right);
    QFETCH(bool, equal);

    QCOMPARE(left == right, equal);
    // Checked the other way round too, so that a comparison that looks only at the kind or the
    // size of its left side is caught.
    QCOMPARE(right == left, equal);
}

void TestJsonDecoding::actionPayloadNeverFails_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ActionPayload>("expected");

    using Map = AnyCodable::Map;
    QTest::newRow("text") << QByteArray("\"archive\"") << ActionPayload {};
    QTest::newRow("number") << QByteArray("3") << ActionPayload {};
    QTest::newRow("array") << QByteArray("[{\"a\":1}]") << ActionPayload {};
    // An empty object gives a raw that is present and holds an empty map, unlike the rows above,
    // where raw itself is empty. The equality test depends on that difference.
    QTest::newRow("empty object") << QByteArray("{}") << ActionPayload { Map {} };
    QTest::newRow("object") << QByteArray(R"({"kind":"send","to":["a@b.c"],"count":2})")
                            << ActionPayload { Map { { "kind", text("send") },
                                   { "to", AnyCodable(AnyCodable::List { text("a@b.c") }) },
                                   { "count", AnyCodable(2.0) } } };
}

void TestJsonDecoding::actionPayloadNeverFails()
{
    QFETCH(QByteArray, json);
    QFETCH(ActionPayload, expected);

    const std::optional<ActionPayload> decoded = decodeJson<ActionPayload>(json);
    QVERIFY(decoded);
    QCOMPARE(*decoded, expected);
}

void TestJsonDecoding::actionPayloadEquality_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("equal");

    // Neither payload keeps the value it was read from, so "x" and 5 end up equal: both have an
    // empty raw.
    QTest::newRow("text and number, both without object") << QByteArray("\"x\"") << QByteArray("5") << true;
    QTest::newRow("empty object and no object") << QByteArray("{}") << QByteArray("\"x\"") << false;
    QTest::newRow("same members") << QByteArray(R"({"a":1,"b":null})") << QByteArray(R"({"b":null,"a":1})")
                                  << true;
    QTest::newRow("value kinds differ") << QByteArray(R"({"a":1})") << QByteArray(R"({"a":"1"})") << false;
    QTest::newRow("extra null member")
        << QByteArray(R"({"a":1})") << QByteArray(R"({"a":1,"b":null})") << false;
}

void TestJsonDecoding::actionPayloadEquality()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, equal);

    // Compares the two optionals whole. That decoding gives a value even for text or a number is
    // checked by actionPayloadNeverFails, so here the result turns on the payloads.
    QCOMPARE(decodeJson<ActionPayload>(left) == decodeJson<ActionPayload>(right), equal);
}

void TestJsonDecoding::wholeNumbers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<int>>("asInt");
    QTest::addColumn<std::optional<qint64>>("asInt64");

    const std::optional<int> noInt;
    const std::optional<qint64> noInt64;
    QTest::newRow("whole") << QByteArray("45") << std::optional(45) << std::optional<qint64>(45);
    QTest::newRow("negative") << QByteArray("-7") << std::optional(-7) << std::optional<qint64>(-7);
    // Whether a number is whole is decided by its value and not by its spelling: 4.5e1 is 45 and
    // reads as an integer, while 45.5 in the next row does not and is not rounded.
    QTest::newRow("whole written with exponent")
        << QByteArray("4.5e1") << std::optional(45) << std::optional<qint64>(45);
    QTest::newRow("fraction") << QByteArray("45.5") << noInt << noInt64;
    QTest::newRow("digits as text") << QByteArray("\"45\"") << noInt << noInt64;
    QTest::newRow("Boolean") << QByteArray("true") << noInt << noInt64;
    QTest::newRow("null") << QByteArray("null") << noInt << noInt64;
    // The largest 32-bit int is 2147483647, so this value must be refused as int rather than
    // wrapped, yet it fits qint64.
    QTest::newRow("beyond int") << QByteArray("3000000000") << noInt << std::optional<qint64>(3000000000);
    // This is 2^53 + 1, which a double cannot hold: passing through one would give
    // 9007199254740992. The row therefore needs a 64-bit read that keeps the integer exact.
    QTest::newRow("exact above 2^53")
        << QByteArray("9007199254740993") << noInt << std::optional<qint64>(9007199254740993);
    QTest::newRow("lowest 64-bit") << QByteArray("-9223372036854775808") << noInt
                                   << std::optional<qint64>(std::numeric_limits<qint64>::min());
    // One more than the largest qint64. That maximum itself rounds up to 2^63 when turned into a
    // double, so a range check of the form value <= double(max) would let this through and the
    // cast would overflow.
    QTest::newRow("2^63 as a double") << QByteArray("9.223372036854775808e18") << noInt << noInt64;
    QTest::newRow("beyond 64 bits") << QByteArray("1e19") << noInt << noInt64;
}

void TestJsonDecoding::wholeNumbers()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<int>, asInt);
    QFETCH(std::optional<qint64>, asInt64);

    const std::optional<int> decodedInt = decodeJson<int>(json);
    QCOMPARE(decodedInt.has_value(), asInt.has_value());
    // A mismatch in has_value() has already returned from the function, so once asInt holds a
    // value decodedInt does too and both can be dereferenced.
    if (asInt)
        QCOMPARE(*decodedInt, *asInt);
    const std::optional<qint64> decodedInt64 = decodeJson<qint64>(json);
    QCOMPARE(decodedInt64.has_value(), asInt64.has_value());
    if (asInt64)
        QCOMPARE(*decodedInt64, *asInt64);
}

void TestJsonDecoding::malformedBodies_data()
{
    QTest::addColumn<QByteArray>("body");

    // The rows matter most for a decoder that puts brackets round the body to read bare values.
    // Then an empty body becomes [], a valid empty array, "[1],[2]" becomes a valid array of two,
    // and "1],[2" becomes [1],[2], which starts with a complete array. None of them is one JSON
    // value, so all must fail.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("spaces") << QByteArray("  ");
    QTest::newRow("cut short") << QByteArray("{\"a\":");
    QTest::newRow("plain words") << QByteArray("Service unavailable");
    QTest::newRow("two values") << QByteArray("1 2");
    QTest::newRow("two arrays") << QByteArray("[1],[2]");
    QTest::newRow("closes too early") << QByteArray("1],[2");
}

void TestJsonDecoding::malformedBodies()
{
    QFETCH(QByteArray, body);

    // Both types read every kind of JSON value they are given in the tests above, so an empty
    // result here comes from the body not being JSON and not from the type refusing it.
    QVERIFY(!decodeJson<AnyCodable>(body));
    QVERIFY(!decodeJson<ActionPayload>(body));
}

void TestJsonDecoding::lossyListInEnvelope_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QStringList>("titles");

    // The middle element has no path, so Link::fromJson gives nothing for it and it is left out.
    // The others keep their order, giving a and c.
    QTest::newRow("bad middle element skipped")
        << QByteArray(R"({"links":[{"title":"a","path":"/a"},{"title":"b"},{"title":"c","path":"/c"}]})")
        << true << QStringList { "a", "c" };
    QTest::newRow("null and wrong kinds skipped")
        << QByteArray(R"({"links":[null,{"title":"a","path":"/a"},7,"x",{"title":"b","path":"/b"}]})") << true
        << QStringList { "a", "b" };
    // Losing every element is still a success with an empty list. That is kept apart from the rows
    // below, where the member is not an array at all and the whole decode fails.
    QTest::newRow("every element bad")
        << QByteArray(R"({"links":[{},{"title":1,"path":"/a"},[]]})") << true << QStringList {};
    QTest::newRow("empty array") << QByteArray(R"({"links":[]})") << true << QStringList {};
    QTest::newRow("object instead of array")
        << QByteArray(R"({"links":{"title":"a","path":"/a"}})") << false << QStringList {};
    QTest::newRow("text instead of array") << QByteArray(R"({"links":"a"})") << false << QStringList {};
    QTest::newRow("member null") << QByteArray(R"({"links":null})") << false << QStringList {};
    QTest::newRow("member missing") << QByteArray(R"({"other":[]})") << false << QStringList {};
    QTest::newRow("body is the bare array")
        << QByteArray(R"([{"title":"a","path":"/a"}])") << false << QStringList {};
}

void TestJsonDecoding::lossyListInEnvelope()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    QFETCH(QStringList, titles);

    const std::optional<Lossy<Link>> decoded = decodeEnvelope<Lossy<Link>>(body, "links");
    QCOMPARE(decoded.has_value(), decodes);
    // Both sides agree that nothing was decoded, so there are no titles to compare and the empty
    // list in such a row is never looked at.
    if (!decoded)
        return;
    QStringList decodedTitles;
    for (const Link& link : decoded->values)
        decodedTitles << link.title;
    QCOMPARE(decodedTitles, titles);
}

void TestJsonDecoding::strictRecord_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Message>>("expected");

    // Filled by position: text, count, urgent, links, action. A field added to Message anywhere
    // but at the end shifts these values and those in the rows below.
    const Message minimal { QStringLiteral("hi"), 45, {}, {}, {} };
    const std::optional<Message> fails;

    QTest::newRow("required fields only")
        << QByteArray(R"({"text":"hi","count":45})") << std::optional(minimal);
    QTest::newRow("unknown key ignored")
        << QByteArray(R"({"text":"hi","count":45,"extra":[1,2]})") << std::optional(minimal);
    QTest::newRow("optional fields null") << QByteArray(R"({"text":"hi","count":45,"urgent":null,"links":null,
                                                            "action":null})")
                                          << std::optional(minimal);
    QTest::newRow("every field") << QByteArray(
        R"({"text":"hi","count":45,"urgent":false,"links":[{"title":"a","path":"/a"}],
                          "action":{"kind":"send"}})")
                                 << std::optional(Message { QStringLiteral("hi"), 45, false,
                                        QList<Link> { { QStringLiteral("a"), QStringLiteral("/a") } },
                                        ActionPayload { AnyCodable::Map { { "kind", text("send") } } } });
    // The action is present but has no raw, which is not the same as the null action above, where
    // the optional itself is empty.
    QTest::newRow("action as text still reads")
        << QByteArray(R"({"text":"hi","count":45,"action":"archive"})")
        << std::optional(Message { QStringLiteral("hi"), 45, {}, {}, ActionPayload {} });

    QTest::newRow("not an object") << QByteArray(R"([{"text":"hi","count":45}])") << fails;
    QTest::newRow("required text missing") << QByteArray(R"({"count":45})") << fails;
    QTest::newRow("required text null") << QByteArray(R"({"text":null,"count":45})") << fails;
    QTest::newRow("required text is a number") << QByteArray(R"({"text":1,"count":45})") << fails;
    QTest::newRow("count with a fraction") << QByteArray(R"({"text":"hi","count":45.5})") << fails;
    QTest::newRow("optional flag of the wrong type")
        << QByteArray(R"({"text":"hi","count":45,"urgent":"yes"})") << fails;
    QTest::newRow("optional flag given as 1")
        << QByteArray(R"({"text":"hi","count":45,"urgent":1})") << fails;
    // The second link lacks its path, and that failure passes from the element to the list and on
    // to the message, so the good first link is lost as well.
    QTest::newRow("one bad element fails the plain list")
        << QByteArray(R"({"text":"hi","count":45,"links":[{"title":"a","path":"/a"},{"title":"b"}]})")
        << fails;
    QTest::newRow("list that is an object") << QByteArray(R"({"text":"hi","count":45,"links":{}})") << fails;
}

void TestJsonDecoding::strictRecord()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Message>, expected);

    QCOMPARE(decodeJson<Message>(json), expected);
}

void TestJsonDecoding::lenientRecord_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Preferences>>("expected");

    const Preferences defaults;
    Preferences full { QStringLiteral("Ada"), false, 12, { QStringLiteral("a"), QStringLiteral("b") },
        QStringLiteral("https://example.org") };
    // Starts from the full record and puts back only the default name, so the row using it proves
    // that one bad field leaves the other four as read.
    Preferences onlyNameDefaulted = full;
    onlyNameDefaulted.name = defaults.name;

    QTest::newRow("empty object gives the defaults") << QByteArray("{}") << std::optional(defaults);
    QTest::newRow("every field") << QByteArray(R"({"name":"Ada","active":false,"limit":12,"tags":["a","b"],
                                                   "url":"https://example.org","other":1})")
                                 << std::optional(full);
    QTest::newRow("text field holding a number keeps the others")
        << QByteArray(R"({"name":5,"active":false,"limit":12,"tags":["a","b"],"url":"https://example.org"})")
        << std::optional(onlyNameDefaulted);
    QTest::newRow("every member null") << QByteArray(R"({"name":null,"active":null,"limit":null,"tags":null,
                                                         "url":null})")
                                       << std::optional(defaults);
    QTest::newRow("every member of the wrong type")
        << QByteArray(R"({"name":[],"active":"yes","limit":"12","tags":{},"url":3})")
        << std::optional(defaults);
    // Neither value is bent to fit: 0 is not read as false and 12.5 is not cut to 12. Either would
    // show, since the defaults are true and 30.
    QTest::newRow("flag given as 0 and limit with a fraction")
        << QByteArray(R"({"active":0,"limit":12.5})") << std::optional(defaults);
    // A list is taken whole or not at all. The result is the default tag, not a list holding just
    // "a".
    QTest::newRow("list with one bad element keeps its default")
        << QByteArray(R"({"tags":["a",1]})") << std::optional(defaults);
    QTest::newRow("array fails") << QByteArray("[]") << std::optional<Preferences>();
    QTest::newRow("text fails") << QByteArray("\"guest\"") << std::optional<Preferences>();
}

void TestJsonDecoding::lenientRecord()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Preferences>, expected);

    QCOMPARE(decodeJson<Preferences>(json), expected);
}

void TestJsonDecoding::lenientRequiredField_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Draft>>("expected");

    const std::optional<Draft> fails;
    QTest::newRow("id only") << QByteArray(R"({"id":"d1"})")
                             << std::optional(Draft { QStringLiteral("d1"), QStringLiteral("(no subject)") });
    QTest::newRow("bad subject does not fail the draft")
        << QByteArray(R"({"id":"d1","subject":7})")
        << std::optional(Draft { QStringLiteral("d1"), QStringLiteral("(no subject)") });
    // The subject is good in these three rows, so the failure can only come from the id.
    QTest::newRow("id missing") << QByteArray(R"({"subject":"Hello"})") << fails;
    QTest::newRow("id null") << QByteArray(R"({"id":null,"subject":"Hello"})") << fails;
    QTest::newRow("id is a number") << QByteArray(R"({"id":5,"subject":"Hello"})") << fails;
}

void TestJsonDecoding::lenientRequiredField()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Draft>, expected);

    QCOMPARE(decodeJson<Draft>(json), expected);
}

QTEST_GUILESS_MAIN(TestJsonDecoding)
#include "test_json_decoding.moc"
