#pragma once

#include "client/wexa_filed_file.h"
#include "client/wexa_folder.h"
#include "core/keyed_list_model.h"
#include "core/task_scope.h"
#include "ui/list_loader.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace wexa {

class Clock;
class Crumb;
class Door;
class FileRow;
class FolderTile;
class GhostButton;
class LazyCardGrid;
class LazyRowList;
class LoadStateView;
class MainWindowBindings;
class SectionMessage;
class Session;
class UrlOpener;

// The filing cabinet: the breadcrumb bar, the open place's subfolders as
// tiles and its documents as rows, a field for a new folder, older versions
// on request, and a document opened through its download. Document replies
// for a folder or history setting no longer shown are dropped.
class FilingView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kMessageTime { 4000 };

    FilingView(Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock,
        QWidget* parent = nullptr);

    void loadFolders();
    void loadFiles();
    void addFolder();
    void open(WexaFiledFile file);
    void setCurrent(std::optional<QString> folderId);
    void setShowHistory(bool show);

    // Whether the folders' first load has answered, with folders or a failure.
    bool isLoaded() const;
    bool isBusy() const { return m_busy; }
    std::optional<QString> current() const { return m_current; }
    QList<WexaFiledFile> files() const { return m_files.records(); }
    QList<Crumb*> crumbs() const { return m_crumbs; }
    GhostButton* historyButton() const { return m_history; }
    QLineEdit* nameField() const { return m_name; }
    Door* addButton() const { return m_add; }
    QList<FolderTile*> tiles() const;
    // The document rows made for the view, in order.
    QList<FileRow*> rows() const;
    QString emptyTitle() const; // empty unless the empty state shows
    QString emptyLine() const;
    QString message() const;
    LoadStateView* loadState() const { return m_loadState; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setFiles(QList<WexaFiledFile> files);
    void showOpening(const QString& id);
    void foldersStateChanged(ListLoader::State state);
    void filesStateChanged(ListLoader::State state);
    QWidget* makeRow(int row, QWidget* parent);
    void refresh();
    void refreshAdd();
    void announce();
    void say(const QString& text);
    ScopedTask addFolderTask();
    ScopedTask openTask(WexaFiledFile file);

    Session& m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    QList<WexaFolder> m_folders;
    KeyedListModel<WexaFiledFile> m_files { [](const WexaFiledFile& file) { return file.id; } };
    ListLoader m_foldersLoader;
    ListLoader m_filesLoader;
    std::optional<QString> m_current;
    bool m_showHistory = false;
    bool m_busy = false;
    bool m_busyUntilReloaded = false; // a folder was made: busy until the folders come back
    std::optional<QString> m_opening;

    QWidget* m_crumbBar;
    QList<Crumb*> m_crumbs;
    QList<QLabel*> m_separators;
    GhostButton* m_history;
    LazyRowList* m_documents;
    LoadStateView* m_loadState;
    QLineEdit* m_name;
    Door* m_add;
    QWidget* m_empty;
    QLabel* m_emptyTitle;
    QLabel* m_emptyLine;
    // The open place's subfolders, each with how many subfolders it holds.
    struct Subfolder {
        WexaFolder folder;
        int count = 0;
        friend bool operator==(const Subfolder&, const Subfolder&) = default;
    };
    KeyedListModel<Subfolder> m_subfolders { [](const Subfolder& child) { return child.folder.id; } };
    LazyCardGrid* m_tiles;
    QLabel* m_documentsHeading;
    SectionMessage* m_message;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
