#pragma once

#include "fake_reply.h"
#include "fake_request.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace wexa::fake {

// An HTTP server on 127.0.0.1 that tests script per method and path, and that
// records every request it receives. It serves from its own threads, so the
// client under test can run its event loop as usual.
//
// A request is answered by the first of: a scripted reply for its method and
// path; a guard that refuses it; a route; otherwise 404.
class FakeServer {
public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;
    using Guard = std::function<std::optional<FakeReply>(const FakeRequest&)>;

    // Listens on the given port of 127.0.0.1, or on a free one when port is 0.
    explicit FakeServer(int port = 0);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const;
    QUrl baseUrl() const;
    QUrl url(const QString& path) const;

    // Answers every request with this method and path with reply until it is
    // scripted again or cleared.
    void script(const QByteArray& method, const QString& path, FakeReply reply);
    // Answers the next requests with these replies in turn; the last one stays.
    void scriptSequence(const QByteArray& method, const QString& path, QList<FakeReply> replies);
    void clearScripts();

    // path is matched exactly, or as a prefix when it ends with "*".
    void route(const QByteArray& method, const QString& path, Handler handler);
    // Runs for every request whose path starts with prefix and has no scripted
    // reply; a reply it returns is sent instead of the route's.
    void guard(const QString& prefix, Guard guard);

    // Runs on the server's thread after each request's reply is made and
    // before it is sent, so that a client that got a reply finds its effect
    // kept (the program saves its state here).
    void afterEach(std::function<void()> action);

    QList<FakeRequest> requests() const;
    QList<FakeRequest> requestsTo(const QString& path) const;
    // Also forgets the stream ends.
    void clearRequests();
    // How the streamed replies (chunks) to requests on this path ended, in
    // order: true when every piece went out and the stream was ended, false
    // when the client closed the connection before (a piece could not be
    // written). A scripted break (drop) is neither.
    QList<bool> streamEnds(const QString& path) const;

    // Blocks the calling thread until the server stops (for the program).
    void wait();
    void stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace wexa::fake
