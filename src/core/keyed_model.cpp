/*
 * Gives keyed models their role names, one hook for row changes of every kind, and the search that
 * lets a reorder leave as many rows as possible unmoved.
 */
#include "core/keyed_model.h"

#include <algorithm>

namespace wexa {

QHash<int, QByteArray> KeyedModel::roleNames() const
{
    return { { IdRole, QByteArrayLiteral("id") }, { RecordRole, QByteArrayLiteral("record") } };
}

void KeyedModel::onChanges(QObject* context, const std::function<void()>& changed)
{
    connect(this, &QAbstractItemModel::rowsInserted, context, changed);
    connect(this, &QAbstractItemModel::rowsRemoved, context, changed);
    connect(this, &QAbstractItemModel::rowsMoved, context, changed);
    connect(this, &QAbstractItemModel::dataChanged, context, changed);
    connect(this, &QAbstractItemModel::layoutChanged, context, changed);
    connect(this, &QAbstractItemModel::modelReset, context, changed);
}

std::vector<char> KeyedModel::longestIncreasingRun(const std::vector<int>& values)
{
    const int n = int(values.size());
    std::vector<int> tails; // the smallest last element of a run of each length
    std::vector<int> previous(n, -1);
    for (int i = 0; i < n; ++i) {
        // The lower bound keeps runs strict: an equal value replaces a tail instead of extending
        // the run. For 2, 0, 1 the tails end as indexes 1 and 2, so those two are marked.
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), values[i], [&](int tail, int value) { return values[tail] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<char> member(n, 0);
    // The tails can belong to different runs, so the run is read back through previous from its
    // last element.
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        member[i] = 1;
    return member;
}

} // namespace wexa
