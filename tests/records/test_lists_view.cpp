/*
 * Drives a ListsView through its own widgets against a fake service, and checks both what the
 * cards show and which requests arrive. Before each test init() resets the service, seeds three
 * lists and makes new bindings and a new clock; most tests then call open(), and cleanup() drops
 * the view again. A change the user makes shows at once, so a plain QCOMPARE follows the click or
 * drop, while whatever hangs on an answer is awaited with the QTRY macros. Refusals are scripted
 * before the action they are to meet. Messages time out on a manual clock, which moves when a test
 * advances it.
 */
#include "fake_lists_service.h"
#include "records/item_row.h"
#include "records/list_card.h"
#include "records/lists_view.h"
#include "records/new_list_card.h"
#include "records_doubles.h"
#include "ui/ghost_button.h"
#include "ui/hover_button.h"
#include "ui/load_state_view.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// Reads the rows that exist as widgets. In a long list those are just the ones near the visible
// part, so the result can be a section of the list.
QStringList titles(const ListCard* card)
{
    QStringList titles;
    for (const ItemRow* row : card->rows())
        titles.append(row->item().title);
    return titles;
}

QStringList names(const QList<ListCard*>& cards)
{
    QStringList names;
    for (const ListCard* card : cards)
        names.append(card->list().name);
    return names;
}

// The cards' names as the grid places them: row by row, left to right.
QStringList placed(const QList<ListCard*>& cards)
{
    // Sorted in a copy, by y first and then by x, since std::pair compares its first members
    // before its second. The positions are right only once the layout has run, which is why the
    // callers wait with QTRY_COMPARE.
    QList<ListCard*> sorted = cards;
    std::sort(sorted.begin(), sorted.end(), [](const ListCard* a, const ListCard* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return names(sorted);
}

QJsonObject todo(const QString& title, const QString& listId = QStringLiteral("todo"))
{
    return { { QStringLiteral("listId"), listId }, { QStringLiteral("type"), QStringLiteral("todo") },
        { QStringLiteral("title"), title } };
}

} // namespace

class TestListsView : public QObject {
    Q_OBJECT

    test::SignedInService m_service;
    // Built from m_service.server, so it has to stay declared after m_service.
    fake::FakeListsService m_stand { m_service.server };
    std::unique_ptr<MainWindowBindings> m_bindings;
    std::unique_ptr<test::ManualClock> m_clock;
    // Declared last and therefore destroyed first, ahead of the session, the bindings and the
    // clock it was given.
    std::unique_ptr<ListsView> m_view;

    // A fresh view over To do (A, B, C, D), Bills (one bill) and Groceries.
    void open()
    {
        m_view = std::make_unique<ListsView>(m_service.session, *m_bindings, *m_clock);
        m_view->resize(900, 700);
        m_view->show();
        // The fake answers through the event loop, which QTRY_VERIFY keeps running while it waits.
        QTRY_VERIFY(m_view->isLoaded());
    }

    // One path serves several methods, as /api/lists does for GET and POST, so the requests are
    // narrowed down by method to count a single kind of action.
    QList<fake::FakeRequest> requests(const QByteArray& method, const QString& path) const
    {
        QList<fake::FakeRequest> found;
        for (const fake::FakeRequest& request : m_service.server.requestsTo(path)) {
            if (request.method == method)
                found.append(request);
        }
        return found;
    }

private Q_SLOTS:
    void init()
    {
        m_service.reset();
        m_stand.clear();
        // New bindings and a new clock for each test keep the last viewing and any pending message
        // timer from leaking into the next one. The old ones can be replaced here because
        // cleanup() has already dropped the view that used them.
        m_bindings = std::make_unique<MainWindowBindings>();
        m_clock = std::make_unique<test::ManualClock>();
        m_stand.addList(QStringLiteral("To do"), QStringLiteral("todo"), true, QStringLiteral("todo"));
        m_stand.addList(QStringLiteral("Bills"), QStringLiteral("bills"), true, QStringLiteral("bills"));
        m_stand.addList(QStringLiteral("Groceries"), QStringLiteral("custom"), false, QStringLiteral("g"));
        for (const char* title : { "A", "B", "C", "D" })
            m_stand.addItem(todo(QString::fromLatin1(title)));
        // The bill is sent without a listId and still belongs on the Bills card, because of its
        // type.
        m_stand.addItem({ { QStringLiteral("type"), QStringLiteral("bill") },
            { QStringLiteral("title"), QStringLiteral("Rates") },
            { QStringLiteral("amount"), QStringLiteral("10") },
            { QStringLiteral("due"), QStringLiteral("next Friday") } });
    }

    // QtTest runs this after a failed test too, so no view is left using the bindings and the
    // clock when init() replaces them.
    void cleanup() { m_view.reset(); }

    void loadShowsEachListWithItsOpenItems()
    {
        // E is done: the card must go on showing four rows and "4 open", not five.
        m_stand.addItem({ { QStringLiteral("listId"), QStringLiteral("todo") },
            { QStringLiteral("type"), QStringLiteral("todo") },
            { QStringLiteral("title"), QStringLiteral("E") }, { QStringLiteral("done"), true } });
        open();
        QCOMPARE(names(m_view->cardsInOrder()), QStringList({ "To do", "Bills", "Groceries" }));
        ListCard* todoCard = m_view->card(QStringLiteral("todo"));
        QCOMPARE(titles(todoCard), QStringList({ "A", "B", "C", "D" }));
        QCOMPARE(todoCard->countText(), QStringLiteral("4 open"));
        // The field for an amount belongs to the Bills card; other cards return null here, so test
        // for it before use.
        QVERIFY(!todoCard->amountField());
        QCOMPARE(todoCard->draftField()->placeholderText(), QStringLiteral("+ Add an item…"));

        ListCard* bills = m_view->card(QStringLiteral("bills"));
        QVERIFY(bills->amountField());
        QCOMPARE(bills->draftField()->placeholderText(), QStringLiteral("+ Add a bill…"));
        QCOMPARE(bills->rows().first()->dueText(), QStringLiteral("due next Friday"));
        QVERIFY(bills->rows().first()->moneyText().startsWith(u'R'));
        QVERIFY(todoCard->rows().first()->moneyText().isEmpty());

        ListCard* groceries = m_view->card(QStringLiteral("g"));
        QCOMPARE(groceries->countText(), QStringLiteral("0 open"));
        QCOMPARE(groceries->emptyText(), QStringLiteral("All clear."));
        QCOMPARE(m_bindings->viewing()->label, QStringLiteral("3 lists"));
        QCOMPARE(m_bindings->viewing()->detail,
            QStringLiteral("Their lists: To do (4 open), Bills (1 open), Groceries (0 open)."));
    }

    void aLongListShowsEveryRowInItsCard()
    {
        // With the four seeded items this makes 304, the number the checks below count on.
        for (int n = 0; n < 300; ++n)
            m_stand.addItem(todo(QStringLiteral("Item %1").arg(n)));
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        QCOMPARE(card->countText(), QStringLiteral("304 open"));
        // At more than 28 pixels a row the card must exceed 8512 pixels. Its height thus allows
        // for every row, including those that have no widget yet.
        QTRY_VERIFY(card->height() > 304 * 28);
        // Rows are made only near the section's view, not all 304 at once.
        QVERIFY(card->rows().size() < 100);
        // One column, no scrolling inside the card: the section scrolls to
        // the card's end, and the last row lies inside the card.
        auto* area = m_view->findChild<QScrollArea*>();
        // Scrolling to the end is what gets the last rows made; until then rows().last() is some
        // row further up.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QTRY_COMPARE(card->rows().last()->item().title, QStringLiteral("Item 299"));
        const ItemRow* last = card->rows().last();
        // mapTo() turns the row's bottom right corner into the card's coordinates, so a row cut
        // off by the card's lower edge would fail here.
        QVERIFY(card->rect().contains(last->mapTo(card, last->rect().bottomRight())));
        QVERIFY(last->isVisibleTo(card));
        // Back to the top, because rows().first() is A again only once the rows there have been
        // made anew, and the click below needs it.
        area->verticalScrollBar()->setValue(0);
        QTRY_COMPARE(titles(card).mid(0, 5), QStringList({ "A", "B", "C", "D", "Item 0" }));
        // Ticking off the first row brings the next one up.
        card->rows().first()->tickButton()->click();
        QCOMPARE(titles(card).mid(0, 2), QStringList({ "B", "C" }));
        QCOMPARE(card->countText(), QStringLiteral("303 open"));
    }

    void failedFirstLoadOffersToTryAgain()
    {
        // The refusal has to be in place before the view first asks. open() can't be used here, as
        // it waits for a load that succeeds.
        m_service.server.script("GET", QStringLiteral("/api/lists"), test::refusal(500));
        m_view = std::make_unique<ListsView>(m_service.session, *m_bindings, *m_clock);
        m_view->resize(900, 700); // room for every card: cards out of view are not made
        m_view->show();
        QTRY_VERIFY(m_view->loadState()->failureLabel()->isVisible());
        QCOMPARE(m_view->loadState()->failureLabel()->text(), QStringLiteral("Wexa couldn't fetch that."));
        QVERIFY(m_view->cardsInOrder().isEmpty());
        // Cleared before the click, so that the retry gets the seeded lists and not the scripted
        // refusal.
        m_service.server.clearScripts();
        m_view->loadState()->retryButton()->click();
        QTRY_VERIFY(m_view->isLoaded());
        QVERIFY(!m_view->loadState()->failureLabel()->isVisible());
        QTRY_COMPARE(m_view->cardsInOrder().size(), 3);
    }

    void aFailedReloadKeepsTheCardsAndSaysWhy()
    {
        open();
        m_service.server.script("GET", QStringLiteral("/api/lists"), test::refusal(500));
        // Hiding and showing the view makes it load again, this time into the refusal.
        m_view->hide();
        m_view->show();
        QTRY_COMPARE(m_view->message(), QStringLiteral("Wexa couldn't fetch that."));
        // The content stays up; the failure page is for a first load, when there are no cards to
        // keep.
        QCOMPARE(m_view->loadState()->shown(), m_view->loadState()->content());
        QCOMPARE(names(m_view->cardsInOrder()), QStringList({ "To do", "Bills", "Groceries" }));
        QCOMPARE(titles(m_view->card(QStringLiteral("todo"))), QStringList({ "A", "B", "C", "D" }));
        // No timer takes the failure away.
        m_clock->advance(10s);
        // Ten seconds is well past ListsView::kMessageTime, after which the message of a refused
        // action would be gone.
        QCOMPARE(m_view->message(), QStringLiteral("Wexa couldn't fetch that."));
    }

    // A reload keeps the card of every list it brings back and adds a card
    // for a new list before the new-list card.
    void aReloadKeepsEachListsCard()
    {
        open();
        // A QPointer turns null when its card is deleted. A plain pointer could equal a new card
        // made at the same address and hide that the old one was replaced.
        QList<QPointer<ListCard>> before;
        for (ListCard* card : m_view->cardsInOrder())
            before.append(card);
        m_stand.addList(QStringLiteral("Garden"), QStringLiteral("custom"), false, QStringLiteral("garden"));
        m_view->load();
        QTRY_COMPARE(m_view->cardsInOrder().size(), 4);
        const QList<ListCard*> after = m_view->cardsInOrder();
        for (int index = 0; index < before.size(); ++index)
            QCOMPARE(after.at(index), before.at(index).data());
        QCOMPARE(after.last()->list().name, QStringLiteral("Garden"));
        // cardsInOrder() knows the new card at once, but its place in the grid comes with the next
        // layout, so this has to wait.
        QTRY_COMPARE(placed(after).last(), QStringLiteral("Garden"));
        QVERIFY(m_view->newListCard()->y() > after.last()->y());
    }

    void tickingOffRemovesAtOnceAndARefusalPutsOnlyThatItemBack()
    {
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        // The first PATCH is refused after 300 ms and the second accepted without delay, so the
        // answers arrive in the opposite order to the clicks: C is settled while B is still open.
        m_service.server.scriptSequence("PATCH", QStringLiteral("/api/lists/item"),
            { test::refusal(500, 300ms), fake::FakeReply::json(200, QJsonObject {}) });
        card->rows().at(1)->tickButton()->click(); // B, refused later
        QCOMPARE(titles(card), QStringList({ "A", "C", "D" }));
        // The replies are handed out in order of arrival, so B's request must have reached the
        // server before C is clicked.
        QTRY_COMPARE(requests("PATCH", QStringLiteral("/api/lists/item")).size(), 1);
        // B has left the card, so row 1 is now C.
        card->rows().at(1)->tickButton()->click(); // C, accepted meanwhile
        QCOMPARE(titles(card), QStringList({ "A", "D" }));
        QTRY_COMPARE(m_view->message(), QStringLiteral("Couldn't tick that off."));
        // B comes back where it stood; C, ticked off since, stays gone.
        QCOMPARE(titles(card), QStringList({ "A", "B", "D" }));
        // A refused action's message lasts exactly kMessageTime on the manual clock; no real time
        // has to pass.
        m_clock->advance(ListsView::kMessageTime);
        QCOMPARE(m_view->message(), QString());
    }

    void droppedRowsMoveAndTheOrderSentHoldsTheListsOpenItems_data()
    {
        // from and onto are row positions counted from 0, so 0 and 2 mean A dropped on C. The row
        // lands just before its target, giving B, A, C, D.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("first onto third") << 0 << 2 << QStringList { "B", "A", "C", "D" };
        QTest::newRow("fourth onto second") << 3 << 1 << QStringList { "A", "D", "B", "C" };
    }
    void droppedRowsMoveAndTheOrderSentHoldsTheListsOpenItems()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(QStringList, shown);
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        // A drag carries the item's id as plain text. It is read before the drop, since afterwards
        // this position may hold another row.
        const QString dragged = card->rows().at(from)->item().id;
        QVERIFY(test::dropText(card->rows().at(onto), dragged));
        QCOMPARE(titles(card), shown);
        QTRY_COMPARE(requests("POST", QStringLiteral("/api/lists/item/reorder")).size(), 1);
        // The ids are not set by this test, so the expected order is collected from the rows as
        // they now stand and compared with what was sent.
        QStringList order;
        for (const ItemRow* row : card->rows())
            order.append(row->item().id);
        QCOMPARE(requests("POST", QStringLiteral("/api/lists/item/reorder"))
                     .first()
                     .json()
                     .value(QStringLiteral("order"))
                     .toVariant()
                     .toStringList(),
            order);
    }

    void dropsThatMoveNothingSendNothing()
    {
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        ListCard* bills = m_view->card(QStringLiteral("bills"));
        const QString a = card->rows().at(0)->item().id;
        // Rows and cards both travel as plain text, so a drop target can receive any id or foreign
        // text. dropText() gives true for these drops although nothing may change; the card
        // dropped onto its own header is the one that gives false.
        QVERIFY(test::dropText(card->rows().at(0), a)); // onto itself
        QVERIFY(test::dropText(bills->rows().at(0), a)); // onto another list's row
        QVERIFY(test::dropText(card->rows().at(1), QStringLiteral("text from elsewhere")));
        QVERIFY(!test::dropText(card->header(), QStringLiteral("todo"))); // a card onto its own header
        // A header expects a list's id. An item's id matches no list, so no card moves.
        QVERIFY(test::dropText(bills->header(), a)); // a row onto a header
        // Gives a request sent by mistake the time to arrive; without the pause the checks for
        // none could pass too early.
        QTest::qWait(100);
        QCOMPARE(titles(card), QStringList({ "A", "B", "C", "D" }));
        QCOMPARE(names(m_view->cardsInOrder()), QStringList({ "To do", "Bills", "Groceries" }));
        QVERIFY(requests("POST", QStringLiteral("/api/lists/item/reorder")).isEmpty());
        QVERIFY(requests("POST", QStringLiteral("/api/lists/reorder")).isEmpty());
    }

    void aListReorderAloneTellsTheAssistantNothing()
    {
        open();
        const std::optional<Viewing> before = m_bindings->viewing();
        QVERIFY(before);
        // Dropping the id g on the To do header puts Groceries just before To do.
        QVERIFY(test::dropText(m_view->card(QStringLiteral("todo"))->header(), QStringLiteral("g")));
        QCOMPARE(names(m_view->cardsInOrder()), QStringList({ "Groceries", "To do", "Bills" }));
        // Waits until the reorder has gone out, so that the comparison after it covers the whole
        // action and not only the drop.
        QTRY_COMPARE(requests("POST", QStringLiteral("/api/lists/reorder")).size(), 1);
        QCOMPARE(m_bindings->viewing(), before);
        // The next change of the items tells it, in the new order.
        m_view->card(QStringLiteral("todo"))->rows().first()->tickButton()->click();
        // The tick brings To do from 4 to 3, and the lists are told in the order the drop gave
        // them.
        QCOMPARE(m_bindings->viewing()->detail,
            QStringLiteral("Their lists: Groceries (0 open), To do (3 open), Bills (1 open)."));
    }

    void aRefusedReorderPutsTheOrderBackWhenNothingChangedSince()
    {
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        m_service.server.script("POST", QStringLiteral("/api/lists/item/reorder"), test::refusal());
        // The lists' refusal comes late enough to see the cards placed in their new order first.
        m_service.server.script("POST", QStringLiteral("/api/lists/reorder"), test::refusal(500, 300ms));
        // D (row 3) is dropped on B (row 1), which gives A, D, B, C. This order and the order of
        // the cards changed below are both pending together, and each has to go back.
        QVERIFY(test::dropText(card->rows().at(1), card->rows().at(3)->item().id));
        QCOMPARE(titles(card), QStringList({ "A", "D", "B", "C" }));
        QVERIFY(test::dropText(m_view->card(QStringLiteral("todo"))->header(), QStringLiteral("g")));
        QCOMPARE(names(m_view->cardsInOrder()), QStringList({ "Groceries", "To do", "Bills" }));
        // The grid has to settle in the new order within the 300 ms before the refusal. Otherwise
        // the last check could pass without a card ever having moved.
        QTRY_COMPARE(placed(m_view->cardsInOrder()), QStringList({ "Groceries", "To do", "Bills" }));
        QTRY_COMPARE(titles(m_view->card(QStringLiteral("todo"))), QStringList({ "A", "B", "C", "D" }));
        QTRY_COMPARE(names(m_view->cardsInOrder()), QStringList({ "To do", "Bills", "Groceries" }));
        QCOMPARE(m_view->message(), QStringLiteral("Couldn't save that order."));
        QTRY_COMPARE(placed(m_view->cardsInOrder()), QStringList({ "To do", "Bills", "Groceries" }));
    }

    void aRefusedReorderReloadsWhenSomethingChangedSince()
    {
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        // The delay leaves room to tick A off before the refusal arrives.
        m_service.server.script("POST", QStringLiteral("/api/lists/item/reorder"), test::refusal(500, 300ms));
        QVERIFY(test::dropText(card->rows().at(1), card->rows().at(3)->item().id)); // A, D, B, C
        // The card now shows D, B, C. Putting the earlier copy back would give A, B, C, D, so the
        // B, C, D expected below can only come from a reload: A is done there and the refused
        // order was not kept.
        card->rows().at(0)->tickButton()->click(); // A ticked off while the order is pending
        QTRY_COMPARE(m_view->message(), QStringLiteral("Couldn't save that order."));
        // The earlier copy would bring A back; the reload shows the service's state.
        QTRY_COMPARE(titles(m_view->card(QStringLiteral("todo"))), QStringList({ "B", "C", "D" }));
    }

    void addSendsTheAmountAsReadAndShowsTheItemLast_data()
    {
        QTest::addColumn<QString>("typed");
        // Undefined is what QJsonObject::value() returns for a key that isn't there, so those rows
        // demand that no amount is sent at all, not an empty one.
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("grouped rand") << "R 1,250.50" << QJsonValue(QStringLiteral("1250.50"));
        QTest::newRow("minus dropped") << "-5" << QJsonValue(QStringLiteral("5"));
        QTest::newRow("none") << "" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("letters: none") << "soon" << QJsonValue(QJsonValue::Undefined);
    }
    void addSendsTheAmountAsReadAndShowsTheItemLast()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sent);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        open();
        ListCard* bills = m_view->card(QStringLiteral("bills"));
        // The spaces around the title are there to be trimmed: the body must hold just "Water".
        bills->draftField()->setText(QStringLiteral("  Water  "));
        bills->amountField()->setText(typed);
        // Return in the amount field adds the item just as it does in the title field.
        QTest::keyClick(bills->amountField(), Qt::Key_Return);
        // Both fields are emptied straight away, before the service has answered; the new row has
        // to be waited for.
        QCOMPARE(bills->draftField()->text(), QString());
        QCOMPARE(bills->amountField()->text(), QString());
        QTRY_COMPARE(titles(bills), QStringList({ "Rates", "Water" }));
        const QJsonObject body = requests("POST", QStringLiteral("/api/lists/item")).first().json();
        QCOMPARE(body.value(QStringLiteral("title")), QJsonValue(QStringLiteral("Water")));
        QCOMPARE(body.value(QStringLiteral("amount")), sent);
    }

    // "12,50" would read 1250: it is not sent, and the fields keep their text.
    void anUnclearAmountIsRefusedAndKeepsWhatWasTyped()
    {
        open();
        ListCard* bills = m_view->card(QStringLiteral("bills"));
        bills->draftField()->setText(QStringLiteral("Water"));
        bills->amountField()->setText(QStringLiteral("12,50"));
        QTest::keyClick(bills->draftField(), Qt::Key_Return);
        // No waiting here: the amount is judged before anything is sent, so the message is already
        // there when the key press returns.
        QCOMPARE(m_view->message(), QStringLiteral("That amount isn't clear. Write it like 1,250.50."));
        QCOMPARE(bills->draftField()->text(), QStringLiteral("Water"));
        QCOMPARE(bills->amountField()->text(), QStringLiteral("12,50"));
        // Time for a wrongly sent request to show up before the check that there is none.
        QTest::qWait(50);
        QVERIFY(requests("POST", QStringLiteral("/api/lists/item")).isEmpty());
    }

    void aBlankTitleAddsNothingAndARefusedAddLeavesTheFieldsEmpty()
    {
        open();
        ListCard* card = m_view->card(QStringLiteral("todo"));
        card->draftField()->setText(QStringLiteral(" \t "));
        QTest::keyClick(card->draftField(), Qt::Key_Return);
        // A title of nothing but white space is left in the field as typed, and no message or
        // request follows from it.
        QCOMPARE(card->draftField()->text(), QStringLiteral(" \t "));
        m_service.server.script("POST", QStringLiteral("/api/lists/item"), test::refusal());
        card->draftField()->setText(QStringLiteral("Call the bank"));
        QTest::keyClick(card->draftField(), Qt::Key_Return);
        QTRY_COMPARE(m_view->message(), QStringLiteral("Couldn't add that."));
        // A refused add does not bring the text back, unlike an unclear amount, which is stopped
        // before the fields are emptied.
        QCOMPARE(card->draftField()->text(), QString());
        // Counts both attempts: the blank title sent nothing, the refused one sent a single
        // request.
        QCOMPARE(requests("POST", QStringLiteral("/api/lists/item")).size(), 1);
    }

    void newListFormClosesAndTheListArrivesWithTheReload()
    {
        open();
        NewListCard* card = m_view->newListCard();
        card->openButton()->click();
        QVERIFY(card->isCreating());
        // A blank name closes the form without creating anything, which the final list of names
        // confirms: Packing is the only card added.
        card->nameField()->setText(QStringLiteral("   "));
        card->createButton()->click();
        QVERIFY(!card->isCreating());
        QCOMPARE(card->nameField()->text(), QStringLiteral("   ")); // kept for next time
        card->openButton()->click();
        // The leading and trailing spaces must go; the new card is expected as "Packing".
        card->nameField()->setText(QStringLiteral(" Packing "));
        QTest::keyClick(card->nameField(), Qt::Key_Return);
        QVERIFY(!card->isCreating());
        QCOMPARE(card->nameField()->text(), QString());
        // The card appears only after the service has taken the list and the view has loaded
        // again, hence the wait.
        QTRY_COMPARE(
            names(m_view->cardsInOrder()), QStringList({ "To do", "Bills", "Groceries", "Packing" }));
    }

    // What the user typed and sent is the service's to keep even when the
    // view goes before the answer (signing out, say).
    void anAddOrANewListReachesTheServiceWhenTheViewGoes_data()
    {
        QTest::addColumn<bool>("newList");
        QTest::addColumn<QString>("path");
        QTest::newRow("item") << false << "/api/lists/item";
        QTest::newRow("list") << true << "/api/lists";
    }
    void anAddOrANewListReachesTheServiceWhenTheViewGoes()
    {
        // newList picks the form to fill in and also the key to read from the body: a list is sent
        // under name, an item under title.
        QFETCH(bool, newList);
        QFETCH(QString, path);
        open();
        if (newList) {
            m_view->newListCard()->openButton()->click();
            m_view->newListCard()->nameField()->setText(QStringLiteral("Packing"));
            m_view->newListCard()->createButton()->click();
        } else {
            ListCard* card = m_view->card(QStringLiteral("todo"));
            card->draftField()->setText(QStringLiteral("Packing"));
            QTest::keyClick(card->draftField(), Qt::Key_Return);
        }
        // Destroyed directly after the click or key press, before the event loop has run again.
        // The request must therefore not depend on the view still being there; the session, which
        // lives in m_service, remains.
        m_view.reset();
        QTRY_COMPARE(requests("POST", path).size(), 1);
        const QJsonObject body = requests("POST", path).first().json();
        QCOMPARE(body.value(newList ? QStringLiteral("name") : QStringLiteral("title")).toString(),
            QStringLiteral("Packing"));
    }

    void aNewerMessageOutlivesTheTimerOfAnOlderOne()
    {
        open();
        m_service.server.script("POST", QStringLiteral("/api/lists"), test::refusal());
        m_service.server.script("POST", QStringLiteral("/api/lists/item"), test::refusal());
        m_view->newListCard()->nameField()->setText(QStringLiteral("Packing"));
        // The form isn't opened first. click() asks only that a button is enabled, not that it is
        // visible.
        m_view->newListCard()->createButton()->click();
        QTRY_COMPARE(m_view->message(), QStringLiteral("Couldn't create that list."));
        // Traced on the clock: the first message appears at 0 s and the second at 2 s. At 4 s the
        // first one's time is over, yet the second must still show; at 6 s its own time has passed
        // and it goes. This works while kMessageTime is more than 2 s and at most 4 s.
        m_clock->advance(2s);
        ListCard* card = m_view->card(QStringLiteral("todo"));
        card->draftField()->setText(QStringLiteral("Call the bank"));
        QTest::keyClick(card->draftField(), Qt::Key_Return);
        QTRY_COMPARE(m_view->message(), QStringLiteral("Couldn't add that."));
        m_clock->advance(2s);
        QCOMPARE(m_view->message(), QStringLiteral("Couldn't add that."));
        m_clock->advance(2s);
        QCOMPARE(m_view->message(), QString());
    }
};

// Makes a full QApplication, which the widgets in these tests need.
QTEST_MAIN(TestListsView)
#include "test_lists_view.moc"
