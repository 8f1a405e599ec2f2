/*
 * Connects a model's signals to a set of handlers, stripping the model indexes down to row
 * numbers. follow() drops the old connections, makes the new ones and then calls the rebuild
 * handler itself.
 */
#include "ui/keyed_model_follower.h"

#include "core/keyed_model.h"

namespace wexa {

KeyedModelFollower::KeyedModelFollower(QObject* receiver, Handlers handlers)
    : m_receiver(receiver)
    , m_handlers(std::move(handlers))
{
}

KeyedModelFollower::~KeyedModelFollower() { stop(); }

void KeyedModelFollower::stop()
{
    // The connections are cut one by one by handle, so other connections between the same model
    // and receiver stay.
    for (const auto& connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
}

void KeyedModelFollower::follow(KeyedModel* model)
{
    stop();
    if (model) {
        // The lambdas hold a reference into this object. That works because the follower can be
        // neither copied nor moved, and its destructor disconnects them first.
        const Handlers& on = m_handlers;
        m_connections = {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, m_receiver,
                [&on](const QModelIndex&, int first, int last) { on.inserted(first, last); }),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_receiver,
                [&on](const QModelIndex&, int first, int last) { on.removed(first, last); }),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, m_receiver,
                [&on](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                    on.moved(first, last, destination);
                }),
            QObject::connect(model, &QAbstractItemModel::dataChanged, m_receiver,
                [&on](const QModelIndex& from, const QModelIndex& to) { on.changed(from.row(), to.row()); }),
            QObject::connect(
                model, &QAbstractItemModel::layoutChanged, m_receiver, [&on] { on.reordered(); }),
            QObject::connect(model, &QAbstractItemModel::modelReset, m_receiver, [&on] { on.rebuild(); }),
            QObject::connect(model, &QObject::destroyed, m_receiver, [&on] { on.rebuild(); }),
        };
    }
    // Runs before follow() returns, and for a null model too, so the receiver must already be able
    // to read the new model's rows.
    m_handlers.rebuild();
}

} // namespace wexa
