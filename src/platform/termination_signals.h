#pragma once

#include <QObject>

class QSocketNotifier;

namespace wexa {

// SIGTERM, SIGINT and SIGHUP, delivered as a Qt signal on the interface
// thread: the handlers only write the signal's number to a pipe that the
// event loop watches, so no work runs inside a handler. One per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

Q_SIGNALS:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace wexa
