#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace wexa {

// Keeps one running client per user. The first process listens on a private
// local socket; a later launch hands its request to it and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // socketPath: an absolute path in a private folder, or a plain name.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // The socket of this name ("wexa-client" for the default profile) in the
    // user's runtime folder.
    static QString defaultSocketPath(const QString& name = QStringLiteral("wexa-client"));

    // What a later launch asks of the running client.
    enum class Request {
        // Show the main window (a plain second launch).
        Open,
        // Show or close the ask panel, as the hot key does ("wexa --ask").
        Ask,
    };

    // The request of a launch with these arguments.
    static Request requestOf(const QStringList& arguments);

    // True when this process is the one that runs: it now listens for later
    // launches. False when another process runs and took the request.
    bool claim(Request request = Request::Open);

Q_SIGNALS:
    // A later launch asked this process to show its main window.
    void activationRequested();
    // A later launch asked for the ask panel.
    void askRequested();

private:
    bool mayBeRunning() const;
    // Whether a running client took the request.
    bool handOver(Request request) const;

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace wexa
