#include "ask/conversation.h"

#include "ask/link_address.h"

#include <QPointer>

namespace wexa {

namespace {

const QString kUser = QStringLiteral("user");
const QString kAssistant = QStringLiteral("assistant");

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
    run(question, earlier);
    return true;
}

QCoro::Task<> Conversation::run(QString question, QList<Turn> history)
{
    QPointer<Conversation> self(this);
    // A copy: the conversation may be gone before the answer comes.
    const Ask ask = m_ask;
    UrlOpener& opener = m_opener;
    const Result<Answer, ServiceFailure> answer = co_await ask(question, history);

    if (answer && answer->open) {
        if (const auto address = LinkAddress::forOpenRequest(answer->open->url)) {
            LinkAddress::open(opener, address);
            if (self)
                Q_EMIT self->pageOpened(*address);
        }
    }
    if (!self)
        co_return;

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
