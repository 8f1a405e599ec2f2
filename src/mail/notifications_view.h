#pragma once

#include "client/wexa_notification.h"
#include "core/keyed_list_model.h"
#include "core/task_scope.h"
#include "mail/notification_groups.h"
#include "ui/list_loader.h"
#include "ui/optimistic_change.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QStackedWidget;

namespace wexa {

class Clock;
class EmailReader;
class GhostButton;
class LazyRowList;
class LoadStateView;
class MainWindowBindings;
class NotificationCard;
class SectionMessage;
class Session;
class UrlOpener;

// The Notifications section: a headline of how many there are and how many
// are new, "Mark all read", "Clear all" and "Refresh", and the notifications
// by group (Money, Meetings, Requests, Other, then the rest by name), their
// cards made as they come near the view. Clearing one or all and marking all
// read show at once and come back when the service refuses; the answers to a
// notification's question wait for the service. Opening a notification with
// an email behind it shows the email in the reader. Each outcome worth saying
// shows for 3 seconds over the top. It keeps the main window's unread count
// and, while shown, its Viewing. A failed load keeps what was listed; with
// nothing listed it says that the load failed (not "All caught up") and
// offers to try again.
class NotificationsView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kFlash { 3 };

    NotificationsView(Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock,
        QWidget* parent = nullptr);
    ~NotificationsView() override;

    // Every notification of the last list received (dismissed ones too),
    // less local removals, in the order received.
    QList<WexaNotification> items() const { return m_items.records(); }
    bool isLoaded() const { return m_loader.hasFinished(); }
    const std::optional<QString>& busy() const { return m_busy; }
    // The message shown over the section, if one is.
    std::optional<QString> flash() const;
    QString headline() const;
    EmailReader* reader() const;
    // The card of a notification while it is made (near the view).
    NotificationCard* card(const QString& id) const;
    // Group headings in order, as shown (empty names have none).
    QStringList headings() const;

    void load();
    void markRead();
    void clearAll();
    void dismiss(const WexaNotification& item);
    void answer(WexaNotification item, bool done);
    // Opens the email behind a notification; the assistant's own open nothing.
    void open(const WexaNotification& item);
    void say(const QString& text);

    QLabel* headlineLabel() const { return m_headline; }
    GhostButton* markReadButton() const { return m_markRead; }
    GhostButton* clearAllButton() const { return m_clearAll; }
    GhostButton* refreshButton() const { return m_refresh; }
    SectionMessage* message() const { return m_message; }
    LazyRowList* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    QWidget* failedState() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeRow(int row, QWidget* parent);
    bool updateRow(QWidget* widget, int row);
    void setBadge(int count);
    void showItems();
    void refresh();
    ScopedTask markReadTask();
    ScopedTask answerTask(WexaNotification item, bool done);

    QPointer<Session> m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;

    KeyedListModel<WexaNotification> m_items;
    KeyedListModel<NotificationGroups::Row> m_rows; // what the list shows of m_items
    ListLoader m_loader;
    OptimisticChange<WexaNotification> m_change;
    bool m_holdRows = false; // m_rows follow m_items once a change of many is over
    std::optional<QString> m_busy;
    QPointer<EmailReader> m_reader;
    quint64 m_badgeWrites = 0;

    QLabel* m_headline;
    GhostButton* m_markRead;
    GhostButton* m_clearAll;
    GhostButton* m_refresh;
    QStackedWidget* m_content;
    LazyRowList* m_list;
    QWidget* m_empty;
    LoadStateView* m_body;
    SectionMessage* m_message;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
