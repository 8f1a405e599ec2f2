// The Outbox section against the outbox stand-in: loading, the tabs and the
// search, and each action with its failure: send, discard, rewrite, attach,
// detach and the field saves, and the 3-second message on a test clock.

#include "core/unfinished_work.h"
#include "fake_outbox_service.h"
#include "outbox/attachment_mark.h"
#include "outbox/draft_card.h"
#include "outbox/field_line.h"
#include "outbox/outbox_view.h"
#include "outbox/segment.h"
#include "platform/url_opener.h"
#include "shell_fixture.h"
#include "signed_in_service.h"
#include "slow_token_exchange.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/lazy_row_list.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/section_message.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// This one path serves three methods here: GET loads the list, PATCH saves a draft and DELETE
// discards one. A count or a script on it therefore has to name the method as well.
const QString kOutbox = QStringLiteral("/api/outbox");
const QString kSend = QStringLiteral("/api/outbox/send");
const QString kRevise = QStringLiteral("/api/outbox/revise");
// POST attaches files and DELETE detaches one, so the same care with the method applies as for
// kOutbox.
const QString kAttachment = QStringLiteral("/api/outbox/attachment");

// The texts follow from the id: "a" gets "Subject of a" and "Body of a", and the expected strings
// further down, such as "xBody of a", are built on that. There is no cc, attachment list or sent
// time; a test that needs one inserts it into the object.
QJsonObject draftJson(const QString& id, const QString& to, const QString& status = QStringLiteral("draft"))
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("to"), to },
        { QStringLiteral("subject"), QStringLiteral("Subject of ") + id },
        { QStringLiteral("body"), QStringLiteral("Body of ") + id }, { QStringLiteral("status"), status } };
}

// Names follow from ids as well: "p" becomes an attachment called "p.pdf".
QJsonArray attachmentsJson(const QStringList& ids)
{
    QJsonArray list;
    for (const QString& id : ids)
        list.append(QJsonObject {
            { QStringLiteral("id"), id }, { QStringLiteral("name"), id + QStringLiteral(".pdf") } });
    return list;
}

// Keeps the list's order, so comparing the result checks where a draft stands as well as whether
// it is there.
QStringList ids(const QList<WexaDraft>& drafts)
{
    QStringList list;
    for (const WexaDraft& draft : drafts)
        list.append(draft.id);
    return list;
}

// The same for the attachments of one draft; the detach tests rely on the order to see that a
// refused file returns to its old place.
QStringList attachmentIds(const WexaDraft& draft)
{
    QStringList list;
    for (const DraftAttachment& attachment : draft.attachments)
        list.append(attachment.id);
    return list;
}

// Holds an answer back long enough for a test to look at the view while the request is still under
// way. The tests wait it out with QTRY macros and do not advance the test clock for it.
fake::FakeReply slow(fake::FakeReply reply)
{
    reply.delay = 300ms;
    return reply;
}

// The body is an empty object, so the service offers no message of its own and the view has to
// fall back on the text it keeps for that action.
fake::FakeReply refused() { return fake::FakeReply::json(500, QJsonObject {}); }

} // namespace

class TestOutboxView : public QObject {
    Q_OBJECT

    test::SignedInService service;
    // Built on the signed-in service's server, so a script set on that server and the drafts held
    // here answer the same client. A script wins over the held drafts until clearScripts() removes
    // it.
    fake::FakeOutboxService outbox { service.server };
    test::ShellFixture shell { service, false };
    MainWindowBindings bindings;
    QTemporaryDir files;
    std::unique_ptr<OutboxView> view;
    // Holds back a token exchange once slowNext() is called, which keeps a save on its way without
    // its PATCH reaching the service. It stays held until release(), which cleanup() calls in case
    // a test stopped early.
    test::SlowTokenExchange slowTokens { service.server };

    // A view shown over the stand-in holding these drafts, loaded.
    void open(const QList<QJsonObject>& drafts)
    {
        view.reset();
        service.server.clearScripts();
        outbox.clear();
        for (const QJsonObject& draft : drafts)
            outbox.addDraft(draft);
        view = std::make_unique<OutboxView>(SectionContext {
            service.session, *shell.machine, bindings, UrlOpener::instance(), shell.chooser, shell.clock });
        // A fixed size keeps the number of cards near the view predictable; the test with 60
        // drafts needs the last one to lie far outside it.
        view->resize(900, 700);
        view->show();
        QTRY_VERIFY(view->isLoaded());
        // Forgets the GET of the first load, so the counts in a test cover what the test itself
        // caused.
        service.server.clearRequests();
    }

    // The server's list for a path mixes methods, so this narrows it to one. The order is kept,
    // which lets a test read the first and second save by position.
    QList<fake::FakeRequest> requests(const QByteArray& method, const QString& path)
    {
        QList<fake::FakeRequest> list;
        for (const fake::FakeRequest& request : service.server.requestsTo(path)) {
            if (request.method == method)
                list.append(request);
        }
        return list;
    }

    const WexaDraft* find(const QString& id) { return view->draft(id); }

    // Writes a real file into the temporary directory, since attaching has to read one. The
    // content names the file, and the QFile closes as it leaves scope, before the caller uses the
    // URL.
    QUrl file(const QString& name)
    {
        QFile out(files.filePath(name));
        // The QVERIFY macros return without a value, which a function returning a QUrl cannot do,
        // so a failure here ends the run instead.
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write a test file");
        out.write("contents of " + name.toUtf8());
        return QUrl::fromLocalFile(out.fileName());
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, including one that failed
    // halfway.
    void cleanup()
    {
        // Released first: a request still waiting for its token could not finish, and the wait
        // below would run out.
        slowTokens.release();
        // Dropping the view saves a body edit that is still waiting, so this can start a request
        // of its own. It therefore comes before the wait for the network to fall quiet.
        view.reset();
        // What the view was asked for finishes after it: its answers are in
        // before the next test fills the stand-in.
        QTRY_VERIFY(service.session.network().findChildren<QNetworkReply*>().isEmpty());
    }

    // Builds the view by hand because open() returns only after loading, while this test has to
    // see the spinner before the answer comes.
    void loadsIntoTabs()
    {
        outbox.clear();
        outbox.addDraft(draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")));
        outbox.addDraft(draftJson(QStringLiteral("s"), QStringLiteral("s@x.test"), QStringLiteral("sent")));
        outbox.addDraft(draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")));
        service.server.script("GET", kOutbox,
            slow(fake::FakeReply::json(200, QJsonObject { { QStringLiteral("drafts"), outbox.drafts() } })));
        view = std::make_unique<OutboxView>(SectionContext {
            service.session, *shell.machine, bindings, UrlOpener::instance(), shell.chooser, shell.clock });
        view->show();
        // Showing the view is enough to report what the user is looking at; the load is not in
        // yet. No draft is open, so the two optional parts are empty.
        QCOMPARE(bindings.viewing(),
            std::optional<Viewing>(Viewing { QStringLiteral("Outbox"), std::nullopt, std::nullopt }));
        QVERIFY(view->spinner()->isVisible());
        QTRY_VERIFY(view->isLoaded());
        QVERIFY(!view->spinner()->isVisible());
        QCOMPARE(view->draftsSegment()->count(), 2);
        QCOMPARE(view->sentSegment()->count(), 1);
        QVERIFY(view->draftsSegment()->isOn());
        // The search belongs to the Sent tab, so its box stays hidden while Drafts is on.
        QVERIFY(!view->searchBox()->isVisible());
        QVERIFY(view->card(QStringLiteral("a")) && view->card(QStringLiteral("b")));
        // card() gives null for a draft of the other tab, even though the Sent count above already
        // includes it.
        QCOMPARE(view->card(QStringLiteral("s")), nullptr);

        // Switching tabs uses the list already loaded, so the checks that follow need no waiting.
        view->sentSegment()->click();
        QVERIFY(view->sentSegment()->isOn());
        QVERIFY(view->searchBox()->isVisible());
        QVERIFY(view->card(QStringLiteral("s")));
        QCOMPARE(view->card(QStringLiteral("a")), nullptr);
    }

    // A failed first load says so, with "Try again", rather than showing an
    // empty Outbox; a failed refresh keeps what is listed.
    void aFailedLoadSaysSo()
    {
        // This test does not go through open() either, so it clears what an earlier test left.
        service.server.clearScripts();
        outbox.clear();
        service.server.script("GET", kOutbox, refused());
        view = std::make_unique<OutboxView>(SectionContext {
            service.session, *shell.machine, bindings, UrlOpener::instance(), shell.chooser, shell.clock });
        view->show();
        // isLoaded() turns true when the first load has ended, whether it succeeded or not; the
        // message and the failure label tell the two apart.
        QTRY_VERIFY(view->isLoaded());
        QCOMPARE(view->message(), QStringLiteral("Couldn't load your Outbox."));
        QVERIFY(!view->emptyState()->isVisible());
        QVERIFY(view->loadState()->failureLabel()->isVisible());
        QCOMPARE(view->loadState()->failureLabel()->text(), QStringLiteral("Couldn't load your Outbox."));

        outbox.addDraft(draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")));
        service.server.clearScripts();
        view->loadState()->retryButton()->click();
        QTRY_VERIFY(view->card(QStringLiteral("a")));
        QVERIFY(!view->loadState()->failureLabel()->isVisible());

        // Cleared so that the single GET counted below is the reload's, not one of the two earlier
        // loads.
        service.server.clearRequests();
        service.server.script("GET", kOutbox, refused());
        view->reload();
        // The count reaches 1 when the request arrives, which is before the view has dealt with
        // the refusal. The short wait further down gives it time to, or the card check could pass
        // merely because nothing had happened yet.
        QTRY_COMPARE(requests("GET", kOutbox).size(), 1);
        QTRY_COMPARE(view->loadState()->shown(), view->loadState()->content());
        QTest::qWait(50);
        QVERIFY(view->card(QStringLiteral("a")));
        QCOMPARE(view->message(), QStringLiteral("Couldn't load your Outbox."));
    }

    // Cards are made near the view only; one that goes far out of view with
    // a body edit still to save saves it then.
    void cardsAreMadeNearTheView()
    {
        // Sixty rows are far more than a view 700 pixels high can show, so the first and the last
        // draft are never near it together.
        QList<QJsonObject> drafts;
        for (int i = 0; i < 60; ++i)
            drafts.append(draftJson(QStringLiteral("d%1").arg(i), QStringLiteral("x@x.test")));
        open(drafts);
        QVERIFY(view->card(QStringLiteral("d0")));
        QCOMPARE(view->card(QStringLiteral("d59")), nullptr);
        DraftCard* first = view->card(QStringLiteral("d0"));
        // Opens the card, so that its body editor can take the key. The cursor starts at the
        // beginning, which is why the x lands before the text: "xBody of d0".
        Q_EMIT first->toggleRequested();
        QTest::keyClick(first->bodyEditor(), Qt::Key_X);
        QVERIFY(first->hasPendingSave());
        QScrollBar* bar = view->list()->verticalScrollBar();
        // From here on the first card may be deleted, so its pointer is not used again; the test
        // asks the view by id instead.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(view->card(QStringLiteral("d59")));
        QTRY_COMPARE(view->card(QStringLiteral("d0")), nullptr);
        // The test clock has not moved, so this save cannot come from the delay running out. It
        // comes from the card going.
        QTRY_COMPARE(requests("PATCH", kOutbox).size(), 1);
        QCOMPARE(requests("PATCH", kOutbox).first().json().value(QStringLiteral("body")).toString(),
            QStringLiteral("xBody of d0"));
        // The view's draft has the edit too, so a card made for it later would start from the new
        // text.
        QCOMPARE(find(QStringLiteral("d0"))->body, QStringLiteral("xBody of d0"));
    }

    // Each row gives the typed text and the ids that should remain. Spaces and tabs around the
    // query are dropped and case is ignored: "  ADA@" becomes "ada@", which matches s1's
    // recipient. A line break stays in the query, so "s2\n" finds nothing although "s2" alone
    // would.
    void searchesSent_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << QString() << QStringList { QStringLiteral("s1"), QStringLiteral("s2") };
        QTest::newRow("spaces and tabs")
            << QStringLiteral(" \t ") << QStringList { QStringLiteral("s1"), QStringLiteral("s2") };
        QTest::newRow("capitals find lower case")
            << QStringLiteral("  ADA@") << QStringList { QStringLiteral("s1") };
        QTest::newRow("the body") << QStringLiteral("body of s2") << QStringList { QStringLiteral("s2") };
        QTest::newRow("cc is not searched") << QStringLiteral("carbon@") << QStringList {};
        QTest::newRow("a line break is not trimmed") << QStringLiteral("s2\n") << QStringList {};
    }
    void searchesSent()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QJsonObject first
            = draftJson(QStringLiteral("s1"), QStringLiteral("ada@x.test"), QStringLiteral("sent"));
        // Puts the cc text into the data, so the row that searches for it fails to match because
        // cc is left out and not because the text is nowhere.
        first.insert(QStringLiteral("cc"), QJsonArray { QStringLiteral("carbon@x.test") });
        // The unsent draft has the same recipient as s1; it must not turn up when that address is
        // searched for.
        open({ first, draftJson(QStringLiteral("s2"), QStringLiteral("bo@x.test"), QStringLiteral("sent")),
            draftJson(QStringLiteral("d"), QStringLiteral("ada@x.test")) });
        view->setTab(OutboxView::Tab::Sent);
        view->searchField()->setText(query);
        QCOMPARE(ids(view->sentMatching()), shown);
        // The tab counts the sent drafts, not the matches, so it stays at 2 whatever is typed.
        QCOMPARE(view->sentSegment()->count(), 2);
        // A search without a match shows the same title as a Sent tab with nothing in it, with the
        // line below the title hidden.
        if (shown.isEmpty()) {
            QVERIFY(view->emptyState()->isVisible());
            QCOMPARE(view->emptyTitle()->text(), QStringLiteral("No sent replies yet"));
            QVERIFY(!view->emptyLine()->isVisible());
        }
        for (const QString& id : shown)
            QVERIFY(view->card(id));
    }

    void sends()
    {
        // The spaces around the recipient are deliberate: the message repeats the address as it
        // stands, which gives the double space and the trailing one in the expected text.
        QJsonObject draft = draftJson(QStringLiteral("a"), QStringLiteral(" a@x.test "));
        // The draft holds cc as a list, but the send request carries it as one text joined with ",
        // ". The PATCH that saves a draft keeps it as a list, as savesFields() checks.
        draft.insert(
            QStringLiteral("cc"), QJsonArray { QStringLiteral("c@x.test"), QStringLiteral("d@x.test") });
        open({ draft, draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")) });
        DraftCard* card = view->card(QStringLiteral("a"));
        card->sendButton()->click();
        QTRY_COMPARE(view->message(), QStringLiteral("Sent to  a@x.test "));
        const auto sent = requests("POST", kSend);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(
            sent.first().json().value(QStringLiteral("cc")).toString(), QStringLiteral("c@x.test, d@x.test"));
        QCOMPARE(sent.first().json().value(QStringLiteral("draftId")).toString(), QStringLiteral("a"));
        // No reload has taken place, so the status and the time read here were set by the view
        // itself once the send succeeded.
        const WexaDraft* after = find(QStringLiteral("a"));
        QCOMPARE(after->status, QStringLiteral("sent"));
        // The anchored pattern has to match the whole text, so a time with milliseconds or with an
        // offset in place of the Z fails.
        QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral(
                                       "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z")))
                    .match(*after->sentAt)
                    .hasMatch());
        // Two drafts become one draft and one sent, and the card leaves because the Drafts tab is
        // still the one showing.
        QCOMPARE(view->draftsSegment()->count(), 1);
        QCOMPARE(view->sentSegment()->count(), 1);
        QCOMPARE(view->card(QStringLiteral("a")), nullptr);
    }

    void sendsNothingWithoutARecipient()
    {
        // Spaces and a tab count as no recipient, just as an empty text does.
        open({ draftJson(QStringLiteral("a"), QStringLiteral(" \t ")) });
        view->card(QStringLiteral("a"))->sendButton()->click();
        // Compared without waiting: the refusal is the view's own and needs no answer from the
        // service.
        QCOMPARE(view->message(), QStringLiteral("Add a recipient first."));
        // Gives a request sent by mistake time to arrive; without it the empty list would prove
        // little.
        QTest::qWait(50);
        QVERIFY(requests("POST", kSend).isEmpty());
    }

    // A refused send leaves the draft as it was; the body edit that a
    // pending save held back is saved after all: by its card, or at once
    // when the card went meanwhile (its tab left), since the view holds it.
    void aRefusedSend_data()
    {
        QTest::addColumn<bool>("leaveTab");
        QTest::newRow("card stays") << false;
        QTest::newRow("card gone with its tab") << true;
    }
    void aRefusedSend()
    {
        QFETCH(bool, leaveTab);
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        // A QPointer because one of the rows deletes the card; it turns null then, and the test
        // waits for exactly that.
        QPointer<DraftCard> card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        QTest::keyClick(card->bodyEditor(), Qt::Key_X);
        service.server.script("POST", kSend, slow(refused()));
        card->sendButton()->click();
        // From the click until the answer the body is locked, and the save that was pending is
        // taken off the card, so it cannot go out while the send is under way.
        QVERIFY(card->bodyEditor()->isReadOnly());
        QVERIFY(!card->hasPendingSave());
        if (leaveTab) {
            view->setTab(OutboxView::Tab::Sent);
            // Waited for, since the card may be deleted only when the event loop runs again.
            QTRY_VERIFY(!card);
        }
        QTRY_COMPARE(view->message(), QStringLiteral("That didn't send. Try again."));
        QCOMPARE(find(QStringLiteral("a"))->status, QStringLiteral("draft"));
        // The two rows reach the save by different ways. A card that stayed is unlocked and starts
        // its delay anew, so the clock has to move before the PATCH comes. With the card gone
        // there is no delay to wait for, and the clock is left alone.
        if (!leaveTab) {
            QVERIFY(!card->bodyEditor()->isReadOnly());
            QVERIFY(card->sendButton()->isEnabled());
            shell.clock.advance(900ms);
        }
        QTRY_COMPARE(requests("PATCH", kOutbox).size(), 1);
        QCOMPARE(requests("PATCH", kOutbox).first().json().value(QStringLiteral("body")).toString(),
            QStringLiteral("xBody of a"));
        // What the next showing loads holds the edit.
        QTRY_COMPARE(outbox.drafts().first().toObject().value(QStringLiteral("body")).toString(),
            QStringLiteral("xBody of a"));
    }

    // Its own send in flight keeps a draft's Send disabled, even when another
    // draft's send ends first; nothing is saved onto a draft being sent.
    void aDraftIsSentOnce()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")),
            draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")) });
        DraftCard* a = view->card(QStringLiteral("a"));
        DraftCard* b = view->card(QStringLiteral("b"));
        // The edit leaves a save pending on a, which the send must hold back; the last check of
        // this test looks for it.
        Q_EMIT a->toggleRequested();
        QTest::keyClick(a->bodyEditor(), Qt::Key_X);
        // The answers are handed out in the order the requests arrive: the first waits 600 ms, the
        // second comes at once. That lets b finish while a is still being sent.
        service.server.scriptSequence("POST", kSend,
            { [] {
                 auto r = fake::FakeReply::json(200, QJsonObject {});
                 r.delay = 600ms;
                 return r;
             }(),
                fake::FakeReply::json(200, QJsonObject {}) });
        a->sendButton()->click();
        // a's request is the one answered late.
        QTRY_COMPARE(requests("POST", kSend).size(), 1);
        // A second click while a's own send is under way must do nothing; the total of two POSTs
        // below, one for each draft, shows that it did.
        a->sendButton()->click();
        b->sendButton()->click();
        QTRY_COMPARE(view->message(), QStringLiteral("Sent to b@x.test"));
        // The end of b's send must not enable the buttons of another draft, so a is still locked
        // here.
        QVERIFY(!a->sendButton()->isEnabled());
        QVERIFY(a->bodyEditor()->isReadOnly());
        QTRY_COMPARE(find(QStringLiteral("a"))->status, QStringLiteral("sent"));
        QCOMPARE(requests("POST", kSend).size(), 2);
        // Moves the clock well past the save delay and waits a moment. The x typed into a must not
        // follow as a PATCH once a has been sent.
        shell.clock.advance(2s);
        QTest::qWait(50);
        QVERIFY(requests("PATCH", kOutbox).isEmpty());
    }

    // What the user asked for is the service's to finish: the view going
    // before the answer drops the answer, never the request.
    void whatTheUserAskedOutlivesTheView_data()
    {
        // Each row names an action and the path its request goes to; the method is worked out from
        // the action in the test itself.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::newRow("send") << "send" << kSend;
        QTest::newRow("discard") << "discard" << kOutbox;
        QTest::newRow("rewrite") << "rewrite" << kRevise;
        QTest::newRow("save a line") << "save" << kOutbox;
        QTest::newRow("attach") << "attach" << kAttachment;
        QTest::newRow("detach") << "detach" << kAttachment;
    }
    void whatTheUserAskedOutlivesTheView()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QJsonObject draft = draftJson(QStringLiteral("a"), QStringLiteral("a@x.test"));
        // The detach row needs a file to remove, so the draft starts with one in all the rows.
        draft.insert(QStringLiteral("attachments"), attachmentsJson({ QStringLiteral("p") }));
        open({ draft });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        // Discard and detach are DELETE, saving a line is PATCH, and send, rewrite and attach are
        // POST. Script and count both need it, since paths are shared between actions.
        const QByteArray method = action == "discard" || action == "detach" ? "DELETE"
            : action == "save"                                              ? "PATCH"
                                                                            : "POST";
        // Answers slowly, so the view can be dropped between the request's arrival and its answer.
        service.server.script(method, path, slow(fake::FakeReply::json(200, QJsonObject {})));
        // The connection's context: it ends when this object is destroyed at the end of the test.
        // The lambda writes to a local list and must not outlive it.
        QObject watching;
        QList<QNetworkReply::NetworkError> ended;
        connect(&service.session.network(), &QNetworkAccessManager::finished, &watching,
            [&ended, path](QNetworkReply* reply) {
                // The network object is shared with the session, so replies to other paths are
                // left out of the list.
                if (reply->url().path() == path)
                    ended.append(reply->error());
            });
        if (action == "send") {
            card->sendButton()->click();
        } else if (action == "discard") {
            card->discardButton()->click();
        } else if (action == "rewrite") {
            card->reviseButton()->click();
            QTest::keyClicks(card->instructionField(), QStringLiteral("warmer"));
            card->rewriteButton()->click();
        } else if (action == "save") {
            QTest::keyClicks(card->subjectLine()->field(), QStringLiteral(" again"));
            QTest::keyClick(card->subjectLine()->field(), Qt::Key_Return);
        } else if (action == "attach") {
            // The chooser's answer has to be ready before the click that asks for files.
            shell.chooser.answerFiles({ file(QStringLiteral("lease.pdf")) });
            card->attachButton()->click();
        } else {
            card->marks().first()->removeButton()->click();
        }
        // The view goes only once the request has reached the server, so what follows is about the
        // answer and not about a request that was never made.
        QTRY_COMPARE(requests(method, path).size(), 1);
        view.reset();
        // An aborted request would end with an error in this list. One entry without an error
        // means that it ran to its end.
        QTRY_COMPARE(ended, QList { QNetworkReply::NoError });
    }

    // The saves of one draft land in the order they were made, whatever the
    // identity service's speed: the first save's token comes slowly, two more
    // edits follow, and the service ends with the last text (the middle save,
    // overtaken while it waited, is not sent).
    void theSavesOfADraftLandInOrder()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->bodyEditor()->moveCursor(QTextCursor::End);
        // Set before the clock moves, so that the exchange held is the one for the first save.
        slowTokens.slowNext();
        QTest::keyClicks(card->bodyEditor(), QStringLiteral(" RACEF"));
        shell.clock.advance(DraftCard::kSaveDelay);
        // The later edits come while the first save's exchange is held: the
        // first exchange of all, so the first save's.
        QTRY_COMPARE(slowTokens.held(), 1);
        QCOMPARE(slowTokens.seen(), 1);
        // Each letter gets a full delay of its own, so these are two more saves and not one: first
        // the text ending in "RACEFG", then the one ending in "RACEFGH".
        for (const QString& typed : { QStringLiteral("G"), QStringLiteral("H") }) {
            QTest::keyClicks(card->bodyEditor(), typed);
            shell.clock.advance(DraftCard::kSaveDelay);
        }
        // Time enough for a save that does not wait for the first to land.
        QVERIFY(!QTest::qWaitFor([&] { return !requests("PATCH", kOutbox).isEmpty(); }, 1000));
        slowTokens.release();
        // Until every save has been answered, the slow one too.
        QTRY_VERIFY_WITH_TIMEOUT(UnfinishedWork::instance().count() == 0, 10000);
        const QList<fake::FakeRequest> saves = requests("PATCH", kOutbox);
        // Three saves were due and two arrive: "RACEF", which was already on its way, and
        // "RACEFGH". The text ending in G was replaced while it waited.
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves[0].json()[QStringLiteral("body")].toString(), QStringLiteral("Body of a RACEF"));
        QCOMPARE(saves[1].json()[QStringLiteral("body")].toString(), QStringLiteral("Body of a RACEFGH"));
        QCOMPARE(
            outbox.drafts().first()[QStringLiteral("body")].toString(), QStringLiteral("Body of a RACEFGH"));
    }

    // Coming back to the Outbox loads it again. A draft whose edit waits for
    // its delayed save, is on its way or was refused keeps the edit over the
    // service's older copy, and does not take that copy for a change to
    // save: the service ends with the edit once a save of it succeeds.
    void aRevisitDuringASaveKeepsTheEdit_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("waiting for its delay") << "waiting";
        QTest::newRow("on its way") << "on its way";
        QTest::newRow("refused") << "refused";
    }
    void aRevisitDuringASaveKeepsTheEdit()
    {
        QFETCH(QString, save);
        const QString edited = QStringLiteral("Body of a, edited");
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        if (save == QLatin1String("refused"))
            service.server.script("PATCH", kOutbox, refused());
        // Shows whether the reload kept the widget: it would turn null if the card had been
        // replaced, and the user's cursor would be lost with it.
        const QPointer<DraftCard> card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->bodyEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(card->bodyEditor(), QStringLiteral(", edited"));
        // Each row stops at a different point. "Waiting" leaves the clock alone, so the save is
        // not due yet. "On its way" lets the delay run out but holds the token. "Refused" lets the
        // save go through to its refusal.
        if (save == QLatin1String("on its way")) {
            slowTokens.slowNext();
            shell.clock.advance(DraftCard::kSaveDelay);
            QTRY_COMPARE(slowTokens.held(), 1);
            QCOMPARE(slowTokens.seen(), 1);
        } else if (save == QLatin1String("refused")) {
            shell.clock.advance(DraftCard::kSaveDelay);
            QTRY_COMPARE(requests("PATCH", kOutbox).size(), 1);
            // The PATCH is counted when it arrives; waiting for no unfinished work makes sure the
            // refusal has been dealt with before the reload begins.
            QTRY_VERIFY(UnfinishedWork::instance().count() == 0);
        }

        // The reload is in once the draft the service has since shows.
        outbox.addDraft(draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")));
        // Hiding and showing stands for leaving the section and coming back, which starts a load.
        view->hide();
        view->show();
        QTRY_VERIFY(find(QStringLiteral("b")));
        QCOMPARE(find(QStringLiteral("a"))->body, edited);
        QVERIFY(card);
        QCOMPARE(card->bodyEditor()->toPlainText(), edited);
        // Only the row whose delay has not run out still has a save to come. Were the older copy
        // taken for a change, the other two would have one as well.
        QCOMPARE(card->hasPendingSave(), save == QLatin1String("waiting"));

        slowTokens.release();
        // For the waiting row this makes the save due. For the other two it checks that the reload
        // did not start a new one, hence one PATCH in each row.
        shell.clock.advance(DraftCard::kSaveDelay);
        QTRY_VERIFY_WITH_TIMEOUT(UnfinishedWork::instance().count() == 0, 10000);
        QCOMPARE(requests("PATCH", kOutbox).size(), 1);
        // In the refused row nothing has saved the edit since, so the service still has "Body of
        // a" while the card goes on showing the edited text.
        QCOMPARE(outbox.drafts().first()[QStringLiteral("body")].toString(),
            save == QLatin1String("refused") ? QStringLiteral("Body of a") : edited);
        QCOMPARE(card->bodyEditor()->toPlainText(), edited);
    }

    // A body edit still waiting for its delayed save is saved at once when
    // the client quits or the section goes, not dropped.
    void aBodyEditWaitingForItsSaveIsNotLost_data()
    {
        QTest::addColumn<bool>("viewGoes");
        QTest::newRow("quitting") << false;
        QTest::newRow("the view goes") << true;
    }
    void aBodyEditWaitingForItsSaveIsNotLost()
    {
        QFETCH(bool, viewGoes);
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->bodyEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(card->bodyEditor(), QStringLiteral(" more"));
        QVERIFY(card->hasPendingSave());
        // Two ways to the same save: destroying the view, or the call the client makes for pending
        // work when it quits. The clock stays still in both, so the delay cannot be what saves it.
        // The card pointer is not used after this.
        if (viewGoes)
            view.reset();
        else
            UnfinishedWork::instance().commitPending();
        QTRY_COMPARE(
            outbox.drafts().first()[QStringLiteral("body")].toString(), QStringLiteral("Body of a more"));
        // One save, not one from the card and another from the view.
        QCOMPARE(requests("PATCH", kOutbox).size(), 1);
        if (!viewGoes) {
            // Nothing is left to save when the delay would have ended.
            shell.clock.advance(10s);
            QTest::qWait(100);
            QCOMPARE(requests("PATCH", kOutbox).size(), 1);
        }
    }

    void discards()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        view->card(QStringLiteral("a"))->discardButton()->click();
        // The draft leaves at once, before the DELETE is answered, so these two checks do not
        // wait.
        QVERIFY(view->drafts().isEmpty());
        QVERIFY(view->emptyState()->isVisible());
        QTRY_COMPARE(requests("DELETE", kOutbox).size(), 1);
        // Time for the answer to come back, so that the missing message below is the outcome of a
        // success and not of looking too early.
        QTest::qWait(50);
        QVERIFY(outbox.drafts().isEmpty());
        QCOMPARE(view->message(), QString());
    }

    // A refused discard puts back that draft alone, before the draft that
    // followed it, keeping what changed meanwhile; the body edit whose save
    // the discard held back is saved then, and nothing else.
    void aRefusedDiscard()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")),
            draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")),
            draftJson(QStringLiteral("c"), QStringLiteral("c@x.test")) });
        DraftCard* b = view->card(QStringLiteral("b"));
        Q_EMIT b->toggleRequested();
        // Leaves a save pending on b, which the discard has to hold back and the refusal has to
        // bring to life again.
        QTest::keyClick(b->bodyEditor(), Qt::Key_X);
        // This one script refuses both discards below. The delay keeps both drafts out of the list
        // long enough to change the third.
        service.server.script("DELETE", kOutbox, slow(refused()));
        b->discardButton()->click();
        // By now b is already out of the list, so a goes from directly before c. Both must still
        // return in the order a, b, c.
        view->card(QStringLiteral("a"))->discardButton()->click();
        QCOMPARE(ids(view->drafts()), QStringList { QStringLiteral("c") });
        // Changes c while both answers are outstanding. Restoring a copy of the whole list taken
        // at the discard would bring back the old subject; this is what the test guards against.
        WexaDraft edited = view->card(QStringLiteral("c"))->draft();
        edited.subject = QStringLiteral("Changed meanwhile");
        Q_EMIT view->card(QStringLiteral("c"))->draftEdited(edited);
        QTRY_COMPARE(ids(view->drafts()),
            (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
        QCOMPARE(find(QStringLiteral("c"))->subject, QStringLiteral("Changed meanwhile"));
        QCOMPARE(view->message(), QStringLiteral("Couldn't discard that."));
        QCOMPARE(find(QStringLiteral("b"))->body, QStringLiteral("xBody of b"));
        // The clock has not moved, so b's edit is saved by the refusal itself and not by a delay.
        QTRY_COMPARE(requests("PATCH", kOutbox).size(), 1);
        const QJsonObject saved = requests("PATCH", kOutbox).first().json();
        QCOMPARE(saved.value(QStringLiteral("id")).toString(), QStringLiteral("b"));
        QCOMPARE(saved.value(QStringLiteral("body")).toString(), QStringLiteral("xBody of b"));
        // Nothing more may follow: no second save of b, none of a, and none of c, whose edit was
        // reported but not committed.
        shell.clock.advance(2s);
        QTest::qWait(50);
        QCOMPARE(requests("PATCH", kOutbox).size(), 1);
        // b is still second at the service, as the refused requests removed nothing there.
        QTRY_COMPARE(outbox.drafts().at(1).toObject().value(QStringLiteral("body")).toString(),
            QStringLiteral("xBody of b"));
    }

    void rewrites()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->reviseButton()->click();
        QVERIFY(card->reviseRow()->isVisible());
        card->rewriteButton()->click(); // nothing typed: nothing asked
        // The spaces around the instruction are dropped before it is sent. Return in the field
        // does the same as the rewrite button.
        QTest::keyClicks(card->instructionField(), QStringLiteral("  warmer  "));
        QTest::keyClick(card->instructionField(), Qt::Key_Return);
        // isSending() covers a rewrite as well as a send, and its end is how the test knows the
        // answer has been handled.
        QVERIFY(card->isSending());
        QTRY_VERIFY(!card->isSending());
        const auto asked = requests("POST", kRevise);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(
            asked.first().json().value(QStringLiteral("instruction")).toString(), QStringLiteral("warmer"));
        QCOMPARE(find(QStringLiteral("a"))->body, QStringLiteral("Body of a\n\n(warmer)"));
        QCOMPARE(card->bodyEditor()->toPlainText(), QStringLiteral("Body of a\n\n(warmer)"));
        // A rewrite that worked closes the box and empties it, so the next one starts fresh.
        QVERIFY(!card->reviseRow()->isVisible());
        QCOMPARE(card->instructionField()->text(), QString());
        // The new body counts as an edit on the card and is saved after the usual delay, like
        // typed text.
        shell.clock.advance(900ms);
        QTRY_COMPARE(requests("PATCH", kOutbox).size(), 1);
    }

    // The service rewrites the body it holds: an edit still waiting for its
    // delayed save, or on its way, is saved before the rewrite is asked for,
    // so the rewrite keeps it. When that save is refused, nothing is
    // rewritten and the edit stays.
    void aRewriteKeepsTheEditBeforeIt_data()
    {
        QTest::addColumn<QString>("save");
        QTest::newRow("waiting for its delay") << "waiting";
        QTest::newRow("on its way") << "on its way";
        QTest::newRow("refused") << "refused";
    }
    void aRewriteKeepsTheEditBeforeIt()
    {
        QFETCH(QString, save);
        const QString edited = QStringLiteral("Body of a, edited");
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        // With the save refused, the service's copy lacks the edit, and a rewrite of that copy
        // would lose it.
        if (save == QLatin1String("refused"))
            service.server.script("PATCH", kOutbox, refused());
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->bodyEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(card->bodyEditor(), QStringLiteral(", edited"));
        // The delay has run out and the save waits for its token, so the rewrite asked for below
        // has to queue behind it. In the other rows the save is still pending when the rewrite is
        // asked for.
        if (save == QLatin1String("on its way")) {
            slowTokens.slowNext();
            shell.clock.advance(DraftCard::kSaveDelay);
            QTRY_COMPARE(slowTokens.held(), 1);
            QCOMPARE(slowTokens.seen(), 1);
        }
        card->reviseButton()->click();
        QTest::keyClicks(card->instructionField(), QStringLiteral("warmer"));
        QTest::keyClick(card->instructionField(), Qt::Key_Return);
        QVERIFY(card->isSending());
        if (save == QLatin1String("on its way")) {
            // Time enough for a rewrite that does not wait to reach the service.
            QVERIFY(!QTest::qWaitFor([&] { return !requests("POST", kRevise).isEmpty(); }, 1000));
            slowTokens.release();
        }
        QTRY_VERIFY(!card->isSending());

        // The message is the rewrite's, although it was the save that failed. The box stays open
        // with the edit untouched, so the user can ask again.
        if (save == QLatin1String("refused")) {
            QCOMPARE(view->message(), QStringLiteral("Wexa couldn't revise that."));
            QVERIFY(requests("POST", kRevise).isEmpty());
            QCOMPARE(card->bodyEditor()->toPlainText(), edited);
            QVERIFY(card->reviseRow()->isVisible());
            return;
        }
        const QString rewritten = edited + QStringLiteral("\n\n(warmer)");
        QCOMPARE(card->bodyEditor()->toPlainText(), rewritten);
        // Looks at both paths in one list, since requests() would show each alone and not which
        // came first. Other requests, such as token exchanges, are skipped.
        QStringList order;
        for (const fake::FakeRequest& request : service.server.requests()) {
            if (request.path == kOutbox || request.path == kRevise)
                order.append(QString::fromLatin1(request.method));
        }
        QCOMPARE(order, (QStringList { "PATCH", "POST" }));
        // The save carried the whole edited text, so the body the service then rewrote included
        // it.
        QCOMPARE(requests("PATCH", kOutbox).first().json()[QStringLiteral("body")].toString(), edited);
        // The rewrite is a change of the body, saved after its delay.
        shell.clock.advance(DraftCard::kSaveDelay);
        QTRY_VERIFY_WITH_TIMEOUT(UnfinishedWork::instance().count() == 0, 10000);
        QCOMPARE(outbox.drafts().first()[QStringLiteral("body")].toString(), rewritten);
    }

    void rewriteReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("boxOpen");
        QTest::addColumn<QString>("message");
        // A success that brings no body changes nothing: the box closes, the text stays as it was
        // and no message appears. A refusal keeps the box and what was typed in it.
        QTest::newRow("no body: closes silently") << 200 << QByteArray("{}") << false << QString();
        QTest::newRow("refused: box and instruction stay")
            << 500 << QByteArray("{}") << true << QStringLiteral("Wexa couldn't revise that.");
    }
    void rewriteReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, boxOpen);
        QFETCH(QString, message);
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->reviseButton()->click();
        service.answer("POST", kRevise, body, status);
        QTest::keyClicks(card->instructionField(), QStringLiteral("shorter"));
        card->rewriteButton()->click();
        QTRY_VERIFY(!card->isSending());
        QCOMPARE(find(QStringLiteral("a"))->body, QStringLiteral("Body of a"));
        QCOMPARE(card->reviseRow()->isVisible(), boxOpen);
        QCOMPARE(card->instructionField()->text(), boxOpen ? QStringLiteral("shorter") : QString());
        QCOMPARE(view->message(), message);
    }

    void attaches_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        // One file is named in the message. For more, the message gives the draft's total once
        // they are in: one it had and two new make "Attached 3 files".
        QTest::newRow("one file") << QStringList { QStringLiteral("lease.pdf") }
                                  << QStringLiteral("Attached lease.pdf");
        QTest::newRow("two files: the draft's count after the upload")
            << QStringList { QStringLiteral("a.pdf"), QStringLiteral("b.png") }
            << QStringLiteral("Attached 3 files");
    }
    void attaches()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        QJsonObject draft = draftJson(QStringLiteral("a"), QStringLiteral("a@x.test"));
        // The file already there is what tells the draft's total from the number just uploaded.
        draft.insert(QStringLiteral("attachments"), attachmentsJson({ QStringLiteral("old") }));
        open({ draft });
        QList<QUrl> chosen;
        for (const QString& name : names)
            chosen.append(file(name));
        shell.chooser.answerFiles(chosen);
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->attachButton()->click();
        QTRY_COMPARE(view->message(), message);
        QVERIFY(!card->attachingNote()->isVisible());
        // The view's draft and the marks on the card are checked separately, since either could
        // lag behind: one file gives 2, two files give 3.
        QCOMPARE(find(QStringLiteral("a"))->attachments.size(), names.size() + 1);
        QCOMPARE(card->marks().size(), names.size() + 1);
    }

    void attachFailures_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("attachments");
        // The rows differ in where the message comes from: the view alone when the file cannot be
        // read, the service's own text on a 413, and the action's text on a 401 without one. The
        // last row is a success whose list is not a list. The draft keeps its one attachment in
        // each of them.
        QTest::newRow("unreadable file")
            << false << 200 << QByteArray() << QStringLiteral("Couldn't read that file.") << 1;
        QTest::newRow("the service's message")
            << true << 413 << QByteArray(R"({"ok":false,"message":"That file is too large."})")
            << QStringLiteral("That file is too large.") << 1;
        QTest::newRow("signed out: the action's own text")
            << true << 401 << QByteArray("{}") << QStringLiteral("Couldn't attach that.") << 1;
        QTest::newRow("no readable list: kept as shown")
            << true << 200 << QByteArray(R"({"ok":true,"attachments":"?"})")
            << QStringLiteral("Couldn't refresh the attachments.") << 1;
    }
    void attachFailures()
    {
        QFETCH(bool, readable);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, attachments);
        QJsonObject draft = draftJson(QStringLiteral("a"), QStringLiteral("a@x.test"));
        draft.insert(QStringLiteral("attachments"), attachmentsJson({ QStringLiteral("old") }));
        open({ draft });
        // The unreadable file has no reply to script, because the failure comes before the
        // service's answer matters.
        if (!body.isEmpty())
            service.answer("POST", kAttachment, body, status);
        // Raises the card's signal directly and so goes round the file chooser. The "missing" file
        // is never written, which makes it unreadable.
        view->card(QStringLiteral("a"))
            ->attachRequested({ readable ? file(QStringLiteral("x.pdf"))
                                         : QUrl::fromLocalFile(files.filePath(QStringLiteral("missing"))) });
        QTRY_COMPARE(view->message(), message);
        QCOMPARE(find(QStringLiteral("a"))->attachments.size(), attachments);
        // The note shown during an upload has to go after a failure too, or the card would look
        // busy for good.
        QVERIFY(!view->card(QStringLiteral("a"))->attachingNote()->isVisible());
    }

    void detaches()
    {
        QJsonObject draft = draftJson(QStringLiteral("a"), QStringLiteral("a@x.test"));
        draft.insert(
            QStringLiteral("attachments"), attachmentsJson({ QStringLiteral("p"), QStringLiteral("q") }));
        open({ draft });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        card->marks().first()->removeButton()->click();
        // The file leaves the view's draft at once, before the request is answered.
        QCOMPARE(attachmentIds(*find(QStringLiteral("a"))), QStringList { QStringLiteral("q") });
        QTRY_COMPARE(requests("DELETE", kAttachment).size(), 1);
        QTest::qWait(50);
        QCOMPARE(outbox.drafts().first().toObject().value(QStringLiteral("attachments")).toArray().size(), 1);
        QCOMPARE(view->message(), QString());
    }

    void detachFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("message");
        // The file removed is the middle one, so putting it back at either end would fail the
        // comparison. In the second row the removal worked but the reply has no list, so q stays
        // gone and the message says the list could not be refreshed.
        QTest::newRow("refused: put back where it was")
            << 500 << QByteArray("{}")
            << QStringList { QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r") }
            << QStringLiteral("Couldn't remove that file.");
        QTest::newRow("no readable list: kept as shown")
            << 200 << QByteArray("{}") << QStringList { QStringLiteral("p"), QStringLiteral("r") }
            << QStringLiteral("Couldn't refresh the attachments.");
    }
    void detachFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        QJsonObject draft = draftJson(QStringLiteral("a"), QStringLiteral("a@x.test"));
        draft.insert(QStringLiteral("attachments"),
            attachmentsJson({ QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r") }));
        open({ draft });
        service.answer("DELETE", kAttachment, body, status);
        view->card(QStringLiteral("a"))->detachRequested(QStringLiteral("q"));
        // Checked before the answer: in both rows q is gone at first, and only the refusal brings
        // it back.
        QCOMPARE(attachmentIds(*find(QStringLiteral("a"))),
            (QStringList { QStringLiteral("p"), QStringLiteral("r") }));
        QTRY_COMPARE(view->message(), message);
        QCOMPARE(attachmentIds(*find(QStringLiteral("a"))), after);
        QCOMPARE(view->card(QStringLiteral("a"))->marks().size(), after.size());
    }

    // Committed lines are saved at once, with the card's whole draft.
    void savesFields()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")) });
        DraftCard* card = view->card(QStringLiteral("a"));
        Q_EMIT card->toggleRequested();
        QLineEdit* subject = card->subjectLine()->field();
        // With the old text selected, typing replaces it instead of adding to it.
        subject->selectAll();
        QTest::keyClicks(subject, QStringLiteral("New subject"));
        // The view's draft follows the typing key by key; Return is what sends it.
        QCOMPARE(find(QStringLiteral("a"))->subject, QStringLiteral("New subject"));
        QTest::keyClick(subject, Qt::Key_Return);
        // The test clock is not advanced, so unlike a body edit this save does not wait for the
        // delay.
        QTRY_COMPARE(requests("PATCH", kOutbox).size(), 1);
        const QJsonObject saved = requests("PATCH", kOutbox).first().json();
        QCOMPARE(saved.value(QStringLiteral("subject")).toString(), QStringLiteral("New subject"));
        // A draft without cc is saved with an empty list, not with an empty text.
        QCOMPARE(saved.value(QStringLiteral("cc")).toArray(), QJsonArray());
        QTest::qWait(50);
        QCOMPARE(outbox.drafts().first().toObject().value(QStringLiteral("subject")).toString(),
            QStringLiteral("New subject"));
    }

    // An edit, a discard and its undoing change the counts and the cards
    // they touch; the other cards stay the widgets they were.
    void countsAndCardsFollowSingleChanges()
    {
        // The sent draft stands between two unsent ones, so a draft's place in the view's list
        // differs from its row in the Drafts tab: b is third in the list but second in the tab.
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")),
            draftJson(QStringLiteral("s"), QStringLiteral("s@x.test"), QStringLiteral("sent")),
            draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")),
            draftJson(QStringLiteral("c"), QStringLiteral("c@x.test")) });
        // QPointers, so that a card that was deleted and made again compares unequal instead of
        // leaving a dangling pointer.
        const QPointer<DraftCard> a = view->card(QStringLiteral("a"));
        const QPointer<DraftCard> c = view->card(QStringLiteral("c"));
        Q_EMIT a->toggleRequested();
        QTest::keyClick(a->bodyEditor(), Qt::Key_X);
        QCOMPARE(find(QStringLiteral("a"))->body, QStringLiteral("xBody of a"));
        // The edit reached the view's draft and came back to the card without the card being
        // replaced under the user's cursor.
        QCOMPARE(view->card(QStringLiteral("a")), a.data());
        QCOMPARE(a->draft().body, QStringLiteral("xBody of a"));
        QCOMPARE(view->draftsSegment()->count(), 3);
        QCOMPARE(view->sentSegment()->count(), 1);

        service.server.script("DELETE", kOutbox, slow(refused()));
        view->card(QStringLiteral("b"))->discardButton()->click();
        // The counts change at the click: three drafts become two, and the sent one is untouched.
        QCOMPARE(view->draftsSegment()->count(), 2);
        QCOMPARE(view->sentSegment()->count(), 1);
        QCOMPARE(view->list()->count(), 2);
        // With b's row gone, c moves up from row 2 to row 1 and keeps its widget.
        QCOMPARE(view->list()->rowWidgetAt(1), c.data());
        QTRY_COMPARE(view->message(), QStringLiteral("Couldn't discard that."));
        QCOMPARE(view->draftsSegment()->count(), 3);
        QCOMPARE(view->list()->count(), 3);
        // Only b may have a new card after the refusal, so it is checked for being there, while a
        // and c must be the same widgets as before.
        QVERIFY(view->card(QStringLiteral("b")));
        QCOMPARE(view->card(QStringLiteral("a")), a.data());
        QCOMPARE(view->card(QStringLiteral("c")), c.data());

        // With the refusing script gone, the three discards below succeed, and emptying the tab
        // shows its empty state although a sent draft remains.
        service.server.clearScripts();
        view->card(QStringLiteral("a"))->discardButton()->click();
        view->card(QStringLiteral("b"))->discardButton()->click();
        view->card(QStringLiteral("c"))->discardButton()->click();
        QCOMPARE(view->draftsSegment()->count(), 0);
        QCOMPARE(view->sentSegment()->count(), 1);
        QVERIFY(view->emptyState()->isVisible());
        QCOMPARE(view->emptyTitle()->text(), QStringLiteral("Nothing waiting to send"));
        view->setTab(OutboxView::Tab::Sent);
        QVERIFY(view->card(QStringLiteral("s")));
    }

    void togglesOneOpenCard()
    {
        open({ draftJson(QStringLiteral("a"), QStringLiteral("a@x.test")),
            draftJson(QStringLiteral("b"), QStringLiteral("b@x.test")) });
        DraftCard* a = view->card(QStringLiteral("a"));
        DraftCard* b = view->card(QStringLiteral("b"));
        // One card is open at a time: opening b closes a, and toggling b again leaves none open,
        // which openDraft() reports as no value.
        a->toggleRequested();
        QVERIFY(a->isOpen());
        b->toggleRequested();
        QVERIFY(!a->isOpen());
        QVERIFY(b->isOpen());
        b->toggleRequested();
        QCOMPARE(view->openDraft(), std::nullopt);
    }

    // Each message shows for 3 seconds of its own; an earlier one's time
    // does not cut a later one short.
    void messagesLastThreeSeconds()
    {
        // An empty recipient gives a message at the click itself, without the service, so the
        // timing depends on the test clock alone.
        open({ draftJson(QStringLiteral("a"), QString()) });
        DraftCard* card = view->card(QStringLiteral("a"));
        card->sendButton()->click();
        QVERIFY(view->messageLabel()->isVisible());
        // The first message comes at 0 s and would end at 3 s; the second comes at 2 s and should
        // last until 5 s. After the next advance it is 4 s, when a timer left over from the first
        // would already have hidden it. At 4.999 s it still shows, and at 5 s it is gone.
        shell.clock.advance(2s);
        card->sendButton()->click();
        QCOMPARE(view->message(), QStringLiteral("Add a recipient first."));
        shell.clock.advance(2s);
        QVERIFY(view->messageLabel()->isVisible());
        shell.clock.advance(999ms);
        QVERIFY(view->messageLabel()->isVisible());
        shell.clock.advance(1ms);
        QVERIFY(!view->messageLabel()->isVisible());
        // The text goes together with the label, so the same message can be told apart from an old
        // one when it comes again.
        QCOMPARE(view->message(), QString());
    }
};

// Makes the application object the widgets need and runs the slots above. The class with Q_OBJECT
// is defined in this source and not in a header, so its generated code has to be included after
// it.
QTEST_MAIN(TestOutboxView)
#include "test_outbox_view.moc"
