// The addresses are read once per process, so every case runs this binary
// again as a child with its own environment ("--print" mode).

#include "client/wexa_mac_config.h"

#include <wexa/build_settings.h>

#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace wexa;

// Qt Test fills a table from a slot whose name ends in _data and runs the slot of the matching
// name once per row. Here every row starts one child process, and the slot without a table starts
// a single one.
class TestWexaMacConfig : public QObject {
    Q_OBJECT

    // The child's api and web addresses, one per line.
    static QStringList addressesWith(
        const QStringList& environment, const QString& mode = QStringLiteral("--print"))
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables are taken out of the inherited environment, so a value set in the shell
        // that runs the tests can't reach the "unset" row or the web half of an API row.
        env.remove(QStringLiteral("WEXA_API"));
        env.remove(QStringLiteral("WEXA_WEB"));
        // Only the first equals sign splits an assignment: a value may hold more of them, and
        // "WEXA_API=" gives the name with an empty value.
        for (const QString& assignment : environment)
            env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { mode });
        // A child that doesn't start, or isn't done within 30 seconds, gives an empty list, which
        // matches no expected pair.
        if (!child.waitForFinished(30'000))
            return {};
        // Skipping empty parts removes the piece after the last line break, so two printed
        // addresses give exactly two entries.
        return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void readsTheEnvironmentOnce_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("web");

        // The fallback is compared with the build's own constants, so these rows hold whatever
        // addresses the build was given.
        const QString builtIn = QString::fromUtf8(build::kApiUrl);
        const QString builtInWeb = QString::fromUtf8(build::kWebUrl);
        QTest::newRow("unset") << QStringList() << builtIn << builtInWeb;
        QTest::newRow("empty") << QStringList { QStringLiteral("WEXA_API=") } << builtIn << builtInWeb;
        QTest::newRow("prefix, web untouched")
            << QStringList { QStringLiteral("WEXA_API=https://staging.example.com/base") }
            << QStringLiteral("https://staging.example.com/base") << builtInWeb;
        QTest::newRow("plain http on this computer")
            << QStringList { QStringLiteral("WEXA_API=http://127.0.0.1:8080") }
            << QStringLiteral("http://127.0.0.1:8080") << builtInWeb;
        QTest::newRow("plain http elsewhere is ignored")
            << QStringList { QStringLiteral("WEXA_API=http://api.example.com") } << builtIn << builtInWeb;
        QTest::newRow("not an address")
            << QStringList { QStringLiteral("WEXA_API=not an address") } << builtIn << builtInWeb;
        QTest::newRow("web override") << QStringList { QStringLiteral("WEXA_WEB=https://web.example.com") }
                                      << builtIn << QStringLiteral("https://web.example.com");
    }

    void readsTheEnvironmentOnce()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, api);
        QFETCH(QString, web);
        QCOMPARE(addressesWith(environment), (QStringList { api, web }));
    }

    void laterChangesToTheEnvironmentChangeNothing()
    {
        // In this mode both printed lines come from api(), so the second entry is not the web
        // address.
        const QStringList seen = addressesWith(
            { QStringLiteral("WEXA_API=https://first.example.com") }, QStringLiteral("--print-after-change"));
        QCOMPARE(seen.value(0), QStringLiteral("https://first.example.com"));
        QCOMPARE(seen.value(1), QStringLiteral("https://first.example.com"));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The child modes are answered before qExec sees the arguments; otherwise they would reach Qt
    // Test as options of its own.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--print")) {
        std::printf("%s\n%s\n", qPrintable(WexaMacConfig::api().toString()),
            qPrintable(WexaMacConfig::web().toString()));
        return 0;
    }
    if (mode == QLatin1String("--print-after-change")) {
        const QString first = WexaMacConfig::api().toString();
        qputenv("WEXA_API", "https://second.example.com");
        std::printf("%s\n%s\n", qPrintable(first), qPrintable(WexaMacConfig::api().toString()));
        return 0;
    }
    TestWexaMacConfig test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_wexa_mac_config.moc"
