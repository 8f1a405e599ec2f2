#include "client/save_order.h"

#include "core/unfinished_work.h"

#include <QCoroSignal>
#include <QObject>

#include <optional>
#include <vector>

namespace wexa {

// One save as asked for; its callers wait for answered().
struct SaveOrder::Ticket : QObject {
    Q_OBJECT

public:
    explicit Ticket(Send sending)
        : send(std::move(sending))
    {
    }

    void answer(const Answer& given)
    {
        reply = given;
        Q_EMIT answered();
    }

    Send send;
    std::optional<Answer> reply;
    // Saves that waited and were dropped for this one: they get its answer.
    std::vector<std::shared_ptr<Ticket>> riders;
    // The unfinished work it belongs to: given up with it, it is not sent.
    std::shared_ptr<Cancellation> work = UnfinishedWork::instance().cancellation();
    // Counted apart while it waits, so that a quit that gives up on the save
    // under way counts this one among the changes not sent.
    std::optional<UnfinishedWork::Hold> waiting;

Q_SIGNALS:
    void answered();
};

// The saves of one thing: the one waiting (at most one), while one is sent.
struct SaveOrder::Line {
    std::shared_ptr<Ticket> waiting;
    // Answered with the last save's answer when none is left (settled()).
    std::shared_ptr<Ticket> settled;
    // Counted from the first save asked for until the last is answered, so
    // quitting waits for a save queued behind another.
    UnfinishedWork::Hold hold;
};

SaveOrder& SaveOrder::instance()
{
    static SaveOrder* order = new SaveOrder; // lives as long as the process
    return *order;
}

QCoro::Task<SaveOrder::Answer> SaveOrder::save(QString key, Send send)
{
    const auto ticket = std::make_shared<Ticket>(std::move(send));
    const auto found = m_lines.constFind(key);
    if (found == m_lines.constEnd()) {
        m_lines.insert(key, std::make_shared<Line>(Line { ticket, {}, {} }));
        run(key); // sends at once, before this returns
    } else {
        Line& line = **found;
        ticket->waiting.emplace();
        if (const std::shared_ptr<Ticket> dropped = std::exchange(line.waiting, ticket)) {
            dropped->waiting.reset();
            ticket->riders = std::move(dropped->riders);
            ticket->riders.push_back(dropped);
        }
    }
    if (!ticket->reply)
        co_await qCoro(ticket.get(), &Ticket::answered);
    co_return *ticket->reply;
}

QCoro::Task<SaveOrder::Answer> SaveOrder::settled(QString key)
{
    const auto found = m_lines.constFind(key);
    if (found == m_lines.constEnd())
        co_return Answer {};
    Line& line = **found;
    if (!line.settled)
        line.settled = std::make_shared<Ticket>(Send {});
    const std::shared_ptr<Ticket> ticket = line.settled;
    co_await qCoro(ticket.get(), &Ticket::answered);
    co_return *ticket->reply;
}

QCoro::Task<> SaveOrder::run(QString key)
{
    Answer last;
    for (;;) {
        const std::shared_ptr<Line> line = m_lines.value(key);
        const std::shared_ptr<Ticket> next = line ? std::exchange(line->waiting, nullptr) : nullptr;
        if (!next) {
            m_lines.remove(key);
            // Gone from the lines first: a save asked for by a waiter starts a new line.
            if (line && line->settled)
                line->settled->answer(last);
            co_return;
        }
        next->waiting.reset();
        // Quitting gave up on the work it was asked under, and on the save
        // before it: sent now, it would be cut off as the client ends.
        Answer answer = fail(ServiceFailure::offline());
        if (!next->work->cancelled()) {
            // The request is made outside the asking view's cancellation, as
            // unfinished work; the callable stays alive while it runs.
            const Send send = std::move(next->send);
            QCoro::Task<Answer> sending = [&send, &next] {
                const Cancellation::Current finishing(next->work);
                return send();
            }();
            answer = co_await std::move(sending);
        }
        last = answer;
        next->answer(answer);
        for (const std::shared_ptr<Ticket>& rider : next->riders)
            rider->answer(answer);
    }
}

} // namespace wexa

#include "save_order.moc"
