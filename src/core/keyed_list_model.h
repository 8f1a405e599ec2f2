#pragma once

#include "core/keyed_model.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wexa {

// A list of records kept by id, for the lists the sections show. A refresh
// (replace) works out what was removed, moved, inserted and changed, by id,
// and tells views with the fine-grained signals, never a reset, so
// selections, persistent indexes, scroll positions and row widgets survive.
// A refresh costs O(n log n) plus O(n) per separate change; past
// kMostSingleMoves reorderings one layout change carries the new order.
//
//     KeyedListModel<WexaList> lists([](const WexaList& list) { return list.id; });
//     lists.replace(fetched);
//
// Records are compared with == where Record has it; otherwise every record a
// refresh keeps counts as changed.
template <typename Record> class KeyedListModel : public KeyedModel {
public:
    using IdOf = std::function<QString(const Record&)>;
    static constexpr int kMostSingleMoves = 50;

    explicit KeyedListModel(IdOf idOf, QObject* parent = nullptr)
        : KeyedModel(parent)
        , m_idOf(std::move(idOf))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Entry& entry = *m_entries[index.row()];
        if (role == IdRole || role == Qt::DisplayRole)
            return entry.id;
        if (role == RecordRole)
            return QVariant::fromValue(entry.record);
        return {};
    }

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    QString idAt(int row) const override { return m_entries.at(row)->id; }
    const Record& record(int row) const { return m_entries.at(row)->record; }
    // The record with this id, or null.
    const Record* find(const QString& id) const
    {
        const int row = indexOf(id);
        return row < 0 ? nullptr : &m_entries[row]->record;
    }
    QList<Record> records() const
    {
        QList<Record> list;
        list.reserve(count());
        for (const auto& entry : m_entries)
            list.append(entry->record);
        return list;
    }

    int indexOf(const QString& id) const override
    {
        const auto found = m_rowOf.constFind(id);
        if (found == m_rowOf.cend())
            return -1;
        if (*found < m_indexedRows)
            return *found;
        for (int row = m_indexedRows; row < count(); ++row)
            m_rowOf[m_entries[row]->id] = row;
        m_indexedRows = count();
        return m_rowOf.value(id, -1);
    }

    quint64 version(const QString& id) const override
    {
        const int row = indexOf(id);
        return row < 0 ? 0 : m_entries[row]->version;
    }

    // Makes the model hold these records, in this order. Of records sharing
    // an id, the first is kept.
    void replace(QList<Record> records)
    {
        // The new list as ids and the records they come from.
        Next next;
        next.ids.reserve(records.size());
        next.source.reserve(records.size());
        next.isNew.reserve(records.size());
        QHash<QString, int> nextRow;
        nextRow.reserve(records.size());
        for (int index = 0; index < records.size(); ++index) {
            QString id = m_idOf(std::as_const(records)[index]);
            if (nextRow.contains(id))
                continue;
            nextRow.insert(id, int(next.ids.size()));
            next.isNew.push_back(!contains(id));
            next.source.push_back(index);
            next.ids.push_back(std::move(id));
        }
        removeMissing(nextRow);
        reorderKept(nextRow, next.ids.size());
        insertNew(next, records);
        applyChanges(next, records);
    }

    // Inserts a record whose id the model does not hold yet; false otherwise.
    bool insert(int row, Record record)
    {
        QString id = m_idOf(record);
        if (contains(id))
            return false;
        row = std::clamp(row, 0, count());
        beginInsertRows({}, row, row);
        m_entries.insert(m_entries.begin() + row,
            std::make_unique<Entry>(Entry { id, std::move(record), ++m_lastVersion }));
        touched(row);
        m_rowOf.insert(id, row);
        endInsertRows();
        return true;
    }
    bool append(Record record) { return insert(count(), std::move(record)); }

    // Changes a record in place; the change keeps its id.
    bool update(const QString& id, const std::function<void(Record&)>& change)
    {
        const int row = indexOf(id);
        if (row < 0)
            return false;
        Entry& entry = *m_entries[row];
        change(entry.record);
        Q_ASSERT(m_idOf(entry.record) == id);
        entry.version = ++m_lastVersion;
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at);
        return true;
    }
    bool set(const QString& id, Record record)
    {
        return update(id, [&](Record& held) { held = std::move(record); });
    }

    // Removes the record and gives it back; nothing when the id is unknown.
    std::optional<Record> remove(const QString& id)
    {
        const int row = indexOf(id);
        if (row < 0)
            return std::nullopt;
        beginRemoveRows({}, row, row);
        std::unique_ptr<Entry> entry = std::move(m_entries[row]);
        m_entries.erase(m_entries.begin() + row);
        m_rowOf.remove(entry->id);
        touched(row);
        endRemoveRows();
        return std::move(entry->record);
    }

    // Moves the record so that it ends at toRow (clamped to the list).
    bool move(const QString& id, int toRow)
    {
        const int from = indexOf(id);
        if (from < 0)
            return false;
        moveRow(from, std::clamp(toRow, 0, count() - 1));
        return true;
    }

private:
    struct Entry {
        QString id;
        Record record;
        quint64 version;
    };
    // A refresh's list without repeated ids: each id, where its record is in
    // the given list, and whether the model lacks it.
    struct Next {
        std::vector<QString> ids;
        std::vector<int> source;
        std::vector<char> isNew;
    };

    static bool same(const Record& a, const Record& b)
    {
        if constexpr (std::equality_comparable<Record>)
            return a == b;
        else
            return false;
    }

    // Rows from this one on may have moved: their index entries are redone
    // on the next look-up.
    void touched(int row) { m_indexedRows = std::min(m_indexedRows, row); }

    void moveRow(int from, int to)
    {
        if (from == to)
            return;
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        const auto begin = m_entries.begin();
        if (from < to)
            std::rotate(begin + from, begin + from + 1, begin + to + 1);
        else
            std::rotate(begin + to, begin + from, begin + from + 1);
        m_entries[to]->version = ++m_lastVersion;
        touched(std::min(from, to));
        endMoveRows();
    }

    // Removes, from the end up, each run of rows whose ids are not in the
    // new list, so that the row numbers still to come stay right.
    void removeMissing(const QHash<QString, int>& nextRow)
    {
        int row = count() - 1;
        while (row >= 0) {
            if (nextRow.contains(m_entries[row]->id)) {
                --row;
                continue;
            }
            const int last = row;
            while (row > 0 && !nextRow.contains(m_entries[row - 1]->id))
                --row;
            beginRemoveRows({}, row, last);
            for (int gone = row; gone <= last; ++gone)
                m_rowOf.remove(m_entries[gone]->id);
            m_entries.erase(m_entries.begin() + row, m_entries.begin() + last + 1);
            touched(row);
            endRemoveRows();
            --row;
        }
    }

    // Puts the kept rows in their new order with as few moves as possible:
    // the longest run already in order stays, every other row moves to just
    // after the row that precedes it in the new list.
    void reorderKept(const QHash<QString, int>& nextRow, size_t nextCount)
    {
        const int n = count();
        std::vector<int> targetAt(n);
        for (int row = 0; row < n; ++row)
            targetAt[row] = nextRow.value(m_entries[row]->id);
        const std::vector<char> stays = longestIncreasingRun(targetAt);
        std::vector<int> moving;
        for (int row = 0; row < n; ++row) {
            if (!stays[row])
                moving.push_back(targetAt[row]);
        }
        if (moving.empty())
            return;
        if (int(moving.size()) > kMostSingleMoves) {
            reorderAtOnce(targetAt, stays);
            return;
        }
        std::sort(moving.begin(), moving.end());
        std::vector<int> targets = targetAt;
        std::sort(targets.begin(), targets.end());
        std::vector<int> rowOfTarget(nextCount, -1);
        for (int row = 0; row < n; ++row)
            rowOfTarget[targetAt[row]] = row;
        for (const int target : moving) {
            const int from = rowOfTarget[target];
            const auto at = std::lower_bound(targets.begin(), targets.end(), target);
            int to = 0;
            if (at != targets.begin()) {
                const int before = rowOfTarget[*(at - 1)];
                to = from < before ? before : before + 1;
            }
            if (from == to)
                continue;
            moveRow(from, to);
            const auto begin = targetAt.begin();
            if (from < to)
                std::rotate(begin + from, begin + from + 1, begin + to + 1);
            else
                std::rotate(begin + to, begin + from, begin + from + 1);
            for (int row = std::min(from, to); row <= std::max(from, to); ++row)
                rowOfTarget[targetAt[row]] = row;
        }
    }

    void reorderAtOnce(const std::vector<int>& targetAt, const std::vector<char>& stays)
    {
        const int n = count();
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> oldRowAt(n);
        for (int row = 0; row < n; ++row)
            oldRowAt[row] = row;
        std::sort(oldRowAt.begin(), oldRowAt.end(), [&](int a, int b) { return targetAt[a] < targetAt[b]; });
        std::vector<int> newRowOf(n);
        std::vector<std::unique_ptr<Entry>> entries(n);
        for (int row = 0; row < n; ++row) {
            const int old = oldRowAt[row];
            newRowOf[old] = row;
            entries[row] = std::move(m_entries[old]);
            if (!stays[old])
                entries[row]->version = ++m_lastVersion;
        }
        m_entries = std::move(entries);
        touched(0);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after.append(this->index(newRowOf[index.row()], index.column()));
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // With the kept rows in order, inserts each run of new records.
    void insertNew(const Next& next, QList<Record>& records)
    {
        int row = 0;
        size_t at = 0;
        const size_t size = next.ids.size();
        while (at < size) {
            if (!next.isNew[at]) {
                ++row;
                ++at;
                continue;
            }
            size_t end = at;
            while (end < size && next.isNew[end])
                ++end;
            beginInsertRows({}, row, row + int(end - at) - 1);
            touched(row);
            std::vector<std::unique_ptr<Entry>> fresh;
            fresh.reserve(end - at);
            for (size_t index = at; index < end; ++index) {
                m_rowOf.insert(next.ids[index], row + int(index - at));
                fresh.push_back(std::make_unique<Entry>(
                    Entry { next.ids[index], std::move(records[next.source[index]]), ++m_lastVersion }));
            }
            m_entries.insert(m_entries.begin() + row, std::make_move_iterator(fresh.begin()),
                std::make_move_iterator(fresh.end()));
            endInsertRows();
            row += int(end - at);
            at = end;
        }
    }

    // With every row in place, takes the kept records' new contents and
    // reports each run of changed rows.
    void applyChanges(const Next& next, QList<Record>& records)
    {
        int first = -1;
        for (int row = 0; row <= count(); ++row) {
            bool changed = false;
            if (row < count() && !next.isNew[row]) {
                Record& fresh = records[next.source[row]];
                if (!same(m_entries[row]->record, fresh)) {
                    m_entries[row]->record = std::move(fresh);
                    m_entries[row]->version = ++m_lastVersion;
                    changed = true;
                }
            }
            if (changed && first < 0)
                first = row;
            if (!changed && first >= 0) {
                Q_EMIT dataChanged(index(first), index(row - 1));
                first = -1;
            }
        }
    }

    IdOf m_idOf;
    std::vector<std::unique_ptr<Entry>> m_entries;
    // Row by id; the rows from m_indexedRows on may be stale. Every id the
    // model holds is in it, and no other.
    mutable QHash<QString, int> m_rowOf;
    mutable int m_indexedRows = 0;
    quint64 m_lastVersion = 0;
};

} // namespace wexa
