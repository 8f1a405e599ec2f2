// What the hidden browser costs: memory before its first use, after the
// third read and over 50 reads of local pages, whether any web engine process
// runs before first use, and how long a read of a local 100 KB page takes
// (0.9 s of it is the settle after loading).
//
// Memory is given as the client's own resident memory, and as the
// proportional set size (Pss of /proc/<pid>/smaps_rollup) of the client and
// every process under it, which counts the web engine's renderer and helper
// processes and shares their common pages fairly; then the written part of
// that Pss (Pss_Dirty), which other programs on a shared machine do not move.
// Each figure is taken after a short pause, once the page has been closed,
// after every read. A single sample swings as one of the engine's processes
// comes and goes, so the early level is the median of reads 3 to 7 and the
// late one the median of the last five reads. The goals: no web engine
// process before first use, and neither the client's resident memory nor
// the written Pss of all grows by more than 5 % from the early level to the
// late one; the whole Pss is reported, not judged, as it rises and falls
// with other programs that map the same libraries.
//
// Not run by ctest: <build>/tests/web/bench_browser [reads]

#include "fake_server.h"
#include "fake_web_pages.h"

#include "bench_verdict.h"

#include "core/clock.h"
#include "platform/deferred_web_browser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace wexa;
using namespace wexa::fake;

namespace {

// A "Name:   1234 kB" field of a /proc file, in MiB.
double fieldMiB(const QString& path, const QByteArray& field)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

double residentMiB(const QString& pid)
{
    return fieldMiB(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
}

double proportionalMiB(const QString& pid)
{
    return fieldMiB(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
}

// The part of Pss in pages the process wrote (heaps, stacks, shared memory):
// unlike the whole Pss, it does not move when other programs on the machine
// map the same libraries or leave them.
double writtenMiB(const QString& pid)
{
    return fieldMiB(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss_Dirty:");
}

struct Process {
    QString parent;
    QString name;
};

QMap<QString, Process> processes()
{
    QMap<QString, Process> found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || fields.size() < 2)
            continue;
        found.insert(pid,
            { QString::fromLatin1(fields.at(1)), QString::fromLatin1(text.mid(open + 1, close - open - 1)) });
    }
    return found;
}

// Every process under this one, at any depth, by pid.
QStringList descendants()
{
    const QMap<QString, Process> all = processes();
    const QString self = QString::number(::getpid());
    QStringList found;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QString up = it->parent;
        for (int depth = 0; depth < 16 && all.contains(up); ++depth) {
            if (up == self) {
                found.append(it.key());
                break;
            }
            up = all.value(up).parent;
        }
    }
    return found;
}

qsizetype engineProcesses()
{
    const QMap<QString, Process> all = processes();
    const QStringList under = descendants();
    return std::count_if(under.cbegin(), under.cend(),
        [&](const QString& pid) { return all.value(pid).name.contains(QLatin1String("QtWebEngine")); });
}

struct Memory {
    double clientResident = 0;
    double clientProportional = 0;
    double totalProportional = 0;
    double clientWritten = 0;
    double totalWritten = 0;
    qsizetype processes = 0;
};

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Memory memoryNow()
{
    settle(300);
    const QString self = QString::number(::getpid());
    Memory memory;
    memory.clientResident = residentMiB(self);
    memory.clientProportional = proportionalMiB(self);
    memory.totalProportional = memory.clientProportional;
    memory.clientWritten = writtenMiB(self);
    memory.totalWritten = memory.clientWritten;
    const QStringList under = descendants();
    for (const QString& pid : under) {
        memory.totalProportional += proportionalMiB(pid);
        memory.totalWritten += writtenMiB(pid);
    }
    memory.processes = under.size() + 1;
    return memory;
}

WebBrowser::Outcome readNow(WebBrowser& browser, const QString& address)
{
    std::optional<WebBrowser::Outcome> outcome;
    QEventLoop loop;
    auto run = [&]() -> QCoro::Task<> {
        outcome = co_await browser.read(address);
        loop.quit();
    };
    auto running = run();
    if (!outcome)
        loop.exec();
    if (outcome->failure)
        std::fprintf(stderr, "read of %s failed: %s\n", qPrintable(address), qPrintable(*outcome->failure));
    return *outcome;
}

double growth(double from, double to) { return 100.0 * (to - from) / from; }

// The median of each figure over some samples.
Memory medianOf(const QList<Memory>& samples)
{
    const auto middle = [&](double Memory::*field) {
        std::vector<double> values;
        for (const Memory& sample : samples)
            values.push_back(sample.*field);
        return test::median(std::move(values));
    };
    return { middle(&Memory::clientResident), middle(&Memory::clientProportional),
        middle(&Memory::totalProportional), middle(&Memory::clientWritten), middle(&Memory::totalWritten),
        samples.isEmpty() ? 0 : samples.last().processes };
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    constexpr int kEarlyFrom = 3;
    constexpr int kSampled = 5; // reads in each median
    const int reads
        = argc > 1 ? std::max(kEarlyFrom + 2 * kSampled, QString::fromLocal8Bit(argv[1]).toInt()) : 50;

    FakeServer server;
    FakeWebPages pages(server);
    QTemporaryDir home;
    DeferredWebBrowser browser(
        { home.filePath(QStringLiteral("browser")), home.filePath(QStringLiteral("data")) }, Clock::real());
    auto page = [&](const QString& name) { return server.url(pages.path(name)).toString(); };
    const QStringList names { QStringLiteral("plain"), QStringLiteral("form"), QStringLiteral("untitled"),
        QStringLiteral("cookie"), QStringLiteral("text?size=20000") };

    const Memory before = memoryNow();
    const qsizetype enginesBefore = engineProcesses();
    const auto print = [](int read, const Memory& memory) {
        std::printf("%5d  %10.1f  %10.1f  %7.1f  %14.1f  %11.1f  %9lld\n", read, memory.clientResident,
            memory.clientProportional, memory.totalProportional, memory.clientWritten, memory.totalWritten,
            qlonglong(memory.processes));
        std::fflush(stdout);
    };
    std::printf("reads  client RSS  client Pss  all Pss  client written  all written  processes (MiB)\n");
    print(0, before);
    QList<Memory> early;
    QList<Memory> late;
    for (int i = 1; i <= reads; ++i) {
        readNow(browser, page(names.at((i - 1) % names.size())));
        if (i < kEarlyFrom)
            continue;
        const Memory now = memoryNow();
        if (i < kEarlyFrom + kSampled)
            early.append(now);
        if (i > reads - kSampled)
            late.append(now);
        print(i, now);
    }
    const Memory third = medianOf(early);
    const Memory last = medianOf(late);

    QList<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const WebBrowser::Outcome outcome = readNow(browser, page(QStringLiteral("text?size=100000")));
        times.append(timer.elapsed());
        if (outcome.page.value(QStringLiteral("text")).size() != 12000)
            std::fprintf(stderr, "the 100 KB page read back %lld characters\n",
                qlonglong(outcome.page.value(QStringLiteral("text")).size()));
    }
    std::sort(times.begin(), times.end());

    const double residentGrowth = growth(third.clientResident, last.clientResident);
    const double totalGrowth = growth(third.totalProportional, last.totalProportional);
    const double writtenGrowth = growth(third.totalWritten, last.totalWritten);
    const QString from = QStringLiteral("reads %1-%2").arg(kEarlyFrom).arg(kEarlyFrom + kSampled - 1);
    const QString to = QStringLiteral("reads %1-%2").arg(reads - kSampled + 1).arg(reads);
    std::printf("web engine processes before first use:   %lld\n", qlonglong(enginesBefore));
    std::printf("client resident, median of %s to %s:       %.1f -> %.1f MiB (%+.1f %%)\n", qPrintable(from),
        qPrintable(to), third.clientResident, last.clientResident, residentGrowth);
    std::printf("client and engine Pss, median of %s to %s: %.1f -> %.1f MiB (%+.1f %%)\n", qPrintable(from),
        qPrintable(to), third.totalProportional, last.totalProportional, totalGrowth);
    std::printf("client and engine written, median of %s to %s: %.1f -> %.1f MiB (%+.1f %%)\n",
        qPrintable(from), qPrintable(to), third.totalWritten, last.totalWritten, writtenGrowth);
    std::printf("read of a local 100 KB page:             median %lld ms (min %lld, max %lld; 900 ms of it "
                "settling)\n",
        times.at(times.size() / 2), times.first(), times.last());

    test::BenchVerdict verdict("bench_browser");
    verdict.holds(
        "web engine processes before first use", enginesBefore == 0, std::to_string(enginesBefore), "none");
    const std::string over = ", " + from.toStdString() + " to " + to.toStdString() + " (medians)";
    verdict.atMost("client resident growth" + over, residentGrowth, 5, "%");
    verdict.atMost("client and engine written Pss growth" + over, writtenGrowth, 5, "%");
    return verdict.exitCode();
}
