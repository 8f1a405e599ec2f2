/*
 * Runs scripted edits against a list that changes at once and is corrected only when the service
 * refuses. Each script mixes changes, refreshes and answers; the test then compares the records,
 * the number of reloads and the refusal texts shown. Lists are written as short strings that one
 * helper parses and another writes back. Requests wait on gates the test owns, so the script alone
 * decides when and in which order they are answered. The other cases cover unknown ids and a
 * change object destroyed before its request is answered.
 */
#include "answer_gate.h"
#include "core/cancellation.h"
#include "ui/optimistic_change.h"

#include <QTest>

#include <deque>

using namespace wexa;

namespace {

struct Item {
    QString id;
    QString text;
    // Compares both fields, so two records with the id b but the texts "b2" and "b3" are unequal.
    friend bool operator==(const Item&, const Item&) = default;
};

// "a b:b2 c": records a, b and c, b with the text "b2" (else the text is the id).
QList<Item> items(const QString& text)
{
    QList<Item> list;
    // Empty parts are skipped, so an empty string gives an empty list and a double space adds no
    // record.
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = token.split(QLatin1Char(':'));
        // Without a colon the second part is absent and the id stands in as the text: "b:b2" gives
        // id b with text b2, "c" gives id c with text c.
        list.append({ parts.first(), parts.value(1, parts.first()) });
    }
    return list;
}

// Reverses items(), leaving out a text equal to its id, so one string comparison covers the order,
// the ids and the texts.
QString described(const QList<Item>& list)
{
    QStringList tokens;
    for (const Item& item : list)
        tokens << (item.text == item.id ? item.id : item.id + QLatin1Char(':') + item.text);
    return tokens.join(QLatin1Char(' '));
}

} // namespace

// Qt Test takes the rows for a slot from the slot of the same name plus "_data" and runs it once
// per row; each row builds its own model, change and gates.
class TestOptimisticChange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Steps: "remove b", "update b b2", "move b 3", "reorder b 3", "refresh a b c" change the
    // list; "refuse 1" and "accept 1" answer the first request sent, and so on.
    void refusalsUndoOnlyTheirOwnChange_data()
    {
        // Start and end use the notation of items(); reloads is how often the reload callback must
        // have run once the steps are done.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("reloads");

        QTest::newRow("refused remove puts the record back")
            << "a b c d" << QStringList { "remove b", "refuse 1" } << "a b c d" << 0;
        QTest::newRow("refused remove after the next one was removed")
            << "a b c d" << QStringList { "remove b", "remove c", "accept 2", "refuse 1" } << "a b d" << 0;
        // Shows that an old index is not enough: c left index 2, but once b is gone too the list
        // is "a d", where index 2 would give "a d c". It has to return between a and d.
        QTest::newRow("refused remove after the previous one was removed")
            << "a b c d" << QStringList { "remove c", "remove b", "accept 2", "refuse 1" } << "a c d" << 0;
        QTest::newRow("two refused removes, answered in order")
            << "a b c d" << QStringList { "remove b", "remove c", "refuse 1", "refuse 2" } << "a b c d" << 0;
        QTest::newRow("two refused removes, answered the other way")
            << "a b c d" << QStringList { "remove b", "remove c", "refuse 2", "refuse 1" } << "a b c d" << 0;
        // When b comes back, its old neighbour a is still missing, so it is placed by c, giving "b
        // c"; a then goes in front of it.
        QTest::newRow("refused removes of neighbours, the first taken last, answered in order")
            << "a b c" << QStringList { "remove b", "remove a", "refuse 1", "refuse 2" } << "a b c" << 0;
        QTest::newRow("refused removes of neighbours, the first taken last, answered the other way")
            << "a b c" << QStringList { "remove b", "remove a", "refuse 2", "refuse 1" } << "a b c" << 0;
        // After the removes "a e" is left. The refusals bring back d, then c, then b. When b was
        // taken, c had already gone, yet b must land before the returned c.
        QTest::newRow("refused removes of a run taken from its middle out")
            << "a b c d e"
            << QStringList { "remove c", "remove b", "remove d", "refuse 3", "refuse 1", "refuse 2" }
            << "a b c d e" << 0;
        QTest::newRow("refused remove of the first")
            << "a b c" << QStringList { "remove a", "remove b", "accept 2", "refuse 1" } << "a c" << 0;
        QTest::newRow("refused remove of the last")
            << "a b c" << QStringList { "remove c", "remove b", "accept 2", "refuse 1" } << "a c" << 0;
        // The refresh has already brought b back, so undoing the remove would list it twice. The
        // list stays as it is and a reload settles it.
        QTest::newRow("refused remove of a record a refresh brought back reloads")
            << "a b c" << QStringList { "remove b", "refresh a b c", "refuse 1" } << "a b c" << 1;
        QTest::newRow("refused removal of several puts each back in its place")
            << "a b c d e" << QStringList { "removeAll a,c,e", "refuse 1" } << "a b c d e" << 0;
        // The ids are given out of list order, and the records still return in the order of the
        // list, not of the request.
        QTest::newRow("refused removal of all of them")
            << "a b c" << QStringList { "removeAll c,a,b", "refuse 1" } << "a b c" << 0;
        QTest::newRow("refused removal of several after a neighbour went")
            << "a b c d e" << QStringList { "removeAll b,c", "remove d", "accept 2", "refuse 1" } << "a b c e"
            << 0;
        // Only a is missing when the refusal comes, so a is put back, c is left alone, and the one
        // reload covers the part that could not be undone.
        QTest::newRow("refused removal of several, one brought back by a refresh, reloads")
            << "a b c" << QStringList { "removeAll a,c", "refresh b c", "refuse 1" } << "a b c" << 1;
        QTest::newRow("refused update puts the earlier record back")
            << "a b c" << QStringList { "update b b2", "refuse 1" } << "a b c" << 0;
        // The b3 shown belongs to the second request, still open, so restoring the first record
        // would wipe out a newer change.
        QTest::newRow("refused update after a newer update reloads")
            << "a b c" << QStringList { "update b b2", "update b b3", "refuse 1" } << "a b:b3 c" << 1;
        QTest::newRow("refused update after a refresh changed the record reloads")
            << "a b c" << QStringList { "update b b2", "refresh a b:b9 c", "refuse 1" } << "a b:b9 c" << 1;
        // The removal was accepted, so the refused update must not bring b back; with no record
        // left to restore it reloads.
        QTest::newRow("refused update of a record removed since reloads")
            << "a b c" << QStringList { "update b b2", "remove b", "accept 2", "refuse 1" } << "a c" << 1;
        QTest::newRow("refused update after another record changed")
            << "a b c" << QStringList { "update b b2", "update c c2", "refuse 1" } << "a b c:c2" << 0;
        QTest::newRow("refused move puts the record back")
            << "a b c d" << QStringList { "move a 3", "refuse 1" } << "a b c d" << 0;
        // The moves give "a c d b", then "c d b a". With a gone to the end, b returns before c,
        // its other old neighbour; its old index 1 would give "c b d a".
        QTest::newRow("refused move back between neighbours that moved")
            << "a b c d" << QStringList { "move b 3", "move a 3", "accept 2", "refuse 1" } << "b c d a" << 0;
        QTest::newRow("refused move after a newer move of the record reloads")
            << "a b c d" << QStringList { "move a 3", "move a 1", "refuse 1" } << "b a c d" << 1;
        QTest::newRow("refused reorder puts the record back")
            << "a b c d" << QStringList { "reorder a 3", "refuse 1" } << "a b c d" << 0;
        // The refresh repeats the order the reorder left, "c a b d", so the undo is still possible
        // and needs no reload.
        QTest::newRow("refused reorder after a refresh that changed nothing puts it back")
            << "a b c d" << QStringList { "reorder c 0", "refresh c a b d", "refuse 1" } << "a b c d" << 0;
        // The list goes "b c d a", then "c b d a". Unlike a refused move, a refused reorder does
        // not look for a place among records that have since moved: it leaves the order and
        // reloads.
        QTest::newRow("refused reorder after another record moved reloads")
            << "a b c d" << QStringList { "reorder a 3", "reorder c 0", "accept 2", "refuse 1" } << "c b d a"
            << 1;
        QTest::newRow("refused reorder after another record was removed reloads")
            << "a b c d" << QStringList { "reorder d 1", "remove a", "accept 2", "refuse 1" } << "d b c" << 1;
        QTest::newRow("accepted changes stay")
            << "a b c d"
            << QStringList { "remove b", "update c c2", "move a 2", "accept 1", "accept 2", "accept 3" }
            << "c:c2 d a" << 0;
    }
    void refusalsUndoOnlyTheirOwnChange()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, end);
        QFETCH(int, reloads);

        KeyedListModel<Item> model([](const Item& item) { return item.id; });
        model.replace(items(start));
        int reloaded = 0;
        QStringList shown;
        OptimisticChange<Item> change(
            model, [&] { ++reloaded; }, [&](const QString& text) { shown << text; });
        // A deque keeps references to its elements valid when more are added at the end, which the
        // pointers held by the request functions rely on; a vector could move its gates.
        std::deque<test::AnswerGate<void>> gates;
        // Makes the gate as the step is run, so gates are numbered in script order: "refuse 1"
        // answers gates.at(0). A refresh adds no gate.
        const auto request = [&] {
            gates.emplace_back();
            return [gate = &gates.back()] { return gate->task(); };
        };
        int refusals = 0;
        for (const QString& step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString& verb = words.at(0);
            if (verb == QLatin1String("removeAll")) {
                QVERIFY(change.removeAll(words.at(1).split(QLatin1Char(',')), request()));
            } else if (verb == QLatin1String("remove")) {
                QVERIFY(change.remove(words.at(1), request()));
            } else if (verb == QLatin1String("update")) {
                QVERIFY(change.update(words.at(1), Item { words.at(1), words.at(2) }, request()));
            } else if (verb == QLatin1String("move")) {
                QVERIFY(change.move(words.at(1), words.at(2).toInt(), request()));
            } else if (verb == QLatin1String("reorder")) {
                QVERIFY(change.reorder(words.at(1), words.at(2).toInt(), request()));
            } else if (verb == QLatin1String("refresh")) {
                // Puts the words after the verb back together, so "refresh a b:b9 c" replaces the
                // records with "a b:b9 c".
                model.replace(items(words.mid(1).join(QLatin1Char(' '))));
            } else if (verb == QLatin1String("refuse")) {
                // Texts are numbered in the order of refusal, not of request: "refuse 2" followed
                // by "refuse 1" gives "Refused 1" and then "Refused 2".
                gates.at(words.at(1).toInt() - 1).refuse(QStringLiteral("Refused %1").arg(++refusals));
            } else {
                // Any verb not matched above ends here as an accept, so a new verb needs its own
                // branch before this one.
                gates.at(words.at(1).toInt() - 1).answer({});
            }
        }
        QCOMPARE(described(model.records()), end);
        QCOMPARE(reloaded, reloads);
        // Each refusal must show its text once and in order, whether it was undone in place or led
        // to a reload.
        QStringList expectedShown;
        for (int refusal = 1; refusal <= refusals; ++refusal)
            expectedShown << QStringLiteral("Refused %1").arg(refusal);
        QCOMPARE(shown, expectedShown);
        // Answers the requests a script left open, while the change and the variables its
        // callbacks use still exist. The checks have already run, so these answers cannot alter
        // them.
        for (test::AnswerGate<void>& gate : gates) {
            if (!gate.answered())
                gate.answer({});
        }
    }

    void changesOfUnknownRecordsSendNothing()
    {
        KeyedListModel<Item> model([](const Item& item) { return item.id; });
        model.replace(items("a"));
        OptimisticChange<Item> change(model, {}, {});
        // Counts runs of the request function, so 0 at the end shows that an unknown id is turned
        // down before anything is sent.
        int sent = 0;
        const auto request = [&] {
            ++sent;
            return test::AnswerGate<void>().task();
        };
        QVERIFY(!change.remove(QStringLiteral("x"), request));
        QVERIFY(!change.removeAll({ QStringLiteral("x"), QStringLiteral("y") }, request));
        QVERIFY(!change.update(QStringLiteral("x"), Item { QStringLiteral("x"), {} }, request));
        QVERIFY(!change.move(QStringLiteral("x"), 0, request));
        QVERIFY(!change.reorder(QStringLiteral("x"), 0, request));
        QCOMPARE(sent, 0);
    }

    void answersAfterTheChangeIsGoneAreDropped()
    {
        KeyedListModel<Item> model([](const Item& item) { return item.id; });
        model.replace(items("a b"));
        test::AnswerGate<void> gate;
        int reloaded = 0;
        {
            OptimisticChange<Item> change(model, [&] { ++reloaded; }, {});
            change.remove(QStringLiteral("a"), [&] { return gate.task(); });
        }
        // The remove already took a off the list. With the change gone, the refusal neither puts
        // it back nor asks for a reload.
        gate.refuse(QStringLiteral("No"));
        QCOMPARE(described(model.records()), QStringLiteral("b"));
        QCOMPARE(reloaded, 0);
    }

    // A change the user made reaches the service even when its view goes
    // first: the request is made outside the change's cancellation, which
    // would abort it (as it does a load's) when the change is destroyed.
    void requestsOutliveTheChange()
    {
        KeyedListModel<Item> model([](const Item& item) { return item.id; });
        model.replace(items("a b"));
        test::AnswerGate<void> gate;
        QObject request;
        bool aborted = false;
        {
            OptimisticChange<Item> change(model, {}, {});
            change.remove(QStringLiteral("a"), [&] {
                // Registers an abort with whatever cancellation is current while the request is
                // made. If there is none, or it is not the one cancelled with the change, aborted
                // stays false.
                if (const auto cancellation = Cancellation::current())
                    cancellation->guard(&request, [&] { aborted = true; });
                return gate.task();
            });
        }
        QVERIFY(!aborted);
        gate.answer({});
        QCOMPARE(described(model.records()), QStringLiteral("b"));
    }
};

// The test class is declared in a source file, so its moc output has to be included after it for
// the Q_OBJECT parts to be defined.
QTEST_MAIN(TestOptimisticChange)
#include "test_optimistic_change.moc"
