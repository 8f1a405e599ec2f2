#pragma once

#include "core/file_chooser.h"

#include <QList>
#include <QQueue>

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

    // Files are never chosen here: every choice of files is cancelled.
    QCoro::Task<QList<QUrl>> chooseFiles(QString) override
    {
        ++m_fileRequests;
        co_return QList<QUrl> {};
    }
    int fileRequests() const { return m_fileRequests; }

    void answer(std::optional<QString> path) { m_answers.enqueue(std::move(path)); }
    const QList<Request>& requests() const { return m_requests; }
    void clear()
    {
        m_requests.clear();
        m_answers.clear();
    }

private:
    QQueue<std::optional<QString>> m_answers;
    QList<Request> m_requests;
    int m_fileRequests = 0;
};

} // namespace wexa::test
