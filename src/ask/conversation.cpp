#include "ask/conversation.h"

#include "ask/link_address.h"

namespace wexa {

namespace {

const QString kUser = QStringLiteral("user");
const QString kAssistant = QStringLiteral("assistant");

struct Asked {
    Result<Answer, ServiceFailure> answer;
    std::optional<QUrl> opened; // the answer's page, opened
};

// Asks, and opens the answer's page (http and https only) through opener
// whether or not the conversation is still there to take the answer. The
// opener comes as a pointer (a coroutine keeps no reference); it lasts as
// long as the application.
QCoro::Task<Asked> askAndOpen(Conversation::Ask ask, UrlOpener* opener, QString question, QList<Turn> history)
{
    Result<Answer, ServiceFailure> answer = co_await ask(question, history);
    Asked asked { std::move(answer), std::nullopt };
    if (asked.answer && asked.answer->open) {
        asked.opened = LinkAddress::forOpenRequest(asked.answer->open->url);
        if (asked.opened)
            LinkAddress::open(*opener, asked.opened);
    }
    co_return asked;
}

} // namespace

Conversation::Conversation(Options options, Ask ask, UrlOpener& opener, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_ask(std::move(ask))
    , m_opener(opener)
{
}

void Conversation::append(Turn turn)
{
    m_turns.append(std::move(turn));
    Q_EMIT turnAppended(int(m_turns.size()) - 1);
}

QList<Turn> Conversation::history() const
{
    const qsizetype count = std::min<qsizetype>(m_options.historyLimit, m_turns.size());
    return m_turns.sliced(m_turns.size() - count);
}

bool Conversation::send(const QString& draft)
{
    const QString question = draft.trimmed();
    if (question.isEmpty() || m_thinking)
        return false;
    const QList<Turn> earlier = history();
    Q_EMIT questionAccepted(question);
    append(Turn { QUuid::createUuid(), kUser, question, {}, {}, false });
    setThinking(true);
    m_scope.start(run(question, earlier));
    return true;
}

ScopedTask Conversation::run(QString question, QList<Turn> history)
{
    // The question is not this conversation's to take back: its answer's page
    // opens even when the conversation is gone, so its request is left to run.
    auto asking = [&] {
        const Cancellation::Current none(nullptr);
        return askAndOpen(m_ask, &m_opener, question, history);
    }();
    const Asked asked = co_await std::move(asking);
    if (asked.opened)
        Q_EMIT pageOpened(*asked.opened);

    const Result<Answer, ServiceFailure>& answer = asked.answer;
    if (answer) {
        const QString text = answer->answer.isEmpty() ? m_options.emptyAnswer : answer->answer;
        QList<AnswerFile> files;
        if (m_options.keepsFiles)
            files = answer->files.value_or(QList<AnswerFile> {});
        append(Turn { QUuid::createUuid(), kAssistant, text, answer->links.value_or(QList<AnswerLink> {}),
            files, false });
    } else {
        append(Turn { QUuid::createUuid(), kAssistant, answer.error().text(), {}, {}, true });
        Q_EMIT questionReturned(question);
    }
    setThinking(false);
}

void Conversation::setThinking(bool thinking)
{
    if (m_thinking == thinking)
        return;
    m_thinking = thinking;
    Q_EMIT thinkingChanged(thinking);
}

} // namespace wexa
