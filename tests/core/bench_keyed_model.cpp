// Refreshes a 10,000-record keyed model with 1% of the records changed
// (removed, inserted, moved or edited) and reports the processor time a
// refresh costs. The goal: such a refresh, and one that changes nothing,
// fits in a frame (16 ms); removing every other row is shown, not judged.
// Not run by ctest; build it in a Release tree:
//   <build>/tests/core/bench_keyed_model

#include "bench_verdict.h"
#include "core/keyed_list_model.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace wexa;

namespace {

constexpr int kRecords = 10000;
constexpr int kRounds = 50;

struct Record {
    QString id;
    QString title;
    QString detail;
    int count = 0;
    friend bool operator==(const Record&, const Record&) = default;
};

// A quarter of the changes each: removals, inserts, moves and edits.
QList<Record> changed(QList<Record> list, QRandomGenerator& random, int& fresh, int changes)
{
    for (int change = 0; change < changes; ++change) {
        const int at = random.bounded(list.size());
        switch (change % 4) {
        case 0:
            list.removeAt(at);
            break;
        case 1:
            list.insert(at, { QStringLiteral("n%1").arg(fresh), QStringLiteral("New %1").arg(fresh), {}, 0 });
            ++fresh;
            break;
        case 2:
            list.move(at, random.bounded(list.size()));
            break;
        default:
            ++list[at].count;
            break;
        }
    }
    return list;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Processor time of this thread, which a busy machine disturbs less than
// the wall clock.
double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double timeRefreshes(KeyedListModel<Record>& model, const QList<QList<Record>>& lists)
{
    QList<double> costs;
    for (const QList<Record>& list : lists) {
        const double start = cpuMs();
        model.replace(list);
        costs.append(cpuMs() - start);
    }
    return median(costs);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QRandomGenerator random(7);
    QList<Record> list;
    for (int index = 0; index < kRecords; ++index)
        list.append({ QStringLiteral("r%1").arg(index), QStringLiteral("Record %1").arg(index),
            QStringLiteral("Some detail of record %1").arg(index), index });

    KeyedListModel<Record> model([](const Record& record) { return record.id; });
    const double firstStart = cpuMs();
    model.replace(list);
    const double firstMs = cpuMs() - firstStart;

    int fresh = 0;
    QList<QList<Record>> onePercent;
    QList<QList<Record>> unchanged;
    for (int round = 0; round < kRounds; ++round) {
        list = changed(list, random, fresh, kRecords / 100);
        onePercent.append(list);
    }
    const double changedMs = timeRefreshes(model, onePercent);
    for (int round = 0; round < kRounds; ++round)
        unchanged.append(list);
    const double sameMs = timeRefreshes(model, unchanged);
    QList<Record> halved;
    for (int index = 0; index < list.size(); index += 2)
        halved.append(list.at(index));
    const double halvedStart = cpuMs();
    model.replace(halved);
    const double halvedMs = cpuMs() - halvedStart;

    std::printf("records:                          %d\n", kRecords);
    std::printf("first fill:                       %.3f ms\n", firstMs);
    std::printf("refresh, 1%% changed (median):     %.3f ms\n", changedMs);
    std::printf("refresh, nothing changed (median): %.3f ms\n", sameMs);
    std::printf("refresh removing every other row: %.3f ms\n", halvedMs);
    test::BenchVerdict verdict("bench_keyed_model");
    verdict.below("refresh of 10000 records, 1% changed (median)", changedMs, 16, "ms");
    verdict.below("refresh of 10000 records, nothing changed (median)", sameMs, 16, "ms");
    return verdict.exitCode();
}
