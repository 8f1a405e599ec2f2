/*
 * Shows the notifications, keeps the unread badge in step and carries out what the cards ask for.
 * Data flows one way: a load or an action changes m_items, its change handler derives m_rows from
 * it through NotificationGroups, and the list builds cards from those rows, with refresh setting
 * the header and page around them. Clearing takes notifications out before the service answers,
 * while an answer to a task waits for the service first. Work that touches many items holds the
 * row updates back and shows the result once.
 */
#include "mail/notifications_view.h"

#include "client/mail_client.h"
#include "client/session.h"
#include "core/clock.h"
#include "core/left_to_finish.h"
#include "mail/email_reader.h"
#include "mail/notification_card.h"
#include "ui/divider_line.h"
#include "ui/failure_text.h"
#include "ui/ghost_button.h"
#include "ui/lazy_row_list.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/section_message.h"
#include "ui/sheet_overlay.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace wexa {

namespace {

constexpr int kListWidth = 760;

GhostButton* headerButton(const QString& title, QWidget* parent)
{
    auto* button = new GhostButton(title, parent);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(title);
    return button;
}

QWidget* makeEmptyState(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(8);
    column->addStretch();
    auto* mark = new QLabel(page);
    QColor gold = WexaMacTheme::gold();
    gold.setAlphaF(0.6);
    mark->setPixmap(
        ThemeIcon::pixmap(QStringLiteral("checkmark-circle"), 28, gold, page->devicePixelRatioF()));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addWidget(themeLabel(QStringLiteral("Nothing needs you"), WexaMacTheme::font(15, QFont::Medium),
                          WexaMacTheme::ivory(), page),
        0, Qt::AlignHCenter);
    column->addWidget(
        themeLabel(QStringLiteral("Wexa is reading your mail. Anything that matters will appear here."),
            WexaMacTheme::font(12.5), WexaMacTheme::secondary(), page),
        0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

// One text for the failed load, the flash and the headline, so that they agree.
const QString kLoadFailed = QStringLiteral("Couldn't load your notifications.");

// Takes the session as a guarded pointer held by value, because the coroutine may run after the
// session is gone; that case ends as a signed-out failure instead of a dereference of null.
ServiceOutcome<MailClient::Notifications> fetch(
    QPointer<Session> session, std::shared_ptr<ServiceTransport::Canceller> canceller)
{
    if (!session)
        co_return fail(ServiceFailure::signedOut());
    co_return co_await MailClient(*session).notifications(std::move(canceller));
}

// A request that says its success on the view, if it is still there.
QCoro::Task<Result<void, ServiceFailure>> sayingOnSuccess(
    QCoro::Task<Result<void, ServiceFailure>> request, QPointer<NotificationsView> view, QString text)
{
    auto result = co_await std::move(request);
    // A failure is passed on unchanged and without a word here, so the caller still gets to handle
    // it.
    if (result.ok() && view)
        view->say(text);
    co_return result;
}

} // namespace

// m_items is keyed by notification id and m_rows by row key, because the rows also contain
// headings. m_change works directly on m_items, so its removals reach the screen through the same
// change handler as a load does.
NotificationsView::NotificationsView(
    Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(&session)
    , m_bindings(bindings)
    , m_opener(opener)
    , m_items([](const WexaNotification& item) { return item.id; })
    , m_rows([](const NotificationGroups::Row& row) { return row.key; })
    , m_change(
          m_items, [this] { load(); }, [this](const QString& text) { say(text); })
    , m_headline(
          themeLabel(QString(), WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::secondary(), this))
    , m_markRead(headerButton(QStringLiteral("Mark all read"), this))
    , m_clearAll(headerButton(QStringLiteral("Clear all"), this))
    , m_refresh(headerButton(QStringLiteral("Refresh"), this))
    , m_content(new QStackedWidget)
    , m_list(new LazyRowList(m_content))
    , m_empty(makeEmptyState(m_content))
    , m_body(new LoadStateView(m_loader, m_content, QString(), this))
    , m_message(new SectionMessage(clock, SectionMessage::Look::notice(), kFlash, this))
{
    auto* header = new QWidget(this);
    header->setFixedHeight(52);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    row->addWidget(m_headline);
    row->addStretch();
    row->addWidget(m_markRead);
    row->addWidget(m_clearAll);
    row->addWidget(m_refresh);
    connect(m_markRead, &QAbstractButton::clicked, this, [this] { markRead(); });
    connect(m_clearAll, &QAbstractButton::clicked, this, &NotificationsView::clearAll);
    connect(m_refresh, &QAbstractButton::clicked, this, &NotificationsView::load);

    m_list->setColumn({ kListWidth, 20, 20, 10, false });
    m_list->setFollowsEnd(false);
    // A rough height by kind of row: 72 for a card, 24 for a heading.
    m_list->setHeightEstimate([this](int row, int) { return m_rows.record(row).item ? 72 : 24; });
    m_list->setRowFactory([this](int row, QWidget* parent) { return makeRow(row, parent); });
    m_list->setRowUpdater([this](QWidget* widget, int row) { return updateRow(widget, row); });
    m_list->setModel(&m_rows);
    m_content->addWidget(m_list);
    m_content->addWidget(m_empty);
    // A failed reload leaves the list up as long as it has something live in it.
    m_body->setKeepsContentOnFailure([this] { return !NotificationGroups::live(items()).isEmpty(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(dividerLine(this));
    column->addWidget(m_body, 1);

    m_message->setAnnouncement(SectionMessage::Announcement::textAsName);
    // The unread count can change outside this view, and the Mark all read button depends on it.
    connect(&m_bindings, &MainWindowBindings::unreadChanged, this, [this] { refresh(); });
    // Idle and Loading leave the header as it is. A failure is flashed too, because with live
    // notifications on screen the headline goes on showing their counts.
    connect(&m_loader, &ListLoader::stateChanged, this, [this](ListLoader::State state) {
        if (state == ListLoader::State::Idle || state == ListLoader::State::Loading)
            return;
        if (state == ListLoader::State::Failed)
            say(kLoadFailed);
        refresh();
    });
    // Every change of the notifications, by a load or an optimistic change
    // and its undoing, shows at once; a change of many shows once, after.
    m_items.onChanges(this, [this] {
        if (!m_holdRows)
            showItems();
    });
    // Gives the header and the page a proper state before the first load.
    refresh();
}

NotificationsView::~NotificationsView()
{
    // The reader goes while this view's members still stand. The pointer is null once a closed
    // reader has been deleted, so it is not deleted twice.
    if (m_reader)
        delete m_reader.data();
}

EmailReader* NotificationsView::reader() const { return m_reader; }

QString NotificationsView::headline() const { return NotificationGroups::headline(items()); }

NotificationCard* NotificationsView::card(const QString& id) const
{
    // Null when the list has no widget for that row, or when the id is unknown.
    return qobject_cast<NotificationCard*>(m_list->rowWidget(NotificationGroups::key(id)));
}

QStringList NotificationsView::headings() const
{
    QStringList names;
    for (int row = 0; row < m_rows.count(); ++row) {
        if (!m_rows.record(row).item)
            names.append(m_rows.record(row).heading);
    }
    return names;
}

QWidget* NotificationsView::failedState() const { return m_body->failureLabel()->parentWidget(); }

void NotificationsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_bindings.setViewing(Viewing { QStringLiteral("Notifications"), std::nullopt, std::nullopt });
    // Every show loads again, so returning to the section picks up what has changed meanwhile.
    load();
}

void NotificationsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_bindings.setViewing(std::nullopt);
}

QWidget* NotificationsView::makeRow(int row, QWidget* parent)
{
    const NotificationGroups::Row& line = m_rows.record(row);
    if (!line.item) {
        auto* heading = themeLabel(
            line.heading, WexaMacTheme::font(10.5, QFont::DemiBold), WexaMacTheme::secondary(), parent);
        heading->setContentsMargins(0, 6, 0, 0);
        return heading;
    }
    const WexaNotification& item = *line.item;
    auto* card = new NotificationCard(item, parent);
    // A card can be made while its answer is under way, so it takes its busy state from m_busy at
    // once.
    card->setBusy(m_busy == item.id);
    // The handlers keep the id and not the row, since rows are replaced and move while the card
    // lives.
    const QString id = item.id;
    // The card asks about the notification as the list holds it then.
    const auto held = [this, id]() -> std::optional<WexaNotification> {
        // Returned as a copy: dismiss and answer go on to remove the item from m_items, which
        // would leave a reference into it dangling.
        if (const WexaNotification* item = m_items.find(id))
            return *item;
        return std::nullopt;
    };
    connect(card, &NotificationCard::openRequested, this, [this, held] {
        // A notification that has left m_items by the time of the click is ignored, here and in
        // the two handlers below.
        if (const auto item = held())
            open(*item);
    });
    connect(card, &NotificationCard::dismissRequested, this, [this, held] {
        if (const auto item = held())
            dismiss(*item);
    });
    connect(card, &NotificationCard::answered, this, [this, held](bool done) {
        if (const auto item = held())
            answer(*item, done);
    });
    return card;
}

bool NotificationsView::updateRow(QWidget* widget, int row)
{
    // A card shows one notification as it was made; a changed one is made again.
    auto* card = qobject_cast<NotificationCard*>(widget);
    // A heading's label fails the cast, and a heading's row has no item to match, so both give
    // false.
    return card && m_rows.record(row).item == card->item();
}

// This view writes the badge only through here, so that m_badgeWrites counts each write and
// markReadTask can tell whether a newer one came after its own.
void NotificationsView::setBadge(int count)
{
    ++m_badgeWrites;
    m_bindings.setUnread(count);
}

void NotificationsView::load()
{
    // Each load has its own canceller, shared by the request and the cancel callback, so that
    // cancelling ends this request and no other.
    auto canceller = std::make_shared<ServiceTransport::Canceller>();
    m_loader.load(
        [session = m_session, canceller] { return withFailureText(fetch(session, canceller), kLoadFailed); },
        [this](MailClient::Notifications received) {
            {
                // The inner braces end the hold before showItems runs, so the rows are rebuilt
                // once for the whole replacement.
                const QScopedValueRollback hold(m_holdRows, true);
                m_items.replace(std::move(received.items));
            }
            showItems();
            // The badge takes the service's count, not a count of the unread items received.
            setBadge(received.unread);
        },
        [canceller] { canceller->cancel(); });
}

void NotificationsView::markRead() { m_scope.start(markReadTask()); }

// Clears the badge ahead of the service's answer and puts the old count back if the request fails.
ScopedTask NotificationsView::markReadTask()
{
    const int before = m_bindings.unread();
    setBadge(0);
    // Read after the write above, so that this task's own write does not count as a newer one. Say
    // the count was 3 and this is write 7: if a load sets 5 as write 8 before the failure arrives,
    // the 3 is not put back. The test for zero further down also covers counts set on the bindings
    // by others, which m_badgeWrites does not see.
    const quint64 writes = m_badgeWrites;
    if (!m_session)
        co_return;
    auto marked = co_await leftToFinish([&] { return MailClient(*m_session).markAllRead(); });
    if (marked)
        co_return;
    // Only this change goes back: not over a newer count.
    if (m_badgeWrites == writes && m_bindings.unread() == 0)
        setBadge(before);
    say(QStringLiteral("Couldn't mark those read."));
}

void NotificationsView::clearAll()
{
    if (!m_session)
        return;
    // The ids are gathered before anything is removed; dismissed ones are left out, as they are
    // not on screen.
    QStringList live;
    for (const WexaNotification& item : NotificationGroups::live(items()))
        live.append(item.id);
    setBadge(0);
    {
        // Without the hold, each removal could rebuild the rows; they are rebuilt once below.
        const QScopedValueRollback hold(m_holdRows, true);
        // The request may finish after the view is gone, hence the guarded pointer to it for the
        // word of success.
        m_change.removeAll(live, [session = m_session, self = QPointer(this)] {
            return sayingOnSuccess(withFailureText(MailClient(*session).clearAllNotifications(),
                                       QStringLiteral("Couldn't clear those.")),
                self, QStringLiteral("Cleared."));
        });
    }
    showItems();
}

void NotificationsView::dismiss(const WexaNotification& item)
{
    if (!m_session)
        return;
    // The id is copied into the request, which may run when the item passed in no longer exists.
    m_change.remove(item.id, [session = m_session, id = item.id] {
        return withFailureText(MailClient(*session).dismiss(id), QStringLiteral("Couldn't clear that."));
    });
}

void NotificationsView::answer(WexaNotification item, bool done) { m_scope.start(answerTask(item, done)); }

// The notification stays in place, marked busy, until the service has taken the answer, so a
// failure has nothing to put back. The item comes by value because the coroutine outlives the call
// that started it.
ScopedTask NotificationsView::answerTask(WexaNotification item, bool done)
{
    if (!item.confirmTask || !m_session)
        co_return;
    const QString id = item.id;
    const QString task = *item.confirmTask;
    m_busy = id;
    refresh();
    auto answered
        = co_await leftToFinish([&] { return MailClient(*m_session).answerConfirm(id, task, done); });
    if (answered) {
        // The removal alone updates the rows, through the change handler of m_items.
        m_items.remove(id);
        say(done ? QStringLiteral("Ticked off \u2014 your word is the record.")
                 : QStringLiteral("Left on the list."));
    } else {
        say(QStringLiteral("Couldn't save that answer."));
    }
    // Cleared after success and failure alike, so that a card whose answer failed can be used
    // again.
    m_busy.reset();
    refresh();
}

void NotificationsView::open(const WexaNotification& item)
{
    if (!NotificationCard::isOpenable(item) || !m_session)
        return;
    // One reader at a time: the earlier one closes before m_reader is pointed at the new one.
    if (m_reader)
        m_reader->close();
    // The source's id is preferred, with the notification's own as the fallback: id n7 with source
    // m3 opens m3, without a source n7.
    EmailReader::Source source { item.sourceObsId.value_or(item.id), item.title };
    m_reader = new EmailReader(*m_session, std::move(source), m_opener, this);
    // Closing deletes the reader, which also empties m_reader.
    m_reader->setAttribute(Qt::WA_DeleteOnClose);
    // A sheet over the section, which stays in sight behind it, dimmed.
    SheetOverlay::present(m_reader, this);
    // Comes last, as being shown is what makes the reader load its email.
    m_reader->show();
}

void NotificationsView::say(const QString& text) { m_message->say(text); }

std::optional<QString> NotificationsView::flash() const
{
    // Whether the message is hidden decides, not whether it has text.
    if (m_message->isHidden())
        return std::nullopt;
    return m_message->text();
}

void NotificationsView::showItems()
{
    // The rows come first, because refresh walks them to reach the cards.
    m_rows.replace(NotificationGroups::rows(items()));
    refresh();
}

// Works everything out from the current state and keeps nothing of its own, so it can be called
// after any change and as often as needed.
void NotificationsView::refresh()
{
    const bool anyLive = !NotificationGroups::live(items()).isEmpty();
    // Only a failure with nothing live replaces the headline; with three read notifications still
    // listed it goes on saying that 3 are here.
    const bool failedEmpty = m_loader.state() == ListLoader::State::Failed && !anyLive;
    m_headline->setText(failedEmpty ? kLoadFailed : headline());
    QPalette palette = m_headline->palette();
    palette.setColor(QPalette::WindowText, anyLive ? WexaMacTheme::ivory() : WexaMacTheme::secondary());
    m_headline->setPalette(palette);
    // Follows the badge and not the list, so it can show while the list is empty.
    m_markRead->setVisible(m_bindings.unread() >= 1);
    m_clearAll->setVisible(anyLive);
    m_content->setCurrentWidget(anyLive ? static_cast<QWidget*>(m_list) : m_empty);
    m_body->refresh();
    for (int row = 0; row < m_rows.count(); ++row) {
        if (const auto& item = m_rows.record(row).item) {
            // Rows without a widget are skipped; makeRow gives them their busy state when they are
            // built.
            if (auto* card = qobject_cast<NotificationCard*>(m_list->rowWidgetAt(row)))
                card->setBusy(m_busy == item->id);
        }
    }
}

} // namespace wexa
