// Measures the client's side of a streamed workspace turn as the room sees
// it: the turn reads the reply while a view takes the reply at once and the
// merged document through the room's pacer (with no render to wait for, its
// busiest case), and what waits once more at the end. The stand-in streams
// document parts of 128 KB to 4 MB in 64-byte lines, once as a whole document
// and once as section updates against a base document of the same size; once
// as fast as it can, once paced (a 4,000-byte piece every millisecond, so the
// document grows many times between merges). For each, medians of a few
// turns: the client thread's CPU time from the start of the turn to its end,
// split into reading the stream and merging the document, the merges run
// and the bytes they produced.
//
// How often the pacer merges depends on how the network hands over the
// stream (1 to 3 merges at full speed, tens when paced), which moves the
// turn's CPU time from run to run. So the goals are judged on what does not
// depend on it: reading grows at most 2.5x per doubling of the size, and a
// merge's CPU time per byte it produces grows at most 1.25x per doubling
// (a merge linear in its document stays flat; one that grows with the
// square of it doubles). Each is judged over all the sizes at once (the
// growth that fits them best), so a size that a loaded machine slowed does
// not fail it; the steps from size to size are shown. Build in Release:
//   <build>/tests/client/bench_workspace_stream [runs]

#include "bench_verdict.h"
#include "signed_in_service.h"

#include "client/workspace_stream.h"
#include "client/workspace_turn.h"
#include "client/workspaces_client.h"
#include "workspaces/document_pacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

namespace {

constexpr qsizetype kLine = 64; // bytes, line break included
constexpr qsizetype kLinesPerSection = 16;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray line(const char* kind, qsizetype number)
{
    QByteArray text = QByteArray(kind) + ' ' + QByteArray::number(number) + ' ';
    text += QByteArray(kLine - 1 - text.size(), 'x');
    return text + '\n';
}

// A document of sections "## Section n", each a heading and body lines.
QByteArray sectionedDocument(qsizetype bytes, const char* bodyWord)
{
    QByteArray document;
    for (qsizetype section = 0; document.size() < bytes; ++section) {
        document += "## Section " + QByteArray::number(section) + '\n';
        for (qsizetype i = 1; i < kLinesPerSection && document.size() < bytes; ++i)
            document += line(bodyWord, section * kLinesPerSection + i);
    }
    return document;
}

// The same sections, each as an update after a section marker.
QByteArray sectionUpdates(qsizetype bytes)
{
    QByteArray part;
    for (qsizetype section = 0; part.size() < bytes; ++section) {
        part += "@@@SECTION@@@\n## Section " + QByteArray::number(section) + '\n';
        for (qsizetype i = 1; i < kLinesPerSection && part.size() < bytes; ++i)
            part += line("updated", section * kLinesPerSection + i);
    }
    return part;
}

QByteArray wholeDocument(qsizetype bytes)
{
    QByteArray document = "# A long document\n";
    for (qsizetype i = 0; document.size() < bytes; ++i)
        document += line("line", i);
    return document;
}

// Cut where the lines are not: every piece ends inside a line.
QList<QByteArray> pieces(const QByteArray& body)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < body.size(); at += 4000)
        chunks.append(body.mid(at, 4000));
    return chunks;
}

// A view that shows the reply as it grows and takes the merged document
// through the room's pacer, and once more when the turn ends.
class View : public QObject {
public:
    explicit View(WorkspaceTurn* turn)
        : m_turn(turn)
        , m_pacer([this] { return take(); }, [turn] { return turn->isBehind(); }, this)
    {
        connect(turn, &WorkspaceTurn::replyGrew, this, [this] {
            if (std::optional<QString> taken = m_turn->takeReply())
                reply = std::move(*taken);
        });
        connect(turn, &WorkspaceTurn::documentGrew, &m_pacer, &DocumentPacer::grew);
        connect(turn, &WorkspaceTurn::lineRead, this, [this] { ++lines; });
        connect(turn, &WorkspaceTurn::ended, this, [this](const WorkspaceTurn::Outcome& outcome) {
            m_pacer.settle();
            if (!outcome.ok())
                qFatal("the turn failed: %s", qPrintable(outcome.error().text()));
        });
    }

    QString reply;
    QString document;
    qsizetype lines = 0;
    int merges = 0;
    qsizetype mergedBytes = 0; // of the documents the merges made
    double mergeMs = 0;

private:
    bool take()
    {
        const double started = threadCpuMs();
        if (std::optional<QString> taken = m_turn->takeDocument()) {
            document = std::move(*taken);
            ++merges;
            mergedBytes += document.size(); // characters: the documents are ASCII
        }
        mergeMs += threadCpuMs() - started;
        return false;
    }

    WorkspaceTurn* m_turn;
    DocumentPacer m_pacer;
};

struct Reading {
    double cpuMs = 0;
    double mergeMs = 0;
    qsizetype lines = 0;
    int merges = 0;
    qsizetype mergedBytes = 0;
    QString document;

    double readMs() const { return cpuMs - mergeMs; }
    // Per MB of documents made (0 when nothing was merged).
    double mergeMsPerMb() const { return mergedBytes > 0 ? mergeMs / (double(mergedBytes) / (1 << 20)) : 0; }
};

Reading readTurn(test::SignedInService& service, const QString& base, const QByteArray& part, bool paced)
{
    FakeReply reply;
    reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
    reply.chunks = pieces("Here is the document you asked for.\n\n@@@WEXA_DOCUMENT@@@\n" + part);
    reply.chunkDelay = paced ? 1ms : 0ms;
    service.server.script("POST", QStringLiteral("/api/workspaces/bench/message"), reply);

    const double started = threadCpuMs();
    const std::unique_ptr<WorkspaceTurn> turn(
        WorkspacesClient(service.session)
            .startWorkspaceTurn(QStringLiteral("bench"), QStringLiteral("Go"), base));
    View view(turn.get());
    QEventLoop loop;
    QObject::connect(turn.get(), &WorkspaceTurn::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
    Reading reading { threadCpuMs() - started, view.mergeMs, view.lines, view.merges, view.mergedBytes,
        view.document };
    service.server.clearRequests();
    return reading;
}

double applyMs(const QString& current, const QString& incoming)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double start = threadCpuMs();
        const QString merged = WorkspaceStream::apply(current, incoming);
        best = std::min(best, threadCpuMs() - start);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    test::SignedInService service;
    test::BenchVerdict verdict("bench_workspace_stream");
    service.server.clearRequests();

    const QList<qsizetype> sizes { 128 * 1024, 256 * 1024, 512 * 1024, 1024 * 1024, 2048 * 1024,
        4096 * 1024 };
    std::printf("%-9s %-6s %6s %7s %7s %9s %10s %9s %7s %9s %12s %7s %9s\n", "part", "stream", "size",
        "lines", "merges", "merged", "turn CPU", "reading", "x prev", "merging", "merging per", "x prev",
        "one merge");
    std::printf("%-9s %-6s %6s %7s %7s %9s %10s %9s %7s %9s %12s %7s %9s\n", "", "", "", "", "", "MB", "ms",
        "CPU ms", "", "CPU ms", "merged MB", "", "ms");
    const auto ratio = [](double now, double before) {
        return before > 0 ? QString::number(now / before, 'f', 2) : QStringLiteral("-");
    };
    for (const bool paced : { false, true }) {
        double total = 0;
        for (const bool sections : { false, true }) {
            std::vector<std::pair<int, double>> readBySize;
            std::vector<std::pair<int, double>> mergePerMbBySize;
            double previousRead = 0;
            double previousMerge = 0;
            for (const qsizetype size : sizes) {
                const QByteArray part = sections ? sectionUpdates(size) : wholeDocument(size);
                const QString base = sections ? QString::fromUtf8(sectionedDocument(size, "old")) : QString();
                const QString incoming = QStringLiteral("\n") + QString::fromUtf8(part);
                const QString expected = WorkspaceStream::apply(base, incoming);

                // Warm up once, then the median of each figure over a few
                // turns (the merges and bytes shown: the median turn's).
                readTurn(service, base, part, paced);
                std::vector<Reading> readings;
                std::vector<double> cpu, read, merge, mergePerMb;
                for (int round = 0; round < runs; ++round) {
                    readings.push_back(readTurn(service, base, part, paced));
                    cpu.push_back(readings.back().cpuMs);
                    read.push_back(readings.back().readMs());
                    merge.push_back(readings.back().mergeMs);
                    mergePerMb.push_back(readings.back().mergeMsPerMb());
                }
                for (const Reading& reading : readings) {
                    if (reading.document != expected)
                        qFatal("the document came out different from merging the whole part");
                }
                std::sort(readings.begin(), readings.end(),
                    [](const Reading& a, const Reading& b) { return a.cpuMs < b.cpuMs; });
                const Reading& middle = readings[readings.size() / 2];
                const double cpuMs = test::median(cpu);
                const double readMs = test::median(read);
                const double mergeMs = test::median(merge);
                const double perMb = test::median(mergePerMb);

                std::printf("%-9s %-6s %5lldK %7lld %7d %9.1f %10.1f %9.1f %7s %9.1f %12.2f %7s %9.2f\n",
                    sections ? "sections" : "whole", paced ? "paced" : "fast", qlonglong(size / 1024),
                    qlonglong(middle.lines), middle.merges, double(middle.mergedBytes) / (1 << 20), cpuMs,
                    readMs, qPrintable(ratio(readMs, previousRead)), mergeMs, perMb,
                    qPrintable(ratio(perMb, previousMerge)), applyMs(base, incoming));
                std::fflush(stdout);
                previousRead = readMs;
                previousMerge = perMb;
                total += cpuMs;
                readBySize.emplace_back(int(size / 1024), readMs);
                mergePerMbBySize.emplace_back(int(size / 1024), perMb);
            }
            const std::string name = std::string(paced ? "paced" : "full-speed")
                + (sections ? " section updates" : " whole document");
            verdict.growth(name + ", reading CPU (KB)", readBySize, 2.5);
            verdict.growth(name + ", merge CPU per merged MB (KB)", mergePerMbBySize, 1.25);
        }
        std::printf("total turn CPU ms, %s streams: %.1f\n", paced ? "paced" : "fast", total);
    }
    return verdict.exitCode();
}
