// The draft card: what its header says, when it asks for saves (the 0.9 s
// delayed save of the body on a clock the test moves), and what it shows
// and asks for open, sent, sending and attaching.

#include "manual_clock.h"
#include "outbox/attachment_mark.h"
#include "outbox/draft_card.h"
#include "outbox/draft_header.h"
#include "outbox/draft_texts.h"
#include "outbox/field_line.h"
#include "outbox/list_line.h"
#include "outside_text_check.h"
#include "recording_file_chooser.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// The base draft of these tests, which count on its exact values: the subject is looked for in the
// header, the body is compared whole after a keystroke, and createdAt is three hours before the
// "now" of whenPrefersSentAt. The status and sentAt are left at their defaults, so a test for a
// sent draft starts from sentDraft instead.
WexaDraft draftTo(const QString& to, const QStringList& cc = {})
{
    WexaDraft draft;
    draft.id = QStringLiteral("d1");
    draft.to = to;
    draft.cc = cc;
    draft.subject = QStringLiteral("Re: Thursday");
    draft.body = QStringLiteral("Hi,\n\nThursday works.");
    draft.createdAt = QStringLiteral("2025-03-04T09:15:00Z");
    return draft;
}

// Takes an optional so that a sent draft without a time can be made too. The one attachment is
// what sentIsReadOnly counts in the marks and in the header.
WexaDraft sentDraft(const std::optional<QString>& sentAt)
{
    WexaDraft draft = draftTo(QStringLiteral("ada@example.com"));
    draft.status = QStringLiteral("sent");
    draft.sentAt = sentAt;
    draft.attachments = { { QStringLiteral("a1"), QStringLiteral("lease.pdf") } };
    return draft;
}

// A card on screen with its draft, open, on a clock that stands still.
struct OpenCard {
    // The card has to be shown, because isVisible() is false for a child whose window is not; the
    // visibility checks in the tests would otherwise fail or pass for the wrong reason.
    explicit OpenCard(const WexaDraft& draft)
    {
        card.setDraft(draft);
        card.setOpen(true);
        card.resize(700, 500);
        card.show();
    }
    // The order of the members matters. The card is built with the chooser and the clock, so both
    // are declared before it and are destroyed after it.
    test::RecordingFileChooser chooser;
    test::ManualClock clock;
    DraftCard card { chooser, clock };
    // Connected before the constructor's body runs, so a save asked for by the first setDraft
    // would be counted. It is destroyed before the card, so it can't see a save that the card asks
    // for while it goes; aCardThatGoesSavesWhatIsPending makes its own connection for that.
    QSignalSpy saves { &card, &DraftCard::saveFieldsRequested };
};

} // namespace

// The class has no members: a test that needs a card builds its own, with its own clock, so no
// pending save passes from one test to the next.
class TestDraftCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initial_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("initial");
        QTest::newRow("an address") << QStringLiteral("ada@example.com") << QStringLiteral("A");
        // The at signs in front are skipped and the first letter after them is put in upper case.
        QTest::newRow("leading at signs") << QStringLiteral("@@bob@x.test") << QStringLiteral("B");
        // With nothing after the at signs there is no letter to take, and one at sign is the
        // result rather than an empty text.
        QTest::newRow("only at signs") << QStringLiteral("@@") << QStringLiteral("@");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("a name") << QStringLiteral("\u00e9mile") << QStringLiteral("\u00c9");
        // The e and the combining accent are two characters that read as one letter. Taking only
        // the first would lose the accent.
        QTest::newRow("a letter and its accent")
            << QStringLiteral("e\u0301mile@x.test") << QStringLiteral("E\u0301");
        // This letter takes two UTF-16 units in a QString, and half of the pair is no character at
        // all. It has no upper case form, so it comes back unchanged.
        QTest::newRow("beyond the first plane")
            << QStringLiteral("\U0001D41Ax@x.test") << QStringLiteral("\U0001D41A");
        // A flag is a pair of code points, four UTF-16 units in all; cutting after the first code
        // point would leave no flag.
        QTest::newRow("a flag") << QStringLiteral("\U0001F1EB\U0001F1F7@x.test")
                                << QStringLiteral("\U0001F1EB\U0001F1F7");
    }
    void initial()
    {
        QFETCH(QString, to);
        QFETCH(QString, initial);
        QCOMPARE(draft_texts::initial(to), initial);
    }

    void recipientLine_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<QStringList>("bcc");
        QTest::addColumn<QString>("line");
        QTest::newRow("to alone") << QStringLiteral("a@x.test") << QStringList {} << QStringList {}
                                  << QStringLiteral("a@x.test");
        // The bcc address is in the draft but must not turn up in the line, which lists the cc
        // addresses after the recipient.
        QTest::newRow("two cc, bcc never")
            << QStringLiteral("a@x.test")
            << QStringList { QStringLiteral("b@x.test"), QStringLiteral("c@x.test") }
            << QStringList { QStringLiteral("secret@x.test") }
            << QStringLiteral("a@x.test \u00b7 cc b@x.test, c@x.test");
        QTest::newRow("no recipient")
            << QString() << QStringList {} << QStringList {} << QStringLiteral("no recipient");
    }
    void recipientLine()
    {
        QFETCH(QString, to);
        QFETCH(QStringList, cc);
        QFETCH(QStringList, bcc);
        QFETCH(QString, line);
        // draftTo takes no bcc, so it is set afterwards.
        WexaDraft draft = draftTo(to, cc);
        draft.bcc = bcc;
        QCOMPARE(draft_texts::recipientLine(draft), line);
    }

    void sentLine_data()
    {
        QTest::addColumn<std::optional<QString>>("sentAt");
        QTest::addColumn<bool>("withTime");
        QTest::newRow("whole seconds")
            << std::optional<QString>(QStringLiteral("2025-03-04T09:15:00Z")) << true;
        // Only a time in whole seconds with its zone is shown. One with fractions, one without a
        // zone and a missing one all give the bare word "Sent".
        QTest::newRow("fractions") << std::optional<QString>(QStringLiteral("2025-03-04T09:15:00.250Z"))
                                   << false;
        QTest::newRow("no zone") << std::optional<QString>(QStringLiteral("2025-03-04T09:15:00")) << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }
    void sentLine()
    {
        QFETCH(std::optional<QString>, sentAt);
        QFETCH(bool, withTime);
        const QString line = draft_texts::sentLine(sentDraft(sentAt));
        // Returning here also keeps the code below from reading an absent sentAt.
        if (!withTime) {
            QCOMPARE(line, QStringLiteral("Sent"));
            return;
        }
        // The expected text is worked out in the machine's own time zone and locale, so the test
        // holds wherever it runs. In UTC with an English locale it is "Sent 4 Mar, 09:15".
        const QDateTime local = QDateTime::fromString(*sentAt, Qt::ISODate).toLocalTime();
        QCOMPARE(line, QStringLiteral("Sent ") + QLocale().toString(local, QStringLiteral("d MMM, HH:mm")));
    }

    void whenPrefersSentAt()
    {
        WexaDraft draft = draftTo(QStringLiteral("a@x.test"));
        // Passed in rather than read from a clock, so the ages are fixed: 09:15 to 12:15 is 3
        // hours, and once sentAt is set, 12:10 to 12:15 is 5 minutes.
        const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-04T12:15:00Z"), Qt::ISODate);
        QCOMPARE(draft_texts::when(draft, now), QStringLiteral("3h ago"));
        draft.sentAt = QStringLiteral("2025-03-04T12:10:00Z");
        QCOMPARE(draft_texts::when(draft, now), QStringLiteral("5m ago"));
    }

    // Three keystrokes, each within 0.9 s of the last: one save, 0.9 s after
    // the last. Filling the editor from the draft saves nothing.
    void bodyEditsSaveOnceAfterAPause()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        // Well past the delay, so a save started by filling the editor would have come by now.
        open.clock.advance(5s);
        QCOMPARE(open.saves.count(), 0);
        QSignalSpy edits(&open.card, &DraftCard::draftEdited);
        // The keys fall at 0, 0.5 and 1.0 s and the loop ends at 1.5 s. A delay counted from the
        // first key would have run out at 0.9 s; each key has to start it anew, which puts the
        // save at 1.9 s.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(open.card.bodyEditor(), Qt::Key_X);
            open.clock.advance(500ms);
        }
        QCOMPARE(open.saves.count(), 0);
        // 1.5 s + 399 ms is 1.899 s, one millisecond short of the save; the next step reaches it
        // exactly.
        open.clock.advance(399ms);
        QCOMPARE(open.saves.count(), 0);
        open.clock.advance(1ms);
        QCOMPARE(open.saves.count(), 1);
        // The delay runs once per pause: without a further edit no second save follows.
        open.clock.advance(5s);
        QCOMPARE(open.saves.count(), 1);
        QVERIFY(open.card.draft().body.contains(QLatin1String("xxx")));
        // The signal hands on a copy of the draft that already holds the latest keystroke.
        QCOMPARE(edits.last().first().value<WexaDraft>().body, open.card.draft().body);
    }

    void collapsingStillSaves()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        QTest::keyClick(open.card.bodyEditor(), Qt::Key_X);
        // Closing the card hides the editor but must not drop the save that is still waiting.
        open.card.setOpen(false);
        open.clock.advance(900ms);
        QCOMPARE(open.saves.count(), 1);
    }

    // A body replaced from outside after the first fill (a rewrite) is saved
    // like an edit; the same body again is not a change.
    void aRewriteIsSaved()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        WexaDraft rewritten = open.card.draft();
        // Setting the same draft again must start no delay, or each refresh from the owner would
        // cause a save.
        open.card.setDraft(rewritten);
        open.clock.advance(1s);
        QCOMPARE(open.saves.count(), 0);
        // This body differs from the one in the editor, so the editor is refilled, and unlike the
        // first fill that counts as a change to save.
        rewritten.body = QStringLiteral("Dear Ada,\n\nThursday works.");
        open.card.setDraft(rewritten);
        QCOMPARE(open.card.bodyEditor()->toPlainText(), rewritten.body);
        open.clock.advance(900ms);
        QCOMPARE(open.saves.count(), 1);
    }

    // A body the editor holds in its own form (line breaks as LF, a no-break
    // space as a space) is still the draft's body: the same draft again
    // neither refills the editor (the cursor stays) nor counts as a rewrite,
    // and the card keeps the body byte for byte until the user edits it.
    void aBodyInAnotherFormIsNoChange_data()
    {
        QTest::addColumn<QString>("body");
        // The body expected after an x is typed at position 6 of the editor, between the T and the
        // h. The editor counts a CRLF as one position, so in the CRLF row the x lands at index 8
        // of the draft's body, after two breaks of two characters each.
        QTest::addColumn<QString>("typed");
        QTest::newRow("CRLF") << QStringLiteral("Hi,\r\n\r\nThursday works.")
                              << QStringLiteral("Hi,\r\n\r\nTxhursday works.");
        QTest::newRow("CR") << QStringLiteral("Hi,\r\rThursday works.")
                            << QStringLiteral("Hi,\r\rTxhursday works.");
        QTest::newRow("line and paragraph separators") << QStringLiteral("Hi,\u2028\u2029Thursday works.")
                                                       << QStringLiteral("Hi,\u2028\u2029Txhursday works.");
        QTest::newRow("no-break space") << QStringLiteral("Hi,\n\nThursday\u00a0works.")
                                        << QStringLiteral("Hi,\n\nTxhursday\u00a0works.");
    }
    void aBodyInAnotherFormIsNoChange()
    {
        QFETCH(QString, body);
        QFETCH(QString, typed);
        WexaDraft draft = draftTo(QStringLiteral("a@x.test"));
        draft.body = body;
        OpenCard open(draft);
        // textCursor() returns a copy, so the moved cursor has to be set back. A refill would send
        // it to the start, which makes position 6 the proof that the editor was left alone.
        QTextCursor cursor = open.card.bodyEditor()->textCursor();
        cursor.setPosition(6);
        open.card.bodyEditor()->setTextCursor(cursor);
        // Connected only now, so it counts what setting the draft again causes and not the first
        // fill.
        QSignalSpy edits(&open.card, &DraftCard::draftEdited);
        open.card.setDraft(draft);
        // A change to another field comes with the same body, and must not be taken for a rewrite
        // of it.
        draft.subject = QStringLiteral("Re: Friday");
        open.card.setDraft(draft);
        open.clock.advance(2s);
        QCOMPARE(open.saves.count(), 0);
        QCOMPARE(edits.count(), 0);
        QCOMPARE(open.card.bodyEditor()->textCursor().position(), 6);
        // Reading the body back from the editor would give its own form, for instance LF for CRLF;
        // the draft has to keep the original.
        QCOMPARE(open.card.draft().body, body);

        // The edit changes only what was typed.
        QTest::keyClick(open.card.bodyEditor(), Qt::Key_X);
        // The keystroke is carried over into the original text. Taking the editor's whole text
        // instead would also change the line breaks and no-break spaces that the user never
        // touched.
        QCOMPARE(open.card.draft().body, typed);
        open.clock.advance(900ms);
        QCOMPARE(open.saves.count(), 1);
    }

    void aCancelledSaveNeverComes()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        // The result says whether there was a save to cancel: false before the edit, true after
        // it.
        QVERIFY(!open.card.cancelPendingSave());
        QTest::keyClick(open.card.bodyEditor(), Qt::Key_X);
        QVERIFY(open.card.hasPendingSave());
        QVERIFY(open.card.cancelPendingSave());
        open.clock.advance(2s);
        QCOMPARE(open.saves.count(), 0);
    }

    // A card that goes with a body edit still to save asks for it then; one
    // with nothing pending asks for nothing.
    void aCardThatGoesSavesWhatIsPending_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("an edit pending") << true;
        QTest::newRow("nothing pending") << false;
    }
    void aCardThatGoesSavesWhatIsPending()
    {
        QFETCH(bool, edited);
        test::RecordingFileChooser chooser;
        test::ManualClock clock;
        // Made with new because its deletion is what is tested. The chooser and the clock are
        // declared before it and outlive it.
        auto* card = new DraftCard(chooser, clock);
        card->setDraft(draftTo(QStringLiteral("a@x.test")));
        card->setOpen(true);
        card->show();
        QStringList saved;
        // The lambda reads the draft from the card while the card is being deleted, so the signal
        // has to come while the draft is still intact, not after the card's own members are gone.
        connect(card, &DraftCard::saveFieldsRequested, this, [&] { saved.append(card->draft().body); });
        if (edited)
            QTest::keyClick(card->bodyEditor(), Qt::Key_X);
        delete card;
        // Compared before the clock moves: the save must come from the deletion itself. The x is
        // in front because the cursor of a freshly filled editor is at the start.
        QCOMPARE(saved, edited ? QStringList { QStringLiteral("xHi,\n\nThursday works.") } : QStringList {});
        // The delay must go with the card; if it ran out afterwards it would add a second save or
        // reach a deleted object.
        clock.advance(2s);
        QCOMPARE(saved.size(), edited ? 1 : 0);
    }

    // Return in the To line saves at once; the body edit just before keeps
    // its own delayed save.
    void committedLinesSaveAtOnce()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        // Leaves a delayed save waiting, which the commit of the To line must neither cancel nor
        // replace.
        QTest::keyClick(open.card.bodyEditor(), Qt::Key_X);
        QLineEdit* to = open.card.toLine()->field();
        to->selectAll();
        QTest::keyClicks(to, QStringLiteral("b@x.test"));
        // Typing in the line changes its text but asks for no save; that waits for Return.
        QCOMPARE(open.saves.count(), 0);
        QTest::keyClick(to, Qt::Key_Return);
        QCOMPARE(open.saves.count(), 1);
        QCOMPARE(open.card.draft().to, QStringLiteral("b@x.test"));
        // The clock has not moved since the body edit, so 900 ms brings its save, the second after
        // the one from Return.
        open.clock.advance(900ms);
        QCOMPARE(open.saves.count(), 2);

        // A draft without cc keeps these lines hidden until the button is clicked. Return in the
        // Cc line then saves at once as well, with the text split into a list.
        open.card.ccBccButton()->click();
        QLineEdit* cc = open.card.ccLine()->line()->field();
        QTest::keyClicks(cc, QStringLiteral("c@x.test, d@x.test"));
        QTest::keyClick(cc, Qt::Key_Return);
        QCOMPARE(open.saves.count(), 3);
        QCOMPARE(
            open.card.draft().cc, (QStringList { QStringLiteral("c@x.test"), QStringLiteral("d@x.test") }));
    }

    // The Cc / Bcc button shows two empty lines and goes for good.
    void ccBccLines()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        QVERIFY(open.card.ccBccButton()->isVisible());
        QVERIFY(!open.card.ccLine()->isVisible());
        open.card.ccBccButton()->click();
        QVERIFY(open.card.ccLine()->isVisible());
        QVERIFY(open.card.bccLine()->isVisible());
        QCOMPARE(open.card.ccLine()->line()->field()->text(), QString());
        QVERIFY(!open.card.ccBccButton()->isVisible());
        // The draft still has no cc or bcc, so a card that worked out the lines from the draft
        // alone would bring the button back here.
        open.card.setDraft(open.card.draft());
        QVERIFY(!open.card.ccBccButton()->isVisible());

        // With a cc in the draft the lines show from the start and there is nothing left for the
        // button to open.
        OpenCard withCc(draftTo(QStringLiteral("a@x.test"), { QStringLiteral("c@x.test") }));
        QVERIFY(withCc.card.ccLine()->isVisible());
        QVERIFY(!withCc.card.ccBccButton()->isVisible());
    }

    void collapsedShowsTheHeaderOnly()
    {
        // An empty recipient shows two cases at once: the header says "no recipient" and has no
        // initial.
        OpenCard open(draftTo(QString()));
        open.card.setOpen(false);
        QVERIFY(!open.card.detail()->isVisible());
        QCOMPARE(open.card.header()->content().subject, QStringLiteral("Re: Thursday"));
        QCOMPARE(open.card.header()->content().recipients, QStringLiteral("no recipient"));
        QCOMPARE(open.card.header()->content().initial, QString());
        QSignalSpy toggles(&open.card, &DraftCard::toggleRequested);
        QTest::mouseClick(open.card.header(), Qt::LeftButton);
        QCOMPARE(toggles.count(), 1);
        // The header can be reached with Tab, while a click on it doesn't take the keyboard focus.
        QCOMPARE(open.card.header()->focusPolicy(), Qt::TabFocus);
    }

    // While its send or rewrite runs the lines and body freeze and Send
    // turns into a spinner.
    void sendingFreezesTheCard()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        open.card.setSending(true);
        QVERIFY(!open.card.toLine()->isEditable());
        QVERIFY(!open.card.subjectLine()->isEditable());
        QVERIFY(open.card.bodyEditor()->isReadOnly());
        QVERIFY(!open.card.sendButton()->isEnabled());
        // The content is the widget the button shows while sending. It has to be gone again
        // afterwards, together with the lock on the lines and the body, or the draft could not be
        // edited or sent once more.
        QVERIFY(open.card.sendButton()->content() != nullptr);
        open.card.setSending(false);
        QVERIFY(open.card.toLine()->isEditable());
        QVERIFY(!open.card.bodyEditor()->isReadOnly());
        QVERIFY(open.card.sendButton()->isEnabled());
        QCOMPARE(open.card.sendButton()->content(), nullptr);
    }

    void sentIsReadOnly()
    {
        // The half second makes the label the bare word "Sent", so the check further down needs no
        // local time.
        OpenCard open(sentDraft(QStringLiteral("2025-03-04T09:15:00.5Z")));
        // Asking a sent card to close has no effect: its detail stays visible, and its header is
        // disabled, so a click can't toggle it either.
        open.card.setOpen(false);
        QVERIFY(open.card.detail()->isVisible());
        QVERIFY(!open.card.header()->isEnabled());
        QVERIFY(!open.card.actionRow()->isVisible());
        QVERIFY(!open.card.toLine()->isEditable());
        QVERIFY(!open.card.bodyEditor()->isVisible());
        // The text of a sent draft is in a widget of its own in place of the editor. The pointer
        // is tested first, since it is read again in the next line.
        QVERIFY(open.card.sentBody() && open.card.sentBody()->isVisible());
        QCOMPARE(open.card.sentBody()->text(), open.card.draft().body);
        QCOMPARE(open.card.sentLabel()->text(), QStringLiteral("Sent"));
        QCOMPARE(open.card.marks().size(), 1);
        // Without a remove button a file can't be taken off an email that has gone out.
        QCOMPARE(open.card.marks().first()->removeButton(), nullptr);
        QCOMPARE(open.card.header()->content().attachments, 1);
    }

    void attachesChosenFiles()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        QSignalSpy asked(&open.card, &DraftCard::attachRequested);
        const QList<QUrl> files { QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")),
            QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")) };
        // Sets the answer for the request that the click makes. Only the first request gets these
        // files.
        open.chooser.answerFiles(files);
        open.card.attachButton()->click();
        // Waits for the signal instead of reading the count at once, so the chooser may answer
        // after the click has returned.
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().value<QList<QUrl>>(), files);
        QCOMPARE(open.chooser.filePrompts().last(), QStringLiteral("Attach"));
        QCOMPARE(open.chooser.fileMessages().last(), QStringLiteral("Choose files to send with this email."));

        // No answer was set for this second request, so it ends as if the user had cancelled.
        open.card.attach(); // cancelled
        // Gives a late answer time to arrive, so that the unchanged count below means something.
        // The request itself is still counted, which shows that the chooser was asked.
        QTest::qWait(20);
        QCOMPARE(open.chooser.fileRequests(), 2);
        QCOMPARE(asked.count(), 1);

        // While files are being attached the note takes the button's place, so no second choice
        // can be started from it.
        open.card.setAttaching(true);
        QVERIFY(!open.card.attachButton()->isVisible());
        QVERIFY(open.card.attachingNote()->isVisible());
    }

    void marksAskToDetach()
    {
        WexaDraft draft = draftTo(QStringLiteral("a@x.test"));
        draft.attachments = { { QStringLiteral("a1"), QStringLiteral("one.pdf") },
            { QStringLiteral("a2"), QStringLiteral("two.pdf") } };
        OpenCard open(draft);
        QSignalSpy detach(&open.card, &DraftCard::detachRequested);
        QCOMPARE(open.card.marks().size(), 2);
        // The second of the two marks, so that a card that sent the first id or the file's name
        // would fail: the signal carries the attachment's id, "a2".
        QAbstractButton* cross = open.card.marks().at(1)->removeButton();
        QCOMPARE(cross->toolTip(), QStringLiteral("Take this file off the email"));
        cross->click();
        QCOMPARE(detach.count(), 1);
        QCOMPARE(detach.first().first().toString(), QStringLiteral("a2"));
    }

    void reviseRow()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        QVERIFY(!open.card.reviseRow()->isVisible());
        QCOMPARE(open.card.reviseButton()->text(), QStringLiteral("Ask Wexa to change it"));
        open.card.setRevising(true);
        QVERIFY(open.card.reviseRow()->isVisible());
        QCOMPARE(open.card.reviseButton()->text(), QStringLiteral("Cancel rewrite"));
        QSignalSpy typed(&open.card, &DraftCard::instructionEdited);
        QSignalSpy submitted(&open.card, &DraftCard::submitRevisionRequested);
        QTest::keyClicks(open.card.instructionField(), QStringLiteral("warmer"));
        QCOMPARE(typed.last().first().toString(), QStringLiteral("warmer"));
        QTest::keyClick(open.card.instructionField(), Qt::Key_Return);
        // Return and the button both submit, and the first doesn't block the second, hence the
        // count of 2.
        open.card.rewriteButton()->click();
        QCOMPARE(submitted.count(), 2);
        // The box closes when the rewrite is in: the focus goes to the reply.
        open.card.activateWindow();
        // hasFocus() is true only in the active window, so the focus can't be checked before the
        // card has become active.
        QVERIFY(QTest::qWaitForWindowActive(&open.card));
        open.card.instructionField()->setFocus(Qt::OtherFocusReason);
        // Closing the row hides the field that has the focus; the card has to move it to the body
        // on purpose, or it would end up wherever Qt passes it on to.
        open.card.setRevising(false);
        QVERIFY(!open.card.reviseRow()->isVisible());
        QVERIFY(open.card.bodyEditor()->hasFocus());
    }

    void hoverFillsOnlyACollapsedCard()
    {
        OpenCard open(draftTo(QStringLiteral("a@x.test")));
        open.card.setOpen(false);
        // Sent by hand, so the test doesn't depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&open.card, &enter);
        QCOMPARE(open.card.fillColor(), QColor::fromRgbF(1, 1, 1, 0.04f));
        // No leave event comes first: opening the card must replace the hover fill even though the
        // pointer still counts as being over it.
        open.card.setOpen(true);
        QCOMPARE(open.card.fillColor(), WexaMacTheme::card());
    }

    // A sent draft's lines, its attachment marks and an open draft's header
    // show its texts as written.
    void outsideTextShowsAsWritten_data() { test::addHostileTexts(); }
    void outsideTextShowsAsWritten()
    {
        QFETCH(QString, hostile);
        // A sent draft first, as its lines and its attachment's mark then show the texts
        // read-only. The recipient, the subject and the file name all carry the same hostile text.
        WexaDraft draft = sentDraft(QStringLiteral("2025-03-04T09:15:00Z"));
        draft.to = hostile;
        draft.subject = hostile;
        draft.attachments = { { QStringLiteral("a1"), hostile } };
        OpenCard sent(draft);
        QCOMPARE(sent.card.subjectLine()->text(), hostile);
        // The helper returns a list of what was not shown as written. Joined and compared with an
        // empty text, a failure prints the entries instead of just a count.
        QCOMPARE(test::notAsWritten(&sent.card, hostile).join(u'\n'), QString());

        // The same texts once more as an unsent draft. Closing the card hides the detail, so the
        // header is what shows them.
        draft.status = QStringLiteral("draft");
        OpenCard open(draft);
        open.card.setOpen(false);
        QCOMPARE(test::notAsWritten(&open.card, hostile).join(u'\n'), QString());
    }
};

// Supplies main() with a QApplication, which the cards need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDraftCard)
#include "test_draft_card.moc"
