/*
 * Runs the contact list and the card beside it from one set of state: the loaded index, the search
 * text, the chosen group and the chosen contact. Showing the view clears that state and starts a
 * load, whose answer replaces the types and the index and redraws both sides. Typing or choosing a
 * group only filters the index again into the row model. Choosing a contact marks its row, builds
 * a new card and reports the contact to the main window's bindings, which are cleared when the
 * view is hidden.
 */
#include "records/contacts_view.h"
#include "ui/divider_line.h"
#include "ui/theme_label.h"

#include "client/contacts_client.h"
#include "client/off_thread.h"
#include "client/session.h"
#include "records/contact_detail.h"
#include "records/contact_rules.h"
#include "records/group_chip.h"
#include "records/group_chip_row.h"
#include "records/person_row.h"
#include "ui/card_look.h"
#include "ui/hover_button.h"
#include "ui/lazy_row_list.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/split_pane.h"
#include "ui/theme_icon.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wexa {

namespace {

// What a load shows: the types, and the contacts with their index.
struct LoadedBook {
    QList<ContactType> types;
    ContactIndex index;
};

// The contact book, its index built on a thread of the pool (the names'
// collation keys and search texts cost as much as decoding them).
QCoro::Task<Result<LoadedBook, ServiceFailure>> loadBook(Session* session)
{
    auto reading = ContactsClient(*session).contacts();
    auto book = co_await std::move(reading);
    // A failed read ends here with the service's own error, and no index is built.
    if (!book)
        co_return fail(book.error());
    // The lambda holds its own copy of the contacts, so the worker thread doesn't depend on this
    // coroutine's variables.
    auto indexing = offThread([contacts = book->contacts] { return ContactIndex(contacts); });
    ContactIndex index = co_await std::move(indexing);
    co_return LoadedBook { std::move(book->types), std::move(index) };
}

QLabel* label(const QString& text, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    QLabel* label = themeLabel(text, WexaMacTheme::font(size, weight), color, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The search bar's rounded field.
class SearchBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(), { 8, QColor(255, 255, 255, qRound(0.04 * 255)), WexaMacTheme::border() });
    }
};

// The search bar's clear button: a filled circle with a cross.
class ClearButton : public HoverButton {
public:
    explicit ClearButton(QWidget* parent)
        : HoverButton(std::chrono::milliseconds(0), parent)
    {
        // The text is never painted, since paintEvent draws only the icon, but it gives assistive
        // tools a name for the button.
        setText(QStringLiteral("Clear search"));
        // Tab focus only: a click on the button leaves the keyboard in the search field.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An offset of 2 centres the 12-pixel icon in the 16-pixel button. Gold is the only sign
        // of keyboard focus, as no focus ring is drawn.
        painter.drawPixmap(QPoint(2, 2),
            ThemeIcon::pixmap(QStringLiteral("xmark-circle-fill"), 12,
                hasFocus() ? WexaMacTheme::gold() : WexaMacTheme::secondary(), devicePixelRatioF()));
    }
};

} // namespace

ContactsView::ContactsView(Session& session, MainWindowBindings& bindings, UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
    , m_opener(opener)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new SplitPane(Qt::Horizontal, this);
    layout->addWidget(split);

    auto* listColumn = new WexaBackground(split);
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new SearchBar(listColumn);
    bar->setFixedHeight(32);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 0, 12, 0);
    barLayout->setSpacing(8);
    auto* glass = new QLabel(bar);
    glass->setPixmap(ThemeIcon::pixmap(
        QStringLiteral("magnifyingglass"), 12, WexaMacTheme::secondary(), devicePixelRatioF()));
    barLayout->addWidget(glass);
    m_search = new QLineEdit(bar);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search contacts"));
    m_search->setAccessibleName(QStringLiteral("Search contacts"));
    m_search->setFont(WexaMacTheme::font(12.5));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                                .arg(WexaMacTheme::ivory().name()));
    barLayout->addWidget(m_search, 1);
    m_clear = new ClearButton(bar);
    m_clear->hide();
    barLayout->addWidget(m_clear);
    // This also runs when code changes the text, so clearing the field hides the button and brings
    // back the full list without further calls.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        refreshList();
    });
    connect(m_clear, &QAbstractButton::clicked, m_search, &QLineEdit::clear);
    auto* barBox = new QWidget(listColumn);
    auto* barBoxLayout = new QVBoxLayout(barBox);
    barBoxLayout->setContentsMargins(12, 12, 12, 12);
    barBoxLayout->addWidget(bar);
    column->addWidget(barBox);

    m_chipRow = new GroupChipRow(listColumn);
    connect(m_chipRow, &GroupChipRow::groupChosen, this, &ContactsView::setGroup);
    m_chipsArea = new QWidget(listColumn);
    auto* chipsAreaLayout = new QVBoxLayout(m_chipsArea);
    chipsAreaLayout->setContentsMargins(0, 0, 0, 8);
    chipsAreaLayout->addWidget(m_chipRow);
    // Hidden until showChips finds chips to show, so that no empty strip appears above the
    // divider.
    m_chipsArea->hide();
    column->addWidget(m_chipsArea);
    column->addWidget(dividerLine(listColumn));

    m_listArea = new QStackedWidget;
    m_rows = new LazyRowList(m_listArea);
    // Beside the chosen contact's details: the dock never floats over it.
    m_rows->setColumn({ QWIDGETSIZE_MAX, 8, 8, 2, true, 0 });
    m_rows->setFollowsEnd(false);
    m_rows->setHeightEstimate([](int, int) { return 44; });
    // Rows are made when the list asks for them, so makeRow has to give each one its current
    // selection.
    m_rows->setRowFactory([this](int row, QWidget* parent) { return makeRow(row, parent); });
    // The list stays bound to this one model; filtering replaces the model's contents and never
    // the model.
    m_rows->setModel(&m_shown);
    m_listArea->addWidget(m_rows);

    m_emptyPage = new QWidget(m_listArea);
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setSpacing(5);
    emptyLayout->addStretch(1);
    m_emptyTitle = label(QString(), 13, QFont::Medium, WexaMacTheme::ivory(), m_emptyPage);
    m_emptyLine = label(QStringLiteral("Ask Wexa to add a client, or import them."), 11.5, QFont::Normal,
        WexaMacTheme::secondary(), m_emptyPage);
    emptyLayout->addWidget(m_emptyTitle);
    emptyLayout->addWidget(m_emptyLine);
    emptyLayout->addStretch(1);
    m_listArea->addWidget(m_emptyPage);

    // The book is never "empty" to the loader: the list shows its own empty texts.
    m_loadState = new LoadStateView(m_loader, m_listArea, QString(), listColumn);
    // A load's change of state can alter whether the chips may show, even when the groups stay the
    // same.
    connect(&m_loader, &ListLoader::stateChanged, this, &ContactsView::showChips);
    column->addWidget(m_loadState, 1);

    auto* detailPane = new WexaBackground(split);
    auto* detailLayout = new QVBoxLayout(detailPane);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailArea = new QStackedWidget(detailPane);
    m_noneChosen = new QWidget(m_detailArea);
    auto* noneLayout = new QVBoxLayout(m_noneChosen);
    noneLayout->setSpacing(6);
    noneLayout->addStretch(1);
    auto* person = new QLabel(m_noneChosen);
    QColor gold = WexaMacTheme::gold();
    gold.setAlphaF(0.5);
    person->setPixmap(ThemeIcon::pixmap(QStringLiteral("person-crop-circle"), 26, gold, devicePixelRatioF()));
    person->setAlignment(Qt::AlignCenter);
    noneLayout->addWidget(person);
    noneLayout->addWidget(label(QStringLiteral("Choose someone to see their details"), 13, QFont::Normal,
        WexaMacTheme::secondary(), m_noneChosen));
    noneLayout->addStretch(1);
    m_detailArea->addWidget(m_noneChosen);
    detailLayout->addWidget(m_detailArea);

    split->addPane(listColumn, { 320, 280, 420 });
    split->addPane(detailPane, { 600, 320 }, 1);
    // This comes last because it touches the chips, the load state, the rows and the empty page,
    // which must all exist by then.
    refresh();
}

void ContactsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window returns.
    // That isn't a new visit, so the search and the choice are kept.
    if (event->spontaneous())
        return;
    // Every visit starts afresh: the spinner until the contacts come, then
    // everyone listed, nobody chosen.
    m_loader.startOver();
    m_types.clear();
    m_index = ContactIndex();
    m_selected.reset();
    m_group.reset();
    // Clearing a non-empty field filters the list at once through textChanged, so the index and
    // the group are reset before it. An already empty field sends no signal, which is why refresh
    // still follows.
    m_search->clear();
    refresh();
    markSelected();
    showDetail();
    load();
}

// Withdraws what the main window was told about the chosen contact once the section is really
// left. Minimising the window is spontaneous and leaves it in place.
void ContactsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_bindings.setViewing(std::nullopt);
}

void ContactsView::load()
{
    m_loader.load([session = &m_session] { return loadBook(session); },
        [this](LoadedBook book) {
            m_types = std::move(book.types);
            m_index = std::move(book.index);
            refresh();
            // A contact may have been chosen before the types arrived. Its card is built again
            // here so that it can find its type.
            showDetail();
        });
}

bool ContactsView::isLoaded() const { return m_loader.hasFinished(); }

// Gives the failure only while the loader is in its failed state, so an earlier message isn't
// reported during a later load.
std::optional<QString> ContactsView::problem() const
{
    if (m_loader.state() != ListLoader::State::Failed)
        return std::nullopt;
    return m_loader.failure();
}

QList<PersonRow*> ContactsView::rows() const { return m_rows->madeRowWidgets<PersonRow>(); }

QWidget* ContactsView::makeRow(int row, QWidget* parent)
{
    const WexaContact& contact = m_shown.record(row);
    // Selection goes by id and not by row number, because filtering moves contacts to other rows.
    auto* made = new PersonRow(contact, m_selected && m_selected->id == contact.id, parent);
    // The row is the sender, so the connection ends with it and the captured pointer can't be used
    // after the row is gone.
    connect(made, &QAbstractButton::clicked, this, [this, made] { choose(made->person()); });
    return made;
}

void ContactsView::choose(const WexaContact& contact)
{
    // Compared before m_selected is overwritten, or each choice would look like the same contact
    // again.
    const bool another = !m_selected || m_selected->id != contact.id;
    m_selected = contact;
    markSelected();
    // Choosing the same contact again stores the newer copy but keeps the existing card, so the
    // card isn't rebuilt under the reader.
    if (!another)
        return;
    showDetail();
    // A hidden view must not announce a contact, since hideEvent has already withdrawn it.
    if (isVisible())
        m_bindings.setViewing(ContactRules::viewing(contact));
}

void ContactsView::markSelected()
{
    // Only rows that exist are visited. With nobody chosen, each of them is unmarked.
    for (PersonRow* row : rows())
        row->setSelected(m_selected && row->person().id == m_selected->id);
}

// Serves both a click on a chip and calls from code, so the chosen group is handed back to the
// chip row as well. Passing nothing lifts the filter.
void ContactsView::setGroup(std::optional<QString> group)
{
    m_group = std::move(group);
    m_chipRow->setChosen(m_group);
    refreshList();
}

QList<GroupChip*> ContactsView::chips() const { return m_chipRow->chips(); }

bool ContactsView::emptyShown() const
{
    // Both stacks have to agree: the empty page can be current in the list area while the load
    // state is showing something else in its place.
    return m_loadState->shown() == m_listArea && m_listArea->currentWidget() == m_emptyPage;
}

QString ContactsView::emptyTitle() const { return emptyShown() ? m_emptyTitle->text() : QString(); }

QString ContactsView::emptyLine() const
{
    // isHidden tells whether the line itself was hidden by refreshList. isVisible would also be
    // false whenever a parent isn't on screen.
    return emptyShown() && !m_emptyLine->isHidden() ? m_emptyLine->text() : QString();
}

void ContactsView::showChips()
{
    m_chipsArea->setVisible(!m_chipRow->chips().isEmpty() && m_loader.state() != ListLoader::State::Failed);
}

void ContactsView::refresh()
{
    // The chips are replaced before showChips runs, because it decides by whether there are any.
    m_chipRow->setGroups(m_index.groups(), m_group);
    showChips();
    refreshList();
}

void ContactsView::refreshList()
{
    const QList<WexaContact> shown = m_index.shown(m_search->text(), m_group);
    m_shown.replace(shown);
    if (shown.isEmpty()) {
        // An empty index means there are no contacts at all, so the line on adding some shows too.
        // With 12 contacts and a search that fits none, only "Nobody matches that." appears.
        m_emptyTitle->setText(
            m_index.isEmpty() ? QStringLiteral("No contacts yet.") : QStringLiteral("Nobody matches that."));
        m_emptyLine->setVisible(m_index.isEmpty());
        m_listArea->setCurrentWidget(m_emptyPage);
    } else {
        m_listArea->setCurrentWidget(m_rows);
    }
}

// Replaces the card instead of updating it, because a ContactDetail takes its contact and type
// only in its constructor.
void ContactsView::showDetail()
{
    if (m_detail) {
        m_detailArea->removeWidget(m_detail);
        // Deleting later lets code still running in the old card finish. The pointer is cleared at
        // once, so detail() never returns the outgoing card.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (!m_selected) {
        m_detailArea->setCurrentWidget(m_noneChosen);
        return;
    }
    std::optional<ContactType> type;
    // The first type with a matching id wins. If none matches, or the types haven't loaded, the
    // card is built without a type.
    for (const ContactType& candidate : std::as_const(m_types)) {
        if (candidate.id == m_selected->typeId) {
            type = candidate;
            break;
        }
    }
    m_detail = new ContactDetail(*m_selected, type, m_bindings, m_opener, m_detailArea);
    m_detailArea->addWidget(m_detail);
    m_detailArea->setCurrentWidget(m_detail);
}

} // namespace wexa
