/*
 * Shows the list of workspaces and swaps it for one open room. Cards draw from m_items, which
 * load() refills; pressing one fetches the full workspace and open() puts a room on the page
 * stack, while closeRoom() brings the list back and reloads it. Tasks started by create() and
 * enter() belong to m_visit, which showEvent() replaces, so results meant for an earlier visit no
 * longer reach the view. At most one deletion question stands at a time, kept in m_pendingDelete.
 */
#include "workspaces/workspaces_view.h"

#include "client/save_order.h"
#include "client/session.h"
#include "client/workspaces_client.h"
#include "core/left_to_finish.h"
#include "ui/door.h"
#include "ui/lazy_card_grid.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/scroll_page.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/fitted_placeholder_field.h"
#include "workspaces/workspace_card.h"
#include "workspaces/workspace_room.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

namespace {

const QString kCouldNotOpen = QStringLiteral("Couldn't open that workspace.");

// The name a new workspace is made with. The button enables by the same rule,
// so a name of nothing but white space (line breaks and no-break spaces
// included) never enables a button that would then do nothing.
QString nameToCreate(const QString& typed) { return typed.trimmed(); }

} // namespace

WorkspacesView::WorkspacesView(Session& session, MainWindowBindings& bindings, UrlOpener& opener,
    DocumentViewFactory documents, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
    , m_opener(opener)
    , m_documents(std::move(documents))
    , m_items([](const WorkspaceLite& item) { return item.id; })
    , m_change(
          m_items, [this] { load(); }, [this](const QString& failure) { setProblem(failure); })
    , m_pages(new QStackedLayout(this))
{
    m_listPage = new ScrollPage(this);
    m_pages->addWidget(m_listPage);

    auto* content = new QWidget(m_listPage);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* column = new QVBoxLayout;
    column->setSpacing(18);
    outer->addLayout(column, 1);
    outer->addStretch(0);
    content->setMaximumWidth(QWIDGETSIZE_MAX);

    QLabel* intro
        = themeLabel(QStringLiteral("A room where Wexa sits with you as consultant and notetaker. You "
                                    "think out loud on the left; the plan, directive or strategy writes "
                                    "itself on the right — saved, and yours to revisit any time."),
            WexaMacTheme::font(13), WexaMacTheme::secondary(), content);
    intro->setWordWrap(true);
    intro->setMaximumWidth(680);
    column->addWidget(intro);

    auto* createRow = new QHBoxLayout;
    createRow->setSpacing(10);
    auto* name = new FittedPlaceholderField(content);
    m_name = name;
    m_name->setObjectName(QStringLiteral("workspaceName"));
    // A narrow field drops whole examples rather than cutting one.
    name->setPlaceholders({
        QStringLiteral("Name a new workspace — e.g. “Q3 strategy”, “Board deck”, “Client onboarding plan”"),
        QStringLiteral("Name a new workspace — e.g. “Q3 strategy”, “Board deck”"),
        QStringLiteral("Name a new workspace — e.g. “Q3 strategy”"),
        QStringLiteral("Name a new workspace"),
    });
    m_name->setAccessibleName(QStringLiteral("New workspace name"));
    m_name->setFont(WexaMacTheme::font(13.5));
    m_name->setFixedHeight(42);
    m_name->setMaximumWidth(420);
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit#workspaceName { color: %1; background: rgba(0,0,0,0.25); "
                       "border: 1px solid %2; border-radius: 12px; padding: 0 14px; }")
            .arg(WexaMacTheme::ivory().name(), WexaMacTheme::border().name(QColor::HexArgb)));
    m_create = new Door(Door::Look::Gold, QStringLiteral("New workspace"), content);
    m_create->setLabelFont(WexaMacTheme::font(13.5, QFont::DemiBold));
    m_create->setFixedSize(156, 42);
    m_create->setAccessibleName(QStringLiteral("New workspace"));
    createRow->addWidget(m_name, 1);
    createRow->addWidget(m_create);
    createRow->addStretch(0);
    column->addLayout(createRow);
    connect(m_name, &QLineEdit::textChanged, this, &WorkspacesView::refreshCreate);
    connect(m_name, &QLineEdit::returnPressed, this, &WorkspacesView::create);
    connect(m_create, &QAbstractButton::clicked, this, &WorkspacesView::create);

    m_problemLabel = themeLabel(QString(), WexaMacTheme::font(12.5), WexaMacTheme::bad(), content);
    m_problemLabel->setWordWrap(true);
    m_problemLabel->hide();
    column->addWidget(m_problemLabel);

    m_grid = new LazyCardGrid(
        { .least = 280, .most = 380, .spacing = 14, .rowSpacing = 14, .cardsFillRow = true }, content);
    // 952 is a 1000 wide page less the 24 margin on each side; the states view below takes the
    // same limit, so its messages keep to the cards' width.
    m_grid->setMaximumWidth(1000 - 48);
    m_grid->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    // A card already made is kept when its row is refreshed: only a changed record is set on it.
    // The cast holds because the grid's cards come from makeCard().
    m_grid->setCardUpdater([this](QWidget* card, int row) {
        auto* shown = static_cast<WorkspaceCard*>(card);
        if (!(shown->item() == m_items.record(row)))
            shown->setItem(m_items.record(row));
        return true;
    });
    m_grid->setModel(&m_items);
    m_states = new LoadStateView(m_loader, m_grid,
        QStringLiteral(
            "No workspaces yet. Name one above and start thinking out loud — Wexa will shape it into "
            "something you can present or act on."),
        content);
    m_states->setMaximumWidth(1000 - 48);
    column->addWidget(m_states);
    // A failed reload leaves the cards in view and says why above them.
    m_states->setKeepsContentOnFailure([this] { return !m_items.isEmpty(); });
    connect(&m_loader, &ListLoader::stateChanged, this, [this](ListLoader::State state) {
        if (state == ListLoader::State::Failed && m_states->shown() == m_states->content())
            setProblem(m_loader.failure());
    });
    column->addStretch(1);
    m_listPage->setPage(content);

    m_items.onChanges(this, [this] { announce(); });
    // The empty name field has sent no textChanged yet, so the button is put in its disabled state
    // by hand.
    refreshCreate();
}

WorkspacesView::~WorkspacesView() = default;

WorkspaceCard* WorkspacesView::card(const QString& id) const
{
    return static_cast<WorkspaceCard*>(m_grid->card(id));
}

QList<WorkspaceCard*> WorkspacesView::cardsInOrder() const
{
    return m_grid->madeCardWidgets<WorkspaceCard>();
}

void WorkspacesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Each showing of the section starts over: the list, not a room left
    // open, with no cards, no half-typed name, no confirmation and no
    // problem, loaded again. What the last visit was opening or creating no
    // longer shows (a creation still reaches the service). A room whose
    // document is being edited by hand stays, so the edit is never thrown
    // away.
    if (m_room && m_room->isEditing()) {
        announce();
        return;
    }
    // The room goes first, since announce() at the end keeps quiet while one is open.
    dropRoom();
    m_visit = std::make_unique<TaskScope>();
    // Tasks of the last visit end without reaching their own decrement, so the count is set back
    // by hand; otherwise the button would stay at "Opening…".
    m_creating = 0;
    m_pendingDelete.reset();
    m_name->clear();
    setProblem({});
    m_loader.startOver();
    m_items.replace({});
    refreshCreate();
    load();
    announce();
}

void WorkspacesView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window sends a spontaneous hide and keeps the announcement; leaving the
    // section withdraws it.
    if (!event->spontaneous())
        m_bindings.setViewing(std::nullopt);
}

void WorkspacesView::load()
{
    m_loader.load([client = WorkspacesClient(m_session)]() mutable { return client.workspaces(); },
        [this](QList<WorkspaceLite> items) { m_items.replace(std::move(items)); });
}

void WorkspacesView::create()
{
    // Return in the field comes here even while the button is disabled, so the name is checked
    // again.
    const QString name = nameToCreate(m_name->text());
    if (name.isEmpty())
        return;
    // A count, not a flag: Return can start a second creation while the first still runs. With two
    // under way the button waits until the count has gone 2, 1, 0.
    ++m_creating;
    m_name->clear();
    refreshCreate();
    m_visit->spawn([this, name]() -> ScopedTask {
        const auto created
            = co_await leftToFinish([&] { return WorkspacesClient(m_session).newWorkspace(name); });
        if (!created) {
            setProblem(kCouldNotOpen);
        } else {
            // The list is reloaded before opening, so the new workspace can get its card even when
            // the fetch fails or no id came back; without an id nothing opens.
            load();
            if (const std::optional<QString>& id = created.value()) {
                const auto opened = co_await WorkspacesClient(m_session).workspace(*id);
                if (opened)
                    open(opened.value());
                else
                    setProblem(kCouldNotOpen);
            }
        }
        // Every outcome above falls through to here; an early return would leave the button
        // disabled.
        --m_creating;
        refreshCreate();
    });
}

void WorkspacesView::enter(const QString& id)
{
    m_visit->spawn([this, id]() -> ScopedTask {
        // A save or a rename from a room left a moment ago lands first: the
        // room shows what the user last wrote, and a hand edit made in it
        // starts from that rather than saving an older document over it.
        auto document = SaveOrder::instance().settled(WorkspaceRoom::documentSaveKey(id));
        // What the two waits return is not looked at: after a failed save the room still opens,
        // with what the service holds.
        co_await std::move(document);
        auto title = SaveOrder::instance().settled(WorkspaceRoom::titleSaveKey(id));
        co_await std::move(title);
        const auto opened = co_await WorkspacesClient(m_session).workspace(id);
        if (opened)
            open(opened.value());
        else
            setProblem(kCouldNotOpen);
    });
}

void WorkspacesView::askDelete(const QString& id)
{
    // The card asked before is put back first. card() may give null for a card the grid has not
    // made, hence the check.
    if (m_pendingDelete)
        if (WorkspaceCard* shown = card(*m_pendingDelete))
            shown->setConfirming(false);
    m_pendingDelete = id;
    if (WorkspaceCard* shown = card(id))
        shown->setConfirming(true);
}

void WorkspacesView::remove(const QString& id)
{
    if (m_pendingDelete)
        if (WorkspaceCard* shown = card(*m_pendingDelete))
            shown->setConfirming(false);
    // Forgotten before the deletion starts, so a card made again for this workspace, say after a
    // failure, comes without its question.
    m_pendingDelete.reset();
    m_change.remove(
        id, [client = WorkspacesClient(m_session), id]() mutable { return client.deleteWorkspace(id); });
}

WorkspaceCard* WorkspacesView::makeCard(int row, QWidget* parent)
{
    const WorkspaceLite& item = m_items.record(row);
    auto* made = new WorkspaceCard(item, parent);
    // Copied for the handlers, which live as long as the card, while the record may be replaced by
    // the next load.
    const QString id = item.id;
    connect(made, &WorkspaceCard::openRequested, this, [this, id] { enter(id); });
    connect(made, &WorkspaceCard::deleteAsked, this, [this, id] { askDelete(id); });
    connect(made, &WorkspaceCard::cancelled, this, [this, id] {
        // A cancel from a card whose question has since moved to another must not clear that other
        // one.
        if (m_pendingDelete == id) {
            m_pendingDelete.reset();
            if (WorkspaceCard* shown = card(id))
                shown->setConfirming(false);
        }
    });
    connect(made, &WorkspaceCard::deleteConfirmed, this, [this, id] { remove(id); });
    // The grid makes cards as they are needed, so one made while its question stands has to show
    // it from the start.
    made->setConfirming(m_pendingDelete == id);
    return made;
}

void WorkspacesView::refreshCreate()
{
    m_create->setEnabled(m_creating == 0 && !nameToCreate(m_name->text()).isEmpty());
    m_create->setText(m_creating > 0 ? QStringLiteral("Opening…") : QStringLiteral("New workspace"));
    m_create->update();
}

void WorkspacesView::setProblem(const QString& text)
{
    // One line serves loading, creation, opening and deletion, so a later problem replaces the
    // earlier and an empty text hides it.
    m_problem = text;
    m_problemLabel->setText(text);
    m_problemLabel->setVisible(!text.isEmpty());
}

void WorkspacesView::open(const WorkspaceFull& workspace)
{
    // Two cards pressed quickly both fetch, so a room may already be open when the second result
    // arrives; it makes way for the newer.
    if (m_room) {
        m_pages->removeWidget(m_room);
        delete m_room;
    }
    // The view itself is the turn keeper, so a turn can outlast its room but not the section.
    m_room = new WorkspaceRoom(m_session, workspace, m_bindings, m_opener, m_documents, *this, this);
    connect(m_room, &WorkspaceRoom::closeRequested, this, &WorkspacesView::closeRoom);
    m_pages->addWidget(m_room);
    m_pages->setCurrentWidget(m_room);
}

void WorkspacesView::closeRoom()
{
    if (!m_room)
        return;
    dropRoom();
    announce();
    // Picks up a title or time changed in the room.
    load();
}

void WorkspacesView::dropRoom()
{
    if (!m_room)
        return;
    WorkspaceRoom* room = m_room;
    m_room = nullptr;
    m_pages->setCurrentWidget(m_listPage);
    m_pages->removeWidget(room);
    room->hide();
    // Closing starts from a signal of the room itself, still being sent at this point, so the room
    // is deleted only once control is back in the event loop.
    room->deleteLater();
}

void WorkspacesView::announce()
{
    // An open room announces itself with its own title, so the list stays silent then.
    if (!isVisible() || m_room)
        return;
    Viewing viewing { surfaceTitle(Surface::workspaces), std::nullopt, std::nullopt };
    if (!m_items.isEmpty()) {
        QStringList titles;
        for (int row = 0; row < m_items.count(); ++row)
            titles.append(m_items.record(row).title);
        // Titles "Plan" and "Budget" give "Their workspaces: Plan, Budget."; with no records the
        // detail stays unset.
        viewing.detail = QStringLiteral("Their workspaces: %1.").arg(titles.join(QStringLiteral(", ")));
    }
    m_bindings.setViewing(viewing);
}

} // namespace wexa
