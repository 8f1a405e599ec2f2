// Measures an open workspace room while a turn streams a long document part
// into it: the stand-in sends a whole new document of 256 KB to 4 MB as fast
// as it can, and 1 MB at 200 lines a second; the room shows it in the real
// document page. For each run:
// - last byte to drawn: from the client reading the reply's last line to the
//   page saying it drew a frame after laying out the final document (what
//   the reader sees); "whole" is the same up to the page having rendered
//   every part of it (what is out of sight comes after), and "built" up to
//   the page's script for it having run;
// - the interface thread's worst and 99th percentile stall (how late a 10 ms
//   timer fires), and the longest it ran between two ticks ("busiest": its
//   own work, which a loaded machine lengthens less than a stall);
// - the CPU time after the last byte of the interface thread and of the
//   page's renderer thread (what the machine's load does not lengthen);
// - the renders run, the interface thread's CPU time from the message to the
//   final document drawn, and the client's peak resident memory so far (the
//   page's renderer process is not counted).
// Each figure is the median of a few runs (5 unless --runs=N says). A run
// whose wait times out leaves its figures unmeasured, as a run whose
// document was on screen before its last line was read leaves the times
// from that line; a figure with an unmeasured run fails. Build in Release
// for meaningful figures; run offscreen (as root with
// QTWEBENGINE_DISABLE_SANDBOX=1, which the bench sets); --fast leaves out
// the paced run, --size=KB runs that size alone:
//   QT_QPA_PLATFORM=offscreen <build>/tests/workspaces/bench_workspace_room [--fast] [--size=KB] [--runs=N]

#include "bench_verdict.h"
#include "client/workspace_stream.h"
#include "client/workspace_turn.h"
#include "platform/url_opener.h"
#include "section_bench.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"
#include "web/document_page.h"
#include "web/web_document_view.h"
#include "workspaces/document_pacer.h"
#include "workspaces/room_conversation.h"
#include "workspaces/workspace_room.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

const QString kId = QStringLiteral("ws-bench");
const QString kBase = QStringLiteral("# Bench\n");

class NoOpener : public UrlOpener {
public:
    void open(const QUrl&, Outcome outcome) override
    {
        if (outcome)
            outcome(true);
    }
};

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

// The CPU time of a process's first thread (a renderer's main thread), in
// ms; empty when it cannot be read.
std::optional<double> mainThreadCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const double ns = stat.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? std::optional<double>(ns / 1e6) : std::nullopt;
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

// One run's figures; the optional ones are empty when the run did not get
// that far, and `missing` says why.
struct Figures {
    std::optional<double> drawnAfterEnd;
    std::optional<double> wholeAfterEnd; // every part of it rendered, out of sight too
    std::optional<double> burst; // from the first line read to the last
    std::optional<double> builtAfterEnd;
    std::optional<double> cpuAfterEnd;
    std::optional<double> rendererCpuAfterEnd;
    std::optional<double> worstStall;
    std::optional<double> p99Stall;
    std::optional<double> longestBusy;
    std::optional<double> cpu;
    int renders = 0;
    long peak = 0;
    std::string missing;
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
    const QString expected = WorkspaceStream::apply(kBase, QString::fromUtf8("\n" + lines.join()));

    MainWindowBindings bindings;
    NoOpener opener;
    WebDocumentView* view = nullptr;
    QObject turns;
    WorkspaceRoom room(
        service.session, WorkspaceFull { kId, QStringLiteral("Bench"), kBase, {} }, bindings, opener,
        [&view, &opener](QWidget* parent) {
            view = new WebDocumentView(opener, parent);
            return view;
        },
        turns);
    room.resize(1200, 800);
    room.show();
    Figures figures;
    if (!test::runUntil([&] { return view && view->rendersRun() > 0 && view->isDrawn(); }, 60000)) {
        figures.missing = "the page did not show its first document within 60 s";
        return figures;
    }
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
        const double cpu = test::threadCpuMs();
        lateness.push_back(std::max(0.0, now - lastTick - 10));
        longestBusy = std::max(longestBusy, cpu - lastTickCpu);
        lastTick = now;
        lastTickCpu = cpu;
    });

    // The last line read, with the CPU times then; the last document built
    // and drawn. The final ones are those once the turn has ended and
    // nothing waits.
    const qint64 renderer = view->page()->renderProcessPid();
    double lastLine = -1;
    double lastLineCpu = 0;
    std::optional<double> lastLineRendererCpu;
    double built = -1;
    double drawn = -1;
    double whole = -1;
    bool ended = false;
    const double cpuStart = test::threadCpuMs();
    lastTick = clock.nsecsElapsed() / 1e6;
    lastTickCpu = cpuStart;
    probe.start();
    room.conversation()->field()->setText(QStringLiteral("Write it all"));
    room.send();
    auto* turn = turns.findChild<WorkspaceTurn*>();
    if (!turn) {
        figures.missing = "the room started no turn";
        return figures;
    }
    double firstLine = -1;
    double rendererSampled = -1;
    QObject watch; // goes before what its connections use
    QObject::connect(turn, &WorkspaceTurn::lineRead, &watch, [&] {
        lastLine = clock.nsecsElapsed() / 1e6;
        if (firstLine < 0)
            firstLine = lastLine;
        lastLineCpu = test::threadCpuMs();
        // Reading the renderer's time is a file read: at most every 5 ms
        // (the renderer's time as the last line came is then at most 5 ms
        // old).
        if (rendererSampled < 0 || lastLine - rendererSampled >= 5) {
            rendererSampled = lastLine;
            lastLineRendererCpu = mainThreadCpuMs(renderer);
        }
    });
    QObject::connect(&room, &WorkspaceRoom::turnEnded, &watch, [&] { ended = true; });
    QObject::connect(view, &DocumentView::idle, &watch, [&] { built = clock.nsecsElapsed() / 1e6; });
    QObject::connect(view, &WebDocumentView::drawn, &watch, [&] { drawn = clock.nsecsElapsed() / 1e6; });
    QObject::connect(view, &WebDocumentView::completed, &watch, [&] { whole = clock.nsecsElapsed() / 1e6; });
    const auto settled
        = [&] { return ended && !room.isStreaming() && !room.pacer().isWaiting() && view->isDrawn(); };
    const int streaming = run.linesPerSecond > 0 ? int(lines.size() * 1000 / run.linesPerSecond) : 0;
    const int timeout = streaming + 60000;
    if (!test::runUntil(settled, timeout)) {
        probe.stop();
        figures.missing = ended
            ? "the final document was not drawn within " + std::to_string(timeout / 1000) + " s"
            : "the turn did not end within " + std::to_string(timeout / 1000) + " s";
        return figures;
    }
    const double settledCpu = test::threadCpuMs();
    const std::optional<double> rendererCpu = mainThreadCpuMs(renderer);
    probe.stop();
    if (room.document() != expected) {
        figures.missing = "the room shows another document than the one streamed";
        return figures;
    }

    if (lastLine < 0) {
        figures.missing = "no line of the document was read";
        return figures;
    }

    // A document on screen before its last line was read (a small or paced
    // one can be) leaves the time from the last line unmeasured.
    const auto afterEnd = [&](double moment, const char* what) {
        const std::optional<double> time = test::timeAfter(lastLine, moment);
        if (!time && figures.missing.empty())
            figures.missing = std::string("the document was ") + what + " before its last line was read";
        return time;
    };
    std::sort(lateness.begin(), lateness.end());
    figures.drawnAfterEnd = afterEnd(drawn, "drawn");
    if (test::runUntil([&] { return view->isComplete(); }, 60000))
        figures.wholeAfterEnd = afterEnd(whole, "rendered whole");
    figures.burst = lastLine - firstLine;
    figures.builtAfterEnd = afterEnd(built, "built");
    figures.cpuAfterEnd = settledCpu - lastLineCpu;
    if (rendererCpu && lastLineRendererCpu)
        figures.rendererCpuAfterEnd = *rendererCpu - *lastLineRendererCpu;
    if (!lateness.empty()) {
        figures.worstStall = lateness.back();
        figures.p99Stall = lateness[std::min(lateness.size() - 1, size_t(lateness.size() * 0.99))];
    }
    figures.longestBusy = longestBusy;
    figures.renders = view->rendersRun() - rendersBefore;
    figures.cpu = settledCpu - cpuStart;
    figures.peak = peakKb();
    return figures;
}

// The median of one figure over a run's repetitions; empty when any of them
// did not measure it.
std::optional<double> medianOf(const std::vector<Figures>& runs, std::optional<double> Figures::*field)
{
    std::vector<double> values;
    for (const Figures& figures : runs) {
        if (!(figures.*field))
            return std::nullopt;
        values.push_back(*(figures.*field));
    }
    return values.empty() ? std::nullopt : std::optional<double>(test::median(values));
}

std::string whyMissing(const std::vector<Figures>& runs)
{
    int missing = 0;
    std::string why;
    for (const Figures& figures : runs) {
        if (!figures.missing.empty()) {
            ++missing;
            why = figures.missing;
        }
    }
    return why.empty()
        ? "nothing measured"
        : why + ", " + std::to_string(missing) + " of " + std::to_string(runs.size()) + " runs";
}

void printRow(const QString& name, const Figures& f)
{
    const auto cell = [](const std::optional<double>& value) {
        return value ? QString::number(*value, 'f', 0) : QStringLiteral("-");
    };
    std::printf("%-26s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %8d %7ld MB%s%s\n", qPrintable(name),
        qPrintable(cell(f.drawnAfterEnd)), qPrintable(cell(f.wholeAfterEnd)),
        qPrintable(cell(f.builtAfterEnd)), qPrintable(cell(f.cpuAfterEnd)),
        qPrintable(cell(f.rendererCpuAfterEnd)), qPrintable(cell(f.burst)), qPrintable(cell(f.worstStall)),
        qPrintable(cell(f.p99Stall)), qPrintable(cell(f.longestBusy)), qPrintable(cell(f.cpu)), f.renders,
        f.peak / 1024, f.missing.empty() ? "" : "   ", f.missing.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    test::SignedInService service;

    qsizetype only = 0;
    int repeats = 5;
    for (const QString& argument : app.arguments()) {
        if (argument.startsWith(QStringLiteral("--size=")))
            only = argument.mid(7).toLongLong();
        if (argument.startsWith(QStringLiteral("--runs=")))
            repeats = std::max(1, argument.mid(7).toInt());
    }
    QList<Run> runs;
    for (const qsizetype kb : { 256, 512, 1024, 2048, 4096 }) {
        if (only == 0 || only == kb)
            runs.append({ QStringLiteral("%1 KB, full speed").arg(kb), kb * 1024, 0 });
    }
    if (!app.arguments().contains(QStringLiteral("--fast")) && (only == 0 || only == 1024))
        runs.append({ QStringLiteral("1024 KB, 200 lines/s"), 1024 * 1024, 200 });

    std::printf("times in ms; \"after end\": from the last line read\n");
    std::printf("%-26s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %8s %10s\n", "run", "drawn", "whole", "built",
        "GUI CPU", "page CPU", "reading", "worst", "p99", "busiest", "GUI CPU", "renders", "peak RSS");
    std::printf("%-26s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "", "after end", "after end", "after end",
        "after end", "after end", "the lines", "stall", "stall", "", "in all");
    // The goals: at 1 MB full speed, the final document drawn at most 0.5 s
    // after the last byte and no stall of 30 ms or more (medians of the
    // runs); the full-speed GUI CPU grows at most 2.5x per doubling (by the
    // growth that fits all the sizes: how the network hands a burst over
    // moves each size's figure).
    test::BenchVerdict verdict("bench_workspace_room");
    std::vector<std::pair<int, double>> cpuBySize;
    for (const Run& run : runs) {
        std::vector<Figures> repetitions;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            repetitions.push_back(measure(service, run));
            printRow(QStringLiteral("%1 #%2").arg(run.name).arg(repeat + 1), repetitions.back());
        }
        Figures middle;
        middle.drawnAfterEnd = medianOf(repetitions, &Figures::drawnAfterEnd);
        middle.wholeAfterEnd = medianOf(repetitions, &Figures::wholeAfterEnd);
        middle.burst = medianOf(repetitions, &Figures::burst);
        middle.builtAfterEnd = medianOf(repetitions, &Figures::builtAfterEnd);
        middle.cpuAfterEnd = medianOf(repetitions, &Figures::cpuAfterEnd);
        middle.rendererCpuAfterEnd = medianOf(repetitions, &Figures::rendererCpuAfterEnd);
        middle.worstStall = medianOf(repetitions, &Figures::worstStall);
        middle.p99Stall = medianOf(repetitions, &Figures::p99Stall);
        middle.longestBusy = medianOf(repetitions, &Figures::longestBusy);
        middle.cpu = medianOf(repetitions, &Figures::cpu);
        middle.peak = repetitions.back().peak;
        std::vector<double> renders;
        for (const Figures& figures : repetitions)
            renders.push_back(figures.renders);
        middle.renders = int(test::median(renders));
        printRow(run.name + QStringLiteral(", median"), middle);

        const std::string name = run.name.toStdString();
        const std::string why = whyMissing(repetitions);
        if (run.linesPerSecond == 0) {
            cpuBySize.emplace_back(int(run.bytes / 1024), middle.cpu.value_or(0));
            if (!middle.cpu)
                std::printf("%s: %s\n", name.c_str(), why.c_str());
        }
        if (run.linesPerSecond == 0 && run.bytes == 1024 * 1024) {
            verdict.atMost(name + ", last byte to drawn", middle.drawnAfterEnd, 500, "ms", why);
            verdict.below(name + ", worst GUI stall", middle.worstStall, 30, "ms", why);
        }
    }
    verdict.growth("full speed, GUI CPU (KB)", cpuBySize, 2.5);
    return verdict.exitCode();
}
