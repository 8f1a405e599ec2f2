// bench_startup: the time from starting the client to its main window drawn,
// and its resident memory then, against a bare Qt Widgets window measured in
// the same run. Run it on a real display (tests/support/with-xvfb
// build/.../bench_startup); each program is started `runs` times and the
// medians are compared.
//
//   bench_startup [runs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

std::optional<Sample> measure(const QString& program)
{
    QTemporaryDir home;
    for (const char* folder : { "config", "data", "runtime" })
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WEXA_REPORT_SHOWN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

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
        std::sort(samples.begin(), samples.end(), [&](const Sample& a, const Sample& b) { return a.*member < b.*member; });
        return samples.at(samples.size() / 2).*member;
    };
    return { middle(&Sample::milliseconds), middle(&Sample::residentKb) };
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const QString here = QCoreApplication::applicationDirPath();
    const QList<std::pair<QString, QString>> programs { { QStringLiteral("bare window"), here + QStringLiteral("/bare_window") },
                                                         { QStringLiteral("wexa"), QStringLiteral(WEXA_CLIENT_PATH) } };
    QList<Sample> medians;
    for (const auto& [name, program] : programs) {
        QList<Sample> samples;
        measure(program);  // warm the file cache
        for (int run = 0; run < runs; ++run) {
            const auto sample = measure(program);
            if (!sample) {
                std::fprintf(stderr, "%s did not report its window\n", qPrintable(name));
                return 1;
            }
            samples.append(*sample);
        }
        medians.append(median(samples));
        std::printf("%-12s median of %d: %7.1f ms to the window drawn, %7lld kB resident\n", qPrintable(name), runs,
                    medians.last().milliseconds, medians.last().residentKb);
    }
    std::printf("wexa / bare: %.2fx the time, %.2fx the memory (goal: at most 1.5x each)\n",
                medians[1].milliseconds / medians[0].milliseconds, double(medians[1].residentKb) / medians[0].residentKb);
    return 0;
}
