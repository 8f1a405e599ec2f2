// The email reader against the stand-in service: the load order and its
// failures, the header and sender line, filing attachments, and the
// actions: acting on the email, the quick reply, muting, the original in
// the web mail, and Dismiss.

#include "mail/answer_box.h"
#include "mail/attachment_row.h"
#include "mail/busy_door.h"
#include "mail/email_body_text.h"
#include "mail/email_reader.h"
#include "mail/reader_actions.h"
#include "mail/sender_line.h"
#include "mail_fixture.h"
#include "outside_text_check.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/icon_button.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QWindow>
#include <QtMath>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// Drives a real EmailReader, button by button, against a fake service and checks what it shows and
// which requests it sent. One fixture serves the whole run and its service is reset before each
// test; the helpers add an email under a new id and show a reader on it. Tests that look at a
// state in between script a slow answer first, act, check at once, and then wait for the result.
// After each test the reader is destroyed and the replies still running are waited out, so that
// they can't use up the next test's scripts.
const QString kThandi = QStringLiteral("\"Thandi Mokoena\" <thandi@harbourlaw.test>");

// An email as the service gives it, for a reply scripted to come late.
QJsonObject emailJson()
{
    // Subject and body are those email() stores by default, so a late scripted answer reads like
    // the one the service would have given itself.
    return { { "from", kThandi }, { "subject", "Lease renewal" }, { "date", "" }, { "body", "Please sign." },
        { "messageId", "" }, { "attachments", QJsonArray {} } };
}

} // namespace

class TestEmailReader : public QObject {
    Q_OBJECT

    test::MailFixture* f = nullptr;
    // Held here and not in the tests, so that cleanup() destroys it even when a failed check ends
    // a test early, and a test can destroy it halfway on purpose.
    std::unique_ptr<EmailReader> reader;
    // Counts on through the whole run and is never set back, so no two emails made from it share
    // an id.
    int next = 0;

    // A new email at the stand-in; gives its id.
    QString email(const QString& from = kThandi, const QString& subject = QStringLiteral("Lease renewal"),
        QList<fake::FakeMailService::Attachment> attachments = {})
    {
        const QString id = QStringLiteral("em-%1").arg(++next);
        f->mail.addEmail(id, from, subject, QStringLiteral("Please sign."), attachments);
        return id;
    }

    // Replaces the reader of an earlier call, which is destroyed once the new one is made. With
    // wait false it returns while the load is still running, for tests that look at that state. A
    // load that never ends marks the test as failed but only leaves this helper: the caller runs
    // on.
    void open(const QString& obsId, bool wait = true)
    {
        reader = std::make_unique<EmailReader>(
            f->service.session, EmailReader::Source { obsId, QStringLiteral("Fallback title") }, f->opener);
        reader->show();
        if (wait)
            QTRY_VERIFY(!reader->isLoading());
    }

    // Turns "no answer" into a visible text, so a failed comparison tells it from an empty answer.
    QString answer() const { return reader->answer().value_or(QStringLiteral("<none>")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The order of the folders matters: Home is the first and so the one used without a
        // choice, and Tax 2026 is index 1 in the pickers.
        f = new test::MailFixture;
        f->filing.addFolder(QStringLiteral("Home"));
        f->filing.addFolder(QStringLiteral("Tax 2026"));
    }
    // The last cleanup() has already destroyed the reader, which refers to this fixture's session
    // and opener.
    void cleanupTestCase() { delete f; }
    // Several tests compare calls() with a complete list, so the requests of the test before must
    // be gone.
    void init() { f->service.reset(); }
    void cleanup()
    {
        reader.reset();
        // What the reader was asked for finishes after it: its answers are
        // in before the next test scripts the stand-in.
        QTRY_VERIFY(f->service.session.network().findChildren<QNetworkReply*>().isEmpty());
    }

    void loadsTheEmailThenTheFolders()
    {
        const QString id = email();
        // Holding the folders back for 400 ms opens a gap in which the email is there and the load
        // isn't over. The single folder differs from the fixture's two, so the count below shows
        // that this answer was used.
        f->slow("GET", QStringLiteral("/api/filing/folders"),
            fake::FakeReply::json(200,
                QJsonObject {
                    { "folders", QJsonArray { QJsonObject { { "id", "f1" }, { "name", "One" } } } } }));
        open(id, false);
        QVERIFY(reader->isLoading());
        QCOMPARE(reader->size(), QSize(EmailReader::kWidth, EmailReader::kHeight));
        QCOMPARE(reader->windowModality(), Qt::WindowModal);
        QTRY_VERIFY(reader->email());
        QVERIFY(reader->isLoading()); // the spinner stays until the folders came
        QTRY_VERIFY(!reader->isLoading());
        // The whole list in order: the folders are asked for after the email, and nothing else is
        // sent.
        QCOMPARE(f->calls(), (QStringList { "GET /api/message/" + id, "GET /api/filing/folders" }));
        QCOMPARE(reader->title(), QStringLiteral("Lease renewal"));
        QCOMPARE(reader->folders().size(), 1);
        QVERIFY(reader->actions()->isVisible());
    }

    void failedLoadShowsItsMessageAndAsksNoFolders_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A refused fetch shows the client's fixed text, whatever the service said.
        QTest::newRow("service error")
            << QByteArray("{\"error\":\"That email is gone.\"}") << 404 << "Wexa couldn't fetch that.";
        QTest::newRow("no error text") << QByteArray("{}") << 500 << "Wexa couldn't fetch that.";
        QTest::newRow("signed out") << QByteArray("{}") << 401 << "You've been signed out. Sign in again.";
        // A success status isn't enough: an answer that lacks an email's other fields counts as a
        // failed load, with a message of its own.
        QTest::newRow("not an email") << QByteArray("{\"from\":\"a\"}") << 200 << "Couldn't open that email.";
    }
    void failedLoadShowsItsMessageAndAsksNoFolders()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        f->service.answer("GET", QStringLiteral("/api/message/broken"), body, status);
        open(QStringLiteral("broken"));
        QFETCH(QString, message);
        QCOMPARE(reader->problem(), std::optional<QString>(message));
        QVERIFY(reader->failureText()->isVisible());
        QCOMPARE(reader->failureText()->text(), reader->problem().value());
        QCOMPARE(reader->title(), QStringLiteral("Fallback title"));
        // The folders are asked for only after an email has come, so a failed load leaves a single
        // request.
        QCOMPARE(f->calls(), QStringList { "GET /api/message/broken" });
        QVERIFY(reader->actions()->isVisible());
        // Without an email there is nothing to look up in the web mail, though the other actions
        // stay on screen.
        QVERIFY(!reader->actions()->openOriginal->isVisibleTo(reader.get()));
    }

    void offlineLoad()
    {
        // A dropped connection gives no status at all, which is why its message speaks of the
        // connection and not of the email.
        f->service.server.script("GET", QStringLiteral("/api/message/away"), fake::FakeReply::dropped());
        open(QStringLiteral("away"));
        QCOMPARE(reader->problem(), std::optional<QString>("Can't reach Wexa. Check your connection."));
    }

    void headerAndSenderLine_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("quoted name") << kThandi << "Lease"
                                     << "Lease"
                                     << "Thandi Mokoena"
                                     << "T";
        QTest::newRow("empty subject: fallback") << kThandi << ""
                                                 << "Fallback title"
                                                 << "Thandi Mokoena"
                                                 << "T";
        // With no name before the address, the whole text stands in as the name, and its first
        // character, the bracket, becomes the initial.
        QTest::newRow("address only") << "<x@y.test>"
                                      << "S"
                                      << "S"
                                      << "<x@y.test>"
                                      << "<";
        // The substitute name gives no initial: it stays empty and isn't the U of "Unknown".
        QTest::newRow("no sender") << ""
                                   << "S"
                                   << "S"
                                   << "Unknown sender"
                                   << "";
    }
    void headerAndSenderLine()
    {
        QFETCH(QString, from);
        QFETCH(QString, subject);
        open(email(from, subject));
        QFETCH(QString, title);
        QCOMPARE(reader->bodyHeading()->text(), title);
        QFETCH(QString, name);
        QCOMPARE(reader->senderLine()->name(), name);
        QFETCH(QString, initial);
        QCOMPARE(reader->senderLine()->initial(), initial);
        QVERIFY(!reader->senderLine()->dateText().isEmpty());
        // isVisibleTo asks about the box relative to the reader, so it tells whether the box
        // itself is hidden. With no answer yet, it is.
        QVERIFY(!reader->answerBox()->isVisibleTo(reader.get()));
    }

    void senderNameWritesOnlyToAPlainAddress()
    {
        open(email(QStringLiteral("Ann <ann@x.test>")));
        QVERIFY(reader->senderLine()->writeToSender());
        QCOMPARE(f->opener.opened.last(), QUrl(QStringLiteral("mailto:ann@x.test")));
        const auto before = f->opener.opened.size();
        // In a mailto address a question mark begins further header fields, so this one would add
        // a second recipient. writeToSender() then gives false and opens nothing, which the
        // unchanged count confirms.
        open(email(QStringLiteral("Ann <ann@x.test?bcc=eve@evil.test>")));
        QVERIFY(!reader->senderLine()->writeToSender());
        QCOMPARE(f->opener.opened.size(), before);
    }

    void filingAnAttachment()
    {
        const QString id = email(kThandi, QStringLiteral("Lease"),
            { { "Lease.pdf", "application/pdf", "%PDF-1.4", {}, {}, {} },
                { "Inventory.txt", "text/plain", "Fridge", {}, {}, {} } });
        open(id);
        QCOMPARE(reader->attachmentRows().size(), 2);
        AttachmentRow* lease = reader->attachmentRows().first();
        QVERIFY(lease->fileButton()->isVisibleTo(reader.get()));
        QCOMPARE(lease->picker()->count(), reader->folders().size());
        // Without a choice: the first folder.
        lease->fileButton()->click();
        // filing() holds the attachment's name from the click until the answer, so it can be read
        // before the event loop turns again.
        QCOMPARE(reader->filing(), std::optional<QString>("Lease.pdf"));
        QVERIFY(lease->spinner()->isVisibleTo(reader.get()));
        QTRY_COMPARE(answer(), QStringLiteral("Filed Lease.pdf into Home."));
        QVERIFY(!reader->filing());
        QVERIFY(reader->answerBox()->isVisibleTo(reader.get()));
        // A choice in one row shows in every row and is used.
        AttachmentRow* inventory = reader->attachmentRows().last();
        inventory->picker()->setCurrentIndex(1);
        // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so
        // the test emits it to play that part.
        Q_EMIT inventory->picker()->activated(1);
        // The choice was made in the other row; the rows share one chosen folder.
        QCOMPARE(lease->picker()->currentText(), QStringLiteral("Tax 2026"));
        inventory->fileButton()->click();
        QTRY_COMPARE(answer(), QStringLiteral("Filed Inventory.txt into Tax 2026."));
        const QJsonObject sent
            = f->service.server.requestsTo(QStringLiteral("/api/filing/files")).last().json();
        // The service gets the email's id and the attachment's name, not the bytes: it finds the
        // content from those two.
        QCOMPARE(sent.value("sourceObsId").toString(), id);
        QCOMPARE(sent.value("attachmentName").toString(), QStringLiteral("Inventory.txt"));
    }

    void refusedFilingAndNoFolders()
    {
        const QString id = email(
            kThandi, QStringLiteral("Lease"), { { "Lease.pdf", "application/pdf", "x", {}, {}, {} } });
        open(id);
        f->refuse("POST", QStringLiteral("/api/filing/files"), 403);
        reader->attachmentRows().first()->fileButton()->click();
        QTRY_COMPARE(answer(), QStringLiteral("Couldn't file that one."));

        // Missing folders don't spoil the email: it opens without a problem, and only the filing
        // controls are hidden, as there is nowhere to file to.
        f->refuse("GET", QStringLiteral("/api/filing/folders"));
        open(id);
        QVERIFY(reader->folders().isEmpty());
        QVERIFY(reader->problem() == std::nullopt);
        QVERIFY(!reader->attachmentRows().first()->fileButton()->isVisibleTo(reader.get()));
        QVERIFY(!reader->attachmentRows().first()->picker()->isVisibleTo(reader.get()));
    }

    void actingOnTheEmail()
    {
        const QString id = email();
        open(id);
        ReaderActions* a = reader->actions();
        a->actOnThis->click();
        QVERIFY(a->actRow->isVisibleTo(reader.get()));
        // Blanks alone don't count as an instruction. The next text has blanks at both ends, and
        // the request further down must carry it without them.
        a->instruction->setText(QStringLiteral("   "));
        QVERIFY(!a->doIt->isEnabled());
        a->instruction->setText(QStringLiteral("  File the lease  "));
        QVERIFY(a->doIt->isEnabled());
        // The default delay of 400 ms keeps the request open while the checks after the click look
        // at the working state.
        f->slow("POST", QStringLiteral("/api/act-on-email"),
            fake::FakeReply::json(200, QJsonObject { { "answer", "Filed." } }));
        a->doIt->click();
        QVERIFY(reader->isWorking());
        // The field empties when the instruction is sent, not when the answer comes.
        QVERIFY(a->instruction->text().isEmpty());
        // The reply's send button shows the work too, although this request came from the other
        // form: working is one state for the whole reader.
        QVERIFY(a->send->isWorking());
        QTRY_COMPARE(answer(), QStringLiteral("Filed."));
        QVERIFY(reader->isActing());
        const QJsonObject sent
            = f->service.server.requestsTo(QStringLiteral("/api/act-on-email")).last().json();
        QCOMPARE(sent, (QJsonObject { { "obsId", id }, { "prompt", "File the lease" } }));

        // A 401 has its own text here, as it has for a failed load. Return in the field must do
        // the same as the button.
        f->refuse("POST", QStringLiteral("/api/act-on-email"), 401);
        a->instruction->setText(QStringLiteral("Again"));
        QTest::keyClick(a->instruction, Qt::Key_Return);
        QTRY_COMPARE(answer(), QStringLiteral("You've been signed out. Sign in again."));
        // The toggle clears the answer.
        a->actOnThis->click();
        QVERIFY(!reader->answer());
        QVERIFY(!reader->isActing());
    }

    // An answer that comes while the email still loads shows with it.
    void anAnswerBeforeTheEmailShowsWithIt()
    {
        const QString id = email();
        // The email takes 400 ms while the action below is answered without a delay, so the answer
        // arrives first.
        f->slow("GET", QStringLiteral("/api/message/") + id, fake::FakeReply::json(200, emailJson()), 400);
        open(id, false);
        ReaderActions* a = reader->actions();
        a->actOnThis->click();
        a->instruction->setText(QStringLiteral("File the lease"));
        a->doIt->click();
        QTRY_COMPARE(answer(), QStringLiteral("On it: \u201cFile the lease\u201d."));
        // Confirms the order the test depends on: the answer is in and the email isn't.
        QVERIFY(reader->isLoading());
        QTRY_VERIFY(!reader->isLoading());
        QVERIFY(reader->answerBox()->isVisible());
        QCOMPARE(reader->answerBox()->text(), QStringLiteral("On it: \u201cFile the lease\u201d."));
    }

    void quickReply()
    {
        const QString id = email();
        open(id);
        ReaderActions* a = reader->actions();
        a->actOnThis->click();
        // The two forms exclude each other: opening the reply closes the instruction row.
        a->quickReply->click();
        QVERIFY(reader->isReplying());
        QVERIFY(!reader->isActing());
        QVERIFY(!a->send->isEnabled());
        a->reply->setPlainText(QStringLiteral("Thanks,\nsigned."));
        QVERIFY(!a->replyPlaceholder->isVisibleTo(reader.get()));
        f->refuse("POST", QStringLiteral("/api/quick-reply"));
        a->send->click();
        QTRY_COMPARE(answer(), QStringLiteral("That didn't send. Try again."));
        // After a refusal the form stays open with its text, so that the user can send again
        // without retyping.
        QVERIFY(reader->isReplying());
        QCOMPARE(a->reply->toPlainText(), QStringLiteral("Thanks,\nsigned."));

        // A script goes on giving its last reply, so the refusal has to be removed before the
        // second try can succeed.
        f->service.server.clearScripts();
        a->reply->setFocus();
        QTest::keyClick(a->reply, Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(answer(), QStringLiteral("Sent to Thandi Mokoena."));
        QVERIFY(!reader->isReplying());
        QVERIFY(a->reply->toPlainText().isEmpty());
        QCOMPARE(f->mail.quickReplies().last().body, QStringLiteral("Thanks,\nsigned."));
    }

    void returnWithoutControlIsALineBreak()
    {
        open(email());
        ReaderActions* a = reader->actions();
        a->quickReply->click();
        a->reply->setPlainText(QStringLiteral("Line"));
        // setPlainText leaves the cursor at the start, where Return would give a line break before
        // "Line" and not after it.
        a->reply->moveCursor(QTextCursor::End);
        QTest::keyClick(a->reply, Qt::Key_Return);
        QCOMPARE(a->reply->toPlainText(), QStringLiteral("Line\n"));
        // Time for a wrongly sent reply to be answered, as its absence can't be waited for.
        QTest::qWait(100);
        QVERIFY(!reader->answer());
    }

    void muteSenderMessages_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        // The confirmation quotes the sender as the email gives it, address included, while the
        // question before it uses the name alone.
        QTest::newRow("muted")
            << false
            << QString("Muted " + kThandi
                   + ". Their mail is still read and searchable \u2014 it just won't interrupt you.");
        QTest::newRow("refused") << true << "Couldn't mute that sender.";
    }
    void muteSenderMessages()
    {
        open(email());
        ReaderActions* a = reader->actions();
        a->muteSender->click();
        QVERIFY(reader->isConfirmingMute());
        QCOMPARE(a->muteQuestion->text(), QStringLiteral("Mute Thandi Mokoena?"));
        // While the question is open, the other way of muting is hidden.
        QVERIFY(!a->muteKind->isVisibleTo(reader.get()));
        QFETCH(bool, refused);
        if (refused)
            f->refuse("POST", QStringLiteral("/api/mute"));
        a->yesMute->click();
        QFETCH(QString, message);
        QTRY_COMPARE(answer(), message);
        QVERIFY(!reader->isConfirmingMute());
        QVERIFY(a->muteSender->isVisibleTo(reader.get()));
        // Only "from" is sent; muting a kind adds a "subject" to the same path, so an extra field
        // here would change what is muted.
        QCOMPARE(f->service.server.requestsTo(QStringLiteral("/api/mute")).last().json(),
            (QJsonObject { { "from", kThandi } }));
    }

    void muteKindMessages_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("none cleared")
            << QByteArray("{\"muted\":\"Acme\",\"cleared\":0}") << 200 << "Muted Acme.";
        QTest::newRow("two cleared") << QByteArray("{\"muted\":\"Acme\",\"cleared\":2}") << 200
                                     << "Muted Acme \u2014 and cleared 2 already waiting.";
        // The name holds a %1 of its own. Filled in by one arg() after another, the count would
        // land in it and give "Muted 1002 Acme" with a %2 left over; the text must come through
        // unchanged.
        QTest::newRow("the service's text as it is")
            << QByteArray("{\"muted\":\"100%1 Acme\",\"cleared\":2}") << 200
            << "Muted 100%1 Acme \u2014 and cleared 2 already waiting.";
        QTest::newRow("refused") << QByteArray("{}") << 500 << "Couldn't mute those.";
    }
    void muteKindMessages()
    {
        open(email(
            QStringLiteral("Acme Billing <b@acme.test>"), QStringLiteral("Invoice 4821 \u2013 Acme Corp")));
        ReaderActions* a = reader->actions();
        a->muteKind->click();
        QVERIFY(reader->isMutingKind());
        // From "Invoice 4821 – Acme Corp" the part after the dash is proposed, since the number
        // before it would match one invoice only.
        QCOMPARE(a->kindPhrase->text(), QStringLiteral("Acme Corp"));
        QCOMPARE(a->kindPrompt->text(),
            QStringLiteral("Stop notifying me about emails from Acme Billing whose subject contains:"));
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        // Scripted before the press on muteThese, which sends the request.
        f->service.answer("POST", QStringLiteral("/api/mute"), reply, status);
        a->muteThese->click();
        QVERIFY(!reader->isMutingKind()); // closes before the answer
        QFETCH(QString, message);
        QTRY_COMPARE(answer(), message);
        QCOMPARE(f->service.server.requestsTo(QStringLiteral("/api/mute")).last().json(),
            (QJsonObject { { "from", "Acme Billing <b@acme.test>" }, { "subject", "Acme Corp" } }));
    }

    void muteKindNeedsThreeCharacters()
    {
        open(email());
        ReaderActions* a = reader->actions();
        a->muteKind->click();
        // Four characters as typed but two without the blanks, which is below the limit of three:
        // the form stays open and nothing is sent.
        a->kindPhrase->setText(QStringLiteral(" ab "));
        a->muteThese->click();
        QVERIFY(reader->isMutingKind());
        QTest::qWait(100);
        QVERIFY(f->service.server.requestsTo(QStringLiteral("/api/mute")).isEmpty());
        // Exactly three characters, the shortest phrase that is accepted.
        a->kindPhrase->setText(QStringLiteral("abc"));
        QTest::keyClick(a->kindPhrase, Qt::Key_Return);
        QVERIFY(!reader->isMutingKind());
        QTRY_COMPARE(f->service.server.requestsTo(QStringLiteral("/api/mute")).size(), 1);
        // Proposed afresh on the next press.
        a->muteKind->click();
        // The subject has no dash, so all of it is proposed, and the "abc" typed before is
        // forgotten.
        QCOMPARE(a->kindPhrase->text(), QStringLiteral("Lease renewal"));
    }

    void openOriginalInTheWebMail()
    {
        const QString id = email();
        open(id);
        QVERIFY(reader->actions()->openOriginal->isVisibleTo(reader.get()));
        reader->actions()->openOriginal->click();
        // Compared fully encoded, so that an @ left unescaped would show. The single arg() fills
        // the lowest marker, %1, and leaves %40 as it is: em-7 gives em-7%40mail.wexa.test.
        QCOMPARE(f->opener.opened.last().toString(QUrl::FullyEncoded),
            QStringLiteral("https://mail.google.com/mail/u/0/#search/rfc822msgid:%1%40mail.wexa.test")
                .arg(id));
    }

    // Opening rings no button: the reader holds the focus while it loads,
    // then the email does; a ring shows only for focus from the keyboard.
    void opensWithTheFocusOnTheEmail()
    {
        const QString id = email();
        // 300 ms without the folders, long enough to see where the focus is during the load.
        f->slow("GET", QStringLiteral("/api/filing/folders"),
            fake::FakeReply::json(200, QJsonObject { { "folders", QJsonArray {} } }), 300);
        open(id, false);
        // Qt reports a focus widget only for the active window, so the checks have to wait for
        // that.
        QVERIFY(QTest::qWaitForWindowActive(reader.get()));
        QCOMPARE(QApplication::focusWidget(), reader.get());
        QVERIFY(!reader->closeButton()->hasFocus());
        QTRY_VERIFY(!reader->isLoading());
        QCOMPARE(QApplication::focusWidget(), reader->content());
        QVERIFY(!reader->closeButton()->hasKeyboardFocus());
        // Focus given by the mouse is real focus but must not count as keyboard focus, which is
        // what draws the ring.
        reader->closeButton()->setFocus(Qt::MouseFocusReason);
        QVERIFY(!reader->closeButton()->hasKeyboardFocus());
    }

    // Filing hides the row's button: the focus it had waits on the email and
    // comes back afterwards, with its ring only when the keyboard filed it.
    void filingKeepsTheFocusInPlace_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("clicked") << false;
        QTest::newRow("Space") << true;
    }
    void filingKeepsTheFocusInPlace()
    {
        QFETCH(bool, byKeyboard);
        open(
            email(kThandi, QStringLiteral("Lease"), { { "Lease.pdf", "application/pdf", "x", {}, {}, {} } }));
        QVERIFY(QTest::qWaitForWindowActive(reader.get()));
        GhostButton* file = reader->attachmentRows().first()->fileButton();
        QTest::keyClick(reader->content(), Qt::Key_Down);
        // Both rows start with keyboard focus, so the clicked row shows that the mouse takes the
        // ring away and not merely that it never came.
        file->setFocus(Qt::TabFocusReason);
        QVERIFY(file->hasKeyboardFocus());
        if (byKeyboard)
            QTest::keyClick(file, Qt::Key_Space);
        else
            QTest::mouseClick(file, Qt::LeftButton);
        QVERIFY(reader->filing());
        // A hidden button can't keep the focus, and Qt would pass it to the next widget in line;
        // the email holds it until the button is back.
        QCOMPARE(QApplication::focusWidget(), reader->content());
        QTRY_VERIFY(!reader->filing());
        QVERIFY(file->hasFocus());
        // The focus returns in both cases, but as keyboard focus only when Space started the
        // filing.
        QCOMPARE(file->hasKeyboardFocus(), byKeyboard);
        QVERIFY(!reader->closeButton()->hasFocus());
    }

    void dismissSendsTheNotificationAndCloses_data()
    {
        QTest::addColumn<int>("reply"); // 0: unreachable
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused") << 500;
        QTest::newRow("unreachable") << 0;
    }
    void dismissSendsTheNotificationAndCloses()
    {
        const QString id = email();
        open(id);
        QFETCH(int, reply);
        // Zero stands for a dropped connection. All three outcomes must end alike, because
        // dismissing closes the reader whether or not the service agrees.
        f->service.server.script("POST", QStringLiteral("/api/notifications"),
            reply ? fake::FakeReply::json(reply, QJsonObject {}) : fake::FakeReply::dropped());
        // Set up before the click, so that the signal is caught even if it comes at once.
        QSignalSpy finished(reader.get(), &QDialog::finished);
        reader->actions()->dismiss->click();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!reader->isVisible());
        // The id sent for the notification is that of the email the reader was opened with.
        QCOMPARE(f->service.server.requestsTo(QStringLiteral("/api/notifications")).last().json(),
            (QJsonObject { { "action", "dismiss" }, { "id", id } }));
    }

    void closeButtonTellsTheServiceNothing()
    {
        open(email());
        QSignalSpy finished(reader.get(), &QDialog::finished);
        reader->closeButton()->click();
        // Compared without waiting: this button closes the reader within the click.
        QCOMPARE(finished.size(), 1);
        // A short wait so that a request sent by mistake would have reached the server before the
        // check.
        QTest::qWait(50);
        QVERIFY(f->service.server.requestsTo(QStringLiteral("/api/notifications")).isEmpty());
    }

    // A reader closed before its email came aborts the request and goes no
    // further: nothing resumes into it, and the folders are never asked for.
    void goneBeforeTheAnswer()
    {
        const QString id = email();
        f->slow("GET", QStringLiteral("/api/message/") + id, fake::FakeReply::json(200, emailJson()), 200);
        open(id, false);
        // The request must have reached the server before the reader goes; otherwise the test
        // would show only that nothing was sent.
        QTRY_COMPARE(f->calls(), QStringList { "GET /api/message/" + id });
        // Owns the connection below: when it goes at the end of the test, the lambda is no longer
        // called and can't reach the list after its life.
        QObject watching;
        QList<QNetworkReply::NetworkError> ended;
        connect(&f->service.session.network(), &QNetworkAccessManager::finished, &watching,
            [&ended](QNetworkReply* reply) { ended.append(reply->error()); });
        reader.reset();
        // Checked straight after the reset: the abort happens inside the reader's destructor, not
        // at a later turn of the event loop.
        QCOMPARE(ended, QList { QNetworkReply::OperationCanceledError });
        // Twice the 200 ms after which the answer was due, so a late continuation would have asked
        // for the folders by now.
        QTest::qWait(400);
        QCOMPARE(f->calls(), QStringList { "GET /api/message/" + id });
        QCOMPARE(ended.size(), 1);
    }

    // What the user asked for (an instruction, a reply, a mute, a filing, a
    // dismissal) is the service's to finish: closing the reader before the
    // answer drops the answer, not the request.
    void whatTheUserAskedOutlivesTheReader_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::newRow("quick reply") << "reply"
                                     << "/api/quick-reply";
        QTest::newRow("act on this") << "act"
                                     << "/api/act-on-email";
        QTest::newRow("mute sender") << "mute sender"
                                     << "/api/mute";
        QTest::newRow("mute this kind") << "mute kind"
                                        << "/api/mute";
        QTest::newRow("file an attachment") << "file"
                                            << "/api/filing/files";
        QTest::newRow("dismiss") << "dismiss"
                                 << "/api/notifications";
    }
    void whatTheUserAskedOutlivesTheReader()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        // The attachment is there for the filing row; the other actions don't need it.
        const QString id = email(kThandi, QStringLiteral("Lease renewal"),
            { { "Lease.pdf", "application/pdf", "x", {}, {}, {} } });
        open(id);
        ReaderActions* a = reader->actions();
        // The 300 ms delay leaves time to destroy the reader after the request arrived and before
        // it is answered.
        f->slow("POST", path, fake::FakeReply::json(200, QJsonObject {}), 300);
        QObject watching;
        QList<QNetworkReply::NetworkError> ended;
        // Watched at the session's network manager, which outlives the reader; the reader's own
        // state can't be asked once it is gone.
        connect(&f->service.session.network(), &QNetworkAccessManager::finished, &watching,
            [&ended, path](QNetworkReply* reply) {
                // Other replies may end on the same manager, so only those for the action's path
                // are counted.
                if (reply->url().path().endsWith(path))
                    ended.append(reply->error());
            });
        if (action == "reply") {
            a->quickReply->click();
            a->reply->setPlainText(QStringLiteral("Thanks."));
            a->send->click();
        } else if (action == "act") {
            a->actOnThis->click();
            a->instruction->setText(QStringLiteral("File the lease"));
            a->doIt->click();
        } else if (action == "mute sender") {
            a->muteSender->click();
            a->yesMute->click();
        } else if (action == "mute kind") {
            a->muteKind->click();
            // Sends the proposed phrase, "Lease renewal", which is long enough to be accepted
            // without typing.
            a->muteThese->click();
        } else if (action == "file") {
            reader->attachmentRows().first()->fileButton()->click();
        } else {
            a->dismiss->click();
        }
        // Makes sure the request is under way: a reader destroyed before that would test something
        // else.
        QTRY_VERIFY(f->calls().contains(QStringLiteral("POST ") + path));
        reader.reset();
        // Exactly one reply, ended without an error: an aborted request would leave
        // OperationCanceledError in the list.
        QTRY_COMPARE(ended, QList { QNetworkReply::NoError });
    }

    // The body shows whole, however long its lines, and copies as written:
    // a long paragraph is held in pieces, and no cut between them is shown
    // inside a character or copied.
    void theBodyShowsWholeAndCopiesAsWritten_data()
    {
        QTest::addColumn<QString>("body");
        const int piece = EmailBodyText::kPiece;
        // Six characters repeated half a piece's length of times make three pieces' worth of text
        // with spaces to cut at.
        QTest::newRow("one long line of words") << QStringLiteral("lease ").repeated(piece / 2);
        // No space to cut at, and five characters over two full pieces, so a short rest has to be
        // kept as well.
        QTest::newRow("one long line without a space") << QStringLiteral("x").repeated(piece * 2 + 5);
        // Each emoji takes two code units and the leading "a" shifts them all by one, so a cut at
        // an even piece length would fall inside a pair.
        QTest::newRow("emoji across a cut")
            << QStringLiteral("a") + QStringLiteral("\U0001F600").repeated(piece);
        // One character of 124 code units, whose last boundary before the
        // cut lies 40 units back.
        QTest::newRow("a long tag sequence across a cut") << QStringLiteral("x").repeated(piece - 40)
                + QStringLiteral("\U0001F3F4") + QStringLiteral("\U000E0061").repeated(60)
                + QStringLiteral("\U000E007F") + QStringLiteral("y").repeated(piece);
        // The text before the break fills a piece exactly, so a real line end and a possible cut
        // meet at the same place; the copy must hold one \r\n there, neither lost nor doubled.
        QTest::newRow("a line break at a cut")
            << QStringLiteral("x").repeated(piece) + QStringLiteral("\r\n") + QStringLiteral("y").repeated(9);
        QTest::newRow("line breaks of every kind") << QStringLiteral("one\r\ntwo\rthree\nfour\u2029five\n");
        // Qt's plain text of a document turns these two into an ordinary space and a line feed;
        // here they must be copied unchanged.
        QTest::newRow("no-break space and line separator") << QStringLiteral("Fee:\u00a0100\u2028next");
    }
    void theBodyShowsWholeAndCopiesAsWritten()
    {
        QFETCH(QString, body);
        const QString id = QStringLiteral("em-%1").arg(++next);
        f->mail.addEmail(id, kThandi, QStringLiteral("Long"), body);
        open(id);
        auto* shown = reader->findChild<EmailBodyText*>();
        QVERIFY(shown);
        QTRY_VERIFY(shown->isLaidOut());
        // The widget is as tall as its whole document, rounded up, so no last line is cut off.
        QTRY_COMPARE(shown->height(), qCeil(shown->document()->size().height()));
        // Narrower, it wraps to its new width and grows to hold it all.
        const int wide = shown->width();
        reader->resize(reader->width() - 120, reader->height());
        // The text width must shrink by the same 120 pixels as the reader; waiting for it first
        // keeps the next check from passing on the old layout.
        QTRY_COMPARE(shown->document()->textWidth(), qreal(wide - 120));
        QTRY_VERIFY(shown->isLaidOut());
        QTRY_COMPARE(shown->height(), qCeil(shown->document()->size().height()));
        QString written = body;
        // Blocks don't contain the breaks between paragraphs, so these are taken out of the
        // expected text: "one\r\ntwo\rthree" becomes "onetwothree". The line separator stays, as
        // it lies within a block.
        written.remove(QRegularExpression(QStringLiteral("[\r\n\u2029]")));
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, written);
        QString characters;
        for (QTextBlock block = shown->document()->begin(); block.isValid(); block = block.next()) {
            characters += block.text();
            // The length so far is where this block ends in the expected text. After blocks of 3
            // and 5 characters the place checked is 8, and it must not lie inside a character made
            // of several code units.
            graphemes.setPosition(characters.size());
            QVERIFY2(graphemes.isAtBoundary(), qPrintable(QString::number(characters.size())));
        }
        QCOMPARE(characters, written);
        shown->selectAll();
        shown->copy();
        // Unlike the comparison above, this one includes every line break in its original form, so
        // the copy has to restore what the blocks don't hold.
        QCOMPARE(QGuiApplication::clipboard()->text(), body);
    }

    // A window title reads "[*]" as the place of its modified-marker: the
    // reader's title (the subject, else the fallback) shows as written.
    void windowTitleShowsAsWritten_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("shown");
        QTest::newRow("marker alone") << "[*]"
                                      << "[*]";
        QTest::newRow("marker inside") << "Lease [*] v2"
                                       << "Lease [*] v2";
        // Qt reads two markers in a row as one literal marker, so a title passed on as it is would
        // show a single [*].
        QTest::newRow("two in a row") << "[*][*]"
                                      << "[*][*]";
        QTest::newRow("three apart") << "a[*]b[*][*]c"
                                     << "a[*]b[*][*]c";
        QTest::newRow("nested brackets") << "[[*]]"
                                         << "[[*]]";
        QTest::newRow("no subject: the fallback") << ""
                                                  << "Fallback title";
    }
    void windowTitleShowsAsWritten()
    {
        QFETCH(QString, subject);
        QFETCH(QString, shown);
        open(email(kThandi, subject));
        QVERIFY(reader->windowHandle());
        // The native window holds the title after Qt has worked on its markers, which is what the
        // user sees; the widget's own windowTitle() would return the text before that.
        QCOMPARE(reader->windowHandle()->title(), shown);
        // Once the window counts as modified, a marker left open would turn into an asterisk, so
        // the title is compared a second time.
        reader->setWindowModified(true);
        QCOMPARE(reader->windowHandle()->title(), shown);
    }

    // The subject (the title and its tool tip) and an attachment's name
    // (its row and tool tip) show as written.
    void outsideTextShowsAsWritten_data() { test::addHostileTexts(); }
    void outsideTextShowsAsWritten()
    {
        QFETCH(QString, hostile);
        const QString id = QStringLiteral("em-%1").arg(++next);
        // The same text is both the email's subject and the attachment's name, so one opening
        // covers each place where either is shown.
        f->mail.addEmail(id, kThandi, hostile, QStringLiteral("Please sign."),
            { { hostile, QStringLiteral("application/pdf"), "%PDF", kThandi, hostile, QString() } });
        open(id);
        QCOMPARE(reader->title(), hostile);
        QCOMPARE(reader->findChildren<AttachmentRow*>().size(), 1);
        // The places that differ are joined into one text and compared with an empty one, so a
        // failure lists them all.
        QCOMPARE(test::notAsWritten(reader.get(), hostile).join(u'\n'), QString());
    }
};

// The reader is a widget and the tests use focus and the clipboard, so this needs the full
// application object and a platform to show windows on.
QTEST_MAIN(TestEmailReader)
#include "test_email_reader.moc"
