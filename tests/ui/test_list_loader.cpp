/*
 * Drives a ListLoader through overlapping, cancelled, failed and repeated loads, and checks what a
 * LoadStateView shows for each state. A load adds a gate to the fixture, and the test decides when
 * and in which order the gates are answered or refused. Gate n belongs to the n-th fetch, counted
 * from 0, and a retry adds one as well. The effect of an answer is checked right after it is
 * given, with no event loop in between.
 */
#include "answer_gate.h"
#include "outside_text_check.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/list_loader.h"
#include "ui/load_state_view.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace wexa;

// Lets the state be used as a test data column and be read back from the arguments that QSignalSpy
// records as QVariants.
Q_DECLARE_METATYPE(wexa::ListLoader::State)

namespace {

using State = ListLoader::State;

// A loader whose every fetch waits on a gate the test answers, and what it showed.
struct LoaderFixture {
    ListLoader loader;
    // A deque keeps its elements in place when it grows at the end, so a fetch waiting on an
    // earlier gate is not disturbed by a later load.
    std::deque<test::AnswerGate<QStringList>> gates;
    QList<QStringList> shown;
    // Counts calls of the abort callback, which runs when a load still under way is superseded or
    // cancelled.
    int aborted = 0;

    void load()
    {
        loader.load(
            [this] {
                gates.emplace_back();
                return gates.back().task();
            },
            [this](QStringList list) { shown.append(list); }, [this] { ++aborted; });
    }
    // Gates still open are refused here, in the destructor's body, because the loader and the
    // lists its callbacks use are still alive at this point. Tests may therefore end with a load
    // pending.
    ~LoaderFixture()
    {
        for (auto& gate : gates) {
            if (!gate.answered())
                gate.refuse(QStringLiteral("left"));
        }
    }
};

} // namespace

class TestListLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStaleLoadNeverWins_data()
    {
        QTest::addColumn<bool>("staleFails");
        QTest::newRow("stale answer is a list") << false;
        QTest::newRow("stale answer is a failure") << true;
    }
    void aStaleLoadNeverWins()
    {
        QFETCH(bool, staleFails);
        LoaderFixture fixture;
        fixture.load();
        QCOMPARE(fixture.aborted, 0);
        fixture.load();
        QCOMPARE(fixture.aborted, 1);
        // The newer load answers first, so the older answer arrives when the loader is already in
        // its final state and could overwrite it.
        fixture.gates.at(1).answer(QStringList { QStringLiteral("new") });
        if (staleFails)
            fixture.gates.at(0).refuse(QStringLiteral("old failure"));
        else
            fixture.gates.at(0).answer(QStringList { QStringLiteral("old") });
        QCOMPARE(fixture.shown, QList<QStringList> { QStringList { QStringLiteral("new") } });
        QCOMPARE(fixture.loader.state(), State::Loaded);
        QCOMPARE(fixture.loader.failure(), QString());
        // A finished load has nothing left to abort.
        fixture.load();
        QCOMPARE(fixture.aborted, 1);
    }

    void aCancelledLoadShowsNothingAndFailsNothing()
    {
        LoaderFixture fixture;
        fixture.load();
        fixture.gates.at(0).answer(QStringList { QStringLiteral("first") });
        fixture.load();
        // Created after the second load has started, so it records only what cancel() and the late
        // refusal cause. The single change expected below is the one to Idle.
        QSignalSpy states(&fixture.loader, &ListLoader::stateChanged);
        fixture.loader.cancel();
        QCOMPARE(fixture.aborted, 1);
        QCOMPARE(fixture.loader.state(), State::Idle);
        fixture.gates.at(1).refuse(QStringLiteral("aborted"));
        QCOMPARE(fixture.loader.state(), State::Idle);
        QCOMPARE(fixture.loader.failure(), QString());
        QCOMPARE(fixture.shown.size(), 1);
        QCOMPARE(states.size(), 1);
        // Nothing under way: nothing to drop.
        fixture.loader.cancel();
        QCOMPARE(fixture.aborted, 1);
        // The first load's answer still counts after a later load was cancelled, although the
        // state is Idle and no longer Loaded.
        QVERIFY(fixture.loader.hasLoaded());
    }

    // A section counts as loaded once its first answer is in, whatever it
    // was; cancelled and superseded loads never count.
    void theFirstAnswerFinishesTheFirstLoad_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("a failure") << true << QStringList();
        QTest::newRow("an empty list") << false << QStringList();
        QTest::newRow("a list") << false << QStringList { QStringLiteral("a") };
    }
    void theFirstAnswerFinishesTheFirstLoad()
    {
        QFETCH(bool, fails);
        QFETCH(QStringList, answer);
        LoaderFixture fixture;
        QVERIFY(!fixture.loader.hasFinished());
        fixture.load();
        fixture.loader.cancel();
        QVERIFY(!fixture.loader.hasFinished());
        fixture.load();
        fixture.load();
        // Gate 0 belongs to the cancelled load and gate 1 to the superseded one. Only gate 2 can
        // finish the loader, so this answer must leave it loading.
        fixture.gates.at(1).answer(QStringList { QStringLiteral("stale") });
        QCOMPARE(fixture.loader.state(), State::Loading);
        QVERIFY(!fixture.loader.hasFinished());

        bool finishedWhenTold = false;
        // Reads hasFinished() from inside the signal, as a listener would. The flag must be set
        // before the change is announced, or a listener would still see the first load as
        // unfinished.
        connect(&fixture.loader, &ListLoader::stateChanged, this,
            [&fixture, &finishedWhenTold] { finishedWhenTold = fixture.loader.hasFinished(); });
        if (fails)
            fixture.gates.at(2).refuse(QStringLiteral("resting"));
        else
            fixture.gates.at(2).answer(answer);
        QVERIFY(fixture.loader.hasFinished());
        QVERIFY(finishedWhenTold);

        // Later loads, whatever they answer, leave it finished.
        fixture.load();
        QCOMPARE(fixture.loader.state(), State::Loading);
        QVERIFY(fixture.loader.hasFinished());
        fixture.gates.at(3).refuse(QStringLiteral("resting again"));
        QVERIFY(fixture.loader.hasFinished());
    }

    void emptyAndLoadedLists_data()
    {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<State>("state");
        QTest::newRow("empty") << QStringList() << State::Empty;
        QTest::newRow("one record") << QStringList { QStringLiteral("a") } << State::Loaded;
    }
    void emptyAndLoadedLists()
    {
        QFETCH(QStringList, answer);
        QFETCH(State, state);
        LoaderFixture fixture;
        QWidget* content = new QWidget;
        LoadStateView view(fixture.loader, content, QStringLiteral("No lists yet."));
        view.resize(400, 300);
        view.show();
        QSignalSpy changes(&fixture.loader, &ListLoader::stateChanged);
        fixture.load();
        // The spinner sits on a page of its own, and shown() gives that page, hence the comparison
        // with its parent.
        QCOMPARE(view.shown(), view.spinner()->parentWidget());
        QVERIFY(view.spinner()->isVisible());
        fixture.gates.at(0).answer(answer);
        QCOMPARE(fixture.loader.state(), state);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).value<State>(), State::Loading);
        QCOMPARE(changes.at(1).at(0).value<State>(), state);
        // The callback gets the answer even when it is empty, so a section can clear what it
        // showed before.
        QCOMPARE(fixture.shown, QList<QStringList> { answer });
        QCOMPARE(view.shown(), state == State::Empty ? static_cast<QWidget*>(view.emptyLabel()) : content);
        QCOMPARE(view.emptyLabel()->text(), QStringLiteral("No lists yet."));

        // A refresh keeps what is shown while it runs.
        QWidget* before = view.shown();
        fixture.load();
        QCOMPARE(view.shown(), before);
        fixture.gates.at(1).answer(QStringList { QStringLiteral("b") });
        QCOMPARE(view.shown(), content);
    }

    // The shared helper has to declare the column "hostile", since the test fetches its text by
    // that name.
    void aFailureTextShowsAsWritten_data() { test::addHostileTexts(); }
    void aFailureTextShowsAsWritten()
    {
        QFETCH(QString, hostile);
        LoaderFixture fixture;
        LoadStateView view(fixture.loader, new QWidget, QStringLiteral("Nothing here."));
        fixture.load();
        fixture.gates.at(0).refuse(hostile);
        QCOMPARE(view.failureLabel()->text(), hostile);
        // Comparing the joined findings with an empty string, rather than only testing for
        // emptiness, puts them into the failure message.
        QCOMPARE(test::notAsWritten(&view, hostile).join(u'\n'), QString());
    }

    void aFailureShowsItsTextAndTryAgainLoadsAgain()
    {
        LoaderFixture fixture;
        QWidget* content = new QWidget;
        LoadStateView view(fixture.loader, content, QStringLiteral("Nothing here."));
        view.resize(400, 300);
        view.show();
        fixture.load();
        fixture.gates.at(0).refuse(QStringLiteral("The lists are resting."));
        QCOMPARE(fixture.loader.state(), State::Failed);
        QCOMPARE(fixture.loader.failure(), QStringLiteral("The lists are resting."));
        QCOMPARE(view.failureLabel()->text(), QStringLiteral("The lists are resting."));
        QVERIFY(view.retryButton()->isVisible());
        QCOMPARE(view.retryButton()->text(), QStringLiteral("Try again"));
        // The button is reached with the Tab key, but a click on it does not take the focus.
        QCOMPARE(view.retryButton()->focusPolicy(), Qt::TabFocus);

        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        // The click ran the fetch given to the first load again, which opened a second gate. The
        // callbacks are kept too, as the list answered below still reaches shown.
        QCOMPARE(fixture.gates.size(), size_t(2));
        QCOMPARE(fixture.loader.state(), State::Loading);
        QVERIFY(view.spinner()->isVisible());
        fixture.gates.at(1).answer(QStringList { QStringLiteral("a") });
        QCOMPARE(fixture.loader.state(), State::Loaded);
        QCOMPARE(view.shown(), content);
        QCOMPARE(fixture.shown, QList<QStringList> { QStringList { QStringLiteral("a") } });
    }

    // A section with its own empty state gives no text; one that tells of a
    // failed refresh itself keeps its content while it has something to show.
    void theSectionMayKeepItsContent_data()
    {
        QTest::addColumn<bool>("hasContent");
        QTest::newRow("something to show") << true;
        QTest::newRow("nothing to show") << false;
    }
    void theSectionMayKeepItsContent()
    {
        QFETCH(bool, hasContent);
        LoaderFixture fixture;
        QWidget* content = new QWidget;
        LoadStateView view(fixture.loader, content, QString());
        // Captured by reference, so changing the local variable later changes the view's next
        // decision.
        view.setKeepsContentOnFailure([&] { return hasContent; });
        fixture.load();
        fixture.gates.at(0).refuse(QStringLiteral("First"));
        // The failure shows even when hasContent is true, because no load has succeeded yet. The
        // callback matters only for the failure after the Empty answer.
        QCOMPARE(view.shown(), view.failureLabel()->parentWidget());
        fixture.load();
        fixture.gates.at(1).answer(QStringList {});
        QCOMPARE(fixture.loader.state(), State::Empty);
        // With no text for the empty state, an empty answer shows the content instead of the
        // label.
        QCOMPARE(view.shown(), content);
        fixture.load();
        fixture.gates.at(2).refuse(QStringLiteral("Later"));
        QCOMPARE(view.shown(), hasContent ? content : view.failureLabel()->parentWidget());
        hasContent = !hasContent;
        // The view cannot notice that the callback's answer has changed while the loader's state
        // stays the same, so it has to be told to decide again.
        view.refresh();
        QCOMPARE(view.shown(), hasContent ? content : view.failureLabel()->parentWidget());
    }

    void theViewIsTiedToTheLoaderItIsGiven()
    {
        // Nothing loaded yet: the spinner stands in.
        ListLoader loader;
        // Declared after the loader, so the view is destroyed first and its loader outlives it.
        LoadStateView view(loader, new QWidget, QString());
        QCOMPARE(view.shown(), view.spinner()->parentWidget());
        loader.retry(); // nothing to run again
        QCOMPARE(loader.state(), State::Idle);
    }
};

QTEST_MAIN(TestListLoader)
#include "test_list_loader.moc"
