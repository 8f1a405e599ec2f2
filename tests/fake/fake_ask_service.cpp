/*
 * Answers posted questions from a fixed script and remembers the files that came with them. The
 * route handler reads the request, stores each upload in State and builds the reply with
 * cannedAnswer; the two accessors return copies of what has arrived so far. The handler and the
 * service object share State through a shared_ptr, and its one mutex guards both lists.
 */
#include "fake_ask_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <mutex>

namespace wexa::fake {

struct FakeAskService::State {
    mutable std::mutex mutex;
    QList<QByteArray> screenshots;
    QList<FakePart> attachments;
};

namespace {

QJsonObject cannedAnswer(const QString& question, bool sawScreen, const QStringList& attached = {})
{
    QString text = sawScreen
        ? QStringLiteral("I can see your screen. You asked: \u201c%1\u201d").arg(question)
        : QStringLiteral("You asked: \u201c%1\u201d. Here is what I found.").arg(question);
    if (!attached.isEmpty())
        text += QStringLiteral(" I have your files: %1.").arg(attached.join(QStringLiteral(", ")));
    const QJsonArray links {
        QJsonObject { { QStringLiteral("title"), QStringLiteral("Your notifications") },
            { QStringLiteral("path"), QStringLiteral("/notifications") } },
        QJsonObject { { QStringLiteral("title"), QStringLiteral("Wexa help") },
            { QStringLiteral("path"), QStringLiteral("https://help.wexa.test/asking") } },
    };
    const QJsonArray files { QJsonObject { { QStringLiteral("id"), QStringLiteral("file-1") },
        { QStringLiteral("name"), QStringLiteral("Lease agreement.pdf") },
        { QStringLiteral("url"), QStringLiteral("https://files.wexa.test/file-1") } } };
    QJsonObject answer { { QStringLiteral("answer"), text }, { QStringLiteral("links"), links },
        { QStringLiteral("files"), files }, { QStringLiteral("needsConfirm"), false } };
    // A page to open only when asked to open something: otherwise every demo
    // question would open the browser.
    if (question.contains(QLatin1String("open"), Qt::CaseInsensitive)) {
        // The letters may stand anywhere and in either case, so "Open my diary" and "Was it
        // reopened?" both get a page.
        answer.insert(QStringLiteral("open"),
            QJsonObject { { QStringLiteral("url"), QStringLiteral("https://wexa.test/diary") },
                { QStringLiteral("label"), QStringLiteral("Diary") } });
    }
    return answer;
}

} // namespace

FakeAskService::FakeAskService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    server.route("POST", QStringLiteral("/api/ask"), [state = m_state](const FakeRequest& request) {
        const QList<FakePart> parts = request.parts();
        // No parts means the question came as JSON. A missing or non-string question is refused
        // here, but an empty string is answered.
        if (parts.isEmpty()) {
            const QJsonObject body = request.json();
            if (!body.value(QStringLiteral("question")).isString())
                return FakeReply::json(
                    400, QJsonObject { { QStringLiteral("error"), QStringLiteral("Ask me something.") } });
            return FakeReply::json(
                200, cannedAnswer(body.value(QStringLiteral("question")).toString(), false));
        }
        QString question;
        bool sawScreen = false;
        QStringList attached;
        for (const FakePart& part : parts) {
            if (part.name == "question")
                question = QString::fromUtf8(part.data);
            if (part.name != "files")
                continue;
            // Taken for one file at a time, so a reader may see some of a form's files before the
            // rest. The reply is built without the lock.
            std::lock_guard lock(state->mutex);
            // Name and type must both match: a screen.png sent as another type is kept as an
            // attachment and named in the answer.
            if (part.fileName == "screen.png" && part.contentType == "image/png") {
                sawScreen = true;
                state->screenshots.append(part.data);
            } else {
                attached.append(QString::fromUtf8(part.fileName.value_or(QByteArray())));
                state->attachments.append(part);
            }
        }
        return FakeReply::json(200, cannedAnswer(question, sawScreen, attached));
    });
}

QList<QByteArray> FakeAskService::screenshots() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->screenshots;
}

QList<FakePart> FakeAskService::attachments() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->attachments;
}

} // namespace wexa::fake
