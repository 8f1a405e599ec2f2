#pragma once

#include <QList>
#include <QMetaObject>

#include <functional>

class QObject;

namespace wexa {

class KeyedModel;

// Hands one keyed model's changes to a view that keeps a widget per record,
// in the rows each change touched. A reset, and the model's destruction, come
// as a rebuild. Following another model (or none) stops following the first;
// so does destroying the follower.
class KeyedModelFollower {
public:
    struct Handlers {
        std::function<void(int first, int last)> inserted;
        std::function<void(int first, int last)> removed;
        std::function<void(int first, int last, int destination)> moved;
        std::function<void(int first, int last)> changed;
        std::function<void()> reordered; // the same records, in another order
        std::function<void()> rebuild; // take the model's rows anew
    };

    // The handlers run in receiver's context (not after it is gone).
    KeyedModelFollower(QObject* receiver, Handlers handlers);
    ~KeyedModelFollower();
    Q_DISABLE_COPY_MOVE(KeyedModelFollower)

    // Follows model's changes and asks for a rebuild.
    void follow(KeyedModel* model);

private:
    void stop();

    QObject* m_receiver;
    Handlers m_handlers;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace wexa
