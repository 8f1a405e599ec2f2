/*
 * Plays the workspaces API from memory: listing, creating, reading, changing and deleting
 * workspaces, and taking conversation turns that answer as a stream of lines. Requests and the
 * service's own methods work on one State, shared with the route handlers and guarded by its
 * mutex. A turn composes canned reply lines and a document part, applies that part to the stored
 * document, records both messages and only then returns the lines to stream. The number of past
 * turns picks the canned answer. saveState() and loadState() carry the list and the id counter
 * across restarts.
 */
#include "fake_workspaces_service.h"

#include "fake_state_json.h"

#include "client/workspace_stream.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUrl>

#include <mutex>

namespace wexa::fake {

namespace {

// Plain ASCII, so its length in characters is also its length in bytes; target() relies on that to
// cut it off the raw request target.
const QString kPrefix = QStringLiteral("/api/workspaces/");

struct Message {
    QString role;
    QString text;
};

// Filled by position in several places, so a new or moved field means changing those initialisers
// too. updatedAt is unset for a workspace not changed yet, and turns counts finished turns to pick
// the next canned reply.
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
    // Headings and blank lines are skipped, list items are not; a document of headings alone gives
    // an empty snippet.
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

// Serves both the client's reply and saveState(), which adds the dates and turns; a field added
// here reaches both, and loadState() has to read it back.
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

// Splits before decoding. For "/api/workspaces/a%2Fb/message?x=1" the query goes first, then the
// prefix, leaving "a%2Fb/message"; the first real slash gives the id "a/b" and the rest "message".
// The target must start with the prefix, as it does on the routes that call this. An id with
// nothing or just a slash after it has an empty rest.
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

// The demo's turns write a plan one section at a time: each turn adds the
// next section, then refreshes the notes on what was said.
struct DemoSection {
    QString title;
    QStringList body;
};

const QList<DemoSection>& demoSections()
{
    static const QList<DemoSection> sections {
        { QStringLiteral("Goal"),
            { QStringLiteral("Finish the work before the summer, inside the budget, with one clear owner for "
                             "every step."),
                QString(), QStringLiteral("**Success** means the room is usable by the end of June.") } },
        { QStringLiteral("Options"),
            { QStringLiteral("| Option | Cost | Time |"), QStringLiteral("| --- | --- | --- |"),
                QStringLiteral("| Keep the layout | 6,400 | 5 weeks |"),
                QStringLiteral("| Move the sink | 7,900 | 7 weeks |"),
                QStringLiteral("| Open the wall | 11,200 | 10 weeks |"), QString(),
                QStringLiteral(
                    "Keeping the layout is the only option that fits the budget *and* the date.") } },
        { QStringLiteral("Plan"),
            { QStringLiteral("1. Confirm the measurements with the fitter"),
                QStringLiteral("2. Order the cabinets (six weeks' lead time)"),
                QStringLiteral("3. Book the worktop template after the cabinets are in"),
                QStringLiteral("4. Tile and paint in the last week") } },
        { QStringLiteral("Risks"),
            { QStringLiteral("- The cabinets arrive late: order this week"),
                QStringLiteral("- Hidden pipes behind the old units: keep 10% in reserve"),
                QStringLiteral("- Decisions drag on: one choice per day, written here") } },
        { QStringLiteral("Timeline"),
            { QStringLiteral("```"), QStringLiteral("Week 1   measure, order"),
                QStringLiteral("Week 2-6 wait for cabinets, strip the old kitchen"),
                QStringLiteral("Week 7   fit cabinets, template worktop"),
                QStringLiteral("Week 9   worktop, tiles, paint"), QStringLiteral("```") } },
    };
    return sections;
}

TurnReply composeDemo(const Stored& workspace, const QString& message)
{
    const QList<DemoSection>& sections = demoSections();
    // The sections come round again: with five of them, a turn count of 0 picks Goal, 4 Timeline
    // and 5 Goal once more.
    const DemoSection& next = sections.at(workspace.turns % sections.size());
    TurnReply turn;
    turn.replyLines = { QStringLiteral("Good — let me put that into the plan."), QString(),
        QStringLiteral("I've written the %1 section and noted what you said.").arg(next.title.toLower()),
        QStringLiteral("Tell me what is missing and I'll shape the next part.") };
    turn.documentLines << QStringLiteral("@@@SECTION@@@") << QStringLiteral("## %1").arg(next.title)
                       << next.body;
    turn.documentLines << QStringLiteral("@@@SECTION@@@") << QStringLiteral("## Notes")
                       << QStringLiteral("> %1").arg(message) << QString() << QStringLiteral("---")
                       << QString()
                       << QStringLiteral("Written with Wexa; see [the guide](https://example.com/guide).");
    return turn;
}

TurnReply compose(const Stored& workspace, const QString& message)
{
    // The C locale keeps the month name English on any machine; the day is the local one, unlike
    // the UTC stamps of now().
    const QString date = QLocale::c().toString(QDate::currentDate(), QStringLiteral("d MMMM"));
    // Three turns cover the three forms a document part takes here: marked sections, the whole
    // document, and the single word UNCHANGED. The count is read before the turn is added, so a
    // new workspace starts with sections.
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
        // turns is still the count before this one, so the second turn, with turns at 1, writes
        // "## Turn 2".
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
    // Guards the fields below; handlers and the service's own methods take it before touching
    // them.
    mutable std::mutex mutex;
    QList<Stored> workspaces; // newest first
    int created = 0;
    std::chrono::milliseconds linePause { 80 };
    bool demo = false;

    // The caller holds the mutex.
    Stored* find(const QString& id)
    {
        // The pointer leads into the list, so it is good only until the list changes or the mutex
        // is released. If ids repeat, the first entry wins.
        for (Stored& workspace : workspaces) {
            if (workspace.id == id)
                return &workspace;
        }
        return nullptr;
    }
};

// Each handler holds its own shared pointer to the state, so the routes keep working on it even if
// this object goes first.
FakeWorkspacesService::FakeWorkspacesService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    const QString listPath = QStringLiteral("/api/workspaces");
    // One pattern takes both an id alone and an id followed by "/message", so the handlers check
    // the rest of the path themselves.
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
        // The counter goes up first, so the first id is ws-new-1. A delete does not lower it, so
        // the next workspace still gets a fresh id.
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
        // Checked before the lookup, so a body with neither string gets 400 even for an unknown
        // id. One string is enough: a title of another type next to a text document is ignored.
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
        // The path is judged first, then the message, then the id: a blank message to an unknown
        // workspace gets 400, not 404. Trimming is only for the blank check; the message is kept
        // as sent.
        if (where.rest != QLatin1String("message"))
            return notFound();
        if (!message.isString() || message.toString().trimmed().isEmpty())
            return FakeReply::json(400, error(QStringLiteral("Say something first.")));
        // Held until the reply is built, so two messages to one workspace take turns and the
        // second sees the document and count the first left. The pauses between lines come after
        // the handler returns, without the lock.
        std::lock_guard lock(state->mutex);
        Stored* workspace = state->find(where.id);
        if (!workspace)
            return notFound();

        const TurnReply turn = state->demo ? composeDemo(*workspace, message.toString())
                                           : compose(*workspace, message.toString());
        const QString documentPart = turn.documentLines.join(QLatin1Char('\n'));
        // Stored before a line is sent, so a client that breaks off midway still finds the whole
        // turn on its next read. The joined lines are the same ones that are streamed after the
        // marker.
        workspace->document = WorkspaceStream::apply(workspace->document, documentPart);
        workspace->messages.append(Message { QStringLiteral("user"), message.toString() });
        workspace->messages.append(
            Message { QStringLiteral("assistant"), turn.replyLines.join(QLatin1Char('\n')) });
        workspace->updatedAt = now();
        // Only now, because composing used the old count.
        ++workspace->turns;

        FakeReply reply;
        reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
        // One chunk per line, with the marker line between reply and document part: an UNCHANGED
        // turn sends three reply lines, the marker and one word, five chunks in all.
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

// Goes to the front as the newest, stamped with the current time. Ids must be unique, since
// lookups stop at the first match.
QString FakeWorkspacesService::add(const QString& id, const QString& title, const QString& document)
{
    std::lock_guard lock(m_state->mutex);
    m_state->workspaces.prepend(Stored { id, title, document, {}, now(), std::nullopt, 0 });
    return id;
}

// Goes to the end of the list, unlike the other add(), so callers with several workspaces add the
// newest first. Given messages do not count as turns: the next message still gets the first canned
// answer.
QString FakeWorkspacesService::add(const QString& id, const QString& title, const QString& document,
    const QList<QPair<QString, QString>>& messages, const QString& createdAt,
    const std::optional<QString>& updatedAt)
{
    Stored workspace { id, title, document, {}, createdAt, updatedAt, 0 };
    for (const auto& [role, text] : messages)
        workspace.messages.append(Message { role, text });
    std::lock_guard lock(m_state->mutex);
    m_state->workspaces.append(workspace);
    return id;
}

void FakeWorkspacesService::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->workspaces.clear();
    m_state->demo = false;
    m_state->created = 0;
}

std::optional<FakeWorkspacesService::Workspace> FakeWorkspacesService::find(const QString& id) const
{
    std::lock_guard lock(m_state->mutex);
    const Stored* workspace = m_state->find(id);
    if (!workspace)
        return std::nullopt;
    // A copy, so the caller holds nothing that points into the list once the lock is gone. The
    // last number counts messages, so one turn adds two.
    return Workspace { workspace->id, workspace->title, workspace->document,
        int(workspace->messages.size()) };
}

void FakeWorkspacesService::seedDemo()
{
    const QString weekAgo = QDateTime::currentDateTimeUtc().addDays(-7).toString(Qt::ISODate);
    const QString yesterday = QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
    std::lock_guard lock(m_state->mutex);
    // Switches every workspace to the demo's answers, also ones created later, until clear().
    m_state->demo = true;
    m_state->linePause = std::chrono::milliseconds(90);
    // Replaces whatever was there. Dates count back from now, and turns starts at 0, so the first
    // message writes the Goal section although the kitchen already has a conversation.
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

// The demo mode and the line pause are not saved, and loadState() leaves them as they are.
QJsonObject FakeWorkspacesService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray workspaces;
    for (const Stored& workspace : m_state->workspaces) {
        QJsonObject saved = full(workspace);
        saved.insert(QStringLiteral("createdAt"), workspace.createdAt);
        if (workspace.updatedAt)
            saved.insert(QStringLiteral("updatedAt"), *workspace.updatedAt);
        saved.insert(QStringLiteral("turns"), workspace.turns);
        workspaces.append(saved);
    }
    return QJsonObject { { QStringLiteral("workspaces"), workspaces },
        { QStringLiteral("created"), m_state->created } };
}

void FakeWorkspacesService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->workspaces.clear();
    // Entries are appended in saved order, which keeps newest first. Missing fields read as empty
    // text or 0, and an empty state leaves no workspaces.
    for (const QJsonObject& saved : state_json::objects(state.value(QStringLiteral("workspaces")))) {
        Stored workspace { saved.value(QStringLiteral("id")).toString(),
            saved.value(QStringLiteral("title")).toString(),
            saved.value(QStringLiteral("document")).toString(), {},
            saved.value(QStringLiteral("createdAt")).toString(), std::nullopt,
            saved.value(QStringLiteral("turns")).toInt() };
        // Without the check a missing date would become a set but empty one, and lite() would send
        // it.
        if (saved.value(QStringLiteral("updatedAt")).isString())
            workspace.updatedAt = saved.value(QStringLiteral("updatedAt")).toString();
        for (const QJsonObject& message : state_json::objects(saved.value(QStringLiteral("messages"))))
            workspace.messages.append(Message { message.value(QStringLiteral("role")).toString(),
                message.value(QStringLiteral("text")).toString() });
        m_state->workspaces.append(workspace);
    }
    // New ids go on from here: a saved 3 makes the next one ws-new-4.
    m_state->created = state.value(QStringLiteral("created")).toInt();
}

} // namespace wexa::fake
