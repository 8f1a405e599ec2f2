#pragma once

#include "client/workspace_full.h"
#include "client/workspace_lite.h"
#include "core/keyed_list_model.h"
#include "core/task_scope.h"
#include "ui/list_loader.h"
#include "ui/optimistic_change.h"
#include "workspaces/document_view_factory.h"
#include "workspaces/workspace_room.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace wexa {

class Door;
class LazyCardGrid;
class LoadStateView;
class MainWindowBindings;
class ScrollPage;
class Session;
class UrlOpener;
class WorkspaceCard;
class WorkspaceRoom;

// The Workspaces section: the grid of workspaces with the field that makes a
// new one, and, while one is open, its room in the list's place. Closing the
// room brings the list back and loads it again.
class WorkspacesView : public QWidget {
    Q_OBJECT

public:
    WorkspacesView(Session& session, MainWindowBindings& bindings, UrlOpener& opener,
        DocumentViewFactory documents, QWidget* parent = nullptr);
    ~WorkspacesView() override;

    void load();
    void create();
    void enter(const QString& id);
    void askDelete(const QString& id);
    void remove(const QString& id);

    const KeyedListModel<WorkspaceLite>& items() const { return m_items; }
    ListLoader& loader() { return m_loader; }
    bool isCreating() const { return m_creating > 0; }
    QString problem() const { return m_problem; }
    std::optional<QString> pendingDelete() const { return m_pendingDelete; }

    QLineEdit* nameField() const { return m_name; }
    Door* createButton() const { return m_create; }
    LoadStateView* states() const { return m_states; }
    QLabel* problemLabel() const { return m_problemLabel; }
    // The card of a workspace while it is made (cards are made as they come into view).
    WorkspaceCard* card(const QString& id) const;
    QList<WorkspaceCard*> cardsInOrder() const;
    WorkspaceRoom* room() const { return m_room; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WorkspaceCard* makeCard(int row, QWidget* parent);
    void refreshCreate();
    void setProblem(const QString& text);
    void open(const WorkspaceFull& workspace);
    void closeRoom();
    // Takes the room away, its edit unsaved, and shows the list.
    void dropRoom();
    void announce();

    Session& m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    DocumentViewFactory m_documents;
    KeyedListModel<WorkspaceLite> m_items;
    ListLoader m_loader;
    OptimisticChange<WorkspaceLite> m_change;
    int m_creating = 0;
    QString m_problem;
    std::optional<QString> m_pendingDelete;

    QStackedLayout* m_pages;
    ScrollPage* m_listPage;
    QLineEdit* m_name;
    Door* m_create;
    QLabel* m_problemLabel;
    LazyCardGrid* m_grid;
    LoadStateView* m_states;
    QPointer<WorkspaceRoom> m_room;
    // The tasks of this visit to the section: a new visit drops them.
    std::unique_ptr<TaskScope> m_visit = std::make_unique<TaskScope>();
};

} // namespace wexa
