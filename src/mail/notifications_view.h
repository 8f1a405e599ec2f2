#pragma once

#include "client/wexa_notification.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace wexa {

class Clock;
class EmailReader;
class FlashCapsule;
class GhostButton;
class MainWindowBindings;
class NotificationCard;
class Session;
class UrlOpener;

// The Notifications section: a headline of how many there are and how many
// are new, "Mark all read", "Clear all" and "Refresh", and the notifications
// by group (Money, Meetings, Requests, Other, then the rest by name). Clearing
// one or all and marking all read show at once and come back when the
// service refuses; the answers to a notification's question wait for the
// service. Opening a notification with an email behind it shows the email in
// the reader. Each outcome worth saying shows for 3 seconds over the top.
// It keeps the main window's unread count and, while shown, its Viewing.
// A failed load keeps what was listed; with nothing listed it says that the
// load failed (not "All caught up") and offers to try again.
class NotificationsView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kFlash { 3 };

    NotificationsView(Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock,
        QWidget* parent = nullptr);
    ~NotificationsView() override;

    const QList<WexaNotification>& items() const { return m_items; }
    bool isLoaded() const { return m_loaded; }
    const std::optional<QString>& busy() const { return m_busy; }
    const std::optional<QString>& flash() const { return m_flash; }
    QString headline() const;
    EmailReader* reader() const;
    NotificationCard* card(const QString& id) const { return m_cards.value(id); }
    // Group headings in order, as shown (empty names have none).
    QStringList headings() const;

    QCoro::Task<> load();
    QCoro::Task<> markRead();
    QCoro::Task<> clearAll();
    QCoro::Task<> dismiss(WexaNotification item);
    QCoro::Task<> answer(WexaNotification item, bool done);
    // Opens the email behind a notification; the assistant's own open nothing.
    void open(const WexaNotification& item);
    void say(const QString& text);

    QLabel* headlineLabel() const { return m_headline; }
    GhostButton* markReadButton() const { return m_markRead; }
    GhostButton* clearAllButton() const { return m_clearAll; }
    GhostButton* refreshButton() const { return m_refresh; }
    FlashCapsule* flashCapsule() const { return m_flashCapsule; }
    QWidget* emptyState() const { return m_empty; }
    QWidget* failedState() const { return m_failed; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBadge(int count);
    void refresh();
    void rebuildCards();
    void placeFlash();

    QPointer<Session> m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    Clock& m_clock;

    QList<WexaNotification> m_items;
    bool m_loaded = false;
    bool m_loadFailed = false; // the last load failed
    std::optional<QString> m_busy;
    std::optional<QString> m_flash;
    QPointer<EmailReader> m_reader;
    quint64 m_loads = 0; // lists received, to tell whether a roll-back may still apply
    quint64 m_badgeWrites = 0;

    QLabel* m_headline;
    GhostButton* m_markRead;
    GhostButton* m_clearAll;
    GhostButton* m_refresh;
    QStackedWidget* m_body;
    QWidget* m_empty;
    QWidget* m_failed;
    QScrollArea* m_scroll;
    QWidget* m_listPage;
    QVBoxLayout* m_list;
    QHash<QString, NotificationCard*> m_cards;
    QList<QLabel*> m_headings;
    FlashCapsule* m_flashCapsule;
};

} // namespace wexa
