#pragma once

#include "client/result.h"
#include "client/service_failure.h"
#include "core/keyed_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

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
// called after the change is applied. Answers that come after this object is
// gone are dropped; the model must outlive it.
template <typename Record> class OptimisticChange {
public:
    OptimisticChange(KeyedListModel<Record>& model, std::function<void()> reload,
        std::function<void(const QString&)> showFailure)
        : m_model(&model)
        , m_reload(std::move(reload))
        , m_showFailure(std::move(showFailure))
    {
        const auto changed = [this] { ++m_changes; };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_scope, changed);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_scope, changed);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_scope, changed);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_scope, changed);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_scope, changed);
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_scope, changed);
    }

    // A refused removal puts the record back between the neighbours it had
    // (the one after it first), or where it was when both are gone.
    template <typename Request> bool remove(const QString& id, Request request)
    {
        const int row = m_model->indexOf(id);
        if (row < 0)
            return false;
        const Place place = placeOf(row);
        Record record = *m_model->remove(id);
        settle(request(), [this, id, record = std::move(record), place] {
            if (m_model->contains(id))
                return reload();
            m_model->insert(rowFor(place), record);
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
        settle(request(), [this, id, earlier = std::move(earlier), version] {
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
        settle(request(), [this, id, place, version] {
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
        settle(request(), [this, id, row, changes] {
            if (m_changes != changes)
                return reload();
            m_model->move(id, row);
        });
        return true;
    }

private:
    // Where a record stood: the ids of its neighbours and its row.
    struct Place {
        QString before;
        QString after;
        int row = 0;
    };

    Place placeOf(int row) const
    {
        return { row > 0 ? m_model->idAt(row - 1) : QString(),
            row + 1 < m_model->count() ? m_model->idAt(row + 1) : QString(), row };
    }

    // The row at which a record goes back to its place, counted in the list
    // without the record (which is at row `held`, or not in the list).
    int rowFor(const Place& place, int held = -1) const
    {
        const auto without = [held](int row) { return held >= 0 && row > held ? row - 1 : row; };
        const int count = m_model->count() - (held >= 0 ? 1 : 0);
        if (const int after = place.after.isEmpty() ? -1 : m_model->indexOf(place.after); after >= 0)
            return without(after);
        if (const int before = place.before.isEmpty() ? -1 : m_model->indexOf(place.before); before >= 0)
            return without(before) + 1;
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

    template <typename T> void settle(QCoro::Task<Result<T, ServiceFailure>> task, std::function<void()> undo)
    {
        QCoro::connect(std::move(task), &m_scope, [this, undo = std::move(undo)](const auto& result) {
            if (result.ok() || !m_model)
                return;
            undo();
            if (m_showFailure)
                m_showFailure(result.error().text());
        });
    }

    QPointer<KeyedListModel<Record>> m_model;
    std::function<void()> m_reload;
    std::function<void(const QString&)> m_showFailure;
    quint64 m_changes = 0; // of the model, counted from its signals
    QObject m_scope; // answers resume only while this object lives
};

} // namespace wexa
