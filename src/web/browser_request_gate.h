#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include <atomic>

namespace wexa {

// What the hidden browser's pages may ask of the network. Between
// operations nothing: no page left behind, worker it started or request it
// queued reaches the network once an operation has answered. And never a
// service worker's script, so no page registers one: a service worker
// outlives its page and goes on making requests from this computer for
// minutes after the read that let it in.
class BrowserRequestGate : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void open() { m_open = true; }
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    // Asked from the engine's thread.
    std::atomic<bool> m_open = false;
};

} // namespace wexa
