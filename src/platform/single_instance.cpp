#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace wexa {

namespace {
const QByteArray kOpenRequest = "open\n";
const QByteArray kAskRequest = "ask\n";
constexpr int kAnswerWaitMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

QString SingleInstance::defaultSocketPath(const QString& name)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QStringLiteral("%1-%2").arg(name).arg(getuid());
    return QDir(runtime).filePath(name + QStringLiteral(".socket"));
}

SingleInstance::Request SingleInstance::requestOf(const QStringList& arguments)
{
    return arguments.mid(1).contains(QStringLiteral("--ask")) ? Request::Ask : Request::Open;
}

bool SingleInstance::claim(Request request)
{
    if (mayBeRunning() && handOver(request))
        return false;

    // Nobody answered: a socket left by a process that died is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return true; // run anyway; later launches will run too
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine())
                    return;
                const QByteArray line = peer->readLine();
                if (line == kOpenRequest)
                    Q_EMIT activationRequested();
                else if (line == kAskRequest)
                    Q_EMIT askRequested();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

// Without its socket file no client runs. Checked first because making a
// local socket alone costs a launch about half a megabyte of library code.
// A bare name lives where Qt puts it, so for one of those it cannot tell.
bool SingleInstance::mayBeRunning() const
{
    return !QDir::isAbsolutePath(m_socketPath) || QFileInfo::exists(m_socketPath);
}

bool SingleInstance::handOver(Request request) const
{
    QLocalSocket running;
    running.connectToServer(m_socketPath);
    if (!running.waitForConnected(kAnswerWaitMs))
        return false;
    running.write(request == Request::Ask ? kAskRequest : kOpenRequest);
    running.waitForBytesWritten(kAnswerWaitMs);
    running.disconnectFromServer();
    return true;
}

} // namespace wexa
