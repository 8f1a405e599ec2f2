#include "records/filing_view.h"
#include "ui/theme_label.h"

#include "client/filing_client.h"
#include "client/session.h"
#include "platform/url_opener.h"
#include "records/card_grid_layout.h"
#include "records/crumb.h"
#include "records/file_row.h"
#include "records/filing_rules.h"
#include "records/folder_tile.h"
#include "records/load_failure.h"
#include "records/section_message.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/main_window_bindings.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wexa {

namespace {

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    return themeLabel(text, font, color, parent);
}

QString trimSpacesAndTabs(const QString& text)
{
    static const QRegularExpression ends(QStringLiteral("\\A[ \\t]+|[ \\t]+\\z"));
    return QString(text).remove(ends);
}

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
    bar->addStretch(1);
    m_history = new GhostButton(QStringLiteral("Show older versions"), m_crumbBar);
    m_history->setFocusPolicy(Qt::TabFocus);
    connect(m_history, &QAbstractButton::clicked, this, [this] { setShowHistory(!m_showHistory); });
    bar->addWidget(m_history);
    layout->addWidget(m_crumbBar);
    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, WexaMacTheme::border());
    line->setPalette(linePalette);
    layout->addWidget(line);

    m_pages = new QStackedWidget(this);
    m_spinnerPage = new QWidget(m_pages);
    auto* spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new GoldSpinner(20, 2, false, m_spinnerPage), 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinnerPage);

    auto* scroll = new QScrollArea(m_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_contentPage = new QWidget(scroll);
    m_contentPage->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(m_contentPage);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* columnBox = new QWidget(m_contentPage);
    columnBox->setMaximumWidth(900);
    outer->addWidget(columnBox, 1);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(columnBox);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    auto* newRow = new QHBoxLayout;
    newRow->setSpacing(10);
    m_name = new QLineEdit(columnBox);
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
    m_add = new Door(Door::Look::Gold, QStringLiteral("Add folder"), columnBox);
    m_add->setLabelFont(WexaMacTheme::font(13, QFont::DemiBold));
    m_add->setFixedWidth(120);
    m_add->setFocusPolicy(Qt::TabFocus);
    newRow->addWidget(m_add);
    newRow->addStretch(0);
    column->addLayout(newRow);
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_name, &QLineEdit::returnPressed, this, [this] { addFolder(); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { addFolder(); });

    m_empty = new QWidget(columnBox);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 20, 0, 0);
    emptyLayout->setSpacing(6);
    m_emptyTitle = label(QString(), WexaMacTheme::font(14, QFont::Medium), WexaMacTheme::ivory(), m_empty);
    m_emptyLine = label(QString(), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), m_empty);
    m_emptyLine->setWordWrap(true);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyLine);
    column->addWidget(m_empty);

    m_failure = new LoadFailure(columnBox);
    connect(m_failure, &LoadFailure::retry, this, [this] { loadFolders(); });
    m_failure->hide();
    column->addWidget(m_failure);

    m_tilesBox = new QWidget(columnBox);
    m_tilesLayout = new CardGridLayout(190, 260, 12, m_tilesBox);
    column->addWidget(m_tilesBox);

    m_documents = new QWidget(columnBox);
    m_documentsLayout = new QVBoxLayout(m_documents);
    m_documentsLayout->setContentsMargins(0, 0, 0, 0);
    m_documentsLayout->setSpacing(8);
    QFont heading = WexaMacTheme::font(11, QFont::DemiBold);
    heading.setCapitalization(QFont::AllUppercase);
    m_documentsLayout->addWidget(
        label(QStringLiteral("Documents"), heading, WexaMacTheme::secondary(), m_documents));
    column->addWidget(m_documents);
    column->addStretch(1);
    scroll->setWidget(m_contentPage);
    m_pages->addWidget(scroll);
    layout->addWidget(m_pages, 1);

    m_message = new SectionMessage(clock, kMessageTime, 54, this);
    refresh();
}

QString FilingView::message() const { return m_message->shown(); }

QString FilingView::emptyTitle() const { return m_empty->isHidden() ? QString() : m_emptyTitle->text(); }

QString FilingView::emptyLine() const { return m_empty->isHidden() ? QString() : m_emptyLine->text(); }

void FilingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    loadFolders();
    loadFiles();
}

void FilingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_bindings.setViewing(std::nullopt);
}

QCoro::Task<> FilingView::loadFolders()
{
    const QPointer<FilingView> self(this);
    const quint64 generation = ++m_foldersGeneration;
    const auto folders = co_await FilingClient(m_session).folders();
    if (!self || generation != self->m_foldersGeneration)
        co_return;
    if (folders) {
        self->m_folders = *folders;
        self->m_failure->hide();
    } else if (!self->m_loaded || self->m_failure->isVisibleTo(self)) {
        self->m_failure->setText(folders.error().text());
        self->m_failure->show();
    } else {
        self->m_message->stand(folders.error().text());
    }
    self->m_loaded = true;
    self->refresh();
}

QCoro::Task<> FilingView::loadFiles()
{
    const QPointer<FilingView> self(this);
    const quint64 generation = ++m_filesGeneration;
    if (!m_current) {
        setFiles({});
        announce();
        co_return;
    }
    const auto files = co_await FilingClient(m_session).files(*m_current, m_showHistory);
    // A reply for a folder or a history setting no longer shown is dropped.
    if (!self || generation != self->m_filesGeneration)
        co_return;
    if (files)
        self->setFiles(*files);
    else
        self->say(QStringLiteral("Couldn't load this folder."));
    self->announce();
}

void FilingView::setCurrent(std::optional<QString> folderId)
{
    if (folderId == m_current)
        return;
    m_current = std::move(folderId);
    m_files.clear(); // the earlier folder's documents never show under this one
    refresh();
    loadFiles();
}

void FilingView::setShowHistory(bool show)
{
    m_showHistory = show;
    refresh();
    loadFiles();
}

QCoro::Task<> FilingView::addFolder()
{
    const QPointer<FilingView> self(this);
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_busy)
        co_return;
    m_busy = true;
    m_name->clear();
    refresh();
    const auto made = co_await FilingClient(m_session).newFolder(name, m_current);
    if (!self)
        co_return;
    if (made)
        co_await self->loadFolders();
    else
        self->say(QStringLiteral("Couldn't create that folder."));
    if (!self)
        co_return;
    self->m_busy = false;
    self->refresh();
}

QCoro::Task<> FilingView::open(WexaFiledFile file)
{
    const QPointer<FilingView> self(this);
    if (m_opening)
        co_return;
    m_opening = file.id;
    refresh();
    const auto saved = co_await FilingClient(m_session).download(file.id, file.name);
    if (!self)
        co_return;
    self->m_opening.reset();
    if (saved)
        self->m_opener.open(*saved);
    else
        self->say(QStringLiteral("Couldn't open that document."));
    self->refresh();
}

void FilingView::setFiles(QList<WexaFiledFile> files)
{
    const bool changed = files != m_files;
    m_files = std::move(files);
    refresh();
    if (changed)
        announce();
}

void FilingView::refresh()
{
    // The breadcrumb bar.
    auto* bar = static_cast<QHBoxLayout*>(m_crumbBar->layout());
    for (Crumb* crumb : std::as_const(m_crumbs))
        crumb->deleteLater();
    for (QLabel* separator : std::as_const(m_separators))
        separator->deleteLater();
    m_crumbs.clear();
    m_separators.clear();
    const auto addCrumb = [&](const QString& name, bool here, std::optional<QString> target) {
        auto* crumb = new Crumb(name, here, m_crumbBar);
        connect(crumb, &QAbstractButton::clicked, this, [this, target] {
            QMetaObject::invokeMethod(
                this, [this, target] { setCurrent(target); }, Qt::QueuedConnection);
        });
        bar->insertWidget(int(m_crumbs.size() + m_separators.size()), crumb);
        m_crumbs.append(crumb);
    };
    addCrumb(QStringLiteral("Home"), !m_current, std::nullopt);
    for (const WexaFolder& folder : FilingRules::trail(m_folders, m_current)) {
        QColor color = WexaMacTheme::secondary();
        color.setAlphaF(color.alphaF() * 0.6);
        auto* separator = label(QStringLiteral("›"), WexaMacTheme::font(12), color, m_crumbBar);
        bar->insertWidget(int(m_crumbs.size() + m_separators.size()), separator);
        m_separators.append(separator);
        addCrumb(folder.name, folder.id == m_current, folder.id);
    }
    m_history->setText(
        m_showHistory ? QStringLiteral("Hide older versions") : QStringLiteral("Show older versions"));
    m_history->setVisible(FilingRules::historyToggleShown(m_current, m_showHistory, m_files));

    m_pages->setCurrentIndex(m_loaded ? 1 : 0);
    m_name->setPlaceholderText(
        m_current ? QStringLiteral("New subfolder…") : QStringLiteral("New folder — e.g. Fendaro"));
    m_add->setEnabled(!m_busy && !trimSpacesAndTabs(m_name->text()).isEmpty());

    for (FolderTile* tile : std::as_const(m_tiles)) {
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    while (m_tilesLayout->count() > 0)
        delete m_tilesLayout->takeAt(0);
    const QList<WexaFolder> children = FilingRules::children(m_folders, m_current);
    for (const WexaFolder& child : children) {
        auto* tile = new FolderTile(child, FilingRules::countIn(m_folders, child.id), m_tilesBox);
        const QString id = child.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            QMetaObject::invokeMethod(
                this, [this, id] { setCurrent(id); }, Qt::QueuedConnection);
        });
        m_tilesLayout->addWidget(tile);
        tile->show();
        m_tiles.append(tile);
    }
    m_tilesBox->setVisible(!children.isEmpty());

    for (FileRow* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const WexaFiledFile& file : std::as_const(m_files)) {
        auto* row = new FileRow(file, m_opening == file.id, m_documents);
        connect(row, &QAbstractButton::clicked, this, [this, file] { open(file); });
        m_documentsLayout->addWidget(row);
        m_rows.append(row);
    }
    m_documents->setVisible(!m_files.isEmpty());

    const bool failed = m_failure->isVisibleTo(m_contentPage) || !m_failure->isHidden();
    m_empty->setVisible(!failed && children.isEmpty() && m_files.isEmpty());
    m_emptyTitle->setText(
        m_current ? QStringLiteral("Nothing filed here yet.") : QStringLiteral("No folders yet."));
    m_emptyLine->setText(m_current
            ? QStringLiteral(
                "Open an email and choose Save to Filing Cabinet, or ask Wexa to file something.")
            : QStringLiteral("Create one above — then open an email and save it here."));
}

void FilingView::announce()
{
    if (isVisible())
        m_bindings.setViewing(FilingRules::viewing(m_folders, m_current, m_files));
}

void FilingView::say(const QString& text) { m_message->say(text); }

} // namespace wexa
