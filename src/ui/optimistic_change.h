#pragma once

#include "client/result.h"
#include "client/service_failure.h"
#include "core/keyed_list_model.h"
#include "core/left_to_finish.h"
#include "core/task_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace wexa {

// Changes a keyed list at once and sends the request behind the change. When
// the service refuses, only that change is undone, and only while nothing
// newer touched the record (its version in the model is still the one the
// change gave it); otherwise the section's reload runs. A whole earlier copy
// of the list is never put back. The failure's text goes to showFailure.
//
//     m_change.remove(id, [api, id] { return api.deleteList(id); });
//
// A request is a callable returning QCoro::Task<Result<T, ServiceFailure>>,
// called after the change is applied. A change the user made is the
// service's to finish: destroying this object drops the answers of the
// requests under way (they never come), not the requests; the model must
// outlive it.
template <typename Record> class OptimisticChange {
public:
    OptimisticChange(KeyedListModel<Record>& model, std::function<void()> reload,
        std::function<void(const QString&)> showFailure)
        : m_model(&model)
        , m_reload(std::move(reload))
        , m_showFailure(std::move(showFailure))
    {
        model.onChanges(&m_scope, [this] { ++m_changes; });
    }

    // A refused removal puts the record back between the neighbours it had
    // (the one after it first), or where it was when both are gone.
    template <typename Request> bool remove(const QString& id, Request request)
    {
        return removeAll(QStringList { id }, std::move(request));
    }

    // Removes several records with one request (clearing a list, say). A
    // refusal puts back each one that is not in the list again, in its place.
    template <typename Request> bool removeAll(const QStringList& ids, Request request)
    {
        std::vector<int> rows;
        for (const QString& id : ids) {
            if (const int row = m_model->indexOf(id); row >= 0)
                rows.push_back(row);
        }
        if (rows.empty())
            return false;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const quint64 change = ++m_lastChange;
        QList<Taken> taken;
        taken.reserve(qsizetype(rows.size()));
        for (const int row : rows)
            taken.append({ m_model->idAt(row), {}, placeOf(row) });
        for (Taken& each : taken) {
            each.record = *m_model->remove(each.id);
            m_removing.append({ change, each.id, each.place });
        }
        settle(
            std::move(request),
            [this, change] {
                m_removing.removeIf([change](const Removing& r) { return r.change == change; });
            },
            [this, taken = std::move(taken)] {
                // From the last up, so that a record's follower, if it was
                // taken too, is back before it.
                bool broughtBack = false;
                for (auto each = taken.crbegin(); each != taken.crend(); ++each) {
                    if (m_model->contains(each->id))
                        broughtBack = true;
                    else
                        m_model->insert(rowFor(each->place), each->record);
                }
                if (broughtBack)
                    reload();
            });
        return true;
    }

    // A refused update puts the earlier record back.
    template <typename Request> bool update(const QString& id, Record record, Request request)
    {
        const Record* held = m_model->find(id);
        if (!held)
            return false;
        Record earlier = *held;
        m_model->set(id, std::move(record));
        const quint64 version = m_model->version(id);
        settle(std::move(request), {}, [this, id, earlier = std::move(earlier), version] {
            if (m_model->version(id) != version)
                return reload();
            m_model->set(id, earlier);
        });
        return true;
    }

    // A refused move puts the record back between its former neighbours.
    template <typename Request> bool move(const QString& id, int toRow, Request request)
    {
        const int row = m_model->indexOf(id);
        if (row < 0)
            return false;
        const Place place = placeOf(row);
        m_model->move(id, toRow);
        const quint64 version = m_model->version(id);
        settle(std::move(request), {}, [this, id, place, version] {
            if (m_model->version(id) != version)
                return reload();
            m_model->move(id, rowFor(place, m_model->indexOf(id)));
        });
        return true;
    }

    // For a request that sends the list's whole order: a refused reorder puts
    // the record back at its row only while nothing else in the list changed
    // since (any later order sent holds this move too); otherwise the reload runs.
    template <typename Request> bool reorder(const QString& id, int toRow, Request request)
    {
        const int row = m_model->indexOf(id);
        if (row < 0)
            return false;
        m_model->move(id, toRow);
        const quint64 changes = m_changes;
        settle(std::move(request), {}, [this, id, row, changes] {
            if (m_changes != changes)
                return reload();
            m_model->move(id, row);
        });
        return true;
    }

private:
    // How many neighbours on each side a place remembers.
    static constexpr int kNeighbours = 8;

    // Where a record stood: the ids of the records before and after it,
    // nearest first, and its row.
    struct Place {
        QStringList before;
        QStringList after;
        int row = 0;
    };

    struct Taken {
        QString id;
        Record record;
        Place place;
    };

    // A removal awaiting its answer, and where its record stood.
    struct Removing {
        quint64 change;
        QString id;
        Place place;
    };

    Place placeOf(int row) const
    {
        const QString id = m_model->idAt(row);
        Place place { {}, {}, row };
        for (int at = row - 1; at >= 0 && place.before.size() < kNeighbours; --at)
            place.before.append(m_model->idAt(at));
        for (int at = row + 1; at < m_model->count() && place.after.size() < kNeighbours; ++at)
            place.after.append(m_model->idAt(at));
        // A record removed earlier, still awaiting its answer, stood between
        // this one and the neighbours it has now: it and its own neighbours
        // come first, so that both, refused in any order, go back in order.
        for (const Removing& removing : m_removing) {
            if (removing.place.after.value(0) == id)
                place.before = QStringList { removing.id }
                    + removing.place.before.first(
                        std::min<qsizetype>(removing.place.before.size(), kNeighbours - 1));
            if (removing.place.before.value(0) == id)
                place.after = QStringList { removing.id }
                    + removing.place.after.first(
                        std::min<qsizetype>(removing.place.after.size(), kNeighbours - 1));
        }
        return place;
    }

    // The row at which a record goes back to its place, counted in the list
    // without the record (which is at row `held`, or not in the list): before
    // the nearest record that followed it and is there, else after the
    // nearest that preceded it.
    int rowFor(const Place& place, int held = -1) const
    {
        const auto without = [held](int row) { return held >= 0 && row > held ? row - 1 : row; };
        const int count = m_model->count() - (held >= 0 ? 1 : 0);
        for (const QString& id : place.after) {
            if (const int after = m_model->indexOf(id); after >= 0)
                return without(after);
        }
        for (const QString& id : place.before) {
            if (const int before = m_model->indexOf(id); before >= 0)
                return without(before) + 1;
        }
        if (place.after.isEmpty())
            return count;
        if (place.before.isEmpty())
            return 0;
        return std::min(place.row, count);
    }

    void reload()
    {
        if (m_reload)
            m_reload();
    }

    // Sends the request; done runs on any answer, undo (then showFailure) on
    // a refusal.
    template <typename Request>
    void settle(Request request, std::function<void()> done, std::function<void()> undo)
    {
        m_tasks.spawn([this, request = std::move(request), done = std::move(done),
                          undo = std::move(undo)]() mutable -> ScopedTask {
            auto answer = leftToFinish([&request] { return request(); });
            const auto result = co_await std::move(answer);
            if (done)
                done();
            if (result.ok() || !m_model)
                co_return;
            undo();
            if (m_showFailure)
                m_showFailure(result.error().text());
        });
    }

    QPointer<KeyedListModel<Record>> m_model;
    std::function<void()> m_reload;
    std::function<void(const QString&)> m_showFailure;
    quint64 m_changes = 0; // of the model, counted from its signals
    QList<Removing> m_removing;
    quint64 m_lastChange = 0;
    QObject m_scope; // the model's change signals reach this object only while it lives
    TaskScope m_tasks; // last: the requests go before anything they use
};

} // namespace wexa
