#pragma once

#include "client/result.h"
#include "client/service_failure.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace wexa {

// Saves of one thing (a draft, a workspace's document or its title, one
// section of the settings) reach the service in the order the user made
// them, so that the service ends with what the user last typed: at most one
// save of a thing is under way; a newer one waits until it is answered and
// then goes with the latest text, a save still waiting when a newer one
// comes being dropped for it (the newer carries everything the older did).
// Every request first gets a fresh identity token, so two saves sent at once
// could otherwise land in either order.
//
// A save is the user's change: it goes on when the view that asked is gone
// (send must not read from the view), and it counts as unfinished work from
// the moment it is asked for until it is answered. A save waiting behind one
// that quitting gave up on is given up with it: it is not sent, and its
// callers get a failure. One per process, on the interface thread.
//
//     const auto saved = co_await SaveOrder::instance().save(u"draft:" + id,
//         [session, draft] { return OutboxClient(*session).saveDraft(draft); });
class SaveOrder {
public:
    using Answer = Result<void, ServiceFailure>;
    using Send = std::function<QCoro::Task<Answer>()>;

    static SaveOrder& instance();

    // Sends now when no save of key is under way, else once it is answered.
    // The answer is that of the request that carried this save: its own, or
    // that of a newer save that took its place while it waited.
    QCoro::Task<Answer> save(QString key, Send send);

    // Whether a save of key is under way or waiting.
    bool isSaving(const QString& key) const { return m_lines.contains(key); }

    // Waits until no save of key is under way or waiting, and gives the
    // answer of the last one (what the service holds comes from it); a
    // success at once when none is. Saves asked for meanwhile are waited for
    // too.
    QCoro::Task<Answer> settled(QString key);

private:
    struct Ticket;
    struct Line;

    SaveOrder() = default;
    QCoro::Task<> run(QString key);

    QHash<QString, std::shared_ptr<Line>> m_lines;
};

} // namespace wexa
