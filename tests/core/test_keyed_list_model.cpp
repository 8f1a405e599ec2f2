/*
 * Checks that a keyed list model turns a new list into row signals that fit the difference, while
 * lookup by id and persistent indexes stay right. Records come from short strings, a log attached
 * after the first fill notes what the model sends, and refreshAndCheck compares the model with an
 * expected list worked out separately. Fixed rows pin the exact signals and seeded random lists
 * try mixed changes. The remaining tests cover single edits, change followers and record versions.
 */
#include "core/keyed_list_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace wexa;

namespace {

// Equality covers both fields, so comparing whole lists in refreshAndCheck also catches a record
// that kept its id but holds a stale text.
struct Item {
    QString id;
    QString text;
    friend bool operator==(const Item&, const Item&) = default;
};

using Model = KeyedListModel<Item>;

// The parent owns the model. Tests pass a QObject declared before any tester or log, so the model
// outlives both when the scope unwinds.
Model* makeModel(QObject* parent)
{
    return new Model([](const Item& item) { return item.id; }, parent);
}

// "a b' c": records a, b and c; an apostrophe changes a record's text, not its id.
QList<Item> items(const QString& text)
{
    QList<Item> list;
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString id = token;
        id.remove(QLatin1Char('\''));
        list.append({ id, token });
    }
    return list;
}

// A count of 120 gives the ids r0 to r119, all with empty texts. The random test relies on this
// when it numbers its new records from 1000.
QList<Item> letters(int count)
{
    QList<Item> list;
    for (int index = 0; index < count; ++index)
        list.append({ QStringLiteral("r%1").arg(index), QString() });
    return list;
}

// The signals a model sends, one line each.
class SignalLog : public QObject {
public:
    explicit SignalLog(QAbstractItemModel* model)
    {
        // The rows of a removal are those from before it, so the lines that follow in the log
        // count rows in the shortened list.
        connect(
            model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
                lines << QStringLiteral("remove %1..%2").arg(first).arg(last);
            });
        connect(
            model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
                lines << QStringLiteral("insert %1..%2").arg(first).arg(last);
            });
        // The destination is the row the moved one is put in front of, counted before the move:
        // from row 0 to the end of four rows reads "move 0 to 4", not "to 3".
        connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                lines << QStringLiteral("move %1 to %2").arg(first).arg(to);
            });
        connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                lines << QStringLiteral("change %1..%2").arg(from.row()).arg(to.row());
            });
        connect(
            model, &QAbstractItemModel::layoutChanged, this, [this] { lines << QStringLiteral("layout"); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { lines << QStringLiteral("reset"); });
    }
    QStringList lines;
};

// Refreshes the model and checks the result, the index and that every
// persistent index on a kept record still points at it.
void refreshAndCheck(Model& model, const QList<Item>& next)
{
    // Taken before the refresh, one for each record, because a persistent index follows its record
    // only through changes announced while the index exists.
    QHash<QString, QPersistentModelIndex> held;
    for (int row = 0; row < model.count(); ++row)
        held.insert(model.idAt(row), QPersistentModelIndex(model.index(row)));
    model.replace(next);

    // The wanted list is worked out without the model's help. The first record of a repeated id
    // counts and later ones are dropped, so "b a b'" is expected as b, a.
    QList<Item> expected;
    QSet<QString> seen;
    for (const Item& item : next) {
        if (!seen.contains(item.id)) {
            seen.insert(item.id);
            expected.append(item);
        }
    }
    // A failed check returns from this helper only. The calling test goes on, but is still
    // reported as failed.
    QCOMPARE(model.records(), expected);
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(model.indexOf(expected.at(row).id), row);
    for (auto held_ = held.cbegin(); held_ != held.cend(); ++held_) {
        if (seen.contains(held_.key())) {
            QVERIFY2(held_.value().isValid(), qPrintable(held_.key()));
            // Reading the id through the index shows that it followed its own record; a valid
            // index alone could point at another row.
            QCOMPARE(held_.value().data(KeyedModel::IdRole).toString(), held_.key());
        } else {
            // A record that is gone must take its index with it and be unknown to the lookup, or a
            // holder of the index would read whichever record moved up into that row.
            QVERIFY(!held_.value().isValid());
            QCOMPARE(model.indexOf(held_.key()), -1);
        }
    }
}

} // namespace

class TestKeyedListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refreshesSendTheSignalsOfWhatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("signalLines");
        const auto lines = [](std::initializer_list<const char*> list) {
            QStringList result;
            for (const char* line : list)
                result << QString::fromUtf8(line);
            return result;
        };
        QTest::newRow("nothing changed") << "a b c"
                                         << "a b c" << QStringList();
        QTest::newRow("one record changed") << "a b c"
                                            << "a b' c" << lines({ "change 1..1" });
        QTest::newRow("runs of changes") << "a b c d"
                                         << "a' b c' d'" << lines({ "change 0..0", "change 2..3" });
        QTest::newRow("a run removed at once") << "a b c d e"
                                               << "a d e" << lines({ "remove 1..2" });
        // Removing from the end up keeps the lower row numbers valid: taking out row 4 leaves c at
        // row 2 and a at row 0.
        QTest::newRow("removals from the end up")
            << "a b c d e"
            << "b d" << lines({ "remove 4..4", "remove 2..2", "remove 0..0" });
        // Insertions run from the front, in rows of the final list: once b and c are in at 1..2, d
        // stands at row 3 and e goes in at 4.
        QTest::newRow("runs inserted") << "a d"
                                       << "a b c d e" << lines({ "insert 1..2", "insert 4..4" });
        QTest::newRow("from empty") << ""
                                    << "a b" << lines({ "insert 0..1" });
        QTest::newRow("to empty") << "a b"
                                  << "" << lines({ "remove 0..1" });
        // Moving d alone is enough, since a, b and c keep their order among themselves. Shifting
        // those three instead would send three signals.
        QTest::newRow("last to first is one move") << "a b c d"
                                                   << "d a b c" << lines({ "move 3 to 0" });
        QTest::newRow("first to last is one move") << "a b c d"
                                                   << "b c d a" << lines({ "move 0 to 4" });
        QTest::newRow("swap") << "a b"
                              << "b a" << lines({ "move 0 to 2" });
        // The order of the steps fixes the row numbers. Removing d leaves a b c e, moving row 3 to
        // 0 gives e a b c, moving row 2 to 4 gives e a c b, and inserting x at 2 gives e a x c b.
        // The changed text of e is announced last, at its final row 0.
        QTest::newRow("everything at once")
            << "a b c d e"
            << "e' a x c b"
            << lines({ "remove 3..3", "move 3 to 0", "move 2 to 4", "insert 2..2", "change 0..0" });
        // The later b' is dropped, and it must not count as a change to the b just inserted.
        QTest::newRow("a repeated id keeps its first record") << "a"
                                                              << "b a b'" << lines({ "insert 0..0" });
    }
    void refreshesSendTheSignalsOfWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, signalLines);
        QObject scope;
        Model* model = makeModel(&scope);
        // The tester checks the model's own consistency as its signals arrive and reports a breach
        // as a failure of the running test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->replace(items(before));
        // Attached after the first fill, so that the insertion of the starting list is not in the
        // log.
        SignalLog log(model);
        refreshAndCheck(*model, items(after));
        QCOMPARE(log.lines, signalLines);
    }

    void manyMovesBecomeOneLayoutChangeThatKeepsIndexes()
    {
        QObject scope;
        Model* model = makeModel(&scope);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // In a reversed list no two records keep their order, so at most one can stay put. With 20
        // records more than the limit, at least 19 moves more than the limit would be needed,
        // which calls for the single layout change.
        QList<Item> list = letters(Model::kMostSingleMoves + 20);
        model->replace(list);
        std::reverse(list.begin(), list.end());
        SignalLog log(model);
        refreshAndCheck(*model, list);
        QCOMPARE(log.lines, QStringList { QStringLiteral("layout") });
    }

    void randomRefreshesEndInTheNewListWithIndexesKept_data()
    {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 8; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }
    void randomRefreshesEndInTheNewListWithIndexesKept()
    {
        QFETCH(int, seed);
        // A fixed seed repeats the same lists on each run, so a failing row can be run again as it
        // was.
        QRandomGenerator random(seed);
        QObject scope;
        Model* model = makeModel(&scope);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<Item> list = letters(120);
        model->replace(list);
        // New ids start well above r119, so a new record never shares an id with one of the first
        // 120 or with one removed earlier.
        int fresh = 1000;
        for (int round = 0; round < 6; ++round) {
            QList<Item> next;
            for (const Item& item : list) {
                // One roll decides the fate of a record: 0 to 9 removes it, 10 to 19 changes its
                // text, and 95 to 99 keeps it and puts a new record after it.
                const int dice = random.bounded(100);
                if (dice < 10)
                    continue; // removed
                next.append(dice < 20 ? Item { item.id, item.text + QLatin1Char('\'') } : item);
                if (dice >= 95)
                    next.append({ QStringLiteral("r%1").arg(fresh++), QString() });
            }
            // The rounds make 2, 10, 18, 26, 34 and 42 swaps, from a nearly ordered list to a well
            // mixed one. Both picks may hit the same row, which changes nothing.
            for (int swap = 0; swap < 2 + round * 8 && next.size() > 1; ++swap)
                std::swap(next[random.bounded(next.size())], next[random.bounded(next.size())]);
            SignalLog log(model);
            refreshAndCheck(*model, next);
            // A reset would drop the persistent indexes and make a view forget its selection and
            // scroll position.
            QVERIFY(!log.lines.contains(QStringLiteral("reset")));
            list = next;
        }
    }

    void singleChangesKeepTheIndexRight()
    {
        QObject scope;
        Model* model = makeModel(&scope);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->replace(items("a b c d"));
        SignalLog log(model);

        QVERIFY(model->insert(1, { QStringLiteral("x"), QStringLiteral("x") }));
        // The id c is already held, so the insertion is refused and adds no line to the log.
        QVERIFY(!model->insert(0, { QStringLiteral("c"), QStringLiteral("another c") }));
        // The row given to move is where the record ends up: a x b c d becomes x b c a d. The
        // signal names row 4 for the same move, as it counts before a is taken out.
        QVERIFY(model->move(QStringLiteral("a"), 3));
        QCOMPARE(model->remove(QStringLiteral("c"))->text, QStringLiteral("c"));
        QVERIFY(!model->remove(QStringLiteral("c")));
        QVERIFY(model->update(QStringLiteral("d"), [](Item& item) { item.text = QStringLiteral("d2"); }));
        QVERIFY(!model->move(QStringLiteral("nobody"), 0));

        QStringList ids;
        for (int row = 0; row < model->count(); ++row) {
            ids << model->idAt(row);
            QCOMPARE(model->indexOf(model->idAt(row)), row);
        }
        QCOMPARE(ids, QStringList({ "x", "b", "a", "d" }));
        QCOMPARE(model->find(QStringLiteral("d"))->text, QStringLiteral("d2"));
        // Four changes, four lines: the refused insert, the second removal of c and the move of an
        // unknown id are silent.
        QCOMPARE(log.lines, QStringList({ "insert 1..1", "move 0 to 4", "remove 2..2", "change 3..3" }));
    }

    // Each kind of change calls the follower once, while its context lives.
    void onChangesFollowsEveryKindOfChange()
    {
        QObject scope;
        Model* model = makeModel(&scope);
        model->replace(items("a b c"));
        int calls = 0;
        auto context = std::make_unique<QObject>();
        // Connected after the first fill, which therefore is not counted.
        model->onChanges(context.get(), [&] { ++calls; });
        model->insert(0, { QStringLiteral("x"), QStringLiteral("x") });
        model->remove(QStringLiteral("x"));
        model->move(QStringLiteral("a"), 2);
        model->set(QStringLiteral("b"), { QStringLiteral("b"), QStringLiteral("b2") });
        QCOMPARE(calls, 4);
        model->replace(letters(2 * Model::kMostSingleMoves + 10));
        const int afterRefresh = calls;
        // Replacing a, b and c by other records takes more than one kind of signal, so only a rise
        // in the count is asked for, not its size.
        QVERIFY(afterRefresh > 4);
        QList<Item> reversed = letters(2 * Model::kMostSingleMoves + 10);
        std::reverse(reversed.begin(), reversed.end());
        model->replace(reversed); // one layout change
        QCOMPARE(calls, afterRefresh + 1);
        // With its context destroyed the follower must not run again; the removal below would
        // otherwise raise the count.
        context.reset();
        model->remove(model->idAt(0));
        QCOMPARE(calls, afterRefresh + 1);
    }

    void everyChangeToARecordRaisesItsVersion()
    {
        QObject scope;
        Model* model = makeModel(&scope);
        model->replace(items("a b c"));
        const quint64 a = model->version(QStringLiteral("a"));
        const quint64 b = model->version(QStringLiteral("b"));
        // A held record has a version above 0, which leaves 0 to mean that the id is not in the
        // model.
        QVERIFY(a > 0);
        model->replace(items("a b' c"));
        // A refresh that brings an equal record leaves its version alone, so whoever compares
        // versions has nothing to redo for it.
        QCOMPARE(model->version(QStringLiteral("a")), a);
        QVERIFY(model->version(QStringLiteral("b")) > b);
        const quint64 changed = model->version(QStringLiteral("b"));
        model->set(QStringLiteral("b"), { QStringLiteral("b"), QStringLiteral("again") });
        QVERIFY(model->version(QStringLiteral("b")) > changed);
        model->move(QStringLiteral("a"), 2);
        // Moving a record counts as a change to it, even though its text stays the same.
        QVERIFY(model->version(QStringLiteral("a")) > a);
        model->remove(QStringLiteral("c"));
        QCOMPARE(model->version(QStringLiteral("c")), quint64(0));
    }
};

QTEST_MAIN(TestKeyedListModel)
#include "test_keyed_list_model.moc"
