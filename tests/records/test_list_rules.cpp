/*
 * Checks the ListRules functions on values built in memory, with no widgets and no service
 * involved. The builders at the top make items and lists, and ids() reduces a result to its id
 * strings, so one comparison covers both membership and order. Where a slot has a partner ending
 * in _data, the partner fills a table and the slot runs once per row, fetching the columns by
 * name. In the tables for moving and for amounts, an empty expected value stands for no result at
 * all.
 */
#include "records/list_rules.h"

#include <QTest>

using namespace wexa;

namespace {

// The id doubles as the title. Passing std::nullopt as listId makes an item with no list of its
// own, whose list then has to follow from its type.
WexaItem item(const QString& id, std::optional<QString> listId, const QString& type = QStringLiteral("todo"),
    bool done = false)
{
    WexaItem item;
    item.id = id;
    item.listId = std::move(listId);
    item.type = type;
    item.title = id;
    item.done = done;
    return item;
}

// An empty name falls back to the id. The values are given by position, so this builder depends on
// the order in which WexaList declares its fields.
WexaList list(const QString& id, int order, const QString& name = {})
{
    return WexaList { id, name.isEmpty() ? id : name, QStringLiteral("custom"), false, order };
}

QStringList ids(const QList<WexaItem>& items)
{
    QStringList ids;
    for (const WexaItem& item : items)
        ids.append(item.id);
    return ids;
}

QStringList ids(const QList<WexaList>& lists)
{
    QStringList ids;
    for (const WexaList& list : lists)
        ids.append(list.id);
    return ids;
}

} // namespace

class TestListRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listKey_data()
    {
        QTest::addColumn<std::optional<QString>>("listId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        // An item's own list wins over its type: this bill is keyed li-3, not bills.
        QTest::newRow("own list") << std::optional<QString>(QStringLiteral("li-3")) << "bill"
                                  << "li-3";
        QTest::newRow("bill") << std::optional<QString>() << "bill"
                              << "bills";
        QTest::newRow("Bill in capitals") << std::optional<QString>() << "Bill"
                                          << "todo";
        QTest::newRow("anything else") << std::optional<QString>() << "note"
                                       << "todo";
    }
    void listKey()
    {
        QFETCH(std::optional<QString>, listId);
        QFETCH(QString, type);
        QFETCH(QString, key);
        QCOMPARE(ListRules::listKey(item(QStringLiteral("x"), listId, type)), key);
    }

    void openItemsKeepTheirOrderAndLeaveDoneOnesOut()
    {
        const QList<WexaItem> items { item("a", QStringLiteral("todo")), item("b", std::nullopt, "bill"),
            item("c", std::nullopt), item("d", QStringLiteral("todo"), "todo", true) };
        QCOMPARE(ids(ListRules::openIn(items, QStringLiteral("todo"))), QStringList({ "a", "c" }));
        QCOMPARE(ids(ListRules::openIn(items, QStringLiteral("bills"))), QStringList({ "b" }));
        // All lists in one pass give what openIn gives for each.
        const QHash<QString, QList<WexaItem>> open = ListRules::openByList(items);
        // The loop below asks for two known keys and would not notice a surplus one; the size
        // check does.
        QCOMPARE(open.size(), 2);
        for (const QString& listId : { QStringLiteral("todo"), QStringLiteral("bills") })
            QCOMPARE(ids(open.value(listId)), ids(ListRules::openIn(items, listId)));
    }

    void listsSortStablyByOrder()
    {
        // y and w share order 1, x and z share order 2. Within each pair the input order has to
        // survive, so y stays ahead of w and x ahead of z; a sort that isn't stable could swap
        // them.
        const QList<WexaList> lists { list("x", 2), list("y", 1), list("z", 2), list("w", 1) };
        QCOMPARE(ids(ListRules::byOrder(lists)), QStringList({ "y", "w", "x", "z" }));
    }

    void moveItem_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("order"); // empty: nothing moves
        // The dragged item is taken out first and then put just before the target: a, b, c, d
        // without a is b, c, d, and a before c gives b, a, c, d.
        QTest::newRow("first onto third") << "a"
                                          << "c" << QStringList { "b", "a", "c", "d" };
        QTest::newRow("fourth onto second") << "d"
                                            << "b" << QStringList { "a", "d", "b", "c" };
        QTest::newRow("onto itself") << "b"
                                     << "b" << QStringList {};
        QTest::newRow("from another list") << "o"
                                           << "b" << QStringList {};
        QTest::newRow("onto another list's item") << "a"
                                                  << "o" << QStringList {};
        // x does belong to the list, but it is done, and only open items can be moved.
        QTest::newRow("a done item") << "x"
                                     << "b" << QStringList {};
        // Text that matches no item's id moves nothing.
        QTest::newRow("foreign text") << "hello world"
                                      << "b" << QStringList {};
    }
    void moveItem()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QStringList, order);
        const QString todo = QStringLiteral("todo");
        // o and x stand between the open items on purpose, so the check of move->items can show
        // that both are gathered in front of the reordered ones.
        const QList<WexaItem> items { item("a", todo), item("o", QStringLiteral("other")), item("b", todo),
            item("x", todo, "todo", true), item("c", todo), item("d", todo) };
        const auto move = ListRules::moveItem(items, dragged, target, todo);
        // The rows without a move must return here, because the lines below dereference the
        // optional. For the others QVERIFY(move) ends the test on failure, before that
        // dereference.
        if (order.isEmpty()) {
            QVERIFY(!move);
            return;
        }
        QVERIFY(move);
        QCOMPARE(move->order, order);
        // The other lists' items and the done ones keep their order; the list's open items go last.
        QCOMPARE(ids(move->items), QStringList({ "o", "x" }) + order);
    }

    void moveList_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("order"); // empty: nothing moves
        QTest::newRow("last above first") << "c"
                                          << "a" << QStringList { "c", "a", "b" };
        // A list also lands before its target, even when dragged downwards: a dropped on the last
        // list c ends up second to last.
        QTest::newRow("first above last") << "a"
                                          << "c" << QStringList { "b", "a", "c" };
        // Lists differ from items here: a target that isn't found puts the dragged list at the
        // end, while a dragged id that isn't found still moves nothing.
        QTest::newRow("unknown target goes last") << "a"
                                                  << "zz" << QStringList { "b", "c", "a" };
        QTest::newRow("unknown dragged") << "zz"
                                         << "a" << QStringList {};
    }
    void moveList()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QStringList, order);
        const auto moved = ListRules::moveList({ list("a", 0), list("b", 1), list("c", 2) }, dragged, target);
        // No move is turned into an empty list, so that one comparison serves both kinds of row.
        QCOMPARE(moved ? ids(*moved) : QStringList(), order);
    }

    // The locale reads nothing differently: a comma is a separator, a point
    // the decimal point, everywhere.
    void readAmount_data()
    {
        // readable and amount together tell three outcomes apart: an amount was read, there is
        // none (blank or only letters, still readable), or the text is unclear and readable is
        // false.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("amount"); // empty: no amount
        QTest::newRow("empty") << "en_US"
                               << "  " << true << "";
        QTest::newRow("rand with grouping") << "en_US"
                                            << "R 1,250.50" << true << "1250.50";
        QTest::newRow("minus dropped") << "en_US"
                                       << "-5" << true << "5";
        QTest::newRow("minus after the sign") << "en_US"
                                              << "R -5" << true << "5";
        QTest::newRow("code after") << "en_US"
                                    << "99.90 ZAR" << true << "99.90";
        QTest::newRow("groups of three") << "en_US"
                                         << "1,250,000" << true << "1250000";
        // Here the groups are split by a narrow no-break space and a euro sign follows; both are
        // dropped.
        QTest::newRow("spaced groups") << "fr_FR"
                                       << "1\u202f250 \u20ac" << true << "1250";
        // German uses the point to group digits, so reading by the locale could give 15. The point
        // has to stay a decimal point.
        QTest::newRow("a point in a comma locale") << "de_DE"
                                                   << "1.5" << true << "1.5";
        // These are the Arabic-Indic digits one and two; the amount comes back in ASCII digits.
        QTest::newRow("other digits") << "en_US"
                                      << "\u0661\u0662" << true << "12";
        QTest::newRow("letters only: no amount") << "en_US"
                                                 << "lots" << true << "";
        // A comma only separates groups, and a group needs three digits. Simply dropping this
        // comma would turn 12,50 into 1250, a hundred times too much.
        QTest::newRow("a decimal comma") << "en_US"
                                         << "12,50" << false << "";
        QTest::newRow("a decimal comma in its locale") << "de_DE"
                                                       << "12,50 \u20ac" << false << "";
        QTest::newRow("points as groups, a decimal comma") << "de_DE"
                                                           << "1.250,50" << false << "";
        QTest::newRow("a group of four") << "en_US"
                                         << "1,2500" << false << "";
        // The first group, 250, is fine and the second, 00, is too short, so checking just the
        // first group would not be enough.
        QTest::newRow("a later group of two") << "en_US"
                                              << "1,250,00" << false << "";
        QTest::newRow("two points") << "en_US"
                                    << "1.2.3" << false << "";
        // A minus is dropped only ahead of the digits; between digits it makes the text unclear.
        QTest::newRow("sign in the middle") << "en_US"
                                            << "12-5" << false << "";
        // The one-half sign is no decimal digit. Skipping it like a letter would read 2, so the
        // whole text is refused instead.
        QTest::newRow("a fraction") << "en_US"
                                    << "2\u00bd" << false << "";
    }
    void readAmount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(QString, amount);
        // A default-constructed QLocale takes the current default, so it has to be made before
        // setDefault() changes that.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const ListRules::AmountReading reading = ListRules::readAmount(typed);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave this row's locale set for the rows after it.
        QLocale::setDefault(before);
        QCOMPARE(reading.readable, readable);
        QCOMPARE(reading.amount.value_or(QString()), amount);
        // value_or() above makes a missing amount look like an empty one; this line insists that
        // it is really missing.
        QCOMPARE(reading.amount.has_value(), !amount.isEmpty());
    }

    void viewingCountsOpenItemsPerList()
    {
        const QList<WexaList> lists { list("g", 0, "Groceries"), list("bills", 1, "Bills") };
        // Item 4 is done and item 5 names a list that isn't among those given, so neither counts:
        // Groceries has 3 open. Bills has no items and is still told, with 0.
        const QList<WexaItem> items { item("1", QStringLiteral("g")), item("2", QStringLiteral("g")),
            item("3", QStringLiteral("g")), item("4", QStringLiteral("g"), "todo", true),
            item("5", QStringLiteral("nowhere")) };
        QCOMPARE(ListRules::viewing(lists, items),
            (Viewing { "Lists", QStringLiteral("2 lists"),
                QStringLiteral("Their lists: Groceries (3 open), Bills (0 open).") }));
        QCOMPARE(ListRules::viewing({ list("g", 0, "Groceries") }, {}).label, QStringLiteral("1 lists"));
        // A name is told as it is, markers and all.
        QCOMPARE(ListRules::viewing({ list("g", 0, "%1 off") }, items).detail,
            QStringLiteral("Their lists: %1 off (3 open)."));
        // Without lists there is neither label nor detail, even though items were passed.
        QCOMPARE(ListRules::viewing({}, items), (Viewing { "Lists", std::nullopt, std::nullopt }));
    }
};

// Makes a QCoreApplication only, so no widget can be created in these tests.
QTEST_GUILESS_MAIN(TestListRules)
#include "test_list_rules.moc"
