#include "platform/loopback_sign_in.h"

#include "platform/url_opener.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace wexa {

namespace {

constexpr qsizetype kMaxRequestBytes = 16 * 1024;

const QByteArray kReturnPage = QByteArrayLiteral(
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Wexa</title></head>"
    "<body "
    "style=\"background:#0e0c0f;color:#f4efe4;font-family:sans-serif;text-align:center;padding-top:80px\">"
    "<p>You can close this tab and return to Wexa.</p></body></html>");

// The request line's target ("/path?query") when the head is a well-formed
// HTTP request, else nothing.
std::optional<QByteArray> targetOf(const QByteArray& head)
{
    const QByteArray line = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/') || !parts[2].startsWith("HTTP/"))
        return std::nullopt;
    return parts[1];
}

} // namespace

// Listens for the one request of a sign-in and reports how the sign-in ended.
class RedirectCatcher : public QObject {
    Q_OBJECT

public:
    bool listen()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = m_server.serverPort();
        connect(&m_server, &QTcpServer::newConnection, this, &RedirectCatcher::accept);
        return true;
    }

    QUrl returnAddress() const { return address(LoopbackSignIn::kPath.toUtf8(), {}); }

    void waitAtMost(std::chrono::milliseconds patience)
    {
        QTimer::singleShot(patience, this, [this] { end({ std::nullopt, WebSignInEnd::Error::Cancelled }); });
    }

    // The page reached nobody.
    void fail() { end({ std::nullopt, WebSignInEnd::Error::Failed }); }

Q_SIGNALS:
    void ended(const WebSignInEnd& end);

private:
    QUrl address(const QByteArray& path, const QByteArray& query) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_port);
        url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
        if (!query.isNull())
            url.setQuery(QString::fromLatin1(query), QUrl::TolerantMode);
        return url;
    }

    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& head = m_heads[socket];
        head += socket->readAll();
        if (head.size() > kMaxRequestBytes) {
            forget(socket);
            socket->abort();
            return;
        }
        if (!head.contains("\r\n\r\n") || m_answered)
            return;
        const std::optional<QByteArray> target = targetOf(head);
        forget(socket);
        if (!target) {
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        m_answered = true;
        m_server.close();
        answer(socket);
        const qsizetype question = target->indexOf('?');
        const QUrl callback = question < 0 ? address(*target, {})
                                           : address(target->left(question), target->mid(question + 1));
        end({ callback, std::nullopt });
    }

    void forget(QTcpSocket* socket)
    {
        m_heads.remove(socket);
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    }

    // The answer goes on being written after this catcher is gone.
    static void answer(QTcpSocket* socket)
    {
        socket->setParent(nullptr);
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
            "Connection: close\r\nContent-Length: "
            + QByteArray::number(kReturnPage.size()) + "\r\n\r\n" + kReturnPage);
        socket->disconnectFromHost();
        QTimer::singleShot(std::chrono::seconds(10), socket, &QObject::deleteLater);
    }

    // Reported from the event loop, never from inside a socket's handler: the
    // waiting sign-in may delete this catcher as soon as it resumes.
    void end(const WebSignInEnd& outcome)
    {
        if (m_ended)
            return;
        m_ended = true;
        QTimer::singleShot(0, this, [this, outcome] { Q_EMIT ended(outcome); });
    }

    QTcpServer m_server { this };
    quint16 m_port = 0; // kept: the server stops listening before the callback is made
    QHash<QTcpSocket*, QByteArray> m_heads;
    bool m_answered = false;
    bool m_ended = false;
};

LoopbackSignIn::LoopbackSignIn(std::chrono::milliseconds patience)
    : m_patience(patience)
{
}

QCoro::Task<WebSignInEnd> LoopbackSignIn::run(PageFor pageFor)
{
    const auto patience = m_patience;
    QPointer catcher(new RedirectCatcher);
    if (!catcher->listen()) {
        delete catcher;
        co_return WebSignInEnd { std::nullopt, WebSignInEnd::Error::Failed };
    }
    const QUrl page = pageFor(catcher->returnAddress());
    if (!UrlOpener::mayOpen(page)) {
        delete catcher;
        co_return WebSignInEnd { std::nullopt, WebSignInEnd::Error::Failed };
    }
    catcher->waitAtMost(patience);
    // The browser may come back before the opening is told (xdg-open can keep
    // it in its foreground), so nothing waits for it. Without a browser the
    // person may still open the page elsewhere on this computer: the port
    // keeps listening for them.
    UrlOpener::instance().open(page, [this, catcher, page](bool opened) {
        if (!opened && catcher && !reportPageNotOpened(page))
            catcher->fail();
    });
    const WebSignInEnd end = co_await qCoro(catcher.data(), &RedirectCatcher::ended);
    if (catcher)
        catcher->deleteLater();
    co_return end;
}

} // namespace wexa

#include "loopback_sign_in.moc"
