// bench_startup: the time from starting the client to its main window drawn,
// and its resident memory then, against a bare Qt Widgets window measured in
// the same run, in three cases: on the session bus it was started with (run
// it under tests/support/with-keyring for a Secret Service), on a private bus
// where nothing can be activated, so that no Secret Service runs, and on that
// bus with the X server's OpenGL (GLX) offered to Qt, which tests/support/
// with-xvfb turns off: there a shared OpenGL context made at start-up would
// load the desktop's OpenGL stack. Run it on a real display:
//
//   tests/support/with-keyring tests/support/with-xvfb build/.../bench_startup [runs]
//
// Each program is started `runs` times per case, the two in turn, and the
// medians are compared. Both say "shown" once their window has handled its
// first exposure, while which Qt draws the window and hands it to the
// display.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

struct Sample {
    double milliseconds = 0;
    qint64 residentKb = 0;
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
};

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

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (process.state() != QProcess::NotRunning && !process.canReadLine())
        process.waitForReadyRead(20'000);
    if (!process.canReadLine() || process.readLine().trimmed() != "shown")
        return std::nullopt;
    Sample sample { clock.nsecsElapsed() / 1e6, residentKb(process.processId()) };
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
    return { middle(&Sample::milliseconds), middle(&Sample::residentKb) };
}

// The medians of each program in one case, printed; the client's over the
// bare window's. The two programs take turns, so that a change in the
// machine's load falls on both alike.
std::optional<std::pair<double, double>> compare(const QString& caseName, const Case& given, int runs)
{
    const QString here = QCoreApplication::applicationDirPath();
    const QList<std::pair<QString, QString>> programs { { QStringLiteral("bare window"),
                                                            here + QStringLiteral("/bare_window") },
        { QStringLiteral("wexa"), QStringLiteral(WEXA_CLIENT_PATH) } };
    std::printf("%s\n", qPrintable(caseName));
    for (const auto& program : programs)
        measure(program.second, given); // warm the file cache
    QList<QList<Sample>> samples(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (qsizetype index = 0; index < programs.size(); ++index) {
            const auto sample = measure(programs[index].second, given);
            if (!sample) {
                std::fprintf(stderr, "%s did not report its window\n", qPrintable(programs[index].first));
                return std::nullopt;
            }
            samples[index].append(*sample);
        }
    }
    QList<Sample> medians;
    for (qsizetype index = 0; index < programs.size(); ++index) {
        medians.append(median(samples[index]));
        std::printf("  %-12s median of %d: %7.1f ms to the window drawn, %7lld kB resident\n",
            qPrintable(programs[index].first), runs, medians.last().milliseconds, medians.last().residentKb);
    }
    const std::pair ratios { medians[1].milliseconds / medians[0].milliseconds,
        double(medians[1].residentKb) / medians[0].residentKb };
    std::printf("  wexa / bare: %.2fx the time, %.2fx the memory (goal: at most 1.5x each)\n", ratios.first,
        ratios.second);
    return ratios;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    if (!qEnvironmentVariableIsSet("WEXA_KEYRING_HOME"))
        std::fprintf(stderr,
            "note: not under tests/support/with-keyring; the first case may have no Secret Service\n");
    const auto withService
        = compare(QStringLiteral("with the session bus as given (Secret Service)"), {}, runs);
    EmptyBus empty;
    if (empty.address().isEmpty()) {
        std::fprintf(stderr, "could not start a private dbus-daemon\n");
        return 1;
    }
    const auto without = compare(
        QStringLiteral("with no Secret Service (a bus with nothing to activate)"), { empty.address() }, runs);
    const auto openGL = compare(
        QStringLiteral("with no Secret Service, with OpenGL (GLX) offered"), { empty.address(), true }, runs);
    return withService && without && openGL ? 0 : 1;
}
