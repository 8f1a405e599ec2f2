// Refreshes a 10,000-record keyed model with 1% of the records changed
// (removed, inserted, moved or edited) and reports what a refresh costs.
// Not run by ctest; build it in a Release tree:
//   <build>/tests/core/bench_keyed_model

#include "core/keyed_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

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

double timeRefreshes(KeyedListModel<Record>& model, const QList<QList<Record>>& lists)
{
    QList<double> costs;
    for (const QList<Record>& list : lists) {
        QElapsedTimer timer;
        timer.start();
        model.replace(list);
        costs.append(timer.nsecsElapsed() / 1e6);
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
    QElapsedTimer first;
    first.start();
    model.replace(list);
    const double firstMs = first.nsecsElapsed() / 1e6;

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
    QElapsedTimer scattered;
    scattered.start();
    model.replace(halved);
    const double halvedMs = scattered.nsecsElapsed() / 1e6;

    std::printf("records:                          %d\n", kRecords);
    std::printf("first fill:                       %.3f ms\n", firstMs);
    std::printf("refresh, 1%% changed (median):     %.3f ms\n", changedMs);
    std::printf("refresh, nothing changed (median): %.3f ms\n", sameMs);
    std::printf("refresh removing every other row: %.3f ms\n", halvedMs);
    return 0;
}
