#pragma once

#include "client/forwarding_guide.h"
#include "core/task_scope.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace wexa {

class AddressStage;
class Clock;
class FinishedStage;
class ForwardStage;
class GhostButton;
class Session;
class TestStage;
class UrlOpener;

// The guided mail set-up: choosing the inbound address, forwarding mail to it
// (or connecting the mailbox), a test mail, and a closing page; it never goes
// back a stage. It loads the user's address first: with one it opens on the
// forwarding stage, and with forwarding already on it is done at once. A
// failed load shows its message with "Try again".
class MailSetup : public QWidget {
    Q_OBJECT

public:
    enum class Stage { address, forward, test, finished };

    MailSetup(Session& session, UrlOpener& opener, Clock& clock, std::function<void()> done,
        QWidget* parent = nullptr);

    Stage stage() const { return m_stage; }
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> address() const { return m_address; }
    QString loadFailure() const;

    AddressStage* addressStage() const;
    ForwardStage* forwardStage() const;
    TestStage* testStage() const;
    FinishedStage* finishedStage() const;
    GhostButton* retryButton() const { return m_retry; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ScopedTask load();
    void moveTo(Stage stage);

    Session& m_session;
    UrlOpener& m_opener;
    Clock& m_clock;
    std::function<void()> m_done;
    Stage m_stage = Stage::address;
    std::optional<QString> m_address;
    bool m_ready = false;
    std::optional<ForwardingGuide> m_guide;
    bool m_loaded = false;
    bool m_started = false;
    bool m_showingConnect = false;
    std::optional<QString> m_connectedMailbox;
    QVBoxLayout* m_column;
    QWidget* m_spinner;
    QWidget* m_failure;
    QLabel* m_failureText;
    GhostButton* m_retry;
    QWidget* m_current = nullptr;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa
