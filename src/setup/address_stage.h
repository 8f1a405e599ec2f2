#pragma once

#include "core/task_scope.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace wexa {

class Clock;
class Door;
class Session;

// The mail set-up's first stage: the local part of the inbound address,
// filtered as it is typed, checked with the service 0.35 seconds after the
// last edit (a newer edit drops the check under way), and claimed with
// "Claim it" or Return once the check says it is free.
class AddressStage : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCheckDelay { 350 };
    static inline const QString kHint
        = QStringLiteral("Letters and numbers, and dots or dashes in the middle.");

    AddressStage(Session& session, Clock& clock, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* status() const { return m_status; }
    Door* claimButton() const { return m_claim; }
    bool isChecking() const { return m_checking; }
    bool isClaiming() const { return m_claiming; }

    void claim();

Q_SIGNALS:
    void claimed(const QString& address);

private:
    void edited(const QString& text);
    void scheduleCheck();
    ScopedTask check(QString local, quint64 generation);
    ScopedTask claimLocal(QString local);
    void refresh();

    Session& m_session;
    Clock& m_clock;
    QString m_local;
    bool m_checking = false;
    std::optional<bool> m_available;
    std::optional<QString> m_reason;
    bool m_claiming = false;
    quint64 m_generation = 0;
    QLineEdit* m_field;
    QLabel* m_status;
    Door* m_claim;
    TaskScope m_tasks; // last: its tasks go before anything they use
};

} // namespace wexa
