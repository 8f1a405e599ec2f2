/*
 * Table-driven tests put ListsClient through its calls against an in-process fake server, check
 * the JSON it sends and the values or failures it makes of the replies, and check how wexaMoney
 * writes amounts. A _data function supplies rows of request, reply and expectation, and the slot
 * of the same name runs them. One server and one signed-in session are shared by the whole run and
 * reset before each row. The last test relies instead on the fake's own stored lists, seeded once
 * at the start, so its counts hold only while earlier tests leave those lists as they were.
 */
#include "operation_outcome.h"
#include "signed_in_service.h"

#include "client/lists_client.h"

#include "client/wexa_money.h"
#include "fake_lists_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = ListsClient::Failure;
using Operation = test::OperationOn<ListsClient>;

// Lets addColumn and QFETCH carry the callable as a column type. The macro has to stand at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(Operation)

namespace {

// Fallback for a change that fails without a readable text, as when the reply's error is the
// number 1.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
// Expected when reading the lists fails with a 500. The text in that reply is not shown, unlike
// for a failed change.
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");

// These JSON fragments pair with the values below and must match them field for field: change one
// side and the other has to follow.
const QByteArray kTodoJson = R"({"id":"l1","name":"To do","kind":"todo","system":true,"order":0})";
const QByteArray kBillsJson = R"({"id":"l2","name":"Bills","kind":"bills","system":true,"order":1})";
// The two raw literals join into one string without a line break. The amount is a JSON text here,
// because a JSON number makes the client leave the item out.
const QByteArray kBillJson = R"({"id":"i2","listId":"l2","type":"bill","title":"Rates","amount":"2310.45",)"
                             R"("currency":"ZAR","due":"2026-03-01","done":false})";
const QByteArray kTaskJson = R"({"id":"i1","type":"todo","title":"Call","listId":null,"done":true})";

const WexaList kTodo { QStringLiteral("l1"), QStringLiteral("To do"), QStringLiteral("todo"), true, 0 };
const WexaList kBills { QStringLiteral("l2"), QStringLiteral("Bills"), QStringLiteral("bills"), true, 1 };
const WexaItem kBill { QStringLiteral("i2"), QStringLiteral("l2"), QStringLiteral("bill"),
    QStringLiteral("Rates"), QStringLiteral("2310.45"), QStringLiteral("ZAR"), QStringLiteral("2026-03-01"),
    false };
// A listId of null and the absent amount, currency and due all have to come out as nullopt rather
// than as empty strings.
const WexaItem kTask { QStringLiteral("i1"), std::nullopt, QStringLiteral("todo"), QStringLiteral("Call"),
    std::nullopt, std::nullopt, std::nullopt, true };

} // namespace

// Holds the shared server, session and fake for the whole run. The slots run in the order they are
// declared, so the test that changes the stored lists comes last.
class TestListsService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Declared after m_service so that it is also destroyed first if cleanupTestCase never runs,
    // since it is built on that object's server.
    std::unique_ptr<FakeListsService> m_lists;

    test::SignedInService& service() { return *m_service; }
    // Makes a new client for each call on the one shared session, so a change seen by a later call
    // cannot come from data kept in an earlier client object.
    ListsClient listsClient() { return ListsClient(service().session); }

private Q_SLOTS:
    // Runs once. The service has to exist first because the fake is constructed with its server.
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_lists = std::make_unique<FakeListsService>(service().server);
        m_lists->seedDemo();
    }
    // Qt Test calls this before each data row too. The seeded lists have to outlast reset(), as
    // they are not planted again.
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        // Reverse order of construction: the fake goes while the server it was given still exists.
        m_lists.reset();
        m_service.reset();
    }

    // Two levels of tolerance: a malformed entry costs just that entry, while a missing or wrongly
    // typed array empties both results. None of these rows counts as a failure.
    void readsListsAndItems_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<WexaList>>("lists");
        QTest::addColumn<QList<WexaItem>>("items");

        // Bills has order 1 and To do has order 0, yet Bills is expected first: the client keeps
        // the reply's sequence and does not sort by the order field.
        QTest::newRow("in the reply's order")
            << "{\"lists\":[" + kBillsJson + "," + kTodoJson + "],\"items\":[" + kTaskJson + "," + kBillJson
                + "]}"
            << QList<WexaList> { kBills, kTodo } << QList<WexaItem> { kTask, kBill };
        QTest::newRow("an item without done is left out") << "{\"lists\":[" + kTodoJson
                + R"(],"items":[{"id":"i0","type":"todo","title":"x"},)" + kBillJson
                + "]}" << QList<WexaList> { kTodo } << QList<WexaItem> { kBill };
        QTest::newRow("a list whose order is a text is left out") << "{\"lists\":[" + kTodoJson
                + R"(,{"id":"l3","name":"X","kind":"k","system":false,"order":"2"}],)"
                + R"("items":[]})" << QList<WexaList> { kTodo } << QList<WexaItem>();
        // An absent amount is fine, as the task beside it shows, but an amount of the wrong type
        // drops the whole item rather than just the field.
        QTest::newRow("an amount that is a number is left out")
            << "{\"lists\":[],\"items\":[" + kTaskJson
                + R"(,{"id":"i3","type":"bill","title":"x","amount":12,"done":false}]})"
            << QList<WexaList>() << QList<WexaItem> { kTask };
        // The list itself is well formed, but without an items array it is not returned either.
        QTest::newRow("lists but no items")
            << "{\"lists\":[" + kTodoJson + "]}" << QList<WexaList>() << QList<WexaItem>();
        QTest::newRow("items that are an object")
            << "{\"lists\":[" + kTodoJson + "],\"items\":{}}" << QList<WexaList>() << QList<WexaItem>();
        QTest::newRow("not JSON") << QByteArray("lists") << QList<WexaList>() << QList<WexaItem>();
    }

    void readsListsAndItems()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<WexaList>, lists);
        QFETCH(QList<WexaItem>, items);
        // The canned reply has to be in place before the client is called.
        service().answer("GET", QStringLiteral("/api/lists"), body);

        const auto result = test::waitFor(listsClient().lists());

        QVERIFY(result.ok());
        QVERIFY(result->lists == lists);
        QVERIFY(result->items == items);
    }

    // The bodies show that the client passes text on as given: the spaces around the title stay
    // and the amount is not normalised.
    void sendsWhatItIsGiven_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        const QString item = QStringLiteral("/api/lists/item");
        // The amount is captured by value because the operation runs later, in the test slot, when
        // this function's locals are gone.
        const auto add = [](std::optional<QString> amount) {
            return Operation([amount](ListsClient lists) {
                return test::failureOf(
                    lists.addItem(QStringLiteral("l2"), QStringLiteral(" Rates "), amount));
            });
        };
        QTest::newRow("an item without an amount")
            << add(std::nullopt) << QByteArray("POST") << item
            << test::compact({ { "listId", "l2" }, { "title", " Rates " } });
        // An optional that holds an empty string gives the same body as nullopt, so the key is
        // left out in both cases.
        QTest::newRow("an empty amount is not sent")
            << add(QString()) << QByteArray("POST") << item
            << test::compact({ { "listId", "l2" }, { "title", " Rates " } });
        // The check is for emptiness, not blankness: one space counts as an amount and is sent
        // untrimmed.
        QTest::newRow("an amount of one space is sent")
            << add(QStringLiteral(" ")) << QByteArray("POST") << item
            << test::compact({ { "listId", "l2" }, { "title", " Rates " }, { "amount", " " } });
        QTest::newRow("an amount") << add(QStringLiteral("R1 850,00")) << QByteArray("POST") << item
                                   << test::compact({ { "listId", "l2" }, { "title", " Rates " },
                                          { "amount", "R1 850,00" } });
        // The literal has done before id because QJsonDocument writes the keys of an object in
        // sorted order.
        QTest::newRow("ticking off sends a JSON true") << Operation([](ListsClient lists) {
            return test::failureOf(lists.completeItem(QStringLiteral("i1")));
        }) << QByteArray("PATCH") << item << QByteArray(R"({"done":true,"id":"i1"})");
        QTest::newRow("reordering items") << Operation([](ListsClient lists) {
            return test::failureOf(lists.reorderItems({ QStringLiteral("i3"), QStringLiteral("i1") }));
        }) << QByteArray("POST") << QStringLiteral("/api/lists/item/reorder")
                                          << QByteArray(R"({"order":["i3","i1"]})");
        // An empty order is not skipped: the request still goes out, with an empty array.
        QTest::newRow("reordering no lists")
            << Operation([](ListsClient lists) { return test::failureOf(lists.reorderLists({})); })
            << QByteArray("POST") << QStringLiteral("/api/lists/reorder") << QByteArray(R"({"order":[]})");
        QTest::newRow("a new list") << Operation([](ListsClient lists) {
            return test::failureOf(lists.newList(QStringLiteral("Holiday")));
        }) << QByteArray("POST") << QStringLiteral("/api/lists")
                                    << QByteArray(R"({"name":"Holiday"})");
    }

    void sendsWhatItIsGiven()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        test::expectJsonRequest(service(), operation, method, path, body);
    }

    // A 201 whose body holds no readable item is still a success, with nullopt as its value. The
    // item was accepted, so this must not look like a failure.
    void readsTheAddedItem_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<WexaItem>>("expected");

        // The cell has to be exactly std::optional<WexaItem>, since Qt Test checks its type
        // against the column's; passing the bare item would not match.
        QTest::newRow("the item") << "{\"item\":" + kBillJson + "}" << std::optional(kBill);
        QTest::newRow("an empty object") << QByteArray("{}") << std::optional<WexaItem>();
        QTest::newRow("an item without a title")
            << QByteArray(R"({"item":{"id":"i9","type":"todo","done":false}})") << std::optional<WexaItem>();
        // The fields are all there, but the client looks for them under the item key and does not
        // fall back to the top level.
        QTest::newRow("the item alone, without its key") << kBillJson << std::optional<WexaItem>();
        QTest::newRow("not JSON") << QByteArray("created") << std::optional<WexaItem>();
    }

    void readsTheAddedItem()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<WexaItem>, expected);
        service().answer("POST", QStringLiteral("/api/lists/item"), body, 201);

        const auto result
            = test::waitFor(listsClient().addItem(QStringLiteral("l2"), QStringLiteral("Rates"), {}));

        QVERIFY(result.ok());
        QVERIFY(result.value() == expected);
    }

    // Three kinds of failure are told apart: 401 and 403 mean signed out, a dropped connection
    // means offline, and the other statuses here give a server failure with a text to show.
    void failsAsTheServiceSays_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("expected");

        const Operation lists = [](ListsClient lists) { return test::failureOf(lists.lists()); };
        const Operation add = [](ListsClient lists) {
            return test::failureOf(lists.addItem(QStringLiteral("l1"), QStringLiteral("t"), {}));
        };
        const Operation complete
            = [](ListsClient lists) { return test::failureOf(lists.completeItem(QStringLiteral("i1"))); };
        const Operation items
            = [](ListsClient lists) { return test::failureOf(lists.reorderItems({ QStringLiteral("i1") })); };
        const Operation order
            = [](ListsClient lists) { return test::failureOf(lists.reorderLists({ QStringLiteral("l1") })); };
        const Operation newList
            = [](ListsClient lists) { return test::failureOf(lists.newList(QStringLiteral("x"))); };
        const QString listsPath = QStringLiteral("/api/lists");
        const QString itemPath = QStringLiteral("/api/lists/item");

        // The reply's text is replaced by the fixed fetch message, whereas the 500 for a new list
        // further down keeps its own text.
        QTest::newRow("lists: 500") << lists << QByteArray("GET") << listsPath << test::errorReply(500, "x")
                                    << Failure::server(kFetch);
        QTest::newRow("lists: 401") << lists << QByteArray("GET") << listsPath << test::errorReply(401, "x")
                                    << Failure::signedOut();
        QTest::newRow("add: 404") << add << QByteArray("POST") << itemPath
                                  << test::errorReply(404, "That list is gone.")
                                  << Failure::server(QStringLiteral("That list is gone."));
        QTest::newRow("add: no reply")
            << add << QByteArray("POST") << itemPath << FakeReply::dropped() << Failure::offline();
        // A 403 is treated like a 401, and the text that came with it is not used.
        QTest::newRow("tick off: 403") << complete << QByteArray("PATCH") << itemPath
                                       << test::errorReply(403, "x") << Failure::signedOut();
        // The error key is present but holds a number, so there is no text to show and the general
        // message takes its place.
        QTest::newRow("reorder items: 400 without a text")
            << items << QByteArray("POST") << QStringLiteral("/api/lists/item/reorder")
            << FakeReply::json(400, QJsonObject { { "error", 1 } }) << Failure::server(kFinish);
        QTest::newRow("reorder lists: 409")
            << order << QByteArray("POST") << QStringLiteral("/api/lists/reorder")
            << test::errorReply(409, "Stale order.") << Failure::server(QStringLiteral("Stale order."));
        QTest::newRow("new list: 500")
            << newList << QByteArray("POST") << listsPath << test::errorReply(500, "Full.")
            << Failure::server(QStringLiteral("Full."));
    }

    void failsAsTheServiceSays()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(Failure, expected);
        test::expectFailure(service(), operation, method, path, reply, expected);
    }

    // Expected rules: no amount gives a dash, an amount that can't be read comes back unchanged,
    // and the rest become sign, symbol and a grouped number with at most two decimals.
    void showsMoney_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<std::optional<QString>>("amount");
        QTest::addColumn<QString>("expected");

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const auto text = [](const char* value) { return std::optional(QString::fromUtf8(value)); };
        const std::optional<QString> none;
        QTest::newRow("no amount") << english << text("USD") << none << QStringLiteral("\u2014");
        QTest::newRow("an empty amount") << english << none << text("") << QStringLiteral("\u2014");
        // Without a currency the symbol is R. The number gets its grouping comma, but the single
        // decimal is not padded to two.
        QTest::newRow("the rand when no currency")
            << english << none << text("1234.5") << QStringLiteral("R1,234.5");
        QTest::newRow("a lower-case code") << english << text("usd") << text("12") << QStringLiteral("$12");
        // Known codes match in any case, as usd does above, but an unknown one is put in front
        // exactly as passed, not in upper case.
        QTest::newRow("an unknown code as passed")
            << english << text("chf") << text("10") << QStringLiteral("chf10");
        QTest::newRow("trailing zeros dropped")
            << english << text("EUR") << text("12.50") << QStringLiteral("€12.5");
        QTest::newRow("a negative amount keeps its sign")
            << english << text("GBP") << text("-5") << QStringLiteral("-£5");
        // U+2212 is accepted as a minus on input and comes out as the plain hyphen.
        QTest::newRow("a minus sign character")
            << english << text("ZAR") << text("\u22127.25") << QStringLiteral("-R7.25");
        QTest::newRow("a minus after spaces")
            << english << text("USD") << text("  -3") << QStringLiteral("-$3");
        // A minus counts only ahead of the number, so 3- is a positive 3.
        QTest::newRow("a trailing minus is dropped")
            << english << text("USD") << text("3-") << QStringLiteral("$3");
        // -0.001 rounds to zero at two decimals, and the sign has to go with it, or the result
        // would read -$0.
        QTest::newRow("minus nothing") << english << text("USD") << text("-0.001") << QStringLiteral("$0");
        QTest::newRow("R") << english << text("R") << text("7") << QStringLiteral("R7");
        // An empty code is not the same as no code: it gives no symbol at all, while nullopt gives
        // R.
        QTest::newRow("an empty code") << english << text("") << text("3") << QStringLiteral("3");
        // The R, the space and the comma are dropped, leaving 1850.00, which is then grouped again
        // and loses its zeros.
        QTest::newRow("grouping and symbols are dropped")
            << english << text("ZAR") << text("R 1,850.00") << QStringLiteral("R1,850");
        // 0.125 is exact in binary, so this is a true tie: half to even gives 0.12 where half up
        // would give 0.13.
        QTest::newRow("rounded to cents, half to even")
            << english << text("USD") << text("0.125") << QStringLiteral("$0.12");
        QTest::newRow("letters") << english << text("USD") << text("abc") << QStringLiteral("abc");
        QTest::newRow("two points") << english << text("USD") << text("1.2.3") << QStringLiteral("1.2.3");
        QTest::newRow("a point alone") << english << text("USD") << text("-.") << QStringLiteral("-.");
        QTest::newRow("digits of another script")
            << english << text("USD") << text("\u0663") << QStringLiteral("\u0663");
        // The numeral is not dropped as the R above is. Reading this as 5 would change the amount,
        // so the whole text is returned.
        QTest::newRow("a numeral that is a letter")
            << english << text("USD") << text("三5") << QStringLiteral("三5");
        QTest::newRow("a fraction") << english << text("USD") << text("½") << QStringLiteral("½");
        // The input has a decimal point whatever the locale. Only the output follows it, and the
        // symbol stays in front even in German.
        QTest::newRow("German separators") << QLocale(QLocale::German, QLocale::Germany) << text("EUR")
                                           << text("1234.5") << QStringLiteral("€1.234,5");
    }

    void showsMoney()
    {
        QFETCH(QLocale, locale);
        QFETCH(std::optional<QString>, currency);
        QFETCH(std::optional<QString>, amount);
        QFETCH(QString, expected);
        // wexaMoney takes no locale, so the row's locale is set as the default. A
        // default-constructed QLocale is a copy of the current default, kept here to put back.
        const QLocale previous;
        QLocale::setDefault(locale);

        const QString shown = wexaMoney(currency, amount);

        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the row's locale set for later tests.
        QLocale::setDefault(previous);
        QCOMPARE(shown, expected);
    }

    // Runs against the fake's stored lists rather than canned replies. The steps build on one
    // another, so the indexes and counts below depend on their order.
    void theStandInKeepsWhatTheClientChanges()
    {
        // Reads everything afresh from the server. qFatal is used because the QVERIFY macros
        // return without a value, which a lambda that returns one can't do.
        const auto everything = [&] {
            const auto result = test::waitFor(listsClient().lists());
            if (!result)
                qFatal("lists failed: %s", qPrintable(result.error().text()));
            return result.value();
        };
        // Kept as the state before any change; the ids used later are taken from it.
        const auto first = everything();
        QCOMPARE(first.lists.size(), 3);
        QCOMPARE(first.items.size(), 9);
        const WexaList todo = first.lists[0];
        const WexaList bills = first.lists[1];
        const WexaList groceries = first.lists[2];
        QCOMPARE(bills.kind, QStringLiteral("bills"));

        // addItem sends no type, so the type checked below has to come from the list the item was
        // added to.
        const auto bill = test::waitFor(
            listsClient().addItem(bills.id, QStringLiteral("Water"), QStringLiteral("420.10")));
        QVERIFY(bill.ok() && bill->has_value());
        QCOMPARE((*bill)->type, QStringLiteral("bill"));
        QCOMPARE((*bill)->amount, std::optional(QStringLiteral("420.10")));
        QCOMPARE(everything().items.last(), **bill);
        QCOMPARE(test::waitFor(listsClient().addItem(QStringLiteral("no-such-list"), QStringLiteral("x"), {}))
                     .error(),
            Failure::server(QStringLiteral("That list is gone.")));

        // failureOf gives nullopt when the call succeeded.
        QCOMPARE(test::failureOf(listsClient().completeItem(first.items[0].id)), std::nullopt);
        QVERIFY(everything().items[0].done);

        // The two groceries swap places; nothing else moves.
        QStringList groceryIds;
        // Prepending reverses the ids as they are gathered: a then b becomes b, a. An item without
        // a list never equals the groceries id.
        for (const WexaItem& item : first.items) {
            if (item.listId == groceries.id)
                groceryIds.prepend(item.id);
        }
        QCOMPARE(test::failureOf(listsClient().reorderItems(groceryIds)), std::nullopt);
        const auto reordered = everything().items;
        // The groceries fill places 6 and 7 of the combined items. The bill added above went to
        // the end, so it does not shift them.
        QCOMPARE(reordered[6].id, groceryIds[0]);
        QCOMPARE(reordered[7].id, groceryIds[1]);
        QCOMPARE(reordered[0].id, first.items[0].id);

        QCOMPARE(test::failureOf(listsClient().newList(QStringLiteral("Holiday"))), std::nullopt);
        const auto withNew = everything().lists;
        QCOMPARE(withNew.size(), 4);
        QCOMPARE(withNew.last().name, QStringLiteral("Holiday"));
        QVERIFY(!withNew.last().system);

        // Just two of the four lists are named. They go to the front in the order given, and the
        // other two follow in the order they had.
        QCOMPARE(
            test::failureOf(listsClient().reorderLists({ withNew.last().id, groceries.id })), std::nullopt);
        QStringList names;
        for (const WexaList& list : everything().lists)
            names.append(list.name);
        QCOMPARE(names, (QStringList { "Holiday", "Groceries", todo.name, bills.name }));
    }
};

// Runs the slots under a QCoreApplication, which gives the event loop the network code needs
// without a display.
QTEST_GUILESS_MAIN(TestListsService)
#include "test_lists_service.moc"
