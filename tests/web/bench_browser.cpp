// What the hidden browser costs the client: resident memory before its
// first use, after the first read and after 20 more reads of local pages,
// whether any web engine process runs before first use, and how long a read
// of a local 100 KB page takes (0.9 s of it is the settle after loading).
//
// Not run by ctest: <build>/tests/web/bench_browser

#include "fake_server.h"
#include "fake_web_pages.h"

#include "core/clock.h"
#include "platform/deferred_web_browser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace wexa;
using namespace wexa::fake;

namespace {

// Resident memory of a process in MiB, from /proc.
double residentMiB(const QString& pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The web engine's helper processes under this one (any depth), by pid.
QStringList engineProcesses()
{
    QMap<QString, QString> parentOf;
    QMap<QString, QString> nameOf;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() < 2)
            continue;
        parentOf[pid] = QString::fromLatin1(fields.at(1));
        nameOf[pid] = QString::fromLatin1(text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1));
    }
    const QString self = QString::number(::getpid());
    QStringList found;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        QString up = it.value();
        for (int depth = 0; depth < 8 && !up.isEmpty() && up != QLatin1String("0"); ++depth) {
            if (up == self) {
                if (nameOf.value(it.key()).contains(QLatin1String("QtWebEngine")))
                    found.append(it.key());
                break;
            }
            up = parentOf.value(up);
        }
    }
    return found;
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

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    FakeServer server;
    FakeWebPages pages(server);
    QTemporaryDir home;
    DeferredWebBrowser browser(
        { home.filePath(QStringLiteral("browser")), home.filePath(QStringLiteral("data")) }, Clock::real());
    auto page = [&](const QString& name) { return server.url(pages.path(name)).toString(); };

    const double before = residentMiB();
    const qsizetype enginesBefore = engineProcesses().size();
    readNow(browser, page(QStringLiteral("plain")));
    const double first = residentMiB();
    const QStringList names { QStringLiteral("plain"), QStringLiteral("form"), QStringLiteral("untitled"),
        QStringLiteral("cookie"), QStringLiteral("text?size=20000") };
    QList<double> steps;
    for (int i = 0; i < 20; ++i) {
        readNow(browser, page(names.at(i % names.size())));
        if ((i + 1) % 5 == 0)
            steps.append(residentMiB());
    }
    const double after = residentMiB();
    double engines = 0;
    const QStringList helpers = engineProcesses();
    for (const QString& pid : helpers)
        engines += residentMiB(pid);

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

    std::printf("web engine processes before first use: %lld\n", qlonglong(enginesBefore));
    std::printf("resident memory before first use:      %.1f MiB\n", before);
    std::printf("resident memory after the first read:  %.1f MiB\n", first);
    std::printf("resident memory after 20 more reads:   %.1f MiB (%+.1f %%)\n", after,
        100.0 * (after - first) / first);
    std::printf("  after 5, 10, 15, 20 more reads:      %.1f, %.1f, %.1f, %.1f MiB\n", steps.at(0),
        steps.at(1), steps.at(2), steps.at(3));
    std::printf("web engine helper processes now:       %lld, %.1f MiB resident together\n",
        qlonglong(helpers.size()), engines);
    std::printf(
        "read of a local 100 KB page:           median %lld ms (min %lld, max %lld; 900 ms of it settling)\n",
        times.at(times.size() / 2), times.first(), times.last());
    return enginesBefore == 0 && after <= first * 1.1 ? 0 : 1;
}
