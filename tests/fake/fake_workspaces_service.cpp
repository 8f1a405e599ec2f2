#include "fake_workspaces_service.h"

#include "client/workspace_stream.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUrl>

#include <mutex>

namespace wexa::fake {

namespace {

const QString kPrefix = QStringLiteral("/api/workspaces/");

struct Message {
    QString role;
    QString text;
};

struct Stored {
    QString id;
    QString title;
    QString document;
    QList<Message> messages;
    QString createdAt;
    std::optional<QString> updatedAt;
    int turns = 0;
};

QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

QJsonObject error(const QString& text) { return QJsonObject { { QStringLiteral("error"), text } }; }

FakeReply notFound() { return FakeReply::json(404, error(QStringLiteral("No such workspace."))); }

// The first line of prose in the document.
QString snippet(const QString& document)
{
    for (const QString& line : document.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('#')))
            return text.left(120);
    }
    return {};
}

QJsonObject lite(const Stored& workspace)
{
    QJsonObject entry { { QStringLiteral("id"), workspace.id }, { QStringLiteral("title"), workspace.title },
        { QStringLiteral("snippet"), snippet(workspace.document) },
        { QStringLiteral("createdAt"), workspace.createdAt } };
    if (workspace.updatedAt)
        entry.insert(QStringLiteral("updatedAt"), *workspace.updatedAt);
    return entry;
}

QJsonObject full(const Stored& workspace)
{
    QJsonArray messages;
    for (const Message& message : workspace.messages)
        messages.append(QJsonObject {
            { QStringLiteral("role"), message.role }, { QStringLiteral("text"), message.text } });
    return QJsonObject { { QStringLiteral("id"), workspace.id }, { QStringLiteral("title"), workspace.title },
        { QStringLiteral("document"), workspace.document }, { QStringLiteral("messages"), messages } };
}

// The id in ".../workspaces/<id>[/message]", decoded from the raw target so
// that an encoded "/" stays inside the id.
struct Target {
    QString id;
    QString rest;
};

Target target(const FakeRequest& request)
{
    const qsizetype query = request.target.indexOf('?');
    const QByteArray path
        = request.target.left(query < 0 ? request.target.size() : query).mid(kPrefix.size());
    const qsizetype slash = path.indexOf('/');
    const QByteArray id = slash < 0 ? path : path.left(slash);
    return Target { QUrl::fromPercentEncoding(id),
        slash < 0 ? QString() : QString::fromUtf8(path.mid(slash + 1)) };
}

// The reply of a turn and the document part after the marker.
struct TurnReply {
    QStringList replyLines;
    QStringList documentLines;
};

TurnReply compose(const Stored& workspace, const QString& message)
{
    const QString date = QLocale::c().toString(QDate::currentDate(), QStringLiteral("d MMMM"));
    switch (workspace.turns % 3) {
    case 0:
        return TurnReply {
            { QStringLiteral("Good thinking \u2014 I've added that to the plan."), QString(),
                QStringLiteral("I also listed what comes next.") },
            { QStringLiteral("@@@SECTION@@@"), QStringLiteral("## Latest request"),
                QStringLiteral("> %1").arg(message), QString(), QStringLiteral("Noted on %1.").arg(date),
                QStringLiteral("@@@SECTION@@@"), QStringLiteral("## Next steps"),
                QStringLiteral("- Check the details above"),
                QStringLiteral("- Share the document when it reads well"),
                QStringLiteral("- Ask me to tidy it up") },
        };
    case 1: {
        QStringList document = workspace.document.split(QLatin1Char('\n'));
        document << QString() << QStringLiteral("## Turn %1").arg(workspace.turns + 1) << message;
        return TurnReply { { QStringLiteral("Here is the whole document again, with your point added.") },
            QStringList { QString() } + document };
    }
    default:
        return TurnReply { { QStringLiteral("Happy to talk it through."), QString(),
                               QStringLiteral("The document stays as it is for now.") },
            { QStringLiteral("UNCHANGED") } };
    }
}

const QString kKitchen = QStringLiteral("# Kitchen renovation\n"
                                        "\n"
                                        "Plans for the new kitchen, to be finished before the summer.\n"
                                        "\n"
                                        "## Budget\n"
                                        "- Cabinets: 4,200\n"
                                        "- Worktop: 1,100\n"
                                        "- Fitting: 1,800\n"
                                        "\n"
                                        "## Suppliers\n"
                                        "- Oak & Co for the cabinets\n"
                                        "- Stoneworks for the worktop\n");

const QString kTrip = QStringLiteral("# Trip to Porto\n"
                                     "\n"
                                     "Four days in May.\n"
                                     "\n"
                                     "## Places to stay\n"
                                     "- A flat near Ribeira\n"
                                     "\n"
                                     "## Things to see\n"
                                     "- Livraria\n"
                                     "- The river cruise\n");

} // namespace

struct FakeWorkspacesService::State {
    mutable std::mutex mutex;
    QList<Stored> workspaces; // newest first
    int created = 0;
    std::chrono::milliseconds linePause { 80 };

    // The caller holds the mutex.
    Stored* find(const QString& id)
    {
        for (Stored& workspace : workspaces) {
            if (workspace.id == id)
                return &workspace;
        }
        return nullptr;
    }
};

FakeWorkspacesService::FakeWorkspacesService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    const QString listPath = QStringLiteral("/api/workspaces");
    const QString onePath = kPrefix + QLatin1Char('*');

    server.route("GET", listPath, [state = m_state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        QJsonArray list;
        for (const Stored& workspace : std::as_const(state->workspaces))
            list.append(lite(workspace));
        return FakeReply::json(200, QJsonObject { { QStringLiteral("workspaces"), list } });
    });

    server.route("POST", listPath, [state = m_state](const FakeRequest& request) {
        const QJsonValue title = request.json().value(QStringLiteral("title"));
        if (!title.isString())
            return FakeReply::json(400, error(QStringLiteral("A workspace needs a title.")));
        std::lock_guard lock(state->mutex);
        Stored workspace { QStringLiteral("ws-new-%1").arg(++state->created), title.toString(), QString(), {},
            now(), std::nullopt, 0 };
        state->workspaces.prepend(workspace);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("workspace"), lite(workspace) } });
    });

    server.route("GET", onePath, [state = m_state](const FakeRequest& request) {
        const Target where = target(request);
        std::lock_guard lock(state->mutex);
        const Stored* workspace = state->find(where.id);
        if (!workspace || !where.rest.isEmpty())
            return notFound();
        return FakeReply::json(200, QJsonObject { { QStringLiteral("workspace"), full(*workspace) } });
    });

    server.route("PATCH", onePath, [state = m_state](const FakeRequest& request) {
        const Target where = target(request);
        const QJsonObject body = request.json();
        const QJsonValue title = body.value(QStringLiteral("title"));
        const QJsonValue document = body.value(QStringLiteral("document"));
        if (!title.isString() && !document.isString())
            return FakeReply::json(400, error(QStringLiteral("Send a title or a document.")));
        std::lock_guard lock(state->mutex);
        Stored* workspace = state->find(where.id);
        if (!workspace || !where.rest.isEmpty())
            return notFound();
        if (title.isString())
            workspace->title = title.toString();
        if (document.isString())
            workspace->document = document.toString();
        workspace->updatedAt = now();
        return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } });
    });

    server.route("DELETE", onePath, [state = m_state](const FakeRequest& request) {
        const Target where = target(request);
        std::lock_guard lock(state->mutex);
        const auto removed = state->workspaces.removeIf([&](const Stored& w) { return w.id == where.id; });
        if (removed == 0 || !where.rest.isEmpty())
            return notFound();
        return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } });
    });

    server.route("POST", onePath, [state = m_state](const FakeRequest& request) {
        const Target where = target(request);
        const QJsonValue message = request.json().value(QStringLiteral("message"));
        if (where.rest != QLatin1String("message"))
            return notFound();
        if (!message.isString() || message.toString().trimmed().isEmpty())
            return FakeReply::json(400, error(QStringLiteral("Say something first.")));
        std::lock_guard lock(state->mutex);
        Stored* workspace = state->find(where.id);
        if (!workspace)
            return notFound();

        const TurnReply turn = compose(*workspace, message.toString());
        const QString documentPart = turn.documentLines.join(QLatin1Char('\n'));
        workspace->document = WorkspaceStream::apply(workspace->document, documentPart);
        workspace->messages.append(Message { QStringLiteral("user"), message.toString() });
        workspace->messages.append(
            Message { QStringLiteral("assistant"), turn.replyLines.join(QLatin1Char('\n')) });
        workspace->updatedAt = now();
        ++workspace->turns;

        FakeReply reply;
        reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
        for (const QString& line : turn.replyLines)
            reply.chunks.append(line.toUtf8() + '\n');
        reply.chunks.append("@@@WEXA_DOCUMENT@@@\n");
        for (const QString& line : turn.documentLines)
            reply.chunks.append(line.toUtf8() + '\n');
        reply.chunkDelay = state->linePause;
        return reply;
    });
}

void FakeWorkspacesService::setLinePause(std::chrono::milliseconds pause)
{
    std::lock_guard lock(m_state->mutex);
    m_state->linePause = pause;
}

QString FakeWorkspacesService::add(const QString& id, const QString& title, const QString& document)
{
    std::lock_guard lock(m_state->mutex);
    m_state->workspaces.prepend(Stored { id, title, document, {}, now(), std::nullopt, 0 });
    return id;
}

std::optional<FakeWorkspacesService::Workspace> FakeWorkspacesService::find(const QString& id) const
{
    std::lock_guard lock(m_state->mutex);
    const Stored* workspace = m_state->find(id);
    if (!workspace)
        return std::nullopt;
    return Workspace { workspace->id, workspace->title, workspace->document,
        int(workspace->messages.size()) };
}

void FakeWorkspacesService::seedDemo()
{
    const QString weekAgo = QDateTime::currentDateTimeUtc().addDays(-7).toString(Qt::ISODate);
    const QString yesterday = QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
    std::lock_guard lock(m_state->mutex);
    m_state->workspaces = {
        Stored { QStringLiteral("ws-kitchen"), QStringLiteral("Kitchen renovation"), kKitchen,
            { Message { QStringLiteral("user"),
                  QStringLiteral("Start a plan for the kitchen, budget around 7,000.") },
                Message { QStringLiteral("assistant"),
                    QStringLiteral("I've drafted a budget and the suppliers you mentioned.") } },
            weekAgo, yesterday, 0 },
        Stored { QStringLiteral("ws-porto"), QStringLiteral("Trip to Porto"), kTrip, {}, weekAgo,
            std::nullopt, 0 },
    };
}

} // namespace wexa::fake
