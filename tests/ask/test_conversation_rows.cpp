/*
 * Exercises the Ask conversation from its link addresses up to its scrolling list, with recording
 * openers and hand-moved clocks in place of a browser and real time. Address tests feed strings to
 * LinkAddress and compare the resulting URL or refusal. Turn tests build a Turn, wrap it in an
 * AskTurn, size it by its own heightForWidth and read back geometry, colours and cards. List tests
 * append turns to a ConversationList and let the event loop run before looking at rows, because a
 * row has no view until the list has made one. The web address in the environment has to be set
 * before the first card is clicked, which initTestCase sees to.
 */
#include "ask/attach_look.h"
#include "ask/conversation_list.h"
#include "ask/dock_button.h"
#include "ask/link_address.h"
#include "ask/link_card.h"
#include "ask/link_row.h"
#include "ask/screen_toggle.h"
#include "ask/thinking.h"
#include "ask/turn_looks.h"
#include "ask_doubles.h"
#include "focus_check.h"
#include "manual_clock.h"
#include "outside_text_check.h"
#include "ui/selectable_text.h"
#include "ui/turn_view.h"
#include "ui/wexa_mac_theme.h"

#include <QScrollBar>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;

// Lets an optional URL be a column of test data: addColumn and QFETCH carry values through
// QVariant, which needs the type declared.
Q_DECLARE_METATYPE(std::optional<QUrl>)

namespace {

// The base has a path of its own so that appending and resolving give different results:
// "/notifications" appended is /home/notifications, while resolved it would lose "/home".
const QUrl kWeb(QStringLiteral("https://app.wexa.test/home"));

// Builds a turn with a new id on each call, so two turns with the same role and text still have
// different ids. The defaults give a plain turn that did not fail.
Turn turn(const QString& role, const QString& text, QList<AnswerLink> links = {},
    QList<AnswerFile> files = {}, bool failed = false)
{
    return Turn { QUuid::createUuid(), role, text, links, files, failed };
}

// The Ask section's view of a turn; its links open through an opener of its own.
struct AskTurn : TurnView {
    // The look needs the opener while the base class is being constructed, before a member of this
    // struct would exist. That is why the opener is a static reached through a function.
    explicit AskTurn(const Turn& turn)
        : TurnView(turn, askTurnLook(opener()))
    {
    }
    // One recording shared by the AskTurns of the whole process, so whatever it records adds up
    // across tests. Tests that check opened addresses use an opener of their own instead.
    static test::RecordingOpener& opener()
    {
        static test::RecordingOpener recording;
        return recording;
    }
    // Gives the link views in the view's order, cast to cards. A view of another type would be a
    // null entry that still counts in size().
    QList<LinkCard*> cards() const
    {
        QList<LinkCard*> cards;
        for (QWidget* view : linkViews())
            cards.append(qobject_cast<LinkCard*>(view));
        return cards;
    }
};

// What a user's bubble keeps clear on its left, and the space above each card.
constexpr int kUserInset = 60;
constexpr int kCardGap = 10;

// Makes text of a chosen length from distinct words with single spaces between: 3 gives "word0
// word1 word2", and 0 gives an empty string.
QString paragraph(int words)
{
    QStringList list;
    for (int word = 0; word < words; ++word)
        list.append(QStringLiteral("word%1").arg(word));
    return list.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot whose name ends in _data
// supplies the rows for the slot it is named after.
class TestConversationRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Read once per process, on first use.
    void initTestCase() { qputenv("WEXA_WEB", "https://app.wexa.test"); }

    // A clicked card, toggle or button leaves the focus in the question (and a
    // clicked card is not opened again by Space); Tab still reaches it.
    void paintedControlsTakeFocusOnlyByTab_data()
    {
        QTest::addColumn<QString>("kind");
        // The row's name is also the value the test branches on. A kind added here needs a branch
        // there, since the last else builds a DockButton for whatever is left.
        for (const char* kind : { "link card", "link row", "screen toggle", "attach button", "dock button" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void paintedControlsTakeFocusOnlyByTab()
    {
        QFETCH(QString, kind);
        // The controls share HoverButton as their base, so one pointer type can hold whichever the
        // row asks for.
        std::unique_ptr<HoverButton> control;
        if (kind == QLatin1String("link card"))
            control = std::make_unique<LinkCard>(QStringLiteral("Invoice"), QStringLiteral("/files/1"));
        else if (kind == QLatin1String("link row"))
            control = std::make_unique<LinkRow>(QStringLiteral("Invoice"), QStringLiteral("/files/1"), 12, 6);
        else if (kind == QLatin1String("screen toggle"))
            control = std::make_unique<ScreenToggle>();
        else if (kind == QLatin1String("attach button"))
            control = std::make_unique<IconButton>(
                QStringLiteral("paperclip"), QStringLiteral("Attach a document"), attachLook());
        else
            control = std::make_unique<DockButton>();
        HoverButton* button = control.get();
        // The focus question goes in as a function because it has to be asked again after the
        // helper has acted on the button. The captured pointer stays good, as control lives to the
        // end of the test.
        test::checkClickKeepsFocus(button, [button] { return button->hasKeyboardFocus(); });
    }

    void linkAddresses_data()
    {
        QTest::addColumn<QString>("path");
        // An empty optional means that the address is refused and there is nothing to open.
        QTest::addColumn<std::optional<QUrl>>("expected");
        const auto url = [](const char* text) { return std::optional(QUrl(QString::fromUtf8(text))); };
        QTest::newRow("whole https address")
            << QStringLiteral("https://help.wexa.test/a?b=1") << url("https://help.wexa.test/a?b=1");
        QTest::newRow("whole http address") << QStringLiteral("http://x.test/") << url("http://x.test/");
        QTest::newRow("page of the web application")
            << QStringLiteral("/notifications") << url("https://app.wexa.test/home/notifications");
        // Joining supplies the missing slash, so "diary/today" and "/diary/today" would name the
        // same page.
        QTest::newRow("page without a leading slash")
            << QStringLiteral("diary/today") << url("https://app.wexa.test/home/diary/today");
        QTest::newRow("empty path is the web application") << QString() << std::optional(kWeb);
        // The space makes the host invalid. Text that starts as an http address is judged as one
        // and refused, not appended to the base as a page.
        QTest::newRow("http that does not parse")
            << QStringLiteral("http://exa mple.test") << std::optional<QUrl>();
        // This one has the http scheme but no host, so it names no server and is refused.
        QTest::newRow("http without a host") << QStringLiteral("http:relative") << std::optional<QUrl>();
        // Appended as text, never resolved: these stay under the application.
        QTest::newRow("another host stays underneath")
            << QStringLiteral("//evil.test/x") << url("https://app.wexa.test/home//evil.test/x");
        QTest::newRow("a file address stays underneath")
            << QStringLiteral("file:///etc/passwd") << url("https://app.wexa.test/home/file:///etc/passwd");
        QTest::newRow("a script stays underneath")
            << QStringLiteral("javascript:alert(1)") << url("https://app.wexa.test/home/javascript:alert(1)");
        // The question mark is escaped to %3F. Left as it is, it would end the path and turn the
        // rest into a query.
        QTest::newRow("a query stays in the path") << QStringLiteral("/a?next=//evil.test")
                                                   << url("https://app.wexa.test/home/a%3Fnext=//evil.test");
    }
    void linkAddresses()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<QUrl>, expected);
        const std::optional<QUrl> address = LinkAddress::forLink(path, kWeb);
        QCOMPARE(address, expected);
        // A failed QCOMPARE returns from the test, so here the two are equal and expected holds a
        // value whenever address does.
        if (address)
            QCOMPARE(address->host(), expected->host());
    }

    // Open requests follow stricter rules than links: there is no base to append to, so whatever
    // is not a complete http or https address is refused.
    void openRequestsAreWebAddressesOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://wexa.test/diary") << true;
        QTest::newRow("http") << QStringLiteral("http://wexa.test/diary") << true;
        // The same text given to forLink would become a page under the base.
        QTest::newRow("relative path") << QStringLiteral("/diary") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("mail") << QStringLiteral("mailto:a@b.test") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("does not parse") << QStringLiteral("https://exa mple.test") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void openRequestsAreWebAddressesOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        const std::optional<QUrl> address = LinkAddress::forOpenRequest(url);
        QCOMPARE(address.has_value(), opens);
        // An accepted address comes back unchanged, with nothing added or normalised away.
        if (opens)
            QCOMPARE(address->toString(), url);
    }

    // The comparison is case-sensitive, and a role that is not exactly "user" is laid out as an
    // answer, the empty role included.
    void turnsAreUsersOnlyWhenTheRoleIsExactlyUser_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("user");
        QTest::newRow("user") << QStringLiteral("user") << true;
        QTest::newRow("User") << QStringLiteral("User") << false;
        QTest::newRow("assistant") << QStringLiteral("assistant") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void turnsAreUsersOnlyWhenTheRoleIsExactlyUser()
    {
        QFETCH(QString, role);
        QFETCH(bool, user);
        const QList<AnswerLink> links { { QStringLiteral("Doc"), QStringLiteral("/doc") } };
        AskTurn view(turn(role, QStringLiteral("Hello"), links));
        // The height depends on the width because text wraps, so it is asked for the same width
        // that is then set. The bubble and the cards are read after this sizing.
        view.resize(600, view.heightForWidth(600));
        view.show();
        QCOMPARE(view.isUser(), user);
        // A user's turn has no cards, even with links.
        QCOMPARE(view.cards().size(), user ? 0 : 1);
        // The bubble is an invalid rectangle for an answer, which is how a turn without one is
        // told apart.
        QCOMPARE(view.bubble().isValid(), user);
    }

    void userBubbleSitsRightAndKeepsSixtyClear()
    {
        AskTurn shortTurn(turn(QStringLiteral("user"), QStringLiteral("Hi")));
        shortTurn.resize(600, shortTurn.heightForWidth(600));
        shortTurn.show();
        // QRect::right() is the last column inside the rectangle, so 599 is flush with the edge of
        // a view 600 wide.
        QCOMPARE(shortTurn.bubble().right(), 599);
        // A short text gets a bubble that shrinks to fit it, not one that fills the free width.
        QVERIFY(shortTurn.bubble().width() < 100);

        AskTurn longTurn(turn(QStringLiteral("user"), paragraph(80)));
        longTurn.resize(600, longTurn.heightForWidth(600));
        longTurn.show();
        // From column 60 to 599 the bubble is 540 wide, the most it may take of 600.
        QCOMPARE(longTurn.bubble().left(), kUserInset);
        QCOMPARE(longTurn.bubble().right(), 599);
        // The text wraps inside the bubble and the bubble holds all of it.
        QVERIFY(longTurn.height() > 3 * longTurn.textView()->fontMetrics().height());
        // The text view is 20 shorter than the turn, which is the bubble's padding above and below
        // taken together. A larger difference would be wasted space, a smaller one would cut
        // lines.
        QCOMPARE(longTurn.textView()->height(), longTurn.height() - 20);
    }

    // Titles of links and files (on their cards, in the dock's rows and in
    // their tool tips) show as written.
    void linkTitlesShowAsWritten_data() { test::addHostileTexts(); }
    void linkTitlesShowAsWritten()
    {
        QFETCH(QString, hostile);
        // The same text serves as the title of a link and as the name of a file, so both ways into
        // a card are checked at once.
        AskTurn view(turn(QStringLiteral("assistant"), QStringLiteral("See these."),
            { { hostile, QStringLiteral("/notifications") } },
            { { QStringLiteral("f1"), hostile, std::nullopt } }));
        view.resize(500, view.heightForWidth(500));
        view.show();
        QCOMPARE(view.cards().size(), 2);
        // Joining the findings makes a failure print them. No findings join to an empty string,
        // which compares equal to a null QString.
        QCOMPARE(test::notAsWritten(&view, hostile).join(u'\n'), QString());
        // The turns in this file use cards, so the row is built directly to have its title checked
        // too.
        LinkRow row(hostile, QStringLiteral("/files/1"), 12, 6);
        QCOMPARE(test::notAsWritten(&row, hostile).join(u'\n'), QString());
    }

    void assistantTurnsShowTheirTextThenOneCardPerLinkAndFile()
    {
        const QList<AnswerLink> links { { QStringLiteral("Your notifications"),
                                            QStringLiteral("/notifications") },
            { QStringLiteral("Help"), QStringLiteral("https://help.wexa.test") } };
        const QList<AnswerFile> files { { QStringLiteral("f1"), QStringLiteral("Lease.pdf"),
                                            QStringLiteral("https://files.wexa.test/f1") },
            { QStringLiteral("f2"), QStringLiteral("Notes.txt"), std::nullopt } };
        AskTurn view(turn(QStringLiteral("assistant"), paragraph(40), links, files));
        // The height is kept because the stack of cards has to end exactly there, as checked
        // below.
        const int height = view.heightForWidth(500);
        view.resize(500, height);
        view.show();
        QCOMPARE(view.cards().size(), 4);
        QCOMPARE(view.textView()->palette().color(QPalette::Text), WexaMacTheme::ivory());
        // QRect::bottom() is the last line inside the rectangle, so 1 is added to reach the first
        // free line, then the gap.
        int y = view.textView()->geometry().bottom() + 1 + kCardGap;
        for (LinkCard* card : view.cards()) {
            // Cards stand at the left edge at full size, since 500 is wider than a card may be.
            // With the step below, card n starts n * (kHeight + kCardGap) under the first.
            QCOMPARE(card->geometry(), QRect(0, y, LinkCard::kMaxWidth, LinkCard::kHeight));
            y += LinkCard::kHeight + kCardGap;
        }
        // The loop adds a gap after the last card as well. Taking it off gives the end of that
        // card, which must be the end of the turn, with no space left below.
        QCOMPARE(y - kCardGap, height);
        // Links come before files, so index 2 is the first file and its card carries the file's
        // address.
        QCOMPARE(view.cards().at(2)->path(), QStringLiteral("https://files.wexa.test/f1"));
        // A file without an address still gets a card, with an empty path.
        QCOMPARE(view.cards().at(3)->path(), QString());
    }

    void failedTurnsAreDrawnInTheFailureColour()
    {
        // The last argument marks the turn as failed. Its role is still "assistant", so the colour
        // comes from the flag.
        AskTurn view(turn(QStringLiteral("assistant"), QStringLiteral("Can't reach Wexa."), {}, {}, true));
        QCOMPARE(view.textView()->palette().color(QPalette::Text), WexaMacTheme::bad());
        QVERIFY(view.cards().isEmpty());
    }

    void cardsOpenTheirAddress_data()
    {
        QTest::addColumn<QString>("path");
        // A list, so that a row can also expect nothing to open and a second opening from one
        // click would show.
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("whole address") << QStringLiteral("https://help.wexa.test/x")
                                       << QList<QUrl> { QUrl(QStringLiteral("https://help.wexa.test/x")) };
        // An empty path stands for the application itself. The base here is WEXA_WEB, which has no
        // path, so the addresses lack the "/home" of kWeb.
        QTest::newRow("file without an address opens the application")
            << QString() << QList<QUrl> { QUrl(QStringLiteral("https://app.wexa.test")) };
        QTest::newRow("page of the application") << QStringLiteral(
            "/lists") << QList<QUrl> { QUrl(QStringLiteral("https://app.wexa.test/lists")) };
        // The card is there and takes the click, but the address is refused and the opener hears
        // nothing.
        QTest::newRow("http that does not parse") << QStringLiteral("https://exa mple") << QList<QUrl> {};
    }
    void cardsOpenTheirAddress()
    {
        QFETCH(QString, path);
        QFETCH(QList<QUrl>, opened);
        test::ManualClock clock;
        test::RecordingOpener opener;
        // The clock and the opener are handed over by reference and declared first, so they are
        // destroyed after the list.
        ConversationList list(clock, opener);
        list.resize(700, 400);
        list.show();
        list.append(turn(
            QStringLiteral("assistant"), QStringLiteral("Here."), { { QStringLiteral("Title"), path } }));
        // The row's view is null until the list has made it, so this keeps the event loop running
        // until it is there.
        QTRY_VERIFY(list.viewAt(0));
        QTest::mouseClick(qobject_cast<LinkCard*>(list.viewAt(0)->linkViews().first()), Qt::LeftButton);
        QCOMPARE(opener.opened, opened);
    }

    void cardsAreAtMost380WideAndCutLongTitles()
    {
        const QString title = paragraph(60);
        AskTurn view(
            turn(QStringLiteral("assistant"), QStringLiteral("Here."), { { title, QStringLiteral("/x") } }));
        view.resize(700, view.heightForWidth(700));
        view.show();
        // The pointer is used again after the second resize, so the test relies on the view
        // resizing its cards instead of building new ones.
        LinkCard* card = view.cards().first();
        QCOMPARE(card->width(), LinkCard::kMaxWidth);
        QCOMPARE(card->height(), LinkCard::kHeight);
        // The text stays whole although it cannot fit; what is cut is the drawing, not the title.
        QCOMPARE(card->text(), title);
        // Narrower than a card: the card takes the width it has.
        view.resize(200, view.heightForWidth(200));
        QCOMPARE(card->width(), 200);
    }

    void thinkingDotsPulseOutOfStep()
    {
        QCOMPARE(Thinking::dotOpacity(0, 0), 0.3);
        QVERIFY(qAbs(Thinking::dotOpacity(1, 0) - 0.695) < 0.001);
        QVERIFY(qAbs(Thinking::dotOpacity(2, 0) - 0.952) < 0.001);
        // Walks from 0 to about 6.8 in the row's own step of 0.22, more than a full turn of 2π, so
        // the limits are checked around the whole cycle.
        for (qreal phase = 0; phase < 7; phase += 0.22) {
            for (int dot = 0; dot < 3; ++dot) {
                QVERIFY(Thinking::dotOpacity(dot, phase) >= 0.3);
                QVERIFY(Thinking::dotOpacity(dot, phase) <= 1.0);
            }
        }

        test::ManualClock clock;
        Thinking row(clock);
        row.show();
        QCOMPARE(row.phase(), 0.0);
        // The row steps once per 90 ms: at 89 ms it has not moved, and 1 ms more brings the first
        // step.
        clock.advance(89ms);
        QCOMPARE(row.phase(), 0.0);
        clock.advance(1ms);
        QCOMPARE(row.phase(), 0.22);
        clock.advance(900ms);
        // 900 ms are 10 more steps, 11 in all, which is a phase of 2.42. The tolerance is for the
        // rounding that repeated addition brings.
        QVERIFY(qAbs(row.phase() - 11 * 0.22) < 1e-9);
        // Off screen it stands still.
        row.hide();
        clock.advance(900ms);
        // The clock went on for another 10 steps' worth, yet the phase is still that of step 11.
        QVERIFY(qAbs(row.phase() - 11 * 0.22) < 1e-9);
    }

    void aLongConversationMakesOnlyTheRowsNearTheView()
    {
        test::ManualClock clock;
        test::RecordingOpener opener;
        ConversationList list(clock, opener);
        list.resize(700, 600);
        list.show();
        // A copy of what was appended, to compare with the turns the views show later.
        QList<Turn> turns;
        for (int index = 0; index < 300; ++index) {
            // Questions alternate with answers of 11 to 59 words, so the rows differ in height and
            // a single height assumed for all of them would put them in the wrong place.
            turns.append(index % 2 == 0
                    ? turn(QStringLiteral("user"), QStringLiteral("Question %1").arg(index))
                    : turn(QStringLiteral("assistant"), paragraph(10 + index % 50),
                        { { QStringLiteral("Link"), QStringLiteral("/l") } }));
            list.append(turns.last());
        }
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        // Gives the event loop time for layout that the list has put off until after the scroll.
        QTest::qWait(20);
        QCOMPARE(list.count(), 300);
        // Of 300 rows fewer than 40 may have a view at once; the message gives the number if there
        // are more.
        QVERIFY2(list.madeRows() < 40, qPrintable(QString::number(list.madeRows())));
        QVERIFY(list.viewAt(299) != nullptr);
        QVERIFY(list.viewAt(0) == nullptr);

        // Rows are kept by identity while they stay near the view.
        QPointer<TurnView> last = list.viewAt(299);
        list.append(turn(QStringLiteral("user"), QStringLiteral("One more")));
        // Appending below must not rebuild a row that is still near: the same object is expected,
        // not an equal one.
        QCOMPARE(list.viewAt(299), last.data());

        // At the top, the first rows are made, measured exactly and laid out
        // without gaps or overlaps; the far end is released.
        list.verticalScrollBar()->setValue(0);
        QTest::qWait(20);
        QVERIFY(list.viewAt(0) != nullptr);
        // Either the view has been destroyed, or it lives on but no longer stands for row 299.
        QVERIFY(last.isNull() || !list.viewAt(299));
        for (int index = 0; index < 6; ++index) {
            TurnView* view = list.viewAt(index);
            QVERIFY(view);
            QCOMPARE(view->turn(), turns.at(index));
            // The height must be the measured one for the width the row really has, not an
            // estimate from before it was made.
            QCOMPARE(view->height(), view->heightForWidth(view->width()));
            if (index > 0)
                QCOMPARE(
                    view->y(), list.viewAt(index - 1)->geometry().bottom() + 1 + ConversationList::kSpacing);
        }
        QCOMPARE(list.viewAt(0)->y(), ConversationList::kPaddingY);
        // The column is at most 780 wide and centred.
        QCOMPARE(list.viewAt(0)->width(),
            std::min(list.viewport()->width(), ConversationList::kMaxWidth)
                - 2 * ConversationList::kPaddingX);
        list.resize(1200, 600);
        QTest::qWait(20);
        // With the viewport now wider than the column may be, the width stops depending on the
        // viewport and is the limit less the padding on both sides.
        QCOMPARE(list.viewAt(0)->width(), ConversationList::kMaxWidth - 2 * ConversationList::kPaddingX);
        // Half of the space left over lies before the column, and the row starts one padding
        // further in.
        QCOMPARE(list.viewAt(0)->x(),
            (list.viewport()->width() - ConversationList::kMaxWidth) / 2 + ConversationList::kPaddingX);
    }

    void scrollingToTheEndShowsTheThinkingRow()
    {
        test::ManualClock clock;
        test::RecordingOpener opener;
        ConversationList list(clock, opener);
        list.resize(700, 300);
        list.show();
        for (int index = 0; index < 30; ++index)
            list.append(turn(QStringLiteral("assistant"), paragraph(30)));
        // Thinking is switched on before the scroll so that its row is part of the end that is
        // scrolled to.
        list.setThinking(true);
        list.scrollToEnd();
        // Scrolling takes time. The manual clock stands still in this test, so the scroll does not
        // depend on it and real time is waited for.
        QVERIFY(QTest::qWaitFor([&] { return !list.isScrolling(); }, 2000));
        QScrollBar* bar = list.verticalScrollBar();
        // The scroll stops one bottom padding short of the maximum, which puts the thinking row
        // flush with the lower edge of the viewport.
        QCOMPARE(bar->value(), bar->maximum() - ConversationList::kPaddingY);
        QVERIFY(list.thinkingRow()->isVisible());
        QCOMPARE(list.thinkingRow()->geometry().bottom() + 1, list.viewport()->height());
        list.setThinking(false);
        // Once thinking is off the row is gone, not merely hidden: the list returns null for it.
        QVERIFY(!list.thinkingRow());
    }
};

// Supplies a main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestConversationRows)
#include "test_conversation_rows.moc"
