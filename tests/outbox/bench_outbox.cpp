// The Outbox with 1,000 to 8,000 drafts, against the outbox stand-in: what
// the first show costs, and what one edit costs at each size (a keystroke in
// the open draft's reply, removing one Cc recipient, discarding one draft),
// with the growth per doubling; then 50 keystrokes at 1,000 drafts, median
// and worst; and a keystroke left alone until its save has run on the real
// clock and the answer come back. Each figure at a size is the median of a
// few runs, each with a view of its own. Times are the interface thread's CPU time (the stand-in answers
// from its own thread) with the wall time beside it; an edit's time runs from
// the key event to the events it posted (layout, painting) being processed.
// Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/outbox/bench_outbox [keystrokes] [runs]

#include "core/clock.h"
#include "fake_outbox_service.h"
#include "outbox/draft_card.h"
#include "outbox/field_line.h"
#include "outbox/list_line.h"
#include "outbox/outbox_view.h"
#include "platform/url_opener.h"
#include "section_bench.h"
#include "shell_fixture.h"
#include "signed_in_service.h"
#include "ui/ghost_button.h"
#include "ui/main_window_bindings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace wexa;

namespace {

const QList<int> kSizes { 1000, 2000, 4000, 8000 };
constexpr int kEditsPerSize = 15;
// The drafts after d0 in order (every fifth is sent and listed apart).
const QList<int> kDiscarded { 1, 2, 3, 5, 6, 7, 8, 10 };

struct Cost {
    double cpu = 0; // ms of the interface thread
    double wall = 0; // ms
};

double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// What this call and the events it posted cost.
Cost measure(const std::function<void()>& action)
{
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadMs();
    action();
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    return { threadMs() - cpu, double(wall.nsecsElapsed()) / 1e6 };
}

Cost median(QList<Cost> costs)
{
    std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.cpu < b.cpu; });
    return costs.at(costs.size() / 2);
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QJsonObject draftJson(int index)
{
    const QString id = QStringLiteral("d%1").arg(index);
    return { { QStringLiteral("id"), id }, { QStringLiteral("to"), QStringLiteral("%1@x.test").arg(id) },
        { QStringLiteral("cc"), QJsonArray { QStringLiteral("c1@x.test"), QStringLiteral("c2@x.test") } },
        { QStringLiteral("subject"), QStringLiteral("About the lease, number %1").arg(index) },
        { QStringLiteral("body"),
            QStringLiteral("Hello,\n\nThanks for the note about the lease. The signed copy goes out on "
                           "Monday with the proof of address.\n\nBest,\nAda") },
        { QStringLiteral("status"), index % 5 == 4 ? QStringLiteral("sent") : QStringLiteral("draft") } };
}

void printRow(const char* what, int size, const Cost& cost, const Cost* before)
{
    std::printf("%-22s %5d  cpu %8.2f ms  wall %8.2f ms", what, size, cost.cpu, cost.wall);
    if (before)
        std::printf("  x%.2f per doubling (cpu)", cost.cpu / std::max(before->cpu, 1e-3));
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keystrokes = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;

    test::SignedInService service;
    fake::FakeOutboxService outbox { service.server };
    test::ShellFixture shell { service, false };
    MainWindowBindings bindings;
    // The drafts' saves run on the real clock, 900 ms after the last
    // keystroke, as they do in the client; the agent's clock stands still.
    const auto saves = [&] {
        int made = 0;
        for (const fake::FakeRequest& request : service.server.requestsTo(QStringLiteral("/api/outbox")))
            made += request.method == "PATCH";
        return made;
    };

    struct Figures {
        QList<Cost> show, key, saved, recipient, discard;
    };
    QList<Figures> figures;
    QList<Cost> keys;
    for (const int size : kSizes) {
        outbox.clear();
        for (int index = 0; index < size; ++index)
            outbox.addDraft(draftJson(index));
        Figures figure;
        for (int run = 0; run < runs; ++run) {
            auto view = std::make_unique<OutboxView>(SectionContext { service.session, *shell.machine,
                bindings, UrlOpener::instance(), shell.chooser, Clock::real() });
            view->resize(900, 700);
            figure.show.append(measure([&] {
                view->show();
                // Waits without spinning, so that the thread's time is the view's.
                while (!view->isLoaded())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }));
            QApplication::setActiveWindow(view.get());

            // The first draft, and the one after it, which each run
            // discards: both at the top of the list, where their cards are made.
            DraftCard* card = view->card(QStringLiteral("d0"));
            DraftCard* other = view->card(QStringLiteral("d%1").arg(kDiscarded[run % kDiscarded.size()]));
            if (!card || !other)
                qFatal("the first drafts have no cards");
            measure([&] { Q_EMIT card->toggleRequested(); });
            QPlainTextEdit* editor = card->bodyEditor();
            editor->setFocus();
            QList<Cost> sizeKeys;
            for (int key = 0; key < kEditsPerSize; ++key)
                sizeKeys.append(measure([&] { QTest::keyClick(editor, Qt::Key_X); }));
            figure.key.append(median(sizeKeys));

            // One keystroke left alone: the save falls due, goes out, and its
            // answer comes back into the view.
            const int made = saves();
            figure.saved.append(measure([&] {
                QTest::keyClick(editor, Qt::Key_Z);
                if (!test::runUntil([&] { return saves() > made; }, 10'000))
                    qFatal("the draft was not saved");
                test::runUntil([] { return false; }, 150);
            }));

            QLineEdit* cc = card->ccLine()->line()->field();
            cc->setText(QStringLiteral("c1@x.test"));
            figure.recipient.append(measure([&] { QTest::keyClick(cc, Qt::Key_Return); }));

            figure.discard.append(measure([&] { other->discardButton()->click(); }));
            settle(200); // the stand-in's answers to the save and the discard

            if (size == 1000 && run == 0) {
                editor->setFocus();
                for (int key = 0; key < keystrokes; ++key)
                    keys.append(measure([&] { QTest::keyClick(editor, Qt::Key_Y); }));
            }
            view.reset();
            settle(50);
        }
        figures.append(figure);
        std::fprintf(stderr, "outbox: %d drafts done\n", size);
    }

    std::printf(
        "Outbox, %lld sizes, medians of %d runs; cpu = interface thread, ratio = this size / half this "
        "size\n",
        qlonglong(kSizes.size()), runs);
    test::BenchVerdict verdict("bench_outbox");
    const auto table = [&](const char* what, QList<Cost> Figures::*field) {
        std::vector<std::pair<int, double>> bySize;
        for (int at = 0; at < kSizes.size(); ++at) {
            const Cost cost = median(figures[at].*field);
            const Cost before = at > 0 ? median(figures[at - 1].*field) : Cost {};
            printRow(what, kSizes[at], cost, at > 0 ? &before : nullptr);
            bySize.emplace_back(kSizes[at], cost.cpu);
        }
        verdict.perDoubling(what, bySize, 2.5);
    };
    table("first show", &Figures::show);
    table("keystroke (median)", &Figures::key);
    table("keystroke and its save", &Figures::saved);
    table("remove one Cc", &Figures::recipient);
    table("discard one draft", &Figures::discard);

    const Cost keyMedian = median(keys);
    const Cost worst = *std::max_element(
        keys.begin(), keys.end(), [](const Cost& a, const Cost& b) { return a.cpu < b.cpu; });
    const Cost worstWall = *std::max_element(
        keys.begin(), keys.end(), [](const Cost& a, const Cost& b) { return a.wall < b.wall; });
    std::printf("%d keystrokes at 1000 drafts: median cpu %.2f ms (wall %.2f ms), worst cpu %.2f ms, "
                "worst wall %.2f ms\n",
        int(keys.size()), keyMedian.cpu, keyMedian.wall, worst.cpu, worstWall.wall);
    verdict.below("keystroke at 1000 drafts, median", keyMedian.cpu, 16, "ms");
    verdict.below("keystroke at 1000 drafts, worst", worst.cpu, 16, "ms");
    verdict.below("keystroke and its save at 1000 drafts", median(figures.first().saved).cpu, 16, "ms");
    return verdict.exitCode();
}
