/*
 * Listens on the loopback address and takes each request through three steps: recorded copies it
 * into a FakeRequest, State::answer keeps it and picks a reply, and State::serve turns that reply
 * into an httplib response. Httplib gets one catch-all pattern for each method, so the choice by
 * path is made here. Scripts, guards, routes and records are shared between the caller's threads
 * and the server's under one mutex, which is released before guards, handlers and the afterEach
 * action run. Stopping wakes paused replies first, then ends httplib and joins the listening
 * thread.
 */
#include "fake_server.h"

#include <httplib.h>

#include <QUrlQuery>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace wexa::fake {

namespace {

struct Route {
    QByteArray method;
    QString path;
    FakeServer::Handler handler;

    bool matches(const FakeRequest& request) const
    {
        if (method != request.method)
            return false;
        if (path.endsWith(QLatin1Char('*')))
            return request.path.startsWith(path.chopped(1));
        return request.path == path;
    }
};

struct Script {
    QList<FakeReply> replies; // the last one stays
};

// Keeps repeated items and their order. Unlike in FakeRequest::form, a plus sign stays a plus.
QList<QPair<QString, QString>> decodedQuery(const httplib::Request& request)
{
    const auto questionMark = request.target.find('?');
    if (questionMark == std::string::npos)
        return {};
    const QUrlQuery query(QString::fromStdString(request.target.substr(questionMark + 1)));
    return query.queryItems(QUrl::FullyDecoded);
}

// The body comes separately because, for methods with a body, the constructor's handler reads it
// itself and request.body is not filled.
FakeRequest recorded(const httplib::Request& request, std::string body)
{
    FakeRequest result;
    result.method = QByteArray::fromStdString(request.method);
    result.path = QString::fromStdString(request.path);
    result.target = QByteArray::fromStdString(request.target);
    result.query = decodedQuery(request);
    for (const auto& [name, value] : request.headers)
        result.headers.append({ QByteArray::fromStdString(name), QByteArray::fromStdString(value) });
    result.body = QByteArray::fromStdString(body);
    return result;
}

// How long a stream that breaks off waits before its last piece and before
// the break.
constexpr std::chrono::milliseconds kDropPause { 50 };

FakeReply notFound()
{
    return FakeReply::json(404, QJsonObject { { QStringLiteral("error"), QStringLiteral("Not found") } });
}

} // namespace

struct FakeServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the members below it. It is not recursive, so code that holds it must not call a
    // method that locks it again.
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::pair<QByteArray, QString>, Script> scripts;
    QList<Route> routes;
    QList<QPair<QString, Guard>> guards;
    QList<FakeRequest> requests;
    QList<QPair<QString, bool>> streamEnds; // path, sent whole
    std::function<void()> afterEach;

    // Sleeps, but wakes early when the server stops. False when it stopped.
    bool pause(std::chrono::milliseconds duration)
    {
        if (duration.count() <= 0)
            return true;
        std::unique_lock lock(mutex);
        // wait_for returns the value of the predicate, so a full wait gives true here and a stop
        // gives false. A spurious wake-up just goes on waiting.
        return !stopping.wait_for(lock, duration, [this] { return stopped; });
    }

    void streamEnded(const QString& path, bool whole)
    {
        std::lock_guard lock(mutex);
        streamEnds.append({ path, whole });
    }

    // The request is recorded before a reply is chosen, so refused, scripted and unknown requests
    // are all found in requests(). A scripted reply skips the guards as well as the routes.
    FakeReply answer(const FakeRequest& request)
    {
        std::unique_lock lock(mutex);
        requests.append(request);
        if (auto it = scripts.find({ request.method, request.path }); it != scripts.end()) {
            auto& replies = it->second.replies;
            // With replies A and B, the first request takes A out of the list, and B then answers
            // every later one.
            return replies.size() > 1 ? replies.takeFirst() : replies.first();
        }
        // Copies, because the lists may grow while the lock is released and the loops below are
        // still running.
        const auto guardsNow = guards;
        const auto routesNow = routes;
        lock.unlock(); // handlers may take their time, and may script the server

        // Guards run in the order they were added and the first refusal is sent; one that returns
        // nothing leaves the request to the next.
        for (const auto& [prefix, check] : guardsNow) {
            if (request.path.startsWith(prefix)) {
                if (auto refusal = check(request))
                    return *refusal;
            }
        }
        // The first matching route wins, so an exact path has to be added before a wildcard that
        // covers it.
        for (const auto& route : routesNow) {
            if (route.matches(request))
                return route.handler(request);
        }
        return notFound();
    }

    void serve(const httplib::Request& request, httplib::Response& response, std::string body)
    {
        FakeReply reply = answer(recorded(request, std::move(body)));
        std::unique_lock lock(mutex);
        // Copied under the lock but called without it, so the action may itself use methods that
        // lock, such as requests().
        const auto after = afterEach;
        lock.unlock();
        if (after)
            after();
        // The delay comes after the action, so effects are kept before the wait starts. When the
        // server stops during the wait, the reply is given up.
        if (!pause(reply.delay))
            return;
        response.status = reply.status;
        // The content type is held back from the other headers because each way of setting the
        // body below takes it as an argument of its own.
        QByteArray contentType = "text/plain";
        for (const auto& [name, value] : reply.headers) {
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                contentType = value;
            else
                response.set_header(name.toStdString(), value.toStdString());
        }
        // Announces one byte and then refuses to supply it, so the headers go out and the
        // connection closes without a body. This case is tested first and so wins over
        // announcedLength.
        if (reply.drop && reply.chunks.isEmpty()) {
            response.set_content_provider(
                1, contentType.toStdString(), [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        // With the body "abc" and an announced length of 10, the first call writes 3 bytes and the
        // next, at offset 3, returns false. An announced length also takes precedence over chunks.
        if (reply.announcedLength >= 0) {
            response.set_content_provider(size_t(reply.announcedLength), contentType.toStdString(),
                [body = reply.body](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= size_t(body.size()))
                        return false; // closes the connection short of the announced length
                    return sink.write(body.constData() + offset, size_t(body.size()) - offset);
                });
            return;
        }
        if (!reply.chunks.isEmpty()) {
            // httplib compresses text replies for clients that accept it, which
            // holds a stream back until its end; a stream goes out uncompressed.
            const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
            // The provider is called once per piece, so its position has to live outside the call;
            // the shared pointer keeps one counter even if the callback is copied.
            auto next = std::make_shared<qsizetype>(0);
            response.set_chunked_content_provider(contentType.toStdString(),
                [this, next, chunks = reply.chunks, gap = reply.chunkDelay, drop = reply.drop,
                    path = QString::fromStdString(request.path)](size_t, httplib::DataSink& sink) {
                    // A stream that breaks off sends its last piece, and then breaks
                    // off, well apart from what came before: a client's HTTP/1 reader
                    // (Qt's) that read the last piece together with earlier bytes can
                    // take the close that follows for the end of the body.
                    const bool lastOfDropped = drop && *next >= chunks.size() - 1;
                    // With three chunks, drop set and no gap, the first two go out at once, the
                    // third after 50 ms, and the break comes 50 ms later. Without drop the first
                    // chunk never waits, but the gap also comes before the end of the stream. A
                    // stop during a pause records no stream end.
                    if ((*next > 0 || lastOfDropped)
                        && !pause(lastOfDropped ? std::max(gap, kDropPause) : gap))
                        return false;
                    if (*next >= chunks.size()) {
                        if (drop)
                            return false; // the stream breaks off without its end
                        sink.done();
                        streamEnded(path, true);
                        return true;
                    }
                    const QByteArray& chunk = chunks.at((*next)++);
                    if (sink.write(chunk.constData(), size_t(chunk.size())))
                        return true;
                    streamEnded(path, false);
                    return false;
                });
            return;
        }
        response.set_content(reply.body.toStdString(), contentType.toStdString());
    }
};

FakeServer::FakeServer(int port)
    : m_state(std::make_unique<State>())
{
    // The handlers and the thread use this plain pointer; it stays valid because the destructor
    // joins the thread before the state is freed.
    State* state = m_state.get();
    auto plain = [state](const httplib::Request& request, httplib::Response& response) {
        state->serve(request, response, request.body);
    };
    // Reading the body ourselves keeps multipart forms as the bytes that came:
    // httplib would parse a multipart body into parts and drop the bytes, so
    // the content type is hidden from it while the body is read.
    auto withBody = [state](const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& reader) {
        auto& mutableRequest = const_cast<httplib::Request&>(request); // httplib's own object, not const
        const std::string contentType = request.get_header_value("Content-Type");
        mutableRequest.headers.erase("Content-Type");
        std::string body;
        // The body may arrive in several pieces; returning true asks for the next one.
        reader([&body](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        // Put back so that the recorded request shows it and FakeRequest::parts can find the
        // boundary. A request that came without one stays without.
        if (!contentType.empty())
            mutableRequest.headers.emplace("Content-Type", contentType);
        state->serve(request, response, std::move(body));
    };
    const std::string any = ".*";
    state->server.Get(any, plain);
    state->server.Options(any, plain);
    state->server.Post(any, withBody);
    state->server.Put(any, withBody);
    state->server.Patch(any, withBody);
    state->server.Delete(any, withBody);
    // One request per connection: a kept-alive idle connection would hold stop() for seconds.
    state->server.set_keep_alive_max_count(1);

    if (port == 0) {
        state->port = state->server.bind_to_any_port("127.0.0.1");
    } else if (state->server.bind_to_port("127.0.0.1", port)) {
        state->port = port;
    }
    // The port is still 0 when the requested one could not be bound, and negative when no free one
    // was found.
    if (state->port <= 0)
        qFatal("FakeServer: could not listen on 127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    // Waits until the listening loop runs, so that the caller can send requests or stop the server
    // as soon as the constructor returns.
    while (!state->server.is_running())
        std::this_thread::yield();
}

FakeServer::~FakeServer() { stop(); }

// The flag is set under the mutex so that a reply just about to pause cannot miss it; without the
// wake-up, the join would last as long as the longest delay. Calling it again is harmless, since
// the thread is then no longer joinable.
void FakeServer::stop()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->stopping.notify_all();
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

// Takes over the join, so a later stop() finds no thread left to join.
void FakeServer::wait()
{
    if (m_state->thread.joinable())
        m_state->thread.join();
}

int FakeServer::port() const { return m_state->port; }

QUrl FakeServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_state->port)); }

// The path is appended as text and the whole is parsed again, so it must start with a slash and
// may carry a query.
QUrl FakeServer::url(const QString& path) const { return QUrl(baseUrl().toString() + path); }

void FakeServer::script(const QByteArray& method, const QString& path, FakeReply reply)
{
    // A list of one is never used up, because answer removes a reply only while another follows
    // it.
    scriptSequence(method, path, { std::move(reply) });
}

void FakeServer::scriptSequence(const QByteArray& method, const QString& path, QList<FakeReply> replies)
{
    // answer takes the first reply without a check, so an empty list must not get in.
    Q_ASSERT(!replies.isEmpty());
    std::lock_guard lock(m_state->mutex);
    // Replaces what was left of an earlier sequence for the same method and path.
    m_state->scripts[{ method, path }] = Script { std::move(replies) };
}

void FakeServer::clearScripts()
{
    std::lock_guard lock(m_state->mutex);
    m_state->scripts.clear();
}

// An empty function turns the action off again.
void FakeServer::afterEach(std::function<void()> action)
{
    std::lock_guard lock(m_state->mutex);
    m_state->afterEach = std::move(action);
}

void FakeServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->routes.append(Route { method, path, std::move(handler) });
}

void FakeServer::guard(const QString& prefix, Guard guard)
{
    std::lock_guard lock(m_state->mutex);
    m_state->guards.append({ prefix, std::move(guard) });
}

QList<FakeRequest> FakeServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

// Works on the copy that requests() makes under the lock, so it must not hold the mutex itself.
QList<FakeRequest> FakeServer::requestsTo(const QString& path) const
{
    QList<FakeRequest> matching;
    for (const auto& request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeServer::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->requests.clear();
    m_state->streamEnds.clear();
}

QList<bool> FakeServer::streamEnds(const QString& path) const
{
    std::lock_guard lock(m_state->mutex);
    QList<bool> ends;
    for (const auto& [streamed, whole] : m_state->streamEnds) {
        if (streamed == path)
            ends.append(whole);
    }
    return ends;
}

} // namespace wexa::fake
