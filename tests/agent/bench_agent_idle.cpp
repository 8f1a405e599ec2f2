// The CPU time the agent's idle loop costs: pairs with wexa-local-service
// (run as its own process, so its work is not counted) using the demo code,
// then lets the loop poll an empty queue on the real clock and reports the
// client process's CPU time over that period (60 seconds by default). The
// goal: no measurable CPU between polls, judged as at most 0.1 % of a core.
//
//   bench_agent_idle [seconds]

#include "agent/agent.h"
#include "agent/pairing.h"
#include "bench_verdict.h"
#include "client/memory_keychain.h"
#include "core/clock.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace wexa;

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;

    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString portFile = dir.filePath(QStringLiteral("port"));
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(WEXA_LOCAL_SERVICE_PATH),
        { QStringLiteral("--demo"), QStringLiteral("--port-file"), portFile });
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(portFile) && waiting.elapsed() < 10'000)
        QThread::msleep(20);
    QFile port(portFile);
    if (!port.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    const QUrl api(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(port.readAll())));

    MemoryKeychain keychain;
    QNetworkAccessManager network;
    Pairing pairing(keychain, network);
    if (test::waitFor(pairing.pair(QStringLiteral("DEMO-2468"), api, QStringLiteral("bench")))
        != Pairing::Outcome::Paired) {
        std::fprintf(stderr, "could not pair\n");
        return 1;
    }
    const Pairing::Credentials credentials = *test::waitFor(pairing.stored());

    Agent agent({ api, credentials.apiKey, credentials.machineId, QStringLiteral("bench") }, Clock::real());
    const double cpuBefore = cpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer::singleShot(std::chrono::seconds(seconds), &agent, [&agent] { agent.cancel(); });
    test::waitFor([](Agent* agent) -> QCoro::Task<bool> {
        co_await agent->run();
        co_return true;
    }(&agent));
    const double cpu = cpuSeconds() - cpuBefore;

    std::printf("bench_agent_idle: %.1f s idle, %d idle polls in a row (capped at 6), client CPU time %.3f s "
                "(%.3f %%)\n",
        double(elapsed.elapsed()) / 1000.0, agent.idleStreak(), cpu,
        100.0 * cpu / (double(elapsed.elapsed()) / 1000.0));
    service.terminate();
    service.waitForFinished(5000);
    test::BenchVerdict verdict("bench_agent_idle");
    verdict.atMost("idle loop's CPU time, share of a core",
        100.0 * cpu / (double(elapsed.elapsed()) / 1000.0), 0.1, "%");
    return verdict.exitCode();
}
