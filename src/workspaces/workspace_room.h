#pragma once

#include "client/workspace_full.h"
#include "client/workspace_turn.h"
#include "core/task_scope.h"
#include "workspaces/document_view_factory.h"
#include "workspaces/presentation_window.h"
#include "workspaces/room_focus.h"

#include <QPointer>
#include <QWidget>

namespace wexa {

class DocumentPacer;
class DocumentSide;
class MainWindowBindings;
class PresentationWindow;
class RoomConversation;
class RoomHeader;
class RoomSplitArea;
class Session;
class UrlOpener;

// One open workspace: the conversation with its composer on the left, the
// document on the right (rendered, or its source while edited by hand), and
// the header row with the title and the document actions. A message sent is
// one turn whose reply and document stream in; the document part is merged
// into the document as it stood when the message went, and taken from the
// turn only as fast as the document view can show it. A message sent while
// the hand edit is still being saved waits for the save (the service merges
// the turn into the document it holds). The room fills itself from the
// workspace once, when it first comes on screen.
//
// What the user asked of the service outlives the room: a save or a rename
// under way finishes after the room is gone, and a turn under way reads its
// stream to the end, kept by turnKeeper (the section; it ends the turn when
// it goes). Only what they would show is dropped.
class WorkspaceRoom : public QWidget {
    Q_OBJECT

public:
    WorkspaceRoom(Session& session, WorkspaceFull workspace, MainWindowBindings& bindings, UrlOpener& opener,
        DocumentViewFactory documents, QObject& turnKeeper, QWidget* parent = nullptr);
    ~WorkspaceRoom() override;

    void send();
    void setFocusMode(RoomFocus focus);
    void startEditing();
    void saveEdit();
    void present();
    void copyDocument();
    void openWebPage();

    // What the saves of a workspace's document and of its title go by (SaveOrder).
    static QString documentSaveKey(const QString& id);
    static QString titleSaveKey(const QString& id);

    const WorkspaceFull& workspace() const { return m_workspace; }
    QString document() const { return m_document; }
    QString title() const { return m_title; }
    bool isStreaming() const { return m_turn != nullptr; }
    bool isEditing() const { return m_editing; }
    bool isPresenting() const { return m_presentation != nullptr; }
    RoomFocus focusMode() const { return m_focus; }
    double split() const;
    // The address of the workspace's page of the web application.
    QUrl webPage() const;

    RoomHeader* header() const { return m_header; }
    RoomConversation* conversation() const { return m_conversation; }
    DocumentSide* documentSide() const { return m_side; }
    RoomSplitArea* splitArea() const { return m_split; }
    PresentationWindow* presentation() const { return m_presentation; }
    const DocumentPacer& pacer() const { return *m_pacer; }

Q_SIGNALS:
    void closeRequested();
    // The turn under way ended (tests and measurements follow it).
    void turnEnded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void setDocument(const QString& document);
    bool pullDocument();
    // Holds the composer until no save of the document is left, then sends.
    void sendWhenSaved(const QString& key);
    void pullReply();
    void finishTurn(const WorkspaceTurn::Outcome& outcome);
    void rename(const QString& title);
    void announce();

    Session& m_session;
    WorkspaceFull m_workspace;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    DocumentViewFactory m_documents;
    QObject& m_turnKeeper;
    QString m_document;
    QString m_title;
    RoomFocus m_focus = RoomFocus::none;
    bool m_filled = false;
    bool m_editing = false;
    bool m_replyPending = false;
    bool m_awaitingSave = false; // a message waits for the hand edit's save
    QPointer<WorkspaceTurn> m_turn;
    QPointer<PresentationWindow> m_presentation;

    RoomHeader* m_header;
    RoomConversation* m_conversation;
    DocumentSide* m_side;
    RoomSplitArea* m_split;
    DocumentPacer* m_pacer;
    TaskScope m_scope;
};

} // namespace wexa
