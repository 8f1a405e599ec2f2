// Runs a tool that writes a lot to both standard output and standard error
// (1 GiB each by default) and reports the time taken and how much the
// client's peak resident memory grew. The goal: it grows by less than 32 MB.
//
//   bench_runner_output [megabytes per stream]

#include "agent/runner.h"
#include "bench_verdict.h"
#include "core/clock.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace wexa;

namespace {

// The resident set's current size or its peak, in kilobytes, from /proc.
qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

Tool writer(qint64 megabytes)
{
    Tool tool;
    tool.name = QStringLiteral("flood");
    tool.description = QStringLiteral("Writes a lot");
    tool.executable = QStringLiteral("/bin/sh");
    const QString bytes = QString::number(megabytes * 1024 * 1024);
    tool.arguments = { QStringLiteral("-c"),
        QStringLiteral("head -c %1 /dev/zero | tr '\\0' o & head -c %1 /dev/zero | tr '\\0' e >&2; wait")
            .arg(bytes) };
    tool.reversible = true;
    tool.artifact = QStringLiteral("-");
    tool.timeout = 3600;
    return tool;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;

    // A small run first, so what every run allocates once is not counted.
    test::waitFor(Runner::run(writer(1), {}, &Clock::real()));
    const qint64 before = statusKilobytes("VmRSS:");

    QElapsedTimer elapsed;
    elapsed.start();
    const auto result = test::waitFor(Runner::run(writer(megabytes), {}, &Clock::real()));
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    const qint64 peak = statusKilobytes("VmHWM:");

    if (!result) {
        std::fprintf(stderr, "the tool failed: %s\n", qPrintable(result.error().message()));
        return 1;
    }
    const double growthMb = double(peak - before) / 1024.0;
    std::printf("bench_runner_output: %lld MiB to each stream in %.2f s (%.0f MiB/s in all); "
                "resident before %lld kB, peak %lld kB, growth %.1f MB; output kept: %lld characters\n",
        megabytes, seconds, 2.0 * double(megabytes) / seconds, before, peak, growthMb,
        qint64(result->value(QStringLiteral("output")).size()));
    test::BenchVerdict verdict("bench_runner_output");
    verdict.below(
        "peak resident growth, " + std::to_string(megabytes) + " MiB to each stream", growthMb, 32, "MB");
    return verdict.exitCode();
}
