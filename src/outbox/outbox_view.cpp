/*
 * Lists waiting and sent drafts on two tabs and carries out what their cards ask for. m_drafts
 * holds the drafts as loaded and edited; m_shown is derived from it, one row per draft on the
 * current tab, joined with view state such as open or sending. Cards signal, handlers change
 * m_drafts or that state and start requests, and model signals, refreshRows() or render() bring
 * the outcome back to the cards. m_unsaved numbers the edits, so a finished save or send clears
 * only the edit it carried, and a reload keeps text the service may lack.
 */
#include "outbox/outbox_view.h"

#include "client/outbox_client.h"
#include "client/save_order.h"
#include "core/cancellation.h"
#include "core/clock.h"
#include "core/left_to_finish.h"
#include "core/spaces_and_tabs.h"
#include "outbox/draft_card.h"
#include "outbox/segment.h"
#include "ui/divider_line.h"
#include "ui/failure_text.h"
#include "ui/lazy_row_list.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/section_message.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace wexa {

namespace {

constexpr int kCardsWidth = 780;
constexpr int kPadding = 20;
const QString kDraft = QStringLiteral("draft");
const QString kSent = QStringLiteral("sent");

// Saving, waiting for saves and asking whether one is under way must all use this same key, or
// they would look at different queues in SaveOrder.
QString saveKey(const QString& id) { return QStringLiteral("draft:") + id; }

qsizetype indexOf(const QList<DraftAttachment>& attachments, const QString& id)
{
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        if (attachments[i].id == id)
            return i;
    }
    return -1;
}

// The ids of the attachments that stood before a removed one, nearest first.
QStringList idsBefore(const QList<DraftAttachment>& list, qsizetype index)
{
    // For a, b, c, d and index 2 this gives b, a; for index 0 it stays empty.
    QStringList ids;
    for (qsizetype i = index - 1; i >= 0; --i)
        ids.append(list[i].id);
    return ids;
}

// Where a removed attachment goes back: right after the nearest one that
// stood before it and is still there, else first.
qsizetype putBackPlace(const QList<DraftAttachment>& list, const QStringList& before)
{
    // Say c was removed from a, b, c, d, so before is b, a. If b has gone too, the list is a, d: a
    // is found at 0 and c goes back at 1, between them.
    for (const QString& id : before) {
        if (const qsizetype index = indexOf(list, id); index >= 0)
            return index + 1;
    }
    return 0;
}

// The request's answer as it is; a refusal first runs refused, while owner lives.
template <typename T>
QCoro::Task<Result<T, ServiceFailure>> onRefusal(
    QCoro::Task<Result<T, ServiceFailure>> request, QPointer<QObject> owner, std::function<void()> refused)
{
    // The owner is checked after this wait because it can be destroyed during it; refused may
    // therefore capture the owner as a plain pointer.
    auto result = co_await std::move(request);
    if (!result.ok() && owner)
        refused();
    co_return result;
}

// The service rewrites the body it holds: the rewrite waits until the
// draft's saves have landed, and is not asked for when the last one was
// refused (it would rewrite the body without the edit). Its request is made
// under the cancellation current when it began, as leftToFinish wants.
ServiceOutcome<std::optional<QString>> reviseAfterSaves(Session* session, QString id, QString instruction)
{
    // Taken before the first co_await: later this coroutine may resume where a different
    // cancellation is current.
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    auto settling = SaveOrder::instance().settled(saveKey(id));
    const auto saved = co_await std::move(settling);
    if (!saved)
        co_return fail(saved.error());
    // The guard lives only while the request is being made. Held across a co_await, it would stay
    // current for unrelated code that runs in the meantime.
    auto revising = [&] {
        const Cancellation::Current current(cancellation);
        return OutboxClient(*session).revise(id, instruction);
    }();
    co_return co_await std::move(revising);
}

// UTC in whole seconds with a closing Z, the form sentLine() needs to show a date, so a draft just
// sent has one without a reload.
QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

// Builds the widgets and wires the loader and the model to them. m_change receives reload() and
// say() as callbacks, and say() needs m_messageLabel, which is made near the end, so no load or
// change may start before the constructor is done.
OutboxView::OutboxView(const SectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_drafts([](const WexaDraft& draft) { return draft.id; })
    , m_shown([](const Row& row) { return row.draft.id; })
    , m_change(
          m_drafts, [this] { reload(); }, [this](const QString& text) { say(text); })
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* intro
        = themeLabel(QStringLiteral("Replies Wexa drafts for your approval land here. Review, tweak, then "
                                    "send \u2014 nothing leaves without your word."),
            WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    intro->setWordWrap(true);
    intro->setMaximumWidth(620);
    auto* introRow = new QHBoxLayout;
    introRow->setContentsMargins(20, 18, 20, 0);
    introRow->addWidget(intro, 1);
    introRow->addStretch(0);
    stack->addLayout(introRow);

    auto* header = new QWidget(this);
    header->setFixedHeight(54);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    m_draftsSegment = new Segment(QStringLiteral("Drafts"), header);
    m_sentSegment = new Segment(QStringLiteral("Sent"), header);
    connect(m_draftsSegment, &QAbstractButton::clicked, this, [this] { setTab(Tab::Waiting); });
    connect(m_sentSegment, &QAbstractButton::clicked, this, [this] { setTab(Tab::Sent); });
    row->addWidget(m_draftsSegment);
    row->addWidget(m_sentSegment);
    row->addStretch(1);

    m_searchBox = new QWidget(header);
    m_searchBox->setObjectName(QStringLiteral("outboxSearch"));
    m_searchBox->setAttribute(Qt::WA_StyledBackground);
    m_searchBox->setFixedSize(240, 28);
    m_searchBox->setStyleSheet(
        QStringLiteral("#outboxSearch { background: rgba(255, 255, 255, 10); border: 1px "
                       "solid %1; border-radius: 7px; }")
            .arg(WexaMacTheme::border().name(QColor::HexArgb)));
    auto* searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(7);
    auto* glass = new QLabel(m_searchBox);
    glass->setPixmap(ThemeIcon::pixmap(
        QStringLiteral("magnifyingglass"), 11, WexaMacTheme::secondary(), m_searchBox->devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(m_searchBox);
    m_search->setFont(WexaMacTheme::font(12));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search what you've sent\u2026"));
    m_search->setAccessibleName(QStringLiteral("Search what you've sent"));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                .arg(WexaMacTheme::ivory().name()));
    // Filtering works on the drafts in memory: each change of the text lists the tab afresh and
    // sends no request.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        render();
    });
    searchRow->addWidget(m_search, 1);
    row->addWidget(m_searchBox);
    stack->addWidget(header);
    stack->addWidget(dividerLine(this));

    m_content = new QStackedWidget;
    m_list = new LazyRowList(m_content);
    m_list->setColumn({ kCardsWidth + 2 * kPadding, kPadding, kPadding, 14, false });
    m_list->setFollowsEnd(false);
    // A guess by status alone: a waiting draft counts as 64 even when its card is open.
    m_list->setHeightEstimate(
        [this](int row, int) { return m_shown.record(row).draft.status == kSent ? 300 : 64; });
    m_list->setRowFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    // Refills the existing card in place instead of building a new one; the answer is false when
    // the widget is not a DraftCard.
    m_list->setRowUpdater([this](QWidget* widget, int row) {
        auto* card = qobject_cast<DraftCard*>(widget);
        if (card)
            showRow(card, m_shown.record(row));
        return card != nullptr;
    });
    m_list->setModel(&m_shown);
    m_content->addWidget(m_list);

    m_empty = new QWidget(m_content);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(6);
    emptyLayout->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyTitle
        = themeLabel(QString(), WexaMacTheme::font(14, QFont::Medium), WexaMacTheme::ivory(), m_empty);
    m_emptyLine = themeLabel(QStringLiteral("Ask Wexa to draft a reply and it will land here."),
        WexaMacTheme::font(12), WexaMacTheme::secondary(), m_empty);
    emptyLayout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyLine, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_content->addWidget(m_empty);

    // The tab shows its own empty state; after a load has succeeded a failed
    // one keeps what is listed and says so over the top.
    m_body = new LoadStateView(m_loader, m_content, QString(), this);
    m_body->setKeepsContentOnFailure([] { return true; });
    stack->addWidget(m_body, 1);
    // Idle and Loading leave the list as it is. A failure renders as well as a success, since
    // render() ends by refreshing the body.
    connect(&m_loader, &ListLoader::stateChanged, this, [this](ListLoader::State state) {
        if (state == ListLoader::State::Idle || state == ListLoader::State::Loading)
            return;
        if (state == ListLoader::State::Failed)
            say(QStringLiteral("Couldn't load your Outbox."));
        render();
    });
    // Every change of the drafts (edits, answers, an optimistic change and its
    // undoing) shows at once; an edit or a removal touches only its rows.
    connect(&m_drafts, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to) { draftsChanged(from.row(), to.row()); });
    // A removal needs both signals: the status the counts depend on can only be read before the
    // rows go, and the list may only be updated once they are gone.
    connect(&m_drafts, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { draftsAboutToBeRemoved(first, last); });
    connect(&m_drafts, &QAbstractItemModel::rowsRemoved, this, [this] { draftsRemoved(); });
    // Replacing the whole model can raise several of these signals; while reload() holds rendering
    // they are ignored, and it renders once afterwards.
    const auto renderAll = [this] {
        if (!m_holdRender)
            render();
    };
    connect(&m_drafts, &QAbstractItemModel::rowsInserted, this, renderAll);
    connect(&m_drafts, &QAbstractItemModel::rowsMoved, this, renderAll);
    connect(&m_drafts, &QAbstractItemModel::layoutChanged, this, renderAll);
    connect(&m_drafts, &QAbstractItemModel::modelReset, this, renderAll);

    m_messageLabel = new SectionMessage(m_context.clock, SectionMessage::Look::notice(), kMessageTime, this);
    // A newer message keeps its own time: an earlier one's end does not cut it short.
    m_messageLabel->setRenewal(SectionMessage::Renewal::restartsTime);

    render();
    // Quitting sends what waits for its delayed save.
    connect(
        &UnfinishedWork::instance(), &UnfinishedWork::commitRequested, this, &OutboxView::savePendingEdits);
}

OutboxView::~OutboxView()
{
    // Edits still waiting for their delayed save are saved now; cards that go
    // after this have nothing left to save.
    savePendingEdits();
    // Set only after the saves above have started, because saveFields() does nothing once this is
    // true.
    m_closing = true;
    // Deleted here while the members still exist. Left to the base class, the list and its cards
    // would go after m_shown and m_drafts, which they reach through their callbacks.
    delete m_body;
}

void OutboxView::savePendingEdits()
{
    // cancelPendingSave() both stops the delay and tells whether one was running, so an edit is
    // saved once here and not again by its card. The delay belongs to the card, so a draft without
    // one has none to cut short.
    for (const WexaDraft& draft : m_drafts.records()) {
        if (DraftCard* shown = card(draft.id); shown && shown->cancelPendingSave())
            saveFields(draft.id, draft);
    }
}

void OutboxView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_context.bindings.setViewing(Viewing { QStringLiteral("Outbox"), std::nullopt, std::nullopt });
    // Loads on each showing, the first included: the constructor starts no load.
    reload();
}

void OutboxView::reload()
{
    Session* session = &m_context.session;
    // Remembers which drafts had unsaved edits when the load began. Such a save can land before
    // the answer is used and clear its mark in m_unsaved, though the answer may have been made
    // without it. Edits made during the load are added by draftEdited.
    m_keepOverLoad = QSet<QString>(m_unsaved.keyBegin(), m_unsaved.keyEnd());
    m_loader.load(
        [session] {
            return withFailureText(
                OutboxClient(*session).drafts(), QStringLiteral("Couldn't load your Outbox."));
        },
        [this](QList<WexaDraft> drafts) {
            for (WexaDraft& draft : drafts)
                keepEdits(draft);
            {
                const QScopedValueRollback hold(m_holdRender, true);
                m_drafts.replace(std::move(drafts));
            }
            render();
        });
}

void OutboxView::keepEdits(WexaDraft& loaded) const
{
    // The service answers a load with what it holds, which lacks an edit
    // whose save waits for its delay, is on its way (it may land after the
    // load was answered) or was refused: the card would show the older
    // text, take it for a change and save it over the edit.
    const WexaDraft* held = m_drafts.find(loaded.id);
    // Edits are kept only while both copies are still drafts; once either one is sent, the loaded
    // copy stands as it came.
    if (!held || held->status != kDraft || loaded.status != kDraft)
        return;
    const DraftCard* shown = card(loaded.id);
    // The loaded text is taken when none of four signs speaks against it: an edit unsaved at the
    // start of the load or made since, one unsaved now, a save under way, or a save waiting for
    // its delay.
    if (!m_keepOverLoad.contains(loaded.id) && !m_unsaved.contains(loaded.id)
        && !SaveOrder::instance().isSaving(saveKey(loaded.id)) && !(shown && shown->hasPendingSave()))
        return;
    // Only the fields a user types in are carried over; status, times and attachments come from
    // the load.
    loaded.to = held->to;
    loaded.cc = held->cc;
    loaded.bcc = held->bcc;
    loaded.subject = held->subject;
    loaded.body = held->body;
}

void OutboxView::setTab(Tab tab)
{
    m_tab = tab;
    render();
}

GoldSpinner* OutboxView::spinner() const { return m_body->spinner(); }

QList<WexaDraft> OutboxView::waiting() const
{
    QList<WexaDraft> list;
    for (int row = 0; row < m_drafts.count(); ++row) {
        if (m_drafts.record(row).status == kDraft)
            list.append(m_drafts.record(row));
    }
    return list;
}

QList<WexaDraft> OutboxView::sentMatching() const { return search(drafts(), m_query); }

QList<WexaDraft> OutboxView::search(const QList<WexaDraft>& drafts, const QString& query)
{
    // Both sides are lower-cased, so case does not matter. A query of only spaces becomes empty
    // and matches every sent draft.
    const QString needle = trimSpacesAndTabs(query).toLower();
    QList<WexaDraft> list;
    for (const WexaDraft& draft : drafts) {
        if (draft.status != kSent)
            continue;
        // The three fields are searched as one text, so a query can run across their borders: "ann
        // lunch" finds a draft to "ann" with the subject "Lunch today".
        const QString text
            = (draft.to + QLatin1Char(' ') + draft.subject + QLatin1Char(' ') + draft.body).toLower();
        if (needle.isEmpty() || text.contains(needle))
            list.append(draft);
    }
    return list;
}

// Can be null: the list builds its rows lazily, and a draft on the other tab has no row, so
// callers check before using it.
DraftCard* OutboxView::card(const QString& id) const
{
    return qobject_cast<DraftCard*>(m_list->rowWidget(id));
}

// Derives the counts and rows afresh from m_drafts and the view state, so it can follow any change
// without knowing what changed. The price is a pass over all drafts, which draftsChanged() and
// draftsRemoved() avoid where they can.
void OutboxView::render()
{
    // The counts cover all drafts and ignore the query: with 5 sent and 2 matching, the segment
    // still says 5.
    m_waitingCount = 0;
    m_sentCount = 0;
    for (int row = 0; row < m_drafts.count(); ++row) {
        const QString& status = m_drafts.record(row).status;
        m_waitingCount += status == kDraft ? 1 : 0;
        m_sentCount += status == kSent ? 1 : 0;
    }
    showCounts();
    m_draftsSegment->setOn(m_tab == Tab::Waiting);
    m_sentSegment->setOn(m_tab == Tab::Sent);
    m_searchBox->setVisible(m_tab == Tab::Sent);

    QList<Row> rows;
    for (const WexaDraft& draft : m_tab == Tab::Waiting ? waiting() : sentMatching())
        rows.append(rowFor(draft));
    m_shown.replace(rows);
    showEmptyOrList();
}

void OutboxView::showCounts()
{
    m_draftsSegment->setCount(m_waitingCount);
    m_sentSegment->setCount(m_sentCount);
}

void OutboxView::showEmptyOrList()
{
    // The icon and the words depend on the tab, so they are set again each time the list turns out
    // empty, not just once.
    const bool empty = m_shown.isEmpty();
    if (empty) {
        const bool drafts = m_tab == Tab::Waiting;
        QColor gold = WexaMacTheme::gold();
        gold.setAlphaF(0.5f);
        m_emptyIcon->setPixmap(ThemeIcon::pixmap(
            drafts ? QStringLiteral("tray") : QStringLiteral("paperplane"), 24, gold, devicePixelRatioF()));
        m_emptyTitle->setText(
            drafts ? QStringLiteral("Nothing waiting to send") : QStringLiteral("No sent replies yet"));
        m_emptyLine->setVisible(drafts);
    }
    m_content->setCurrentWidget(empty ? m_empty : static_cast<QWidget*>(m_list));
    m_body->refresh();
}

bool OutboxView::belongsToTab(const WexaDraft& draft) const
{
    // Runs the real search on a list of this one draft, so the test cannot drift from what
    // sentMatching() lists.
    return m_tab == Tab::Waiting ? draft.status == kDraft : !search({ draft }, m_query).isEmpty();
}

OutboxView::Row OutboxView::rowFor(const WexaDraft& draft) const
{
    const QString& id = draft.id;
    // The sending flag is also true while the draft is being rewritten, so its card is held busy
    // in both cases.
    return { draft, m_open == id, m_sending.contains(id) || m_revisionBusy == id, m_revising == id,
        m_attaching == id };
}

void OutboxView::refreshRows(const QStringList& ids)
{
    for (const QString& id : ids) {
        const Row* shown = m_shown.find(id);
        const WexaDraft* draft = m_drafts.find(id);
        // Ids without a row on this tab, or whose draft has gone, are skipped, so callers need not
        // check them first.
        if (!shown || !draft)
            continue;
        // A row that already matches is not set, which spares its card an update.
        if (Row row = rowFor(*draft); row != *shown)
            m_shown.set(id, std::move(row));
    }
}

void OutboxView::draftsChanged(int first, int last)
{
    if (m_holdRender)
        return;
    // A shown draft that stays on its tab keeps its status, so the counts
    // stand: only its row changes. Anything else lists the tab afresh.
    for (int index = first; index <= last; ++index) {
        // A draft just sent is the usual case: on the Drafts tab it no longer belongs, so the
        // whole tab is listed again. A change to a draft that is not shown does the same, as it
        // may now match the tab or the query.
        const WexaDraft& draft = m_drafts.record(index);
        if (!m_shown.contains(draft.id) || !belongsToTab(draft)) {
            render();
            return;
        }
    }
    for (int index = first; index <= last; ++index) {
        const WexaDraft& draft = m_drafts.record(index);
        m_shown.set(draft.id, rowFor(draft));
    }
}

void OutboxView::draftsAboutToBeRemoved(int first, int last)
{
    if (m_holdRender)
        return;
    // Whole copies are kept, because the id and the status are needed after the rows have gone.
    for (int index = first; index <= last; ++index)
        m_removing.append(m_drafts.record(index));
}

void OutboxView::draftsRemoved()
{
    // Emptied as it is taken, so that the next removal does not count these drafts again.
    const QList<WexaDraft> removed = std::exchange(m_removing, {});
    if (m_holdRender)
        return;
    for (const WexaDraft& draft : removed) {
        // The counts follow the removed draft's status whichever tab is open: from 3 waiting and 5
        // sent, discarding a waiting draft leaves 2 and 5.
        m_waitingCount -= draft.status == kDraft ? 1 : 0;
        m_sentCount -= draft.status == kSent ? 1 : 0;
        m_shown.remove(draft.id);
    }
    showCounts();
    showEmptyOrList();
}

QWidget* OutboxView::makeCard(int row, QWidget* parent)
{
    // The handlers capture the id, not the row, since row numbers shift when the list changes.
    const QString id = m_shown.record(row).draft.id;
    auto* card = new DraftCard(m_context.chooser, m_context.clock, parent);
    connect(card, &DraftCard::toggleRequested, this, [this, id] { toggle(id); });
    connect(card, &DraftCard::sendRequested, this, [this, id] { sendIt(id); });
    connect(card, &DraftCard::discardRequested, this, [this, id] { discard(id); });
    connect(card, &DraftCard::reviseRequested, this, [this, id] { openRevision(id); });
    connect(card, &DraftCard::submitRevisionRequested, this, [this, id] { applyRevision(id); });
    // The card's own copy goes along as the fallback for a draft that has left m_drafts by then.
    connect(card, &DraftCard::saveFieldsRequested, this, [this, id, card] { saveFields(id, card->draft()); });
    connect(
        card, &DraftCard::attachRequested, this, [this, id](const QList<QUrl>& files) { attach(id, files); });
    connect(card, &DraftCard::detachRequested, this,
        [this, id](const QString& attachmentId) { detach(id, attachmentId); });
    // One instruction serves all cards, as m_revising names at most one draft at a time.
    connect(card, &DraftCard::instructionEdited, this, [this](const QString& text) { m_instruction = text; });
    connect(card, &DraftCard::draftEdited, this, [this](const WexaDraft& edited) {
        if (!m_drafts.contains(edited.id))
            return;
        // Each edit gets a new number, counted over all drafts. A save notes the number it starts
        // with and clears the mark only if it still stands: if edit 7 comes while the save of edit
        // 6 is under way, 7 stays marked as unsaved.
        m_unsaved.insert(edited.id, ++m_editCount);
        m_keepOverLoad.insert(edited.id);
        m_drafts.set(edited.id, edited);
    });
    showRow(card, m_shown.record(row));
    return card;
}

void OutboxView::showRow(DraftCard* card, const Row& row)
{
    // The card's own edits are in the row already: giving it back what it
    // holds would only refill its fields.
    if (card->draft() != row.draft)
        card->setDraft(row.draft);
    card->setOpen(row.open);
    card->setSending(row.sending);
    card->setRevising(row.revising);
    card->setInstruction(m_instruction);
    card->setAttaching(row.attaching);
}

void OutboxView::toggle(const QString& id)
{
    // At most one card is open. With a open, toggling b opens b and closes a, so both rows need a
    // refresh; toggling a again leaves none open.
    const std::optional<QString> was = std::exchange(m_open, m_open == id ? std::nullopt : std::optional(id));
    // With no card open before, the id is simply passed twice; the second time its row already
    // matches and is not set.
    refreshRows({ id, was.value_or(id) });
}

void OutboxView::openRevision(const QString& id)
{
    const std::optional<QString> was
        = std::exchange(m_revising, m_revising == id ? std::nullopt : std::optional(id));
    // Text typed for one draft must not turn up as the instruction for another.
    m_instruction.clear();
    refreshRows({ id, was.value_or(id) });
}

void OutboxView::sendIt(const QString& id)
{
    const WexaDraft* draft = m_drafts.find(id);
    if (!draft || trimSpacesAndTabs(draft->to).isEmpty()) {
        say(QStringLiteral("Add a recipient first."));
        return;
    }
    // One send per draft at a time.
    if (m_sending.contains(id))
        return;
    // A copy, because draft points into the model, which can change while the request is under
    // way.
    const WexaDraft sending = *draft;
    // The number of the edit this send carries, or 0 when the draft has no unsaved edit.
    const quint64 edit = m_unsaved.value(id);
    // What is sent carries the latest edits: a pending save would only write
    // them onto a sent draft.
    DraftCard* shown = card(id);
    const bool hadPendingSave = shown && shown->cancelPendingSave();
    // Marked before the request starts, so a second click finds the id here and sends nothing.
    m_sending.insert(id);
    refreshRows({ id });
    m_scope.spawn([this, sending, hadPendingSave, edit]() -> ScopedTask {
        const auto result
            = co_await leftToFinish([&] { return OutboxClient(m_context.session).sendDraft(sending); });
        m_sending.remove(sending.id);
        if (result) {
            // An edit made while the send was under way was not part of it and keeps its mark.
            if (m_unsaved.value(sending.id) == edit)
                m_unsaved.remove(sending.id);
            // The draft is turned into a sent one here, without a reload; the change reaches the
            // tabs through the model's signals.
            m_drafts.update(sending.id, [](WexaDraft& draft) {
                draft.status = kSent;
                draft.sentAt = isoNow();
            });
            say(QStringLiteral("Sent to ") + sending.to);
        } else {
            say(QStringLiteral("That didn't send. Try again."));
            // The edits the send would have carried still need saving, by
            // the card while it stays (typing on delays it), else at once:
            // the view holds them whether or not the card is still there.
            if (hadPendingSave) {
                if (DraftCard* shown = card(sending.id))
                    shown->saveSoon();
                else
                    saveFields(sending.id, sending);
            }
        }
        // After a failure m_drafts has not changed and raises no signal, so this is what takes the
        // busy state off the row.
        render();
    });
}

void OutboxView::discard(const QString& id)
{
    // A body edit still waiting to be saved goes with the draft; when the
    // service keeps the draft after all, the edit is saved then.
    DraftCard* shown = card(id);
    const WexaDraft* held = m_drafts.find(id);
    std::optional<WexaDraft> unsaved;
    // A copy of the latest text, since the removal takes the draft out of the model while the
    // service is still being asked.
    if (shown && shown->cancelPendingSave() && held)
        unsaved = *held;
    Session* session = &m_context.session;
    // saveEdit captures this as a plain pointer; onRefusal() uses the guarded one to skip it when
    // the view has gone.
    const QPointer<QObject> self = this;
    m_change.remove(id, [this, session, id, self, unsaved] {
        // Runs before the refusal is handed on, so the draft may not be back in m_drafts yet;
        // saveFields() then saves this copy.
        std::function<void()> saveEdit = [this, unsaved] {
            if (unsaved)
                saveFields(unsaved->id, *unsaved);
        };
        return withFailureText(onRefusal(OutboxClient(*session).discardDraft(id), self, std::move(saveEdit)),
            QStringLiteral("Couldn't discard that."));
    });
}

void OutboxView::applyRevision(const QString& id)
{
    const QString instruction = m_instruction.trimmed();
    if (instruction.isEmpty())
        return;
    // An edit the service may lack is saved now, and the rewrite goes after it.
    DraftCard* shown = card(id);
    const bool pending = shown && shown->cancelPendingSave();
    // An edit marked unsaved with no save under way was refused or never submitted, so it needs a
    // save of its own. One already being saved is left alone: reviseAfterSaves() waits for it.
    const bool unsaved = m_unsaved.contains(id) && !SaveOrder::instance().isSaving(saveKey(id));
    // Must come before the rewrite is spawned, so that the save is in the queue the rewrite waits
    // for.
    if (const WexaDraft* draft = m_drafts.find(id); draft && (pending || unsaved))
        saveFields(id, *draft);
    const std::optional<QString> wasBusy = std::exchange(m_revisionBusy, id);
    refreshRows({ id, wasBusy.value_or(id) });
    Session* session = &m_context.session;
    m_scope.spawn([this, session, id, instruction]() -> ScopedTask {
        const auto result = co_await leftToFinish([&] { return reviseAfterSaves(session, id, instruction); });
        m_revisionBusy.reset();
        if (result) {
            m_revising.reset();
            m_instruction.clear();
            // A success without a body leaves the draft's text as it is.
            if (const std::optional<QString>& body = result.value())
                m_drafts.update(id, [&body](WexaDraft& draft) { draft.body = *body; });
        } else {
            // The instruction and its box stay after a failure, so the user can try again without
            // retyping.
            say(QStringLiteral("Wexa couldn't revise that."));
        }
        render();
    });
}

void OutboxView::saveFields(const QString& id, const WexaDraft& fallback)
{
    // Covers a card that asks for a save while the destructor is deleting it.
    if (m_closing)
        return;
    const WexaDraft* draft = m_drafts.find(id);
    // The held draft has the newest text and goes first; the fallback serves a draft that is no
    // longer in the model.
    const WexaDraft saving = draft ? *draft : fallback;
    // Read together with the text above, so the number names the newest edit that text contains.
    const quint64 edit = m_unsaved.value(id);
    Session* session = &m_context.session;
    // One save of a draft at a time: a newer edit goes after the one under
    // way, with the latest text.
    m_scope.spawn([this, session, saving, edit]() -> ScopedTask {
        // The request captures the session and a copy of the draft, not this: an earlier save can
        // hold it back, and the view may be gone when its turn comes.
        auto request = SaveOrder::instance().save(
            saveKey(saving.id), [session, saving] { return OutboxClient(*session).saveDraft(saving); });
        // A refused save leaves the mark in place. That mark makes reloads keep the text and makes
        // applyRevision() save it again before a rewrite.
        const auto saved = co_await std::move(request);
        // The service holds the edits this save carried, unless newer ones came.
        if (saved && m_unsaved.value(saving.id) == edit)
            m_unsaved.remove(saving.id);
    });
}

void OutboxView::attach(const QString& id, const QList<QUrl>& files)
{
    const std::optional<QString> wasAttaching = std::exchange(m_attaching, id);
    refreshRows({ id, wasAttaching.value_or(id) });
    m_scope.spawn([this, id, files]() -> ScopedTask {
        const auto result
            = co_await leftToFinish([&] { return OutboxClient(m_context.session).attach(id, files); });
        m_attaching.reset();
        // There are three outcomes: a failure, a success without a list, which leaves the draft's
        // attachments as they were, and a success with a list, which replaces them whole.
        if (!result) {
            const ServiceFailure& failure = result.error();
            // Only a failure of kind Server is shown in its own words; the other kinds get the
            // general text.
            say(failure.kind() == ServiceFailure::Kind::Server ? failure.text()
                                                               : QStringLiteral("Couldn't attach that."));
        } else if (!result.value()) {
            say(QStringLiteral("Couldn't refresh the attachments."));
        } else {
            const QList<DraftAttachment>& attachments = *result.value();
            m_drafts.update(id, [&attachments](WexaDraft& draft) { draft.attachments = attachments; });
            say(files.size() == 1 ? QStringLiteral("Attached ") + files.first().fileName()
                                  : QStringLiteral("Attached %1 files").arg(attachments.size()));
        }
        // Needed on the failing paths too: clearing m_attaching raises no model signal, so the row
        // would stay marked as attaching.
        render();
    });
}

void OutboxView::detach(const QString& id, const QString& attachmentId)
{
    // The file leaves the card at once, before the service answers. What an undo needs is kept
    // here: the attachment itself and the ids that stood before it.
    std::optional<DraftAttachment> removed;
    QStringList before;
    if (const WexaDraft* draft = m_drafts.find(id)) {
        if (const qsizetype index = indexOf(draft->attachments, attachmentId); index >= 0) {
            // Both copies are taken before the update below, which changes the very list they are
            // read from.
            removed = draft->attachments[index];
            before = idsBefore(draft->attachments, index);
            m_drafts.update(id, [&](WexaDraft& held) {
                held.attachments.removeIf([&](const DraftAttachment& a) { return a.id == attachmentId; });
            });
        }
    }
    m_scope.spawn([this, id, attachmentId, removed, before]() -> ScopedTask {
        const auto result
            = co_await leftToFinish([&] { return OutboxClient(m_context.session).detach(id, attachmentId); });
        if (!result) {
            // Only this file comes back, where it was; the draft's other
            // changes meanwhile stay.
            if (removed) {
                m_drafts.update(id, [&](WexaDraft& draft) {
                    // The file may be back already, for instance through a reload in the meantime;
                    // inserting it again would list it twice.
                    if (indexOf(draft.attachments, attachmentId) < 0)
                        draft.attachments.insert(putBackPlace(draft.attachments, before), *removed);
                });
            }
            say(QStringLiteral("Couldn't remove that file."));
        } else if (!result.value()) {
            say(QStringLiteral("Couldn't refresh the attachments."));
        } else {
            const QList<DraftAttachment>& attachments = *result.value();
            // The service's list replaces the local guess. No render() follows, because detaching
            // sets no view state and the model's signal updates the row.
            m_drafts.update(id, [&attachments](WexaDraft& draft) { draft.attachments = attachments; });
        }
    });
}

void OutboxView::say(const QString& text) { m_messageLabel->say(text); }

QString OutboxView::message() const { return m_messageLabel->shown(); }

} // namespace wexa
