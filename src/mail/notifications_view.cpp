#include "mail/notifications_view.h"

#include "client/mail_client.h"
#include "client/session.h"
#include "core/clock.h"
#include "mail/email_reader.h"
#include "mail/flash_capsule.h"
#include "mail/mail_label.h"
#include "mail/notification_card.h"
#include "mail/notification_groups.h"
#include "mail/notification_removal.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/main_window_bindings.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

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
    column->addWidget(mailLabel(QStringLiteral("Nothing needs you"), WexaMacTheme::font(15, QFont::Medium),
                          WexaMacTheme::ivory(), page),
        0, Qt::AlignHCenter);
    column->addWidget(
        mailLabel(QStringLiteral("Wexa is reading your mail. Anything that matters will appear here."),
            WexaMacTheme::font(12.5), WexaMacTheme::secondary(), page),
        0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QWidget* makeFailedState(QWidget* parent, GhostButton*& retry)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(10);
    column->addStretch();
    column->addWidget(mailLabel(QStringLiteral("Couldn't load your notifications."), WexaMacTheme::font(13),
                          WexaMacTheme::bad(), page),
        0, Qt::AlignHCenter);
    retry = headerButton(QStringLiteral("Try again"), page);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

} // namespace

NotificationsView::NotificationsView(
    Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(&session)
    , m_bindings(bindings)
    , m_opener(opener)
    , m_clock(clock)
    , m_headline(
          mailLabel(QString(), WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::secondary(), this))
    , m_markRead(headerButton(QStringLiteral("Mark all read"), this))
    , m_clearAll(headerButton(QStringLiteral("Clear all"), this))
    , m_refresh(headerButton(QStringLiteral("Refresh"), this))
    , m_body(new QStackedWidget(this))
    , m_empty(makeEmptyState(this))
    , m_scroll(new QScrollArea(this))
    , m_listPage(new QWidget)
    , m_list(new QVBoxLayout(m_listPage))
    , m_flashCapsule(new FlashCapsule(this))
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
    connect(m_clearAll, &QAbstractButton::clicked, this, [this] { clearAll(); });
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { load(); });

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, WexaMacTheme::border());
    divider->setPalette(palette);

    auto* spinnerPage = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new GoldSpinner(20, 2, false, spinnerPage), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);
    m_body->addWidget(m_empty);
    GhostButton* retry = nullptr;
    m_failed = makeFailedState(this, retry);
    m_body->addWidget(m_failed);
    connect(retry, &QAbstractButton::clicked, this, [this] { load(); });
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_listPage->setAutoFillBackground(false);
    m_listPage->setMaximumWidth(kListWidth);
    m_list->setContentsMargins(20, 20, 20, 20);
    m_list->setSpacing(10);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->addWidget(m_listPage, 1);
    holderRow->addStretch(0);
    m_scroll->setWidget(holder);
    m_body->addWidget(m_scroll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider);
    column->addWidget(m_body, 1);

    m_flashCapsule->hide();
    connect(&m_bindings, &MainWindowBindings::unreadChanged, this, [this] { refresh(); });
    refresh();
}

NotificationsView::~NotificationsView()
{
    if (m_reader)
        delete m_reader.data();
}

EmailReader* NotificationsView::reader() const { return m_reader; }

QString NotificationsView::headline() const { return NotificationGroups::headline(m_items); }

QStringList NotificationsView::headings() const
{
    QStringList names;
    for (const QLabel* heading : m_headings)
        names.append(heading->text());
    return names;
}

void NotificationsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_bindings.setViewing(Viewing { QStringLiteral("Notifications"), std::nullopt, std::nullopt });
    load();
}

void NotificationsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_bindings.setViewing(std::nullopt);
}

void NotificationsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFlash();
}

void NotificationsView::setBadge(int count)
{
    ++m_badgeWrites;
    m_bindings.setUnread(count);
}

QCoro::Task<> NotificationsView::load()
{
    QPointer<NotificationsView> self(this);
    if (!m_session)
        co_return;
    auto received = co_await MailClient(*m_session).notifications();
    if (!self)
        co_return;
    if (received) {
        m_items = received->items;
        m_loadFailed = false;
        ++m_loads;
        setBadge(received->unread);
        m_loaded = true;
        rebuildCards();
    } else {
        m_loaded = true;
        m_loadFailed = true;
        refresh();
        say(QStringLiteral("Couldn't load your notifications."));
    }
}

QCoro::Task<> NotificationsView::markRead()
{
    QPointer<NotificationsView> self(this);
    const int before = m_bindings.unread();
    setBadge(0);
    const quint64 writes = m_badgeWrites;
    if (!m_session)
        co_return;
    auto marked = co_await MailClient(*m_session).markAllRead();
    if (!self || marked)
        co_return;
    // Only this change goes back: not over a newer count.
    if (m_badgeWrites == writes && m_bindings.unread() == 0)
        setBadge(before);
    say(QStringLiteral("Couldn't mark those read."));
}

QCoro::Task<> NotificationsView::clearAll()
{
    QPointer<NotificationsView> self(this);
    const NotificationRemoval removal = NotificationRemoval::take(
        m_items, [](const WexaNotification& item) { return item.status != QLatin1String("dismissed"); });
    const quint64 loads = m_loads;
    setBadge(0);
    rebuildCards();
    if (!m_session)
        co_return;
    auto cleared = co_await MailClient(*m_session).clearAllNotifications();
    if (!self)
        co_return;
    if (cleared) {
        say(QStringLiteral("Cleared."));
        co_return;
    }
    if (m_loads == loads) {
        removal.restore(m_items);
        rebuildCards();
    } else {
        load();
    }
    say(QStringLiteral("Couldn't clear those."));
}

QCoro::Task<> NotificationsView::dismiss(WexaNotification item)
{
    QPointer<NotificationsView> self(this);
    const QString id = item.id;
    const NotificationRemoval removal
        = NotificationRemoval::take(m_items, [&id](const WexaNotification& entry) { return entry.id == id; });
    const quint64 loads = m_loads;
    rebuildCards();
    if (!m_session)
        co_return;
    auto dismissed = co_await MailClient(*m_session).dismiss(id);
    if (!self || dismissed)
        co_return;
    if (m_loads == loads) {
        removal.restore(m_items);
        rebuildCards();
    } else {
        load();
    }
    say(QStringLiteral("Couldn't clear that."));
}

QCoro::Task<> NotificationsView::answer(WexaNotification item, bool done)
{
    QPointer<NotificationsView> self(this);
    if (!item.confirmTask || !m_session)
        co_return;
    const QString id = item.id;
    const QString task = *item.confirmTask;
    m_busy = id;
    refresh();
    auto answered = co_await MailClient(*m_session).answerConfirm(id, task, done);
    if (!self)
        co_return;
    if (answered) {
        m_items.removeIf([&id](const WexaNotification& entry) { return entry.id == id; });
        say(done ? QStringLiteral("Ticked off \u2014 your word is the record.")
                 : QStringLiteral("Left on the list."));
        m_busy.reset();
        rebuildCards();
    } else {
        say(QStringLiteral("Couldn't save that answer."));
        m_busy.reset();
        refresh();
    }
}

void NotificationsView::open(const WexaNotification& item)
{
    if (!NotificationCard::isOpenable(item) || !m_session)
        return;
    if (m_reader)
        m_reader->close();
    EmailReader::Source source { item.sourceObsId.value_or(item.id), item.id, item.title };
    m_reader = new EmailReader(*m_session, std::move(source), m_opener, this);
    m_reader->setAttribute(Qt::WA_DeleteOnClose);
    m_reader->show();
}

void NotificationsView::say(const QString& text)
{
    m_flash = text;
    m_flashCapsule->setText(text);
    m_flashCapsule->show();
    m_flashCapsule->raise();
    placeFlash();
    m_clock.callAfter(kFlash, this, [this, text] {
        if (m_flash != text)
            return;
        m_flash.reset();
        m_flashCapsule->hide();
    });
}

void NotificationsView::placeFlash() { m_flashCapsule->move((width() - m_flashCapsule->width()) / 2, 12); }

void NotificationsView::rebuildCards()
{
    for (NotificationCard* card : std::as_const(m_cards))
        card->deleteLater();
    m_cards.clear();
    for (QLabel* heading : std::as_const(m_headings))
        heading->deleteLater();
    m_headings.clear();
    while (QLayoutItem* entry = m_list->takeAt(0)) {
        if (entry->widget())
            entry->widget()->hide();
        delete entry;
    }
    for (const NotificationGroups::Group& group : NotificationGroups::grouped(m_items)) {
        if (!group.name.isEmpty()) {
            auto* heading = mailLabel(group.name.toUpper(), WexaMacTheme::font(10.5, QFont::DemiBold),
                WexaMacTheme::secondary(), m_listPage);
            heading->setContentsMargins(0, 6, 0, 0);
            m_list->addWidget(heading);
            m_headings.append(heading);
        }
        for (const WexaNotification& item : group.items) {
            auto* card = new NotificationCard(item, m_listPage);
            m_cards.insert(item.id, card);
            m_list->addWidget(card);
            connect(card, &NotificationCard::openRequested, this, [this, item] { open(item); });
            connect(card, &NotificationCard::dismissRequested, this, [this, item] { dismiss(item); });
            connect(card, &NotificationCard::answered, this, [this, item](bool done) { answer(item, done); });
        }
    }
    m_list->addStretch();
    refresh();
}

void NotificationsView::refresh()
{
    const bool anyLive = !NotificationGroups::live(m_items).isEmpty();
    const bool failedEmpty = m_loadFailed && !anyLive;
    m_headline->setText(failedEmpty ? QStringLiteral("Couldn't load your notifications.") : headline());
    QPalette palette = m_headline->palette();
    palette.setColor(QPalette::WindowText, anyLive ? WexaMacTheme::ivory() : WexaMacTheme::secondary());
    m_headline->setPalette(palette);
    m_markRead->setVisible(m_bindings.unread() >= 1);
    m_clearAll->setVisible(anyLive);
    if (!m_loaded)
        m_body->setCurrentIndex(0);
    else
        m_body->setCurrentWidget(anyLive ? static_cast<QWidget*>(m_scroll)
                : failedEmpty            ? m_failed
                                         : m_empty);
    for (NotificationCard* card : std::as_const(m_cards))
        card->setBusy(m_busy == card->item().id);
}

} // namespace wexa
