// The notifications section against the stand-in service: what a load
// shows, each change applied at once and put back (only what it took) when
// the service refuses, the answers that wait for the service, which
// notifications open the reader, the 3-second messages, and what the section
// shares with the main window.

#include "client/mail_client.h"
#include "mail/busy_door.h"
#include "mail/email_reader.h"
#include "mail/notification_card.h"
#include "mail/notifications_view.h"
#include "mail/reader_actions.h"
#include "mail_fixture.h"
#include "operation_outcome.h"
#include "ui/ghost_button.h"
#include "ui/icon_button.h"
#include "ui/lazy_row_list.h"
#include "ui/section_message.h"

#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// A null group, the default, leaves the key out, which differs from sending an empty one. The
// status and time are written after the extras and so win over the same keys there. Every note has
// the same time, so the time cannot decide an order between them.
QJsonObject note(const QString& id, const QString& status, const QString& group = {}, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("status"), status);
    extra.insert(QStringLiteral("createdAt"), QStringLiteral("2026-03-04T09:15:00Z"));
    if (!group.isNull())
        extra.insert(QStringLiteral("group"), group);
    return test::notificationJson(id, extra);
}

// Keeps the list's order, so comparing ids checks the places as well as what is there.
QStringList ids(const QList<WexaNotification>& items)
{
    QStringList list;
    for (const auto& item : items)
        list.append(item.id);
    return list;
}

} // namespace

// Most tests follow one pattern: script the reply, act, check at once, then wait with a QTRY
// macro. The checks before the first wait run without the event loop, so no reply can have arrived
// yet; they show what the section did on its own. The checks after it show what the reply changed.
// One fixture serves all tests and is put back to a known state before each.
class TestNotificationsView : public QObject {
    Q_OBJECT

    test::MailFixture* f = nullptr;
    // Held by pointer so a test can end the section early. It is built on the fixture's session,
    // bindings, opener and clock, so it has to go before the fixture does.
    std::unique_ptr<NotificationsView> view;

    // The unread count is given apart from the list, so a test can make the badge and the cards
    // disagree.
    void serve(const QList<QJsonObject>& items, int unread)
    {
        QJsonArray list;
        for (const auto& item : items)
            list.append(item);
        f->service.server.script("GET", QStringLiteral("/api/notifications"),
            fake::FakeReply::json(200,
                QJsonObject {
                    { QStringLiteral("notifications"), list }, { QStringLiteral("unread"), unread } }));
    }

    // The section on screen with this list loaded.
    void showWith(const QList<QJsonObject>& items, int unread)
    {
        // The reply has to be in place before the section exists and asks for it.
        serve(items, unread);
        view = std::make_unique<NotificationsView>(f->service.session, f->bindings, f->opener, f->clock);
        view->resize(800, 600);
        view->show();
        QTRY_VERIFY(view->isLoaded());
        // Forgets the load's own request, so a test that looks at the requests afterwards sees
        // only those it caused.
        f->service.server.clearRequests();
    }

    // Five notifications, of which four are not dismissed and two are unread (a and c). That is
    // where "4 here" and "2 new" in the tests below come from. The note c has no group.
    QList<QJsonObject> standard()
    {
        return { note("a", "unread", "Money"), note("b", "read", "Money"), note("c", "unread"),
            note("d", "dismissed", "Other"), note("e", "read", "Requests") };
    }

private Q_SLOTS:
    void initTestCase() { f = new test::MailFixture; }
    void cleanupTestCase() { delete f; }
    void init()
    {
        // The fixture outlives each test, so the replies, the badge and the viewing left by the
        // last one are taken away here.
        f->service.reset();
        f->bindings.setUnread(0);
        f->bindings.setViewing(std::nullopt);
    }
    void cleanup()
    {
        view.reset();
        // What the section was asked for finishes after it: its answers are
        // in before the next test scripts the stand-in.
        QTRY_VERIFY(f->service.session.network().findChildren<QNetworkReply*>().isEmpty());
    }

    void loadShowsTheGroupsAndSharesTheCountAndViewing()
    {
        // The groups arrive as Zeta, Money, none, Meetings, Other and are expected back in
        // alphabetical order. Meetings holds only a dismissed note and so gets no heading, and the
        // ungrouped n brings no heading of its own.
        serve({ note("z", "unread", "Zeta"), note("m", "read", "Money"), note("n", "unread"),
                  note("x", "dismissed", "Meetings"), note("o", "read", "Other") },
            7);
        view = std::make_unique<NotificationsView>(f->service.session, f->bindings, f->opener, f->clock);
        view->resize(800, 600);
        // Building the section does not claim the viewing; showing it does, before show() returns,
        // and hiding it gives it up again.
        QVERIFY(!f->bindings.viewing());
        view->show();
        QCOMPARE(
            f->bindings.viewing(), (Viewing { QStringLiteral("Notifications"), std::nullopt, std::nullopt }));
        QVERIFY(!view->isLoaded());
        QTRY_VERIFY(view->isLoaded());
        // The badge takes the service's 7, although only two of the loaded cards are unread. It is
        // not counted from the list.
        QCOMPARE(f->bindings.unread(), 7);
        QCOMPARE(view->headings(), (QStringList { "MONEY", "OTHER", "ZETA" }));
        QVERIFY(!view->card("x"));
        // Here are z, m, n and o; new among them are z and n. The dismissed x counts for neither.
        QCOMPARE(view->headlineLabel()->text(), QStringLiteral("4 here \u00b7 2 new"));
        QVERIFY(view->markReadButton()->isVisibleTo(view.get()));
        QVERIFY(view->clearAllButton()->isVisibleTo(view.get()));
        view->hide();
        QVERIFY(!f->bindings.viewing());
    }

    // A long list makes its cards near the view only, headings and all.
    void cardsAreMadeNearTheView()
    {
        QList<QJsonObject> many;
        // Cards n0 to n149 fall under Money and n150 to n299 under Zeta, which with the two
        // headings makes 302 rows.
        for (int i = 0; i < 300; ++i)
            many.append(note(QStringLiteral("n%1").arg(i), "read", i < 150 ? "Money" : "Zeta"));
        showWith(many, 0);
        QTRY_VERIFY(view->card("n0"));
        QVERIFY(!view->card("n299"));
        QVERIFY(view->list()->madeRows() < 60);
        // Both headings are named, though the second lies below 150 cards and nothing has scrolled
        // there yet.
        QCOMPARE(view->headings(), (QStringList { "MONEY", "ZETA" }));
        QScrollBar* bar = view->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(view->card("n299"));
        // Scrolling away drops a card, so a card pointer must not be kept across a scroll; ask for
        // it again by id.
        QVERIFY(!view->card("n0"));
    }

    void emptyListSaysAllCaughtUp()
    {
        // A list with only dismissed notes counts as empty: the empty state shows and both buttons
        // go.
        showWith({ note("x", "dismissed") }, 0);
        QCOMPARE(view->headlineLabel()->text(), QStringLiteral("All caught up"));
        QVERIFY(view->emptyState()->isVisible());
        QVERIFY(!view->clearAllButton()->isVisibleTo(view.get()));
        QVERIFY(!view->markReadButton()->isVisibleTo(view.get()));
    }

    void markAllReadFollowsTheBadge_data()
    {
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("shown");
        // Each row sets the badge against the cards, so the result tells which of the two the
        // button listens to.
        QTest::newRow("badge without unread cards") << 1 << "read" << true;
        QTest::newRow("unread cards without badge") << 0 << "unread" << false;
    }
    void markAllReadFollowsTheBadge()
    {
        QFETCH(QString, status);
        QFETCH(int, badge);
        showWith({ note("a", status) }, badge);
        QFETCH(bool, shown);
        QCOMPARE(view->markReadButton()->isVisibleTo(view.get()), shown);
    }

    void markAllReadAppliesAtOnce()
    {
        showWith(standard(), 2);
        // The late answer leaves time to see that the badge and button change before the service
        // has spoken.
        f->slow("POST", QStringLiteral("/api/notifications"), fake::FakeReply::json(200, QJsonObject {}));
        view->markRead();
        QCOMPARE(f->bindings.unread(), 0);
        QVERIFY(!view->markReadButton()->isVisibleTo(view.get()));
        QTRY_COMPARE(f->notificationActions().size(), 1);
        // The body carries no ids: the one action covers everything.
        QCOMPARE(f->notificationActions().first(), (QJsonObject { { "action", "read" } }));
        // Gives the answer time to arrive. Success must change nothing more and say nothing.
        QTest::qWait(600);
        QCOMPARE(f->bindings.unread(), 0);
        QVERIFY(!view->flash());
        // The cards and the headline keep what was loaded until the next load.
        QVERIFY(view->card("a")->newDot());
        QCOMPARE(view->headline(), QStringLiteral("4 here \u00b7 2 new"));
    }

    void refusedMarkAllReadPutsTheCountBack()
    {
        showWith(standard(), 2);
        f->refuse("POST", QStringLiteral("/api/notifications"));
        view->markRead();
        // The count drops to 0 first; only the refusal brings the 2 back, together with the
        // message.
        QCOMPARE(f->bindings.unread(), 0);
        QTRY_COMPARE(view->flash(), std::optional<QString>("Couldn't mark those read."));
        QCOMPARE(f->bindings.unread(), 2);
    }

    void refusedMarkAllReadLeavesANewerCount()
    {
        showWith(standard(), 2);
        f->slow("POST", QStringLiteral("/api/notifications"),
            fake::FakeReply::json(500, QJsonObject { { "error", "Nope." } }));
        view->markRead();
        // The count went from 2 to 0, and then to 5 from elsewhere. Putting the old value back
        // blindly would give 2, and adding it back would give 7; the newer 5 has to stand.
        f->bindings.setUnread(5); // the main window's poll meanwhile
        QTRY_COMPARE(view->flash(), std::optional<QString>("Couldn't mark those read."));
        QCOMPARE(f->bindings.unread(), 5);
    }

    void clearAllKeepsTheDismissedAndSaysCleared()
    {
        showWith(standard(), 2);
        view->clearAll();
        // items() still holds the dismissed d, which has no card, so an empty screen does not mean
        // an empty items().
        QCOMPARE(ids(view->items()), QStringList { "d" });
        QCOMPARE(f->bindings.unread(), 0);
        QVERIFY(view->emptyState()->isVisible());
        // The cards go at once, but "Cleared." waits for the service to agree.
        QTRY_COMPARE(view->flash(), std::optional<QString>("Cleared."));
        QCOMPARE(f->notificationActions(), (QList<QJsonObject> { { { "action", "clear" } } }));
    }

    void refusedClearAllBringsTheCardsBackButNotTheBadge()
    {
        showWith(standard(), 2);
        f->refuse("POST", QStringLiteral("/api/notifications"));
        view->clearAll();
        QCOMPARE(ids(view->items()), QStringList { "d" });
        QTRY_COMPARE(view->flash(), std::optional<QString>("Couldn't clear those."));
        // The cards return to their old places around d, not at the end of the list.
        QCOMPARE(ids(view->items()), (QStringList { "a", "b", "c", "d", "e" }));
        QVERIFY(view->card("a") && view->card("e"));
        // Unlike a refused markRead(), a refused clearAll() leaves the badge at 0 even though two
        // unread cards are back.
        QCOMPARE(f->bindings.unread(), 0);
    }

    void dismissOneAppliesAtOnce()
    {
        showWith(standard(), 2);
        f->service.server.script(
            "POST", QStringLiteral("/api/notifications"), fake::FakeReply::json(200, QJsonObject {}));
        // Goes through the card's own button, so it also covers the path from the card's signal to
        // the section. The notification has left items() before click() returns.
        view->card("b")->clearButton()->click();
        QCOMPARE(ids(view->items()), (QStringList { "a", "c", "d", "e" }));
        QTRY_COMPARE(f->notificationActions().size(), 1);
        QCOMPARE(f->notificationActions().first(), (QJsonObject { { "action", "dismiss" }, { "id", "b" } }));
        // Time for the answer to arrive: a dismissal that succeeds shows no message.
        QTest::qWait(100);
        QVERIFY(!view->flash());
        // The dismissed b was already read, so a and c still make 2.
        QCOMPARE(f->bindings.unread(), 2);
    }

    // Clearing the first of a group leaves its heading over the rest.
    void theHeadingStaysOverWhatIsLeftOfItsGroup()
    {
        showWith(
            { note("m", "unread", "Money"), note("o1", "read", "Other"), note("o2", "unread", "Other") }, 1);
        f->service.server.script(
            "POST", QStringLiteral("/api/notifications"), fake::FakeReply::json(200, QJsonObject {}));
        // The row right under the heading is the one removed, which is the case where a heading
        // tied to its first card would go with it.
        view->card("o1")->clearButton()->click();
        QCOMPARE(view->headings(), (QStringList { "MONEY", "OTHER" }));
        // A heading's row key is "h" followed by the group as the service sent it; only the label
        // is in capitals.
        QWidget* heading = view->list()->rowWidget(QStringLiteral("hOther"));
        // The rows are laid out again after the removal, so the heading is waited for. It must
        // then lie below m and above o2.
        QTRY_VERIFY(heading && heading->isVisible());
        QVERIFY(heading->geometry().bottom() < view->card("o2")->geometry().top());
        QVERIFY(heading->geometry().top() > view->card("m")->geometry().bottom());
        QCOMPARE(qobject_cast<QLabel*>(heading)->text(), QStringLiteral("OTHER"));
    }

    void refusedDismissPutsBackOnlyThatOne()
    {
        showWith(standard(), 2);
        // The first request is refused after 300 ms and the second accepted without delay, so the
        // refusal of b arrives when e is already gone for good.
        f->service.server.scriptSequence("POST", QStringLiteral("/api/notifications"),
            { [] {
                 fake::FakeReply reply = fake::FakeReply::json(500, QJsonObject { { "error", "Nope." } });
                 reply.delay = 300ms;
                 return reply;
             }(),
                fake::FakeReply::json(200, QJsonObject {}) });
        const auto sent
            = [this] { return f->service.server.requestsTo(QStringLiteral("/api/notifications")).size(); };
        const qsizetype before = sent();
        // Sent straight to dismiss() with the card's own item, as its clear button would ask.
        view->dismiss(view->card("b")->item()); // refused, late
        // The stand-in answers in the order the requests reach it.
        QTRY_COMPARE(sent(), before + 1);
        view->dismiss(view->card("e")->item()); // accepted meanwhile
        QTRY_COMPARE(view->flash(), std::optional<QString>("Couldn't clear that."));
        // Back comes b, between a and c, while e stays away. Restoring a copy of the list taken
        // before the first dismissal would have brought e back too.
        QCOMPARE(ids(view->items()), (QStringList { "a", "b", "c", "d" }));
    }

    void answersWaitForTheService_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << true << "confirm-done"
                              << "Ticked off \u2014 your word is the record.";
        QTest::newRow("not yet") << false << "confirm-not-yet"
                                 << "Left on the list.";
    }
    void answersWaitForTheService()
    {
        QFETCH(bool, done);
        // The question comes with a plain note beside it, so the test can see that only the
        // answered one leaves.
        showWith({ note("q", "unread", "Wexa", { { "confirmTask", "task-7" }, { "fromWexa", true } }),
                     note("r", "read") },
            1);
        f->slow("POST", QStringLiteral("/api/notifications"), fake::FakeReply::json(200, QJsonObject {}));
        // This pointer stays good through the checks below because the card is not removed until
        // the service has answered.
        NotificationCard* card = view->card("q");
        if (done)
            card->doneButton()->click();
        else
            card->notYetButton()->click();
        // Busy names the one notification waiting, by id.
        QCOMPARE(view->busy(), std::optional<QString>("q"));
        QVERIFY(card->doneButton()->isWorking());
        QVERIFY(!card->doneButton()->isEnabled());
        QVERIFY(card->notYetButton()->isEnabled());
        // Nothing leaves the list yet. An answer goes on record with the service, so unlike a
        // dismissal it is not applied ahead of the reply.
        QCOMPARE(ids(view->items()), (QStringList { "q", "r" }));
        QFETCH(QString, message);
        QTRY_COMPARE(view->flash(), std::optional<QString>(message));
        // Either answer removes the question once accepted; the two differ in the action sent and
        // the message shown.
        QCOMPARE(ids(view->items()), QStringList { "r" });
        QVERIFY(!view->busy());
        QFETCH(QString, action);
        // The request names both the notification and the task it asks about.
        QCOMPARE(f->notificationActions().first(),
            (QJsonObject { { "action", action }, { "id", "q" }, { "taskId", "task-7" } }));
    }

    void refusedAnswerLeavesTheNotification()
    {
        showWith({ note("q", "unread", "Wexa", { { "confirmTask", "task-7" } }) }, 1);
        f->refuse("POST", QStringLiteral("/api/notifications"));
        view->answer(view->card("q")->item(), true);
        QTRY_COMPARE(view->flash(), std::optional<QString>("Couldn't save that answer."));
        QVERIFY(!view->busy());
        // With nothing taken away beforehand, a refusal has nothing to put back: it ends the busy
        // state, and the card can be answered again.
        QCOMPARE(ids(view->items()), QStringList { "q" });
        QVERIFY(view->card("q")->doneButton()->isEnabled());
    }

    // What the user asked for is the service's to finish: the section going
    // before the answer drops the answer, never the request.
    void whatTheUserAskedOutlivesTheSection_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("mark all read") << "read";
        QTest::newRow("clear all") << "clear";
        QTest::newRow("dismiss one") << "dismiss";
        QTest::newRow("answer a task") << "answer";
    }
    void whatTheUserAskedOutlivesTheSection()
    {
        QFETCH(QString, action);
        showWith({ note("q", "unread", "Wexa", { { "confirmTask", "task-7" } }), note("b", "unread") }, 2);
        // The 300 ms keep the request under way while the section is destroyed below.
        f->slow(
            "POST", QStringLiteral("/api/notifications"), fake::FakeReply::json(200, QJsonObject {}), 300);
        QObject watching;
        QList<QNetworkReply::NetworkError> ended;
        // Listens on the session's network manager, which outlives the section; anything the
        // section itself reports is gone by then. The context object ends the connection with the
        // test.
        connect(&f->service.session.network(), &QNetworkAccessManager::finished, &watching,
            [&ended](QNetworkReply* reply) {
                // Other requests may finish on the same manager, so only this path counts.
                if (reply->url().path() == QLatin1String("/api/notifications"))
                    ended.append(reply->error());
            });
        if (action == "read")
            view->markRead();
        else if (action == "clear")
            view->clearAll();
        else if (action == "dismiss")
            view->dismiss(view->card("b")->item());
        else
            view->answer(view->card("q")->item(), true);
        // The section may go only once the request has reached the service; before that the test
        // would not be about a request under way.
        QTRY_COMPARE(f->notificationActions().size(), 1);
        view.reset();
        // A reply aborted along with the section would end with OperationCanceledError instead of
        // NoError, and a request sent twice would give two entries.
        QTRY_COMPARE(ended, QList { QNetworkReply::NoError });
    }

    // Dismiss in the reader names the reader's email: the notification's
    // source email, or the notification itself when it has none.
    void dismissInTheReaderNamesItsEmail_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("id");
        QTest::newRow("with its email") << QJsonObject { { "sourceObsId", "em-77" } } << "em-77";
        QTest::newRow("without one: its own id") << QJsonObject {} << "p";
    }
    void dismissInTheReaderNamesItsEmail()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, id);
        showWith({ note("p", "unread", {}, extra) }, 1);
        // The point lies on the card away from its buttons, so the card asks to be opened.
        QTest::mouseClick(view->card("p"), Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(view->reader());
        view->reader()->actions()->dismiss->click();
        // Dismissing also closes the reader, without waiting for a click on its close button.
        QTRY_VERIFY(!view->reader());
        QCOMPARE(f->notificationActions(), (QList { QJsonObject { { "action", "dismiss" }, { "id", id } } }));
    }

    // The stand-in takes the reader's email id: it dismisses the notification
    // about that email, while the list shows it until its next load.
    void dismissInTheReaderReachesTheNotificationAboutItsEmail()
    {
        f->mail.addEmail(QStringLiteral("em-81"), QStringLiteral("Ada <ada@example.com>"),
            QStringLiteral("Lunch"), QStringLiteral("Noon?"));
        f->mail.addNotification(note("p81", "unread", {}, { { "sourceObsId", "em-81" } }));
        view = std::make_unique<NotificationsView>(f->service.session, f->bindings, f->opener, f->clock);
        view->resize(800, 600);
        view->show();
        QTRY_VERIFY(view->card("p81"));
        QTest::mouseClick(view->card("p81"), Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(view->reader());
        QTRY_VERIFY(view->reader()->actions());
        view->reader()->actions()->dismiss->click();
        QTRY_VERIFY(!view->reader());
        const auto status = [this] {
            for (const QJsonValue& notification : f->mail.notifications()) {
                if (notification[QStringLiteral("id")] == QStringLiteral("p81"))
                    return notification[QStringLiteral("status")].toString();
            }
            return QString();
        };
        QTRY_COMPARE(status(), QStringLiteral("dismissed"));
        // The reader sent em-81, while the list knows the note as p81, so nothing in the list has
        // changed yet.
        QVERIFY(view->card("p81"));

        view->load();
        QTRY_VERIFY(!view->card("p81"));
        QCOMPARE(test::failureOf(MailClient(f->service.session).clearAllNotifications()), std::nullopt);
    }

    void whatOpens_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("request"); // empty: nothing opens
        QTest::newRow("with its email")
            << QJsonObject { { "sourceObsId", "em-77" } } << "GET /api/message/em-77";
        QTest::newRow("without one: its own id") << QJsonObject {} << "GET /api/message/p";
        // This row and the next carry an email id on purpose: nothing opens because of the kind of
        // notification, not for want of something to open.
        QTest::newRow("from the assistant")
            << QJsonObject { { "fromWexa", true }, { "sourceObsId", "em-77" } } << "";
        QTest::newRow("asking about a task")
            << QJsonObject { { "confirmTask", "t" }, { "sourceObsId", "em-77" } } << "";
    }
    void whatOpens()
    {
        QFETCH(QString, request);
        QFETCH(QJsonObject, extra);
        showWith({ note("p", "unread", {}, extra) }, 1);
        QTest::mouseClick(view->card("p"), Qt::LeftButton, {}, QPoint(40, 20));
        // The reader is there as soon as the click returns; only its request for the message has
        // to be waited for.
        QCOMPARE(view->reader() != nullptr, !request.isEmpty());
        if (request.isEmpty())
            return;
        QTRY_VERIFY(f->calls().contains(request));
        QCOMPARE(view->reader()->windowModality(), Qt::WindowModal);
        // Opening changes nothing in the list.
        QCOMPARE(view->card("p")->item().status, QStringLiteral("unread"));
        // Opening does not mark a notification read: neither its status nor the badge moves, and
        // no action is sent even after closing.
        QCOMPARE(f->bindings.unread(), 1);
        view->reader()->closeButton()->click();
        QTRY_VERIFY(!view->reader());
        QVERIFY(view->card("p"));
        QVERIFY(f->notificationActions().isEmpty());
    }

    // The reader lies over the section as a sheet: centred on it, as large
    // as it can be up to 720 by 620, over a backdrop that covers the whole
    // section and takes the clicks meant for the list.
    void theReaderIsASheetOverTheSection_data()
    {
        QTest::addColumn<QSize>("section");
        QTest::addColumn<QSize>("reader");
        // The reader keeps 24 free on each side until it reaches its largest size. Here 951 - 48 =
        // 903 and 820 - 48 = 772 both exceed the limit, so 720 by 620 stands. In the smallest
        // window 651 - 48 = 603 and 620 - 48 = 572 are used as they are.
        QTest::newRow("first window") << QSize(951, 820) << QSize(720, 620);
        QTest::newRow("smallest window") << QSize(651, 620) << QSize(603, 572);
    }
    void theReaderIsASheetOverTheSection()
    {
        QFETCH(QSize, section);
        QFETCH(QSize, reader);
        showWith({ note("p", "unread", {}, { { "sourceObsId", "em-77" } }), note("r", "unread") }, 2);
        view->resize(section);
        QTest::mouseClick(view->card("p"), Qt::LeftButton, {}, QPoint(40, 20));
        EmailReader* shown = view->reader();
        QVERIFY(shown);
        // The clicks below go to the native window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The reader is a child widget inside the section's window, not a window of its own, so
        // its position is mapped to the section through its parents.
        QVERIFY(!shown->isWindow());
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->window(), view->window());
        const QRect area(shown->mapTo(view.get(), QPoint(0, 0)), shown->size());
        QCOMPARE(area.size(), reader);
        // Centring halves odd differences, such as (951 - 720) / 2 = 115.5, so a little rounding
        // is allowed.
        QVERIFY((area.center() - view->rect().center()).manhattanLength() <= 2);
        // Behind it, the backdrop over the whole section: the list beneath
        // takes no click.
        QPointer<QWidget> backdrop = shown->parentWidget();
        QCOMPARE(backdrop->geometry(), view->rect());
        // At x = 8 the point is left of the sheet even in the smallest window, where the gap is
        // 24, and it is level with card r.
        const QPoint margin(8, view->card("r")->mapTo(view.get(), QPoint(0, 20)).y());
        QCOMPARE(view->childAt(margin), backdrop.data());
        for (const QPoint at : { margin, view->card("r")->mapTo(view.get(), QPoint(40, 20)) }) {
            // Clicking through the window lets Qt find the widget under the point, as a real click
            // would. Sending the click to card r directly would pass the backdrop by.
            QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, at);
            // The same reader stays: a click beside it neither closes it nor opens r.
            QCOMPARE(view->reader(), shown);
        }
        shown->closeButton()->click();
        QTRY_VERIFY(!view->reader());
        QTRY_VERIFY(!backdrop);
    }

    void aMessageShowsForThreeSeconds()
    {
        showWith({}, 0);
        // Drops the waits asked for earlier, so the list checked below holds just the one that
        // say() starts.
        f->clock.clearRequested();
        view->say(QStringLiteral("One"));
        QCOMPARE(f->clock.requested(), QList<std::chrono::milliseconds> { 3000ms });
        QVERIFY(view->message()->isVisible());
        QCOMPARE(view->message()->text(), QStringLiteral("One"));
        // The clock moves only when told to. "One" is said at 0 and would end at 3000 ms; "Two" is
        // said at 2000 and ends at 5000. The next steps stop at 3500, past the first end, and then
        // at 5000.
        f->clock.advance(2000ms);
        view->say(QStringLiteral("Two")); // replaces at once
        QCOMPARE(view->message()->text(), QStringLiteral("Two"));
        f->clock.advance(1500ms); // the first one's wait ends and leaves the second alone
        QCOMPARE(view->flash(), std::optional<QString>("Two"));
        f->clock.advance(1500ms);
        QVERIFY(!view->flash());
        QVERIFY(!view->message()->isVisible());
    }

    void theSameMessageTwiceEndsWithTheFirst()
    {
        showWith({}, 0);
        view->say(QStringLiteral("Same"));
        f->clock.advance(2000ms);
        view->say(QStringLiteral("Same"));
        // This reaches 3000 ms, the end of the first wait. The second would run to 5000, but the
        // finished wait clears the message whenever the text showing is the one it was started
        // for, and here both are "Same".
        f->clock.advance(1000ms);
        QVERIFY(!view->flash());
    }

    void failedLoadKeepsTheListAndTheBadge()
    {
        showWith(standard(), 2);
        // Set up only after the first load has succeeded, so it is the refresh that fails.
        f->refuse("GET", QStringLiteral("/api/notifications"));
        view->refreshButton()->click();
        QTRY_COMPARE(view->flash(), std::optional<QString>("Couldn't load your notifications."));
        // A failed refresh only adds a message; the list, the badge and the headline stay as last
        // loaded.
        QCOMPARE(ids(view->items()), (QStringList { "a", "b", "c", "d", "e" }));
        QCOMPARE(f->bindings.unread(), 2);
        QCOMPARE(view->headlineLabel()->text(), QStringLiteral("4 here \u00b7 2 new"));
    }

    void failedFirstLoadSaysSoInsteadOfAllCaughtUp()
    {
        f->refuse("GET", QStringLiteral("/api/notifications"), 503);
        f->bindings.setUnread(3);
        view = std::make_unique<NotificationsView>(f->service.session, f->bindings, f->opener, f->clock);
        view->show();
        // Loaded means the first load has ended, even when it failed, so it does not promise that
        // there is a list.
        QTRY_VERIFY(view->isLoaded());
        QCOMPARE(view->headlineLabel()->text(), QStringLiteral("Couldn't load your notifications."));
        QVERIFY(view->failedState()->isVisible());
        QVERIFY(!view->emptyState()->isVisible());
        // The 3 was set from outside before the load, and a failure gives no reason to change it.
        QCOMPARE(f->bindings.unread(), 3);
        // Trying again succeeds once the service answers.
        serve({ note("a", "unread") }, 1);
        view->refreshButton()->click();
        QTRY_VERIFY(view->card("a"));
        // The only note is unread, and the headline then takes this shorter form in place of the
        // "here" and "new" counts.
        QCOMPARE(view->headlineLabel()->text(), QStringLiteral("1 waiting"));
    }

    void unreadableListIsAnEmptyOne()
    {
        showWith(standard(), 2);
        // The id is a number where a string belongs. The request itself succeeds, so this does not
        // count as a failed load: the old list gives way to an empty one, the badge goes to 0 and
        // no message shows.
        f->service.answer("GET", QStringLiteral("/api/notifications"), "{\"notifications\": [{\"id\": 1}]}");
        view->refreshButton()->click();
        QTRY_VERIFY(view->items().isEmpty());
        QCOMPARE(f->bindings.unread(), 0);
        QVERIFY(view->emptyState()->isVisible());
        QVERIFY(!view->flash());
    }
};

// The sections and cards are widgets, so the macro has to provide a QApplication; its event loop
// also carries the replies.
QTEST_MAIN(TestNotificationsView)
#include "test_notifications_view.moc"
