#pragma once

#include <QObject>
#include <QString>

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

    // True when this process is the one that runs: it now listens for later
    // launches. False when another process runs and was asked to show itself.
    bool claim();

Q_SIGNALS:
    // A later launch asked this process to show its main window.
    void activationRequested();

private:
    bool mayBeRunning() const;
    // Whether a running client took the request to open its window.
    bool askRunningToOpen() const;

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace wexa
