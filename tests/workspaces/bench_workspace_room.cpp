// Measures an open workspace room while a turn streams a long document part
// into it: the stand-in sends a whole new document of 256 KB to 4 MB as fast
// as it can, and 1 MB at 200 lines a second; the room shows it in the real
// document page. For each run: the time from the end of the reply (the turn's
// end) to the final document rendered, the GUI thread's worst and 99th
// percentile stall (how late a 10 ms timer fires), the longest the GUI thread
// ran between two ticks (its own work, which a loaded machine does not
// lengthen the way it lengthens a stall), the renders run, the GUI thread's
// CPU time from the message to the final render, and the client process's
// peak resident memory so far (the page's renderer process is not counted).
// Build in Release for meaningful figures; run offscreen (as root with
// QTWEBENGINE_DISABLE_SANDBOX=1, which the bench sets); --fast leaves out the
// paced run, --size=KB runs that size alone:
//   QT_QPA_PLATFORM=offscreen <build>/tests/workspaces/bench_workspace_room [--fast] [--size=KB]

#include "bench_verdict.h"
#include "platform/url_opener.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"
#include "web/web_document_view.h"
#include "workspaces/document_side.h"
#include "workspaces/room_conversation.h"
#include "workspaces/workspace_room.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

const QString kId = QStringLiteral("ws-bench");

class NoOpener : public UrlOpener {
public:
    void open(const QUrl&, Outcome outcome) override
    {
        if (outcome)
            outcome(true);
    }
};

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// A document of sections, each a heading, paragraphs, a list and a table
// row, in lines of about `width` bytes.
QList<QByteArray> documentLines(qsizetype bytes, qsizetype width)
{
    QList<QByteArray> lines;
    qsizetype total = 0;
    for (int section = 0; total < bytes; ++section) {
        const QByteArray heading = "## Section " + QByteArray::number(section) + '\n';
        lines.append(heading);
        total += heading.size();
        for (int i = 0; i < 12 && total < bytes; ++i) {
            QByteArray text
                = (i % 4 == 3 ? "- item " : "Some words of the plan, line ") + QByteArray::number(i) + ' ';
            text += QByteArray(std::max<qsizetype>(0, width - 1 - text.size()), 'x');
            text += '\n';
            lines.append(text);
            total += text.size();
        }
    }
    return lines;
}

struct Run {
    QString name;
    qsizetype bytes;
    int linesPerSecond; // 0: as fast as it can
};

struct Figures {
    double finalAfterEnd = 0;
    double worstStall = 0;
    double p99Stall = 0;
    double longestBusy = 0;
    int renders = 0;
    double cpu = 0;
    long peak = 0;
};

Figures measure(test::SignedInService& service, const Run& run)
{
    const qsizetype width = run.linesPerSecond > 0 ? 128 : 64;
    const QList<QByteArray> lines = documentLines(run.bytes, width);
    fake::FakeReply reply;
    reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
    reply.chunks.append("Writing the long document now.\n@@@WEXA_DOCUMENT@@@\n");
    if (run.linesPerSecond > 0) {
        reply.chunks.append(lines);
        reply.chunkDelay = std::chrono::milliseconds(1000 / run.linesPerSecond);
    } else {
        QByteArray piece;
        for (const QByteArray& line : lines) {
            piece += line;
            if (piece.size() >= 16 * 1024)
                reply.chunks.append(std::exchange(piece, {}));
        }
        if (!piece.isEmpty())
            reply.chunks.append(piece);
    }
    service.server.script("POST", QStringLiteral("/api/workspaces/ws-bench/message"), reply);

    MainWindowBindings bindings;
    NoOpener opener;
    WebDocumentView* view = nullptr;
    QObject turns;
    WorkspaceRoom room(
        service.session, WorkspaceFull { kId, QStringLiteral("Bench"), QStringLiteral("# Bench\n"), {} },
        bindings, opener,
        [&view, &opener](QWidget* parent) {
            view = new WebDocumentView(opener, parent);
            return view;
        },
        turns);
    room.resize(1200, 800);
    room.show();
    if (!QTest::qWaitFor([&] { return view && view->rendersRun() > 0 && !view->isBusy(); }, 60000))
        std::fprintf(stderr, "the page did not load\n");
    const int rendersBefore = view->rendersRun();

    // The stall probe: how late each 10 ms tick comes.
    std::vector<double> lateness;
    double longestBusy = 0;
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0;
    double lastTickCpu = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs();
        lateness.push_back(std::max(0.0, now - lastTick - 10));
        longestBusy = std::max(longestBusy, cpu - lastTickCpu);
        lastTick = now;
        lastTickCpu = cpu;
    });

    double ended = -1;
    double rendered = -1;
    const double cpuStart = threadCpuMs();
    lastTick = clock.nsecsElapsed() / 1e6;
    lastTickCpu = cpuStart;
    probe.start();
    room.conversation()->field()->setText(QStringLiteral("Write it all"));
    room.send();
    if (auto* turn = room.findChild<WorkspaceTurn*>())
        QObject::connect(turn, &WorkspaceTurn::ended, [&] { ended = clock.nsecsElapsed() / 1e6; });
    QObject::connect(view, &DocumentView::idle, [&] {
        if (ended >= 0 && rendered < 0 && !room.isStreaming())
            rendered = clock.nsecsElapsed() / 1e6;
    });
    if (!QTest::qWaitFor([&] { return rendered >= 0; }, 600000))
        std::fprintf(stderr, "the final document did not render\n");
    const double cpu = threadCpuMs() - cpuStart;
    probe.stop();

    std::sort(lateness.begin(), lateness.end());
    Figures figures;
    figures.finalAfterEnd = rendered - ended;
    figures.worstStall = lateness.empty() ? 0 : lateness.back();
    figures.p99Stall
        = lateness.empty() ? 0 : lateness[std::min(lateness.size() - 1, size_t(lateness.size() * 0.99))];
    figures.longestBusy = longestBusy;
    figures.renders = view->rendersRun() - rendersBefore;
    figures.cpu = cpu;
    figures.peak = peakKb();
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    test::SignedInService service;

    qsizetype only = 0;
    for (const QString& argument : app.arguments()) {
        if (argument.startsWith(QStringLiteral("--size=")))
            only = argument.mid(7).toLongLong();
    }
    QList<Run> runs;
    for (const qsizetype kb : { 256, 512, 1024, 2048, 4096 }) {
        if (only == 0 || only == kb)
            runs.append({ QStringLiteral("%1 KB, full speed").arg(kb), kb * 1024, 0 });
    }
    if (!app.arguments().contains(QStringLiteral("--fast")) && (only == 0 || only == 1024))
        runs.append({ QStringLiteral("1024 KB, 200 lines/s"), 1024 * 1024, 200 });

    std::printf("%-22s %14s %12s %12s %12s %8s %10s %10s\n", "run", "final after", "worst stall", "p99 stall",
        "busiest", "renders", "GUI CPU", "peak RSS");
    // The goals: at 1 MB full speed, the final render at most 0.5 s after the
    // last byte and no stall of 30 ms or more; the full-speed GUI CPU grows
    // at most 2.5x per doubling.
    test::BenchVerdict verdict("bench_workspace_room");
    double previousCpu = 0;
    for (const Run& run : runs) {
        const Figures f = measure(service, run);
        std::printf("%-22s %11.0f ms %9.0f ms %9.0f ms %9.0f ms %8d %7.0f ms %7ld MB", qPrintable(run.name),
            f.finalAfterEnd, f.worstStall, f.p99Stall, f.longestBusy, f.renders, f.cpu, f.peak / 1024);
        if (run.linesPerSecond == 0 && previousCpu > 0)
            std::printf("   CPU x%.2f", f.cpu / previousCpu);
        std::printf("\n");
        std::fflush(stdout);
        if (run.linesPerSecond == 0 && previousCpu > 0)
            verdict.atMost(
                run.name.toStdString() + ", GUI CPU over half the size", f.cpu / previousCpu, 2.5, "x");
        if (run.linesPerSecond == 0 && run.bytes == 1024 * 1024) {
            verdict.atMost(run.name.toStdString() + ", last byte to rendered", f.finalAfterEnd, 500, "ms");
            verdict.below(run.name.toStdString() + ", worst GUI stall", f.worstStall, 30, "ms");
        }
        if (run.linesPerSecond == 0)
            previousCpu = f.cpu;
    }
    return verdict.exitCode();
}
