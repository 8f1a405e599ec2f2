#include "fake_ask_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <mutex>

namespace wexa::fake {

struct FakeAskService::State {
    mutable std::mutex mutex;
    QList<QByteArray> screenshots;
};

namespace {

QJsonObject cannedAnswer(const QString& question, bool sawScreen)
{
    const QString text = sawScreen
        ? QStringLiteral("I can see your screen. You asked: \u201c%1\u201d").arg(question)
        : QStringLiteral("You asked: \u201c%1\u201d. Here is what I found.").arg(question);
    const QJsonArray links {
        QJsonObject { { QStringLiteral("title"), QStringLiteral("Your notifications") },
            { QStringLiteral("path"), QStringLiteral("/notifications") } },
        QJsonObject { { QStringLiteral("title"), QStringLiteral("Wexa help") },
            { QStringLiteral("path"), QStringLiteral("https://help.wexa.test/asking") } },
    };
    const QJsonArray files { QJsonObject { { QStringLiteral("id"), QStringLiteral("file-1") },
        { QStringLiteral("name"), QStringLiteral("Lease agreement.pdf") },
        { QStringLiteral("url"), QStringLiteral("https://files.wexa.test/file-1") } } };
    return QJsonObject { { QStringLiteral("answer"), text }, { QStringLiteral("links"), links },
        { QStringLiteral("files"), files }, { QStringLiteral("needsConfirm"), false },
        { QStringLiteral("open"),
            QJsonObject { { QStringLiteral("url"), QStringLiteral("https://wexa.test/diary") },
                { QStringLiteral("label"), QStringLiteral("Diary") } } } };
}

} // namespace

FakeAskService::FakeAskService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    server.route("POST", QStringLiteral("/api/ask"), [state = m_state](const FakeRequest& request) {
        const QList<FakePart> parts = request.parts();
        if (parts.isEmpty()) {
            const QJsonObject body = request.json();
            if (!body.value(QStringLiteral("question")).isString())
                return FakeReply::json(
                    400, QJsonObject { { QStringLiteral("error"), QStringLiteral("Ask me something.") } });
            return FakeReply::json(
                200, cannedAnswer(body.value(QStringLiteral("question")).toString(), false));
        }
        QString question;
        for (const FakePart& part : parts) {
            if (part.name == "question")
                question = QString::fromUtf8(part.data);
            if (part.name == "files" && part.contentType == "image/png") {
                std::lock_guard lock(state->mutex);
                state->screenshots.append(part.data);
            }
        }
        return FakeReply::json(200, cannedAnswer(question, true));
    });
}

QList<QByteArray> FakeAskService::screenshots() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->screenshots;
}

} // namespace wexa::fake
