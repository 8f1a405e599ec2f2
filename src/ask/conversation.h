#pragma once

#include "client/answer.h"
#include "client/result.h"
#include "client/service_failure.h"
#include "client/turn.h"
#include "core/task_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>

namespace wexa {

class UrlOpener;

// The logic of one conversation with the assistant, shared by the ask
// surfaces: the turns, the question in flight, the history each question
// carries, and what an answer or a failure does to the turns.
class Conversation : public QObject {
    Q_OBJECT

public:
    // Puts one question to the service with the history chosen for it.
    using Ask
        = std::function<QCoro::Task<Result<Answer, ServiceFailure>>(QString question, QList<Turn> history)>;

    struct Options {
        int historyLimit = 0; // earlier turns sent with a question, most recent last
        QString emptyAnswer; // the assistant turn's text for an answer without text
        bool keepsFiles = false; // whether assistant turns carry the answer's files
    };

    // opener: opens an answer's page; it outlives the conversation.
    Conversation(Options options, Ask ask, UrlOpener& opener, QObject* parent = nullptr);

    const QList<Turn>& turns() const { return m_turns; }
    bool isThinking() const { return m_thinking; }

    // Asks the composer's text, trimmed of white space and line breaks. A
    // blank text, or a question already in flight, changes nothing (false).
    // Otherwise the question becomes a user turn and goes to the service with
    // the turns before it (at most historyLimit of them, failed ones
    // included). An answer's page is opened (http and https only) before its
    // turn is added, even when the conversation is gone by then; a failure
    // becomes a failed assistant turn and gives the question back.
    bool send(const QString& draft);

    // Adds a turn as it is.
    void append(Turn turn);

    // The history a question asked now would carry.
    QList<Turn> history() const;

Q_SIGNALS:
    // A question was taken; the composer empties now, before the user's
    // turn is added and the question goes out.
    void questionAccepted(const QString& question);
    void turnAppended(int index);
    void thinkingChanged(bool thinking);
    // An answer's page was opened.
    void pageOpened(const QUrl& address);
    // A question failed; the composer gets it back.
    void questionReturned(const QString& question);

private:
    ScopedTask run(QString question, QList<Turn> history);
    void setThinking(bool thinking);

    Options m_options;
    Ask m_ask;
    UrlOpener& m_opener;
    QList<Turn> m_turns;
    bool m_thinking = false;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
