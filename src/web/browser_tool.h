#pragma once

#include "platform/web_browser.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace wexa {

class BrowserRequestGate;
class Clock;
class HiddenPage;
class LoadEnd;

// The agent's hidden web browser: one web view of 1280 by 900 that is never
// on screen, made by the first load and reused, with its own persistent
// profile (cookies, local storage, cache) in the website data folder.
// Everything runs on the main thread; every wait is a suspension.
//
// After each read or listing, whatever its end, the page is left on an empty
// document before the operation answers, and closed, and the view given a
// new, empty page, so no script, timer or request of the page outlives it,
// and the engine may end the page's renderer process. Between operations
// no request of the profile reaches the network, and no page registers a
// service worker (BrowserRequestGate).
//
// Every wait has a bound: a load, a page script, leaving the page. A page
// whose script does not answer in time (it spins, say) fails the
// operation, and its renderer process is ended before the answer, as is
// the renderer of a page that could not be left in time, so that the next
// operation starts afresh.
//
// Scripts run in an isolated world, so the page's own scripts can neither
// see them nor change what they use, and the page reaches no object of the
// client.
class BrowserTool : public QObject, public WebBrowser {
    Q_OBJECT

public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 900;
    // A load that has neither finished nor failed by then is given up.
    static constexpr std::chrono::milliseconds kGiveUp { 25000 };
    // After a load finishes, the page's own scripts get this long to settle.
    static constexpr std::chrono::milliseconds kSettle { 900 };
    // Website data forgotten while the engine still wrote to it is removed
    // once more after this long.
    static constexpr std::chrono::milliseconds kForgetAgain { 10000 };
    // The longest an operation waits for its page to be left, and then for
    // the page's renderer process to end.
    static constexpr std::chrono::milliseconds kLeaveWait { 5000 };
    // A page script that has not answered by then is given up, and the
    // page with it. The page-text script of a very large page takes a few
    // seconds at most.
    static constexpr std::chrono::milliseconds kScriptWait { 10000 };

    // A script's text result, or the message of its failure.
    struct Evaluated {
        QString value;
        std::optional<QString> failure;
    };

    BrowserTool(Folders folders, Clock& clock, QObject* parent = nullptr);
    ~BrowserTool() override;

    QCoro::Task<Outcome> read(QString address) override;
    QCoro::Task<Outcome> fields(QString address) override;
    // Closes the view and its profile and removes the website data folder and
    // the engine's preferences for the profile; the next load makes them
    // afresh in a new profile folder.
    void forgetWebsiteData() override;

    // Opens the address and returns once it has finished loading and
    // settled; the failure's message otherwise. A load that was still waiting
    // fails with kTimedOut.
    QCoro::Task<std::optional<QString>> load(QUrl address);
    // Runs a function body (see BrowserScripts) in the page; empty text
    // without running anything before the first load. One that has not
    // answered within kScriptWait fails with kNotAnswering.
    QCoro::Task<Evaluated> evaluate(QString body);
    // Saves a PNG of the view named after stem; its path, or the failure.
    QCoro::Task<Evaluated> screenshot(QString stem);
    struct Opened {
        QUrl url;
        std::optional<QString> failure;
    };
    QCoro::Task<Opened> open(QString address);

    QWebEngineView* view() const;
    const Folders& folders() const { return m_folders; }

private:
    QCoro::Task<Outcome> readPage(QString address);
    QCoro::Task<Outcome> listFields(QString address);
    // Ends one operation; the last one to end leaves the page, which has
    // stopped when this returns.
    QCoro::Task<> operationEnded();
    // Resumes on the next turn of the event loop.
    static QCoro::Task<> nextTurn();
    // Leaves the page for an empty document; false when it was not left
    // within kLeaveWait.
    static QCoro::Task<bool> leave(QPointer<HiddenPage> page);
    // Ends the page's renderer process, and waits (at most kLeaveWait) for
    // the page to learn of it.
    static QCoro::Task<> endRenderer(QPointer<HiddenPage> page);
    void build();
    // A new page of the profile, shown in the view.
    HiddenPage* newPage();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void endLoad(quint64 load, std::optional<QString> failure);
    // Website data lives in the newest "profile-<time>" folder of the
    // website data folder; older ones are what forgetting left behind.
    static QString generationName();
    QString currentGeneration() const;
    void removeOlderGenerations() const;
    void removeEnginePreferences();
    QCoro::Task<> pause(std::chrono::milliseconds duration);

    Folders m_folders;
    Clock& m_clock;
    BrowserRequestGate* m_gate;
    QWebEngineProfile* m_profile = nullptr;
    QPointer<QWebEngineView> m_view;
    HiddenPage* m_page = nullptr;
    // The load that waits for its navigation, if any, and what it waits on.
    std::optional<quint64> m_waiting;
    QUrl m_waitingFor;
    bool m_started = false;
    QPointer<LoadEnd> m_end;
    quint64 m_loads = 0;
    int m_operations = 0;
    // A script of the current page did not answer: the page is stuck.
    bool m_stalled = false;
    // Where the engine keeps what it writes before the profile's folder is
    // set (its preferences).
    QString m_engineDataPath;
};

} // namespace wexa
