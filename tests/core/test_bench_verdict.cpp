// How the benches judge their figures: a figure the bench could not measure
// fails and says so, whatever its goal.

#include "bench_verdict.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace wexa::test;

namespace {

// What judge() printed on standard output.
QString printed(const std::function<void()>& judge)
{
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("no temporary file");
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    judge();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestBenchVerdict : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void growthPerDoubling_data()
    {
        QTest::addColumn<QList<QPointF>>("bySize"); // size, figure
        QTest::addColumn<bool>("met");
        QTest::addColumn<QString>("says");
        QTest::newRow("every step within the goal")
            << QList<QPointF> { { 1000, 10 }, { 2000, 21 }, { 4000, 45 } } << true << QString();
        QTest::newRow("a step beyond the goal")
            << QList<QPointF> { { 1000, 10 }, { 2000, 30 } } << false << QStringLiteral("| 3.00x |");
        QTest::newRow("nothing measured at the smaller size") << QList<QPointF> { { 1000, 0 },
            { 2000, 20 } } << false << QStringLiteral("not measured (nothing measured at 1000)");
        QTest::newRow("nothing measured at the larger size") << QList<QPointF> { { 1000, 10 },
            { 2000, 0 } } << false << QStringLiteral("not measured (nothing measured at 2000)");
    }

    void growthPerDoubling()
    {
        QFETCH(QList<QPointF>, bySize);
        QFETCH(bool, met);
        QFETCH(QString, says);
        BenchVerdict verdict("bench");
        std::vector<std::pair<int, double>> figures;
        for (const QPointF& point : bySize)
            figures.emplace_back(int(point.x()), point.y());
        const QString lines = printed([&] { verdict.perDoubling("step", figures, 2.5); });
        QCOMPARE(verdict.met(), met);
        QVERIFY2(lines.contains(says), qPrintable(lines));
    }

    // Growth judged over every size at once: a figure one size of which a
    // loaded machine slowed still passes, one that grows with the square of
    // the size fails.
    void growthOverAllSizes_data()
    {
        QTest::addColumn<QList<double>>("figures"); // at 128, 256, ... 4096
        QTest::addColumn<bool>("met");
        QTest::addColumn<QString>("says");
        QTest::newRow("in proportion")
            << QList<double> { 1, 2, 4, 8, 16, 32 } << true << QStringLiteral("| 2.00x per doubling |");
        QTest::newRow("in proportion, one size slowed by 40%")
            << QList<double> { 1, 2, 4, 8 * 1.4, 16, 32 } << true << QStringLiteral("| 2.02x per doubling |");
        QTest::newRow("with the square")
            << QList<double> { 1, 4, 16, 64, 256, 1024 } << false << QStringLiteral("| 4.00x per doubling |");
        QTest::newRow("nothing measured at one size") << QList<double> { 1, 2, 0, 8, 16,
            32 } << false << QStringLiteral("not measured (nothing measured at 512)");
    }

    void growthOverAllSizes()
    {
        QFETCH(QList<double>, figures);
        QFETCH(bool, met);
        QFETCH(QString, says);
        BenchVerdict verdict("bench");
        std::vector<std::pair<int, double>> bySize;
        for (qsizetype i = 0; i < figures.size(); ++i)
            bySize.emplace_back(128 << i, figures[i]);
        const QString lines = printed([&] { verdict.growth("reading", bySize, 2.5); });
        QCOMPARE(verdict.met(), met);
        QVERIFY2(lines.contains(says), qPrintable(lines));
    }

    // A time runs forwards: from a moment to an earlier one (a page drew
    // the document before its last line was read), to the same, or from or
    // to one not seen, it was not measured, and its figure fails.
    void aTimeIsMeasuredOnlyForwards_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("time"); // negative: not measured
        QTest::newRow("to a later moment") << 100.0 << 350.5 << 250.5;
        QTest::newRow("to an earlier moment") << 100.0 << 40.0 << -1.0;
        QTest::newRow("to the same moment") << 100.0 << 100.0 << -1.0;
        QTest::newRow("to a moment not seen") << 100.0 << -1.0 << -1.0;
        QTest::newRow("from a moment not seen") << -1.0 << 100.0 << -1.0;
    }

    void aTimeIsMeasuredOnlyForwards()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, time);
        const std::optional<double> measured = timeAfter(from, to);
        QCOMPARE(measured.has_value(), time >= 0);
        if (measured)
            QCOMPARE(*measured, time);
        BenchVerdict verdict("bench");
        const QString lines
            = printed([&] { verdict.atMost("drawn", measured, 500, "ms", "drawn too soon"); });
        QCOMPARE(verdict.met(), time >= 0);
        QVERIFY2(
            time >= 0 || lines.contains(QStringLiteral("not measured (drawn too soon)")), qPrintable(lines));
    }

    // A wait that timed out leaves its figure empty: it fails and says why,
    // where a figure that came passes as usual.
    void anUnmeasuredFigureFails()
    {
        BenchVerdict verdict("bench");
        const QString lines = printed([&] {
            verdict.atMost("drawn", std::optional<double>(120.0), 500, "ms", "not drawn");
            verdict.below("stall", std::optional<double>(), 30, "ms", "the page did not draw within 60 s");
        });
        QVERIFY(!verdict.met());
        QVERIFY2(
            lines.contains(QStringLiteral("PASS | bench: drawn | 120 ms | <= 500 ms")), qPrintable(lines));
        QVERIFY2(lines.contains(QStringLiteral(
                     "FAIL | bench: stall | not measured (the page did not draw within 60 s) | < 30.0 ms")),
            qPrintable(lines));
    }
};

QTEST_GUILESS_MAIN(TestBenchVerdict)
#include "test_bench_verdict.moc"
