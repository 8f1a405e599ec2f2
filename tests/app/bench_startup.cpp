// bench_startup: the time from starting the client to its start being done,
// and its resident memory then and once the start has settled (2 s later),
// against a bare Qt Widgets window measured in the same run. The cases:
// - a first start, on the sign-in screen: on the session bus it was started
//   with (run it under tests/support/with-keyring for a Secret Service), on a
//   private bus where nothing can be activated, so that no Secret Service
//   runs, and on that bus with the X server's OpenGL (GLX) offered to Qt,
//   which tests/support/with-xvfb turns off: there a shared OpenGL context
//   made at start-up would load the desktop's OpenGL stack;
// - the common start, signed in to the local stand-in service with the tray
//   icon (trayer is started as the tray when it is installed): with the main
//   window shown (this computer not yet connected), and with this computer
//   connected, when the window stays hidden as at a start at login and the
//   start is done once the tray icon is up.
// The signed-in cases store their items in the keyring the bench runs with,
// so they need tests/support/with-keyring. Run it on a display:
//
//   tests/support/with-keyring tests/support/with-xvfb build/.../bench_startup [runs]
//
// WEXA_BENCH_CLIENT names another client program to measure (an older
// build, say). Each program is started `runs` times per case, the two in turn, and the
// medians are compared. Both say "shown" once their window has handled its
// first exposure, while which Qt draws the window and hands it to the
// display; the client's start is done when it logs its "status item" line,
// as the tray icon (or the want of a tray) is settled, the last step of its
// launch. The goal: at most 1.5x the bare window in time and in memory, at
// the start and settled, in every case.

#include "bench_verdict.h"
#include "local_service_process.h"

#include "agent/pairing.h"
#include "client/identity_config.h"
#include "client/secret_service_keychain.h"
#include "client/session.h"

#include <wexa/build_settings.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

using namespace wexa;

constexpr int kSettleMs = 2000;

struct Sample {
    double milliseconds = 0;
    qint64 residentKb = 0; // when the start is done
    qint64 settledKb = 0; // kSettleMs later
};

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A session bus of its own with no services to activate: nothing answers for
// the Secret Service there.
class EmptyBus {
public:
    EmptyBus()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        QTextStream(&config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << m_folder.path()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address"),
                QStringLiteral("--nofork") });
        if (m_daemon.waitForReadyRead(5'000))
            m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~EmptyBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// What a case changes in the programs' environment.
struct Case {
    QString bus; // empty: the one this bench has
    bool openGL = false; // GLX offered to Qt
    // The local service's address: the client is signed in to it, and
    // past its first run.
    QString service;
    // What the client's line that says its start is done holds.
    QByteArray done = "shown";
};

// Signs the demo account in, in the keychain the client reads, as a sign-in
// on the sign-in screen would.
bool signIn(const QString& service)
{
    IdentityConfig identity;
    identity.accountsBase = QUrl(service + QStringLiteral("/identity"));
    identity.tokenBase = identity.accountsBase;
    identity.apiKey = QStringLiteral("e2e-key");
    SecretServiceKeychain keychain { QString::fromUtf8(build::kKeychainService) };
    Session session(keychain, identity);
    return QCoro::waitFor(
        session.signIn(QStringLiteral("demo@wexa.test"), QStringLiteral("Demo-pass-1"), false));
}

// Connects this computer with the demo's pairing code, in the agent's
// keychain: the client then starts with its window hidden.
bool connectThisComputer(const QString& service)
{
    SecretServiceKeychain keychain { QString::fromUtf8(build::kAgentKeychainService) };
    QNetworkAccessManager network;
    Pairing pairing(keychain, NetworkSource(network));
    return QCoro::waitFor(pairing.pair(QStringLiteral("DEMO-2468"), QUrl(service), QStringLiteral("bench")))
        == Pairing::Outcome::Paired;
}

std::optional<Sample> measure(const QString& program, const Case& given)
{
    QTemporaryDir home;
    for (const char* folder : { "config", "data", "runtime" })
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WEXA_REPORT_SHOWN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    if (!given.bus.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), given.bus);
    if (given.openGL)
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_glx"));
    if (!given.service.isEmpty()) {
        environment.insert(QStringLiteral("WEXA_API"), given.service);
        environment.insert(
            QStringLiteral("WEXA_IDENTITY_ACCOUNTS_URL"), given.service + QStringLiteral("/identity"));
        environment.insert(
            QStringLiteral("WEXA_IDENTITY_TOKEN_URL"), given.service + QStringLiteral("/identity"));
        environment.insert(QStringLiteral("WEXA_IDENTITY_API_KEY"), QStringLiteral("e2e-key"));
        QSettings settings(home.filePath(QStringLiteral("config/Wexa/Wexa.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("wexa.onboarded"), true);
        settings.setValue(QStringLiteral("wexa.taught.hotkey"), true);
    }

    QProcess process;
    // The launch's last line is a debug line of the client's own category.
    if (given.done != "shown")
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("wexa.app.debug=true"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    // The bare window's start is done at its first frame.
    const QByteArray done
        = program.endsWith(QStringLiteral("/bare_window")) ? QByteArray("shown") : given.done;
    std::optional<Sample> sample;
    while (!sample && process.state() != QProcess::NotRunning) {
        if (!process.canReadLine() && !process.waitForReadyRead(20'000))
            break;
        while (!sample && process.canReadLine()) {
            if (process.readLine().contains(done))
                sample = Sample { clock.nsecsElapsed() / 1e6, residentKb(process.processId()), 0 };
        }
    }
    if (sample) {
        QThread::msleep(kSettleMs);
        sample->settledKb = residentKb(process.processId());
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

Sample median(QList<Sample> samples)
{
    auto middle = [&](auto member) {
        std::sort(samples.begin(), samples.end(),
            [&](const Sample& a, const Sample& b) { return a.*member < b.*member; });
        return samples.at(samples.size() / 2).*member;
    };
    return { middle(&Sample::milliseconds), middle(&Sample::residentKb), middle(&Sample::settledKb) };
}

// The medians of each program in one case, printed and judged. The two
// programs take turns, so that a change in the machine's load falls on both
// alike.
bool compare(test::BenchVerdict& verdict, const QString& caseName, const Case& given, int runs)
{
    const QString here = QCoreApplication::applicationDirPath();
    const QList<std::pair<QString, QString>> programs { { QStringLiteral("bare window"),
                                                            here + QStringLiteral("/bare_window") },
        { QStringLiteral("wexa"),
            qEnvironmentVariable("WEXA_BENCH_CLIENT", QStringLiteral(WEXA_CLIENT_PATH)) } };
    std::printf("%s\n", qPrintable(caseName));
    for (const auto& program : programs)
        measure(program.second, given); // warm the file cache
    QList<QList<Sample>> samples(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (qsizetype index = 0; index < programs.size(); ++index) {
            const auto sample = measure(programs[index].second, given);
            if (!sample) {
                std::fprintf(
                    stderr, "%s did not say its start was done\n", qPrintable(programs[index].first));
                verdict.holds(caseName.toStdString(), false, "no start", "a start");
                return false;
            }
            samples[index].append(*sample);
        }
    }
    QList<Sample> medians;
    for (qsizetype index = 0; index < programs.size(); ++index) {
        medians.append(median(samples[index]));
        std::printf(
            "  %-12s median of %d: %7.1f ms to the start done, %7lld kB resident, %7lld kB %d s later\n",
            qPrintable(programs[index].first), runs, medians.last().milliseconds, medians.last().residentKb,
            medians.last().settledKb, kSettleMs / 1000);
    }
    const std::string name = caseName.toStdString();
    verdict.atMost(name + ": time, wexa / bare", medians[1].milliseconds / medians[0].milliseconds, 1.5, "x");
    verdict.atMost(name + ": memory at the start, wexa / bare",
        double(medians[1].residentKb) / double(medians[0].residentKb), 1.5, "x");
    verdict.atMost(name + ": memory settled, wexa / bare",
        double(medians[1].settledKb) / double(medians[0].settledKb), 1.5, "x");
    return true;
}

// trayer as the system tray, if it is installed and a display is given.
class Tray {
public:
    Tray()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")
            || QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
            std::fprintf(stderr, "note: no trayer or no display; the client starts without a tray icon\n");
            return;
        }
        m_tray.start(QStringLiteral("trayer"),
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--height"),
                QStringLiteral("24") });
        m_tray.waitForStarted();
        QThread::msleep(500); // until it has taken the tray's selection
    }
    ~Tray()
    {
        m_tray.terminate();
        if (!m_tray.waitForFinished(5'000))
            m_tray.kill();
    }

private:
    QProcess m_tray;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const bool keyring = qEnvironmentVariableIsSet("WEXA_KEYRING_HOME");
    if (!keyring)
        std::fprintf(stderr,
            "note: not under tests/support/with-keyring; the first case may have no Secret Service, and the "
            "signed-in cases are left out\n");
    test::BenchVerdict verdict("bench_startup");
    // The first start, before anything is stored in the keyring.
    compare(verdict, QStringLiteral("first start, Secret Service"), {}, runs);
    {
        EmptyBus empty;
        if (empty.address().isEmpty()) {
            std::fprintf(stderr, "could not start a private dbus-daemon\n");
            return 1;
        }
        compare(verdict, QStringLiteral("first start, no Secret Service"),
            { empty.address(), false, {}, "shown" }, runs);
        compare(verdict, QStringLiteral("first start, no Secret Service, OpenGL (GLX) offered"),
            { empty.address(), true, {}, "shown" }, runs);
    }
    if (!keyring)
        return verdict.exitCode();

    QTemporaryDir serviceHome;
    QProcess service;
    const std::optional<QString> address = test::startLocalService(
        service, QStringLiteral(WEXA_LOCAL_SERVICE_PATH), QDir(serviceHome.path()), 30'000);
    const auto stop = qScopeGuard([&] {
        service.terminate();
        service.waitForFinished(5'000);
    });
    if (!address || !signIn(*address)) {
        std::fprintf(stderr, "could not sign in to the local service\n");
        return 1;
    }
    Tray tray;
    compare(verdict, QStringLiteral("signed in, window shown"), { {}, false, *address, "shown" }, runs);
    if (!connectThisComputer(*address)) {
        std::fprintf(stderr, "could not connect this computer to the local service\n");
        return 1;
    }
    compare(verdict, QStringLiteral("signed in, connected, window hidden (a start at login)"),
        { {}, false, *address, "status item:" }, runs);
    return verdict.exitCode();
}
