/*
 * Stands in for the file dialogs in tests, with two separate sides: single paths and lists of
 * files. A test queues its answers first, the code under test takes them in order, and the test
 * then reads what was recorded.
 */
#pragma once

#include "core/file_chooser.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace wexa::test {

// Answers each request with the next scripted answer (nothing = cancelled)
// at once, and records the requests.
class RecordingFileChooser final : public FileChooser {
public:
    QCoro::Task<std::optional<QString>> choose(Request request) override
    {
        m_requests.append(request);
        co_return m_answers.isEmpty() ? std::nullopt : m_answers.dequeue();
    }

    // The next scripted files; cancelled (none) when nothing is scripted.
    QCoro::Task<QList<QUrl>> chooseFiles(QString prompt) override
    {
        // Counted once, in the method it forwards to, with a null message added so that prompts
        // and messages keep matching index for index.
        return chooseFilesWithMessage(std::move(prompt), QString());
    }
    QCoro::Task<QList<QUrl>> chooseFilesWithMessage(QString prompt, QString message) override
    {
        ++m_fileRequests;
        m_filePrompts.append(prompt);
        m_fileMessages.append(message);
        co_return m_fileAnswers.isEmpty() ? QList<QUrl> {} : m_fileAnswers.dequeue();
    }
    int fileRequests() const { return m_fileRequests; }
    const QStringList& filePrompts() const { return m_filePrompts; }
    const QStringList& fileMessages() const { return m_fileMessages; }
    void answerFiles(QList<QUrl> files) { m_fileAnswers.enqueue(std::move(files)); }

    // A std::nullopt queued here scripts a cancel ahead of later answers.
    void answer(std::optional<QString> path) { m_answers.enqueue(std::move(path)); }
    const QList<Request>& requests() const { return m_requests; }
    // Empties the path side only; queued files, their prompts, messages and count stay.
    void clear()
    {
        m_requests.clear();
        m_answers.clear();
    }

private:
    QQueue<std::optional<QString>> m_answers;
    QList<Request> m_requests;
    int m_fileRequests = 0;
    QStringList m_filePrompts;
    QStringList m_fileMessages;
    QQueue<QList<QUrl>> m_fileAnswers;
};

} // namespace wexa::test
