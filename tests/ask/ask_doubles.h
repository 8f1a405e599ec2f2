#pragma once

// Stand-ins for the desktop around the ask surfaces: the opener of addresses
// (the shared RecordingOpener), the file chooser, the screen permission, and
// what the service was asked.

#include "core/file_chooser.h"
#include "fake_server.h"
#include "platform/screen_permission.h"
#include "recording_opener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQueue>

namespace wexa::test {

// Answers each choice of files with the next scripted list (empty:
// cancelled); a folder or a single file is never chosen.
class RecordingChooser final : public FileChooser {
public:
    QCoro::Task<std::optional<QString>> choose(Request) override { co_return std::nullopt; }

    QCoro::Task<QList<QUrl>> chooseFiles(QString prompt) override
    {
        prompts.append(prompt);
        co_return answers.isEmpty() ? QList<QUrl> {} : answers.dequeue();
    }

    QQueue<QList<QUrl>> answers;
    QStringList prompts;
};

// A screen permission the test grants or refuses, while it exists.
class ScriptedPermission final : public ScreenPermission {
public:
    explicit ScriptedPermission(bool granted)
        : granted(granted)
    {
        ScreenPermission::setInstance(this);
    }
    ~ScriptedPermission() override { ScreenPermission::setInstance(nullptr); }

    bool preflight() const override { return granted; }
    void request() override { ++requests; }

    bool granted;
    int requests = 0;
};

// The questions that reached "/api/ask" as JSON, in order.
inline QList<QJsonObject> askedJson(const fake::FakeServer& server)
{
    QList<QJsonObject> bodies;
    for (const fake::FakeRequest& request : server.requestsTo(QStringLiteral("/api/ask")))
        bodies.append(request.json());
    return bodies;
}

// The "content" of each history entry of a question.
inline QStringList historyTexts(const QJsonObject& question)
{
    QStringList texts;
    for (const QJsonValue& turn : question.value(QStringLiteral("history")).toArray())
        texts.append(turn.toObject().value(QStringLiteral("content")).toString());
    return texts;
}

inline fake::FakeReply answerReply(const QString& text, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("answer"), text);
    return fake::FakeReply::json(200, extra);
}

} // namespace wexa::test
