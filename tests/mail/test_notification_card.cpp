// A notification card: the mark of its kind, the lines it shows and leaves
// out, its buttons and what they ask of the list.

#include "mail/busy_door.h"
#include "mail/notification_card.h"
#include "mail/notification_mark.h"
#include "ui/ghost_button.h"
#include "ui/icon_button.h"
#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace wexa;

namespace {

// The columns are ints since one bool cannot say "absent" as well as false. Only exactly 1 turns
// into true. The explicit optional in the second branch is what nullopt converts to; a bare bool
// there would not compile.
std::optional<bool> flag(int value) { return value < 0 ? std::nullopt : std::optional<bool>(value == 1); }

// Sets just the id, title, status and time. The kind flags, sender, detail and task stay as a
// fresh WexaNotification has them, so each test adds only what it is about.
WexaNotification item(const QString& status = QStringLiteral("unread"))
{
    WexaNotification n;
    n.id = QStringLiteral("n-1");
    n.title = QStringLiteral("Cape Plumbing invoice due Friday");
    n.status = status;
    n.createdAt = QStringLiteral("2026-03-04T09:15:00Z");
    return n;
}

} // namespace

// Each test builds a card on the stack with no list behind it, so what the card asks for is seen
// only through its signals.
class TestNotificationCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Flags: -1 absent, 0 false, 1 true.
    void markOfTheKind_data()
    {
        QTest::addColumn<int>("bill");
        QTest::addColumn<int>("calendar");
        QTest::addColumn<int>("reply");
        QTest::addColumn<int>("fromWexa");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("icon");
        // All three kinds are set at once, so the row fixes the precedence: bill, then calendar,
        // then reply.
        QTest::newRow("bill before calendar") << 1 << 1 << 1 << -1 << false << "banknote";
        // Bill is present but false here. Checking only that the flag has a value would wrongly
        // give the banknote.
        QTest::newRow("calendar before reply") << 0 << 1 << 1 << -1 << false << "calendar";
        QTest::newRow("reply alone") << -1 << -1 << 1 << -1 << false << "reply";
        QTest::newRow("no kind") << -1 << -1 << -1 << -1 << false << "envelope";
        QTest::newRow("all false") << 0 << 0 << 0 << 0 << false << "envelope";
        // Bill is set in this row and the next, yet no icon name is expected: coming from the
        // assistant, or asking about a task, outranks the kind.
        QTest::newRow("from the assistant") << 1 << -1 << -1 << 1 << false << "";
        QTest::newRow("a question") << 1 << -1 << -1 << -1 << true << "";
    }
    void markOfTheKind()
    {
        WexaNotification n = item();
        QFETCH(int, bill);
        n.bill = flag(bill);
        QFETCH(int, calendar);
        n.calendar = flag(calendar);
        QFETCH(int, reply);
        n.reply = flag(reply);
        QFETCH(int, fromWexa);
        n.fromWexa = flag(fromWexa);
        QFETCH(bool, confirm);
        if (confirm)
            n.confirmTask = QStringLiteral("task-1");
        NotificationCard card(n);
        QFETCH(QString, icon);
        // An empty expected name matches a null QString too, as Qt compares the two as equal.
        QCOMPARE(card.mark()->icon(), icon);
    }

    void linesAndButtons_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("fromWexa");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("senderLine");
        QTest::addColumn<bool>("detailLine");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("pointingHand");
        QTest::newRow("an email") << "a@x.test"
                                  << "Due Friday" << -1 << false << true << true << true << false << true;
        // With nothing to show the label is not made at all, so the accessor gives null rather
        // than a blank line.
        QTest::newRow("empty lines left out") << ""
                                              << "" << -1 << false << false << false << true << false << true;
        // The sender is given but must not be shown, while the detail still is. Without the
        // pointing hand the card does not look like something that opens.
        QTest::newRow("from the assistant")
            << "a@x.test"
            << "Filed" << 1 << false << false << true << true << false << false;
        // A question trades the clear button for the two answers, so it cannot be put away
        // unanswered from the card.
        QTest::newRow("a question") << "a@x.test"
                                    << "" << -1 << true << false << false << false << true << false;
    }
    void linesAndButtons()
    {
        WexaNotification n = item();
        QFETCH(QString, from);
        n.from = from;
        QFETCH(QString, detail);
        n.detail = detail;
        QFETCH(int, fromWexa);
        n.fromWexa = flag(fromWexa);
        QFETCH(bool, confirm);
        if (confirm)
            n.confirmTask = QStringLiteral("task-1");
        NotificationCard card(n);
        QFETCH(bool, senderLine);
        QCOMPARE(card.senderLine() != nullptr, senderLine);
        QFETCH(bool, detailLine);
        QCOMPARE(card.detailLine() != nullptr, detailLine);
        QFETCH(bool, clear);
        QCOMPARE(card.clearButton() != nullptr, clear);
        QFETCH(bool, answers);
        QCOMPARE(card.doneButton() != nullptr && card.notYetButton() != nullptr, answers);
        QFETCH(bool, pointingHand);
        QCOMPARE(card.cursor().shape() == Qt::PointingHandCursor, pointingHand);
        // These two hold for every row and so need no column. Tab focus alone means the keyboard
        // reaches the card but a click does not move focus to it.
        QCOMPARE(card.focusPolicy(), Qt::TabFocus);
        QVERIFY(!card.accessibleName().isEmpty());
    }

    void newOnesHaveTheDotAndTheGoldOutline_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("unread") << "unread" << true;
        QTest::newRow("read") << "read" << false;
        // Only the exact word "unread" makes a card new; a status the card does not know counts as
        // not new.
        QTest::newRow("anything else") << "seen" << false;
    }
    void newOnesHaveTheDotAndTheGoldOutline()
    {
        QFETCH(QString, status);
        NotificationCard card(item(status));
        QFETCH(bool, isNew);
        QCOMPARE(card.newDot() != nullptr, isNew);
        // rgb() leaves out the alpha, so the outline may be translucent and still match.
        QCOMPARE(card.strokeColor().rgb(), isNew ? WexaMacTheme::gold().rgb() : WexaMacTheme::border().rgb());
    }

    void buttonsAskTheList()
    {
        WexaNotification n = item();
        n.confirmTask = QStringLiteral("task-1");
        NotificationCard card(n);
        // The fixed size keeps the point clicked further down on the card's text and clear of the
        // buttons.
        card.resize(500, 120);
        card.show();
        QSignalSpy answered(&card, &NotificationCard::answered);
        QSignalSpy opened(&card, &NotificationCard::openRequested);
        card.doneButton()->click();
        card.notYetButton()->click();
        QCOMPARE(answered.size(), 2);
        QCOMPARE(answered.at(0).at(0).toBool(), true);
        QCOMPARE(answered.at(1).at(0).toBool(), false);
        // A button's click must stay with the button. If it reached the card as well, answering
        // would also ask to open it.
        QCOMPARE(opened.size(), 0);
        // A click on the card's text asks to open it, whatever it is.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(60, 18));
        QCOMPARE(opened.size(), 1);

        // Busy shows on Done alone, whichever answer was pressed: it works and is disabled while
        // Not yet stays enabled. Clearing busy has to undo both halves.
        card.setBusy(true);
        QVERIFY(card.doneButton()->isWorking());
        QVERIFY(!card.doneButton()->isEnabled());
        QVERIFY(card.notYetButton()->isEnabled());
        card.setBusy(false);
        QVERIFY(card.doneButton()->isEnabled());
        QVERIFY(!card.doneButton()->isWorking());
    }

    void clearButton()
    {
        NotificationCard card(item());
        QSignalSpy dismissed(&card, &NotificationCard::dismissRequested);
        QSignalSpy opened(&card, &NotificationCard::openRequested);
        QCOMPARE(card.clearButton()->toolTip(), OutsideText::toolTip(QStringLiteral("Clear")));
        // The card only asks; removing it is up to whoever listens.
        card.clearButton()->click();
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(opened.size(), 0);
    }

    void longTitleWrapsAndTheMarkStaysAtTheTop()
    {
        WexaNotification n = item();
        // Eight times 31 characters gives 248, far more than one line holds at a width of 420.
        n.title = QString(QStringLiteral("A very long title that goes on ")).repeated(8);
        NotificationCard card(n);
        // No layout sizes a card standing alone, so the test asks for the wrapped height itself,
        // as a list would have to.
        card.resize(420, card.heightForWidth(420));
        card.show();
        QVERIFY(card.height() > 80);
        // The mark keeps its offset of 14 however tall the card grows; centring it would move it
        // down with each extra line.
        QCOMPARE(card.mark()->y(), 14);
    }
};

// Makes the QApplication that widgets need, then runs each slot, once per row where a matching
// _data slot exists.
QTEST_MAIN(TestNotificationCard)
#include "test_notification_card.moc"
