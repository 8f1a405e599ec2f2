#pragma once

#include "client/wexa_filed_file.h"
#include "client/wexa_folder.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace wexa {

class CardGridLayout;
class Clock;
class Crumb;
class Door;
class FileRow;
class FolderTile;
class GhostButton;
class LoadFailure;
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

    QCoro::Task<> loadFolders();
    QCoro::Task<> loadFiles();
    QCoro::Task<> addFolder();
    QCoro::Task<> open(WexaFiledFile file);
    void setCurrent(std::optional<QString> folderId);
    void setShowHistory(bool show);

    bool isLoaded() const { return m_loaded; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> current() const { return m_current; }
    const QList<WexaFiledFile>& files() const { return m_files; }
    QList<Crumb*> crumbs() const { return m_crumbs; }
    GhostButton* historyButton() const { return m_history; }
    QLineEdit* nameField() const { return m_name; }
    Door* addButton() const { return m_add; }
    QList<FolderTile*> tiles() const { return m_tiles; }
    QList<FileRow*> rows() const { return m_rows; }
    QString emptyTitle() const; // empty unless the empty state shows
    QString emptyLine() const;
    QString message() const;
    LoadFailure* loadFailure() const { return m_failure; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setFiles(QList<WexaFiledFile> files);
    void refresh();
    void announce();
    void say(const QString& text);

    Session& m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    QList<WexaFolder> m_folders;
    QList<WexaFiledFile> m_files;
    std::optional<QString> m_current;
    bool m_loaded = false;
    bool m_showHistory = false;
    bool m_busy = false;
    std::optional<QString> m_opening;
    quint64 m_foldersGeneration = 0;
    quint64 m_filesGeneration = 0;

    QWidget* m_crumbBar;
    QList<Crumb*> m_crumbs;
    QList<QLabel*> m_separators;
    GhostButton* m_history;
    QStackedWidget* m_pages;
    QWidget* m_spinnerPage;
    QWidget* m_contentPage;
    QLineEdit* m_name;
    Door* m_add;
    QWidget* m_empty;
    QLabel* m_emptyTitle;
    QLabel* m_emptyLine;
    QWidget* m_tilesBox;
    CardGridLayout* m_tilesLayout;
    QList<FolderTile*> m_tiles;
    QWidget* m_documents;
    QVBoxLayout* m_documentsLayout;
    QList<FileRow*> m_rows;
    LoadFailure* m_failure;
    SectionMessage* m_message;
};

} // namespace wexa
