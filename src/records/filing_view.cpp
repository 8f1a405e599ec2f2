/*
 * Shows the filing cabinet one place at a time: a breadcrumb bar, a field for a new folder, tiles
 * for subfolders and rows for documents. m_current (none for Home) and m_showHistory decide what
 * is asked for, and two loaders fetch folders and documents separately. Answers go into m_folders
 * and m_files, and refresh() then derives the crumbs, tiles, texts and visibility from that state.
 * Whoever changes the state must therefore call refresh() afterwards. Adding a folder and opening
 * a document run as coroutines, guarded by m_busy and m_opening so that neither overlaps itself.
 */
#include "records/filing_view.h"
#include "ui/theme_label.h"

#include "client/filing_client.h"
#include "client/session.h"
#include "core/left_to_finish.h"
#include "core/spaces_and_tabs.h"
#include "platform/url_opener.h"
#include "records/crumb.h"
#include "records/file_row.h"
#include "records/filing_rules.h"
#include "records/folder_tile.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/lazy_card_grid.h"
#include "ui/lazy_row_list.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/section_message.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wexa {

namespace {

const QString kNotOpened = QStringLiteral("Couldn't open that document.");

// The cabinet's folders. A cabinet without any still shows its place, with
// the field for the first folder, so to the loader the answer is never empty.
struct Cabinet {
    QList<WexaFolder> folders;
};

// Wraps the folder list in a Cabinet, so that an empty list is still an answer, and passes a
// failure on unchanged.
QCoro::Task<Result<Cabinet, ServiceFailure>> cabinet(Session* session)
{
    auto folders = co_await FilingClient(*session).folders();
    if (!folders)
        co_return fail(folders.error());
    co_return Cabinet { std::move(folders).value() };
}

// Home holds no documents: its "load" answers at once with none.
QCoro::Task<Result<QList<WexaFiledFile>, ServiceFailure>> noDocuments() { co_return QList<WexaFiledFile> {}; }

} // namespace

FilingView::FilingView(
    Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
    , m_opener(opener)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_crumbBar = new QWidget(this);
    m_crumbBar->setFixedHeight(46);
    auto* bar = new QHBoxLayout(m_crumbBar);
    bar->setContentsMargins(20, 0, 20, 0);
    bar->setSpacing(4);
    // The section's one message stands beside the crumbs (they go before it):
    // there it covers no crumb, and none of the tiles and rows under the bar.
    m_message = new SectionMessage(clock, SectionMessage::Look::problem(), kMessageTime, m_crumbBar);
    // The spacing, message, stretch and history button keep their order at the end of the bar,
    // because refresh() inserts crumbs from position 0.
    bar->addSpacing(8);
    bar->addWidget(m_message);
    bar->addStretch(1);
    m_history = new GhostButton(QStringLiteral("Show older versions"), m_crumbBar);
    m_history->setFocusPolicy(Qt::TabFocus);
    connect(m_history, &QAbstractButton::clicked, this, [this] { setShowHistory(!m_showHistory); });
    bar->addWidget(m_history);
    layout->addWidget(m_crumbBar);
    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    // A plain widget paints its palette's window colour only with this set; otherwise the line
    // would not show.
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, WexaMacTheme::border());
    line->setPalette(linePalette);
    layout->addWidget(line);

    // The open place above its documents: the new-folder field, the empty
    // texts, the subfolders' tiles and the documents' heading, scrolling as
    // the head of the documents' column.
    auto* place = new QWidget;
    auto* column = new QVBoxLayout(place);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* newRow = new QHBoxLayout;
    newRow->setSpacing(10);
    m_name = new QLineEdit(place);
    m_name->setAccessibleName(QStringLiteral("New folder name"));
    m_name->setFont(WexaMacTheme::font(13));
    m_name->setFixedHeight(34);
    m_name->setMaximumWidth(320);
    m_name->setTextMargins(6, 0, 6, 0);
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgba(255,255,255,8); color: %1; border: 1px solid %2;"
                       " border-radius: 8px; }")
            .arg(WexaMacTheme::ivory().name(), WexaMacTheme::border().name(QColor::HexArgb)));
    newRow->addWidget(m_name, 1);
    m_add = new Door(Door::Look::Gold, QStringLiteral("Add folder"), place);
    m_add->setLabelFont(WexaMacTheme::font(13, QFont::DemiBold));
    m_add->setFixedWidth(120);
    m_add->setFocusPolicy(Qt::TabFocus);
    newRow->addWidget(m_add);
    newRow->addStretch(0);
    column->addLayout(newRow);
    // Typing changes only whether the button can be pressed.
    connect(m_name, &QLineEdit::textChanged, this, &FilingView::refreshAdd);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { addFolder(); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { addFolder(); });

    m_empty = new QWidget(place);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 20, 0, 0);
    emptyLayout->setSpacing(6);
    m_emptyTitle
        = themeLabel(QString(), WexaMacTheme::font(14, QFont::Medium), WexaMacTheme::ivory(), m_empty);
    m_emptyLine = themeLabel(QString(), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), m_empty);
    m_emptyLine->setWordWrap(true);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyLine);
    column->addWidget(m_empty);

    m_tiles = new LazyCardGrid({ .least = 190, .most = 260, .spacing = 12, .rowSpacing = 12 }, place);
    m_tiles->setHeightEstimate([](int, int) { return FolderTile::kHeight; });
    // Builds a tile from the record at this position. The handler keeps a copy of the id rather
    // than the record, since refresh() replaces the records.
    m_tiles->setCardFactory([this](int row, QWidget* parent) {
        const Subfolder& child = m_subfolders.record(row);
        auto* tile = new FolderTile(child.folder, child.count, parent);
        const QString id = child.folder.id;
        // The change of folder is queued until the click has been handled, because it replaces the
        // tiles, including the one that sent the click.
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            QMetaObject::invokeMethod(
                this, [this, id] { setCurrent(id); }, Qt::QueuedConnection);
        });
        return tile;
    });
    m_tiles->setModel(&m_subfolders);
    column->addWidget(m_tiles);

    QFont heading = WexaMacTheme::font(11, QFont::DemiBold);
    heading.setCapitalization(QFont::AllUppercase);
    m_documentsHeading = themeLabel(QStringLiteral("Documents"), heading, WexaMacTheme::secondary(), place);
    column->addWidget(m_documentsHeading);

    m_documents = new LazyRowList;
    m_documents->setColumn({ 900, 20, 20, 8 });
    m_documents->setFollowsEnd(false);
    m_documents->setHeightEstimate([](int, int) { return 56; });
    m_documents->setRowFactory([this](int row, QWidget* parent) { return makeRow(row, parent); });
    // The place becomes the head of the list, so the field and tiles scroll together with the
    // documents.
    m_documents->setHeader(place);
    m_documents->setModel(&m_files);
    // The folders are never "empty" to the loader: the place says so itself.
    m_loadState = new LoadStateView(m_foldersLoader, m_documents, QString(), this);
    // The cabinet stays in view after a failed load, which lets foldersStateChanged() report the
    // failure beside the crumbs.
    m_loadState->setKeepsContentOnFailure([] { return true; });
    layout->addWidget(m_loadState, 1);
    connect(&m_foldersLoader, &ListLoader::stateChanged, this, &FilingView::foldersStateChanged);
    connect(&m_filesLoader, &ListLoader::stateChanged, this, &FilingView::filesStateChanged);

    // Comes last because it touches nearly every widget made above; it sets the texts and
    // visibility for Home before anything is loaded.
    refresh();
}

QString FilingView::message() const { return m_message->shown(); }

QString FilingView::emptyTitle() const
{
    // isVisibleTo() looks only at the widgets up to the load view, so the answer does not depend
    // on whether the whole section is on screen. The second test rules out the times when the load
    // view shows something other than the documents.
    return m_empty->isVisibleTo(m_loadState) && m_loadState->shown() == m_documents ? m_emptyTitle->text()
                                                                                    : QString();
}

QString FilingView::emptyLine() const { return emptyTitle().isEmpty() ? QString() : m_emptyLine->text(); }

bool FilingView::isLoaded() const { return m_foldersLoader.hasFinished(); }

QList<FileRow*> FilingView::rows() const { return m_documents->madeRowWidgets<FileRow>(); }

QList<FolderTile*> FilingView::tiles() const { return m_tiles->madeCardWidgets<FolderTile>(); }

QWidget* FilingView::makeRow(int row, QWidget* parent)
{
    const WexaFiledFile& file = m_files.record(row);
    // m_opening is unset when nothing is opening and then equals no id, so the row gets a download
    // sign and not a spinner.
    auto* made = new FileRow(file, m_opening == file.id, parent);
    connect(made, &QAbstractButton::clicked, this, [this, made] { open(made->file()); });
    return made;
}

void FilingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window returns. That
    // is not a new visit, so the open folder stays.
    if (event->spontaneous())
        return;
    // Every visit starts at Home without the older versions, as a contact's
    // "Open their folder" expects.
    m_current.reset();
    m_showHistory = false;
    // The fields are set directly and not through setCurrent(), which returns early when the place
    // is already Home and would skip the reload.
    m_files.replace({});
    refresh();
    loadFolders();
    loadFiles();
}

void FilingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the section clears what the bindings hold as being viewed; minimising the window
    // does not.
    if (!event->spontaneous())
        m_bindings.setViewing(std::nullopt);
}

void FilingView::loadFolders()
{
    m_foldersLoader.load([session = &m_session] { return cabinet(session); },
        [this](Cabinet cabinet) {
            m_folders = std::move(cabinet.folders);
            // The crumbs and tiles come from m_folders, so they are rebuilt as soon as the new
            // list is in.
            refresh();
        });
}

// Runs for each state of the folders loader but acts only once a load has ended, well or badly.
void FilingView::foldersStateChanged(ListLoader::State state)
{
    if (state == ListLoader::State::Loading)
        return;
    // A failed reload leaves the cabinet in view and says why until another
    // message takes its place.
    if (state == ListLoader::State::Failed && m_loadState->shown() == m_loadState->content())
        m_message->stand(m_foldersLoader.failure());
    // Ends the wait begun by addFolderTask(). It does so after a failure too, or the Add button
    // would stay disabled. The exchange clears the flag, so later reloads leave m_busy alone.
    if (std::exchange(m_busyUntilReloaded, false))
        m_busy = false;
    refresh();
}

void FilingView::loadFiles()
{
    // A new load drops the answer of the one under way: a reply for a folder
    // or a history setting no longer shown never shows.
    const auto show = [this](QList<WexaFiledFile> files) {
        setFiles(std::move(files));
        announce();
    };
    // Home goes through the loader as well, although there is nothing to fetch, so that a running
    // load for the folder just left is dropped.
    if (!m_current)
        return m_filesLoader.load(noDocuments, show);
    // The folder and history setting are copied into the request, so it keeps the values it
    // started with even if the user moves on.
    m_filesLoader.load([session = &m_session, folder = *m_current,
                           history = m_showHistory] { return FilingClient(*session).files(folder, history); },
        show);
}

void FilingView::filesStateChanged(ListLoader::State state)
{
    // Success needs nothing here, as the callback given to load() has the documents.
    if (state != ListLoader::State::Failed)
        return;
    say(QStringLiteral("Couldn't load this folder."));
    announce();
}

void FilingView::setCurrent(std::optional<QString> folderId)
{
    // Choosing the place already open neither clears nor reloads it.
    if (folderId == m_current)
        return;
    // Set before refresh() and loadFiles(), since both read it.
    m_current = std::move(folderId);
    m_files.replace({}); // the earlier folder's documents never show under this one
    refresh();
    loadFiles();
}

// The documents in view stay until the answer replaces them, while the button's text changes at
// once.
void FilingView::setShowHistory(bool show)
{
    m_showHistory = show;
    refresh();
    loadFiles();
}

void FilingView::addFolder() { m_scope.start(addFolderTask()); }

ScopedTask FilingView::addFolderTask()
{
    const QString name = m_name->text().trimmed();
    // Return in the field reaches this even when the Add button is disabled, so both conditions
    // are tested here again.
    if (name.isEmpty() || m_busy)
        co_return;
    // Set before the request starts, so a second press during the wait ends at the test above.
    // refresh() then shows the button as disabled.
    m_busy = true;
    m_name->clear();
    refresh();
    auto making = leftToFinish([&] { return FilingClient(m_session).newFolder(name, m_current); });
    const auto made = co_await std::move(making);
    if (made) {
        // Busy until the folders come back, so the new one is there to see.
        m_busyUntilReloaded = true;
        // m_busy stays set on this path; foldersStateChanged() releases it when the reload ends.
        loadFolders();
        co_return;
    }
    say(QStringLiteral("Couldn't create that folder."));
    // No reload follows a failure, so the button has to be released here.
    m_busy = false;
    refresh();
}

void FilingView::open(WexaFiledFile file) { m_scope.start(openTask(file)); }

// Takes the record by value because the row it came from is made again while the download runs,
// and file is still needed after the wait.
ScopedTask FilingView::openTask(WexaFiledFile file)
{
    // One document opens at a time; a click on another row meanwhile does nothing.
    if (m_opening)
        co_return;
    m_opening = file.id;
    showOpening(file.id);
    const auto saved = co_await FilingClient(m_session).download(file.id, FilingRules::downloadName(file));
    // Reset before showOpening(), because makeRow() compares m_opening with the row's id: the
    // other order would give the new row a spinner again.
    m_opening.reset();
    showOpening(file.id);
    if (!saved) {
        say(kNotOpened);
        co_return;
    }
    // Saved but with nothing on this computer to open it is a failure too,
    // told by the section's own message: open, unlike openAt, adds no note.
    m_opener.open(*saved, [view = QPointer(this)](bool opened) {
        if (view && !opened)
            view->say(kNotOpened);
    });
}

void FilingView::showOpening(const QString& id)
{
    // The row is made again with or without its spinner.
    m_files.update(id, [](WexaFiledFile&) {});
}

void FilingView::setFiles(QList<WexaFiledFile> files)
{
    m_files.replace(std::move(files));
    refresh();
}

// Rebuilds everything that depends on the folders, the documents, the open place and the flags. It
// only reads that state and starts no load, so it can run after any change.
void FilingView::refresh()
{
    // The breadcrumb bar.
    auto* bar = static_cast<QHBoxLayout*>(m_crumbBar->layout());
    // Deletion is left to the event loop. Until then the old crumbs are still in the layout, but
    // behind the new ones.
    for (Crumb* crumb : std::as_const(m_crumbs))
        crumb->deleteLater();
    for (QLabel* separator : std::as_const(m_separators))
        separator->deleteLater();
    // Must come before the first addCrumb(), since the two list lengths together give the insert
    // position.
    m_crumbs.clear();
    m_separators.clear();
    const auto addCrumb = [&](const QString& name, bool here, std::optional<QString> target) {
        auto* crumb = new Crumb(name, here, m_crumbBar);
        // Queued for the same reason as a tile's click: setCurrent() leads back here, where the
        // clicked crumb is discarded.
        connect(crumb, &QAbstractButton::clicked, this, [this, target] {
            QMetaObject::invokeMethod(
                this, [this, target] { setCurrent(target); }, Qt::QueuedConnection);
        });
        // Crumbs and separators alternate: Home goes to 0, the first "›" to 1 and its folder to 2.
        bar->insertWidget(int(m_crumbs.size() + m_separators.size()), crumb);
        m_crumbs.append(crumb);
    };
    addCrumb(QStringLiteral("Home"), !m_current, std::nullopt);
    for (const WexaFolder& folder : FilingRules::trail(m_folders, m_current)) {
        QColor color = WexaMacTheme::secondary();
        color.setAlphaF(color.alphaF() * 0.6);
        auto* separator = themeLabel(QStringLiteral("›"), WexaMacTheme::font(12), color, m_crumbBar);
        bar->insertWidget(int(m_crumbs.size() + m_separators.size()), separator);
        m_separators.append(separator);
        addCrumb(folder.name, folder.id == m_current, folder.id);
    }
    m_history->setText(
        m_showHistory ? QStringLiteral("Hide older versions") : QStringLiteral("Show older versions"));
    const QList<WexaFiledFile> files = m_files.records();
    m_history->setVisible(FilingRules::historyToggleShown(m_current, m_showHistory, files));

    m_name->setPlaceholderText(
        m_current ? QStringLiteral("New subfolder…") : QStringLiteral("New folder — e.g. Fendaro"));
    refreshAdd();

    const QList<WexaFolder> children = FilingRules::children(m_folders, m_current);
    // Counted once for all folders, which spares a scan of the whole list for each tile. A folder
    // missing from the result has no subfolders, and value() gives 0 for it.
    const QHash<QString, int> counts = FilingRules::subfolderCounts(m_folders);
    QList<Subfolder> subfolders;
    subfolders.reserve(children.size());
    for (const WexaFolder& child : children)
        subfolders.append({ child, counts.value(child.id) });
    m_subfolders.replace(subfolders);
    m_tiles->setVisible(!children.isEmpty());

    m_documentsHeading->setVisible(!files.isEmpty());
    // The empty texts need both lists to be empty; a folder with subfolders but no documents shows
    // its tiles alone.
    m_empty->setVisible(children.isEmpty() && files.isEmpty());
    m_emptyTitle->setText(
        m_current ? QStringLiteral("Nothing filed here yet.") : QStringLiteral("No folders yet."));
    m_emptyLine->setText(m_current
            ? QStringLiteral(
                "Open an email and choose Save to Filing Cabinet, or ask Wexa to file something.")
            : QStringLiteral("Create one above — then open an email and save it here."));
}

// Runs on each keystroke as well as from refresh(), so it is kept to this one button. A name of
// only spaces and tabs counts as empty.
void FilingView::refreshAdd() { m_add->setEnabled(!m_busy && !trimSpacesAndTabs(m_name->text()).isEmpty()); }

void FilingView::announce()
{
    // An answer may arrive after the section was hidden; without this test it would bring back the
    // viewing that hideEvent() cleared.
    if (isVisible())
        m_bindings.setViewing(FilingRules::viewing(m_folders, m_current, m_files.records()));
}

void FilingView::say(const QString& text) { m_message->say(text); }

} // namespace wexa
