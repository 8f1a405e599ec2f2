/*
 * Ties an open workspace's conversation, document view and header together and carries the user's
 * changes to the service. While a turn streams, growth signals only mark that something waits:
 * replies are pulled on a later pass of the event loop, documents when the pacer asks. send(),
 * startEditing() and saveEdit() keep turns and hand edits apart through m_turn, m_editing and
 * m_awaitingSave. Saves go through SaveOrder under keys made from the workspace id, so this room,
 * or a later one for the same workspace, can wait for them.
 */
#include "workspaces/workspace_room.h"

#include "client/path_segment.h"
#include "client/save_order.h"
#include "client/session.h"
#include "client/wexa_mac_config.h"
#include "client/workspaces_client.h"
#include "core/cancellation.h"
#include "platform/url_opener.h"
#include "ui/divider_line.h"
#include "ui/main_window_bindings.h"
#include "ui/surface.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/document_pacer.h"
#include "workspaces/document_side.h"
#include "workspaces/editor_pane.h"
#include "workspaces/markdown_editor.h"
#include "workspaces/presentation_window.h"
#include "workspaces/room_conversation.h"
#include "workspaces/room_header.h"
#include "workspaces/room_split_area.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace wexa {

namespace {

QString couldNotSave(const ServiceFailure& failure)
{
    return QStringLiteral("Couldn't save the document: %1").arg(failure.text());
}

} // namespace

WorkspaceRoom::WorkspaceRoom(Session& session, WorkspaceFull workspace, MainWindowBindings& bindings,
    UrlOpener& opener, DocumentViewFactory documents, QObject& turnKeeper, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_workspace(std::move(workspace))
    , m_bindings(bindings)
    , m_opener(opener)
    , m_documents(std::move(documents))
    , m_turnKeeper(turnKeeper)
    , m_header(new RoomHeader(this))
    , m_conversation(new RoomConversation)
    , m_side(new DocumentSide(m_documents))
    , m_split(new RoomSplitArea(m_conversation, m_side, this))
    , m_pacer(new DocumentPacer(
          [this] { return pullDocument(); }, [this] { return m_turn && m_turn->isBehind(); }, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(dividerLine(this));
    column->addWidget(m_split, 1);

    connect(m_conversation, &RoomConversation::sendRequested, this, &WorkspaceRoom::send);
    connect(m_side, &DocumentSide::renderIdle, m_pacer, &DocumentPacer::renderFinished);
    connect(m_header, &RoomHeader::backRequested, this, &WorkspaceRoom::closeRequested);
    connect(m_header, &RoomHeader::renamed, this, &WorkspaceRoom::rename);
    connect(m_header, &RoomHeader::focusChosen, this, &WorkspaceRoom::setFocusMode);
    connect(m_header, &RoomHeader::presentRequested, this, &WorkspaceRoom::present);
    connect(m_header, &RoomHeader::editRequested, this, &WorkspaceRoom::startEditing);
    connect(m_header, &RoomHeader::copyRequested, this, &WorkspaceRoom::copyDocument);
    connect(m_header, &RoomHeader::webPageRequested, this, &WorkspaceRoom::openWebPage);
    connect(m_header, &RoomHeader::doneRequested, this, &WorkspaceRoom::saveEdit);
    m_header->setDocumentEmpty(true);
}

QString WorkspaceRoom::documentSaveKey(const QString& id)
{
    return QStringLiteral("workspace-document:") + id;
}

QString WorkspaceRoom::titleSaveKey(const QString& id) { return QStringLiteral("workspace-title:") + id; }

WorkspaceRoom::~WorkspaceRoom()
{
    // The presentation is the room's child window and goes with it. The turn
    // under way reads on to its end (the keeper holds it) unseen.
    if (m_turn)
        m_turn->disconnect(this);
}

double WorkspaceRoom::split() const { return m_split->split(); }

void WorkspaceRoom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // exchange returns the old flag, so only the first showing fills the room: a later one would
    // put back the turns, title and document it was made with, over everything changed since.
    if (!std::exchange(m_filled, true))
        fill();
    announce();
}

void WorkspaceRoom::fill()
{
    QList<Turn> turns;
    for (const WorkspaceMessage& message : m_workspace.messages) {
        Turn turn;
        // The service marks its own messages "wexa", while the conversation takes that side as
        // "assistant", the role send() gives a reply too; other roles pass unchanged.
        turn.role = message.role == QLatin1String("wexa") ? QStringLiteral("assistant") : message.role;
        turn.text = message.text;
        turns.append(turn);
    }
    m_conversation->setTurns(turns);
    m_title = m_workspace.title;
    m_header->setTitle(m_title);
    // The first call updates the kept text, the header and the announcement; the second hands the
    // same text to the view. Both are needed, as the room's own setDocument draws nothing.
    setDocument(m_workspace.document);
    m_side->setDocument(m_workspace.document);
}

void WorkspaceRoom::setDocument(const QString& document)
{
    m_document = document;
    m_header->setDocumentEmpty(document.isEmpty());
    announce();
}

void WorkspaceRoom::announce()
{
    // A room off screen keeps quiet, so a turn still streaming into it cannot replace what the
    // visible view has announced.
    if (!isVisible())
        return;
    m_bindings.setViewing(Viewing { surfaceTitle(Surface::workspaces), m_title,
        m_document.isEmpty() ? QStringLiteral("The document is still empty.")
                             : QStringLiteral("The working document is open.") });
}

void WorkspaceRoom::send()
{
    // A turn would change the document behind the hand edit, and the edit
    // would then be saved over it: the draft waits for Done.
    const QString text = m_conversation->field()->text().trimmed();
    if (text.isEmpty() || m_turn || m_editing || m_awaitingSave)
        return;
    // The service merges a turn into the document it holds: one sent while
    // the hand edit is still being saved would leave the edit out, and the
    // save landing after it would replace the turn's result.
    if (const QString key = documentSaveKey(m_workspace.id); SaveOrder::instance().isSaving(key)) {
        sendWhenSaved(key);
        return;
    }
    m_conversation->field()->clear();
    m_conversation->setNotice({});
    Turn mine;
    mine.role = QStringLiteral("user");
    mine.text = text;
    m_conversation->append(mine);
    // The reply starts as an empty turn because pullReply() and finishTurn() write into the last
    // turn rather than adding one.
    Turn reply;
    reply.role = QStringLiteral("assistant");
    m_conversation->append(reply);

    m_turn = WorkspacesClient(m_session).startWorkspaceTurn(m_workspace.id, text, m_document, &m_turnKeeper);
    m_conversation->setStreaming(true);
    m_header->setEditAllowed(false);
    connect(m_turn, &WorkspaceTurn::replyGrew, this, [this] {
        // Several growths before the timer fires ask for one pull: the first sets the flag and
        // starts the timer, the rest return here until pullReply() clears it.
        if (std::exchange(m_replyPending, true))
            return;
        QTimer::singleShot(0, this, &WorkspaceRoom::pullReply);
    });
    connect(m_turn, &WorkspaceTurn::documentGrew, m_pacer, &DocumentPacer::grew);
    connect(m_turn, &WorkspaceTurn::ended, this, &WorkspaceRoom::finishTurn);
    // The turn goes when it ends, whether or not the room is still there.
    connect(m_turn, &WorkspaceTurn::ended, m_turn, &QObject::deleteLater);
}

void WorkspaceRoom::sendWhenSaved(const QString& key)
{
    m_awaitingSave = true;
    m_conversation->setHeld(QStringLiteral("Saving the document\u2026"));
    m_header->setEditAllowed(false);
    m_scope.spawn([this, key]() -> ScopedTask {
        auto settling = SaveOrder::instance().settled(key);
        const auto saved = co_await std::move(settling);
        // Cleared before send(), whose guard would otherwise return at once. send() then reads the
        // field and checks for a running save afresh, so a newer save is waited for as well.
        m_awaitingSave = false;
        m_conversation->setHeld({});
        m_header->setEditAllowed(true);
        // A failed save says so; the message stays in the composer. The
        // turn belongs to its keeper, not to this task.
        if (saved) {
            const Cancellation::Current outside(nullptr);
            send();
        } else {
            m_conversation->setNotice(couldNotSave(saved.error()));
        }
    });
}

void WorkspaceRoom::pullReply()
{
    m_replyPending = false;
    // The timer may fire after finishTurn() has pulled the rest and let the turn go.
    if (!m_turn)
        return;
    if (const std::optional<QString> reply = m_turn->takeReply())
        m_conversation->setLastText(*reply);
}

bool WorkspaceRoom::pullDocument()
{
    if (!m_turn)
        return false;
    const std::optional<QString> document = m_turn->takeDocument();
    if (!document)
        return false;
    setDocument(*document);
    return m_side->setDocument(*document);
}

void WorkspaceRoom::finishTurn(const WorkspaceTurn::Outcome& outcome)
{
    // The last reply and document text are taken while m_turn is still set, since both pulls give
    // up once it is null.
    pullReply();
    m_pacer->settle();
    // On failure the error text replaces whatever part of the reply had streamed in; the document
    // keeps what arrived.
    if (!outcome)
        m_conversation->setLastText(outcome.error().text());
    // Let go before turnEnded, so a listener that calls send() finds no turn in the way.
    m_turn = nullptr;
    m_conversation->setStreaming(false);
    m_header->setEditAllowed(true);
    Q_EMIT turnEnded();
}

void WorkspaceRoom::setFocusMode(RoomFocus focus)
{
    m_focus = focus;
    m_header->setFocusMode(focus);
    m_split->setFocusMode(focus);
    m_conversation->setKeepsClearOfDock(focus == RoomFocus::chat);
}

void WorkspaceRoom::startEditing()
{
    // An edit begins from a finished document: a turn under way (or about
    // to go) would go on changing it behind the editor.
    if (m_turn || m_editing || m_awaitingSave)
        return;
    m_editing = true;
    m_side->editorPane()->editor()->setText(m_document);
    m_side->setEditing(true);
    m_header->setEditing(true);
    m_conversation->setHeld(QStringLiteral("Press Done to finish editing the document, then send."));
    m_side->editorPane()->editor()->setFocus(Qt::OtherFocusReason);
}

void WorkspaceRoom::saveEdit()
{
    if (!m_editing)
        return;
    const QString text = m_side->editorPane()->editor()->text();
    m_editing = false;
    m_header->setEditing(false);
    m_conversation->setHeld({});
    // The edited text is kept and shown at once, without waiting for the service; a failed save
    // brings only a notice, and the text stays.
    setDocument(text);
    m_side->setDocument(text);
    m_side->setEditing(false);
    const QString id = m_workspace.id;
    // The function that does the save holds the session, id and text but not the room, so it can
    // run after the room is gone; only the notice below needs the room.
    Session* session = &m_session;
    m_scope.spawn([this, session, id, text]() -> ScopedTask {
        auto saving = SaveOrder::instance().save(documentSaveKey(id),
            [session, id, text] { return WorkspacesClient(*session).saveWorkspaceDocument(id, text); });
        const auto saved = co_await std::move(saving);
        if (!saved)
            m_conversation->setNotice(couldNotSave(saved.error()));
    });
}

void WorkspaceRoom::rename(const QString& title)
{
    // The new title counts at once and stays even when the service refuses it; the notice then
    // tells why. Titles save under a key of their own, apart from the document's.
    m_title = title;
    const QString id = m_workspace.id;
    Session* session = &m_session;
    m_scope.spawn([this, session, id, title]() -> ScopedTask {
        auto renaming = SaveOrder::instance().save(titleSaveKey(id),
            [session, id, title] { return WorkspacesClient(*session).renameWorkspace(id, title); });
        const auto renamed = co_await std::move(renaming);
        if (!renamed)
            m_conversation->setNotice(
                QStringLiteral("Couldn't rename the workspace: %1").arg(renamed.error().text()));
    });
}

void WorkspaceRoom::present()
{
    if (m_presentation)
        return;
    // Whatever streamed in so far goes on the stage.
    m_pacer->settle();
    m_presentation = new PresentationWindow(m_title, m_document, m_documents, this);
    m_presentation->setAttribute(Qt::WA_DeleteOnClose);
    // The window deletes itself on closing; clearing the pointer on its signal lets present() open
    // a new one without waiting for that deletion.
    connect(m_presentation, &PresentationWindow::closed, this, [this] { m_presentation = nullptr; });
    m_presentation->present();
}

void WorkspaceRoom::copyDocument()
{
    // Brings in text the pacer still holds back, so the clipboard gets what has arrived so far.
    m_pacer->settle();
    QGuiApplication::clipboard()->setText(m_document);
}

QUrl WorkspaceRoom::webPage() const
{
    // An id that cannot be made into a path segment gives an empty address, which openWebPage()
    // passes over as invalid.
    const std::optional<QString> segment = pathSegment(m_workspace.id);
    if (!segment)
        return {};
    QString base = WexaMacConfig::web().toString(QUrl::StripTrailingSlash);
    // The base has lost its trailing slash, so the joined path has a single one there; strict
    // parsing makes a malformed result invalid instead of repairing it.
    return QUrl(base + QStringLiteral("/workspace/") + *segment, QUrl::StrictMode);
}

void WorkspaceRoom::openWebPage()
{
    const QUrl page = webPage();
    if (page.isValid())
        m_opener.openAt(page, m_header);
}

} // namespace wexa
