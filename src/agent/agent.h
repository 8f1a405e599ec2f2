#pragma once

#include "agent/intent.h"
#include "client/result.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;

namespace wexa {

class Clock;

// The machine agent's work loop: asks the service for one intent at a time
// ("/api/agent/next", with the machine key and the manifest of declared
// tools), carries it out with the declared tool of that name, and reports the
// outcome ("/api/agent/complete"). Between polls it pauses: 2 seconds after
// work, then 10, 15, ... up to 35 seconds while there is none.
//
// Lives on the main thread: waiting on the service and on a program happens
// in the event loop, never blocking it. One Agent serves one run of the loop.
class Agent : public QObject {
    Q_OBJECT

public:
    using Args = QMap<QString, QString>;
    // The hidden browser: the intent's arguments in, its result map or its
    // failure message out.
    using BrowserHook = std::function<QCoro::Task<Result<Args, QString>>(Args)>;

    struct Settings {
        QUrl api; // the service's base address
        QString key; // the machine key, sent as the bearer token
        QString machineId;
        QString version;
    };

    static constexpr std::chrono::seconds kRequestTimeout { 30 };
    // The longest the loop waits for the hidden browser. The browser bounds
    // each of its own waits (a load 25 s, a script 10 s, leaving a page 5 s
    // and then its renderer 5 s more: under a minute for a read); should it
    // still not answer, the intent fails and the loop goes on. Its late
    // answer is dropped.
    static constexpr std::chrono::seconds kBrowserWait { 90 };
    static inline const QString kBrowserTooLong
        = QStringLiteral("The browser took too long with that page, so I've stopped waiting for it.");
    static constexpr std::chrono::seconds kPauseAfterWork { 2 };
    static constexpr int kLongestIdleStreak = 6;

    Agent(Settings settings, Clock& clock, QObject* parent = nullptr);

    // The loop. Returns after cancel(), or when the service refuses the
    // machine key (keyRefused() is sent first).
    QCoro::Task<> run();
    // Ends a pause at once and abandons a poll under way. A tool that is
    // running is not interrupted: it finishes, its outcome is reported, and
    // then the loop ends.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    int idleStreak() const { return m_idleStreak; }

    // One cycle: poll, and carry out and report an intent that came. True
    // when an intent came, whatever became of it.
    QCoro::Task<bool> tick();
    // The poll. No intent for any failure.
    QCoro::Task<std::optional<Intent>> next();
    // Posts an outcome; its failure is ignored.
    QCoro::Task<> complete(
        QString intentId, bool ok, std::optional<Args> artifact, std::optional<QString> error);

    // The pause after a run of idle polls: 10, 15, 20, 25, 30, 35 seconds.
    static std::chrono::seconds idlePause(int idleStreak);

    // The hidden browser, installed once at launch; empty until then (any
    // thread may read it).
    static void setBrowser(BrowserHook hook);
    static BrowserHook browser();

Q_SIGNALS:
    // A poll was answered 401 or 403: the key is no longer valid.
    void keyRefused();
    // Ends the current pause (the clock's timer or cancel()).
    void pauseEnded();

private:
    struct Reply {
        int status;
        QByteArray body;
    };
    enum class OnCancel { Abandon, Finish };

    QCoro::Task<std::optional<Reply>> post(QString path, QByteArray body, OnCancel onCancel);
    QCoro::Task<> pause(std::chrono::milliseconds duration);
    QCoro::Task<Result<Args, QString>> carryOut(Intent intent);

    Settings m_settings;
    Clock& m_clock;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_poll;
    int m_idleStreak = 0;
    quint64 m_pauseGeneration = 0;
    bool m_cancelled = false;
    bool m_keyRefused = false;
};

} // namespace wexa
