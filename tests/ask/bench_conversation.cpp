// Appends 2,000 turns (mixed lengths, with links) to the Ask section and
// reports what the first and the last appends cost and the memory the
// conversation takes. The goals: the last appends cost at most 3x the first
// (medians of ten), and the conversation takes under 100 MB more than the
// empty section. Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/ask/bench_conversation

#include "ask/ask_view.h"
#include "ask/conversation.h"
#include "ask/conversation_list.h"
#include "bench_verdict.h"
#include "recording_opener.h"
#include "signed_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace wexa;

namespace {

constexpr int kTurns = 2000;

// Takes the second field of statm, the resident pages, at 4096 bytes a page: 25,600 pages give 100
// MB. Returns 0 where the file cannot be opened.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096 / (1024 * 1024);
}

// Everything but the id follows from the index, so each run appends the same texts. Even indexes
// are questions and odd ones answers: index 9 gives 1 + 9 % 7 = 3 sentences, a second paragraph
// because 9 divides by 3, and 9 % 4 = 1 link.
Turn makeTurn(int index)
{
    static const QString sentence = QStringLiteral(
        "The invoice from Fendaro is due on Thursday, and the proof of address went to KVMS last week. ");
    Turn turn;
    turn.id = QUuid::createUuid();
    if (index % 2 == 0) {
        turn.role = QStringLiteral("user");
        turn.text = QStringLiteral("Question %1: ").arg(index) + sentence.left(20 + index % 60);
        return turn;
    }
    turn.role = QStringLiteral("assistant");
    turn.text = sentence.repeated(1 + index % 7);
    if (index % 3 == 0)
        turn.text += QStringLiteral("\n\n") + sentence.repeated(2);
    // Only odd indexes get here, so an answer has either one link or three.
    for (int link = 0; link < index % 4; ++link)
        turn.links.append(
            AnswerLink { QStringLiteral("Link %1").arg(link), QStringLiteral("/lists/%1").arg(link) });
    return turn;
}

// Sorts its own copy, so the caller's costs keep their order. Of an even number of values it takes
// the upper middle one: the sixth smallest of ten.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before the QApplication, which chooses its platform when constructed; a platform
    // set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::SignedInService service;

    test::RecordingOpener opener;
    AskView view(service.session, opener);
    view.resize(1100, 760);
    view.show();
    // Lets the empty section be laid out and painted first, so that this memory counts towards the
    // baseline.
    QCoreApplication::processEvents();
    const double emptyMemory = residentMegabytes();

    QList<double> costs;
    QElapsedTimer total;
    total.start();
    for (int index = 0; index < kTurns; ++index) {
        const Turn turn = makeTurn(index);
        // Started after the turn is built, so that making the text is not part of the cost.
        QElapsedTimer timer;
        timer.start();
        view.conversation()->append(turn);
        // The layout and painting that the append causes.
        QCoreApplication::processEvents();
        costs.append(timer.nsecsElapsed() / 1e6);
    }
    const qint64 totalMs = total.elapsed();
    // Scrolling can outlast the last append; memory and rows are read once the list is at rest.
    while (view.conversationList()->isScrolling())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
    const double fullMemory = residentMegabytes();

    const double firstTen = median(costs.mid(0, 10));
    // From index 1990 to the end, which is ten values because each turn added exactly one cost.
    const double lastTen = median(costs.mid(kTurns - 10));
    std::printf("turns appended:          %d (made rows at the end: %d)\n", kTurns,
        view.conversationList()->madeRows());
    std::printf("first append:            %.3f ms\n", costs.first());
    std::printf("last append:             %.3f ms\n", costs.last());
    std::printf("median of first 10:      %.3f ms\n", firstTen);
    std::printf("median of last 10:       %.3f ms\n", lastTen);
    std::printf("last / first (medians):  %.2f\n", lastTen / firstTen);
    std::printf("all appends:             %lld ms\n", totalMs);
    std::printf("resident memory empty:   %.1f MB\n", emptyMemory);
    std::printf("resident memory at 2000: %.1f MB (+%.1f MB)\n", fullMemory, fullMemory - emptyMemory);
    // The exit code comes from these two goals; the figures printed above do not affect it.
    test::BenchVerdict verdict("bench_conversation");
    verdict.atMost("last 10 appends / first 10 (medians)", lastTen / firstTen, 3, "x");
    verdict.below("resident memory for 2000 turns", fullMemory - emptyMemory, 100, "MB");
    return verdict.exitCode();
}
