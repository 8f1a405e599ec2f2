#include "platform/desktop_url_opener.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace wexa {

namespace {

// One run of the opening program. It tells its outcome once, and is deleted
// only after its program has ended: deleting a QProcess kills the program, and
// with it a browser that xdg-open runs in its foreground. Runs still going at
// exit are left to run (the set keeps them reachable, not leaked).
class OpeningRun : public QObject {
public:
    OpeningRun(const QStringList& command, std::chrono::milliseconds settle, UrlOpener::Outcome outcome)
        : m_outcome(std::move(outcome))
    {
        running().insert(this);
        m_process.setProgram(command.first());
        m_process.setArguments(command.mid(1));
        // Nothing of the handler's output is read: a browser may write for hours.
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                end(false);
        });
        connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            end(status == QProcess::NormalExit && code == 0);
        });
        QTimer::singleShot(settle, this, [this] { tell(true); });
        m_process.start();
    }

    ~OpeningRun() override { running().remove(this); }

private:
    static QSet<OpeningRun*>& running()
    {
        static auto* runs = new QSet<OpeningRun*>;
        return *runs;
    }

    void tell(bool opened)
    {
        if (UrlOpener::Outcome outcome = std::exchange(m_outcome, {}))
            outcome(opened);
    }

    void end(bool opened)
    {
        tell(opened);
        deleteLater();
    }

    QProcess m_process;
    UrlOpener::Outcome m_outcome;
};

} // namespace

DesktopUrlOpener::DesktopUrlOpener(std::chrono::milliseconds settle)
    : m_settle(settle)
{
}

void DesktopUrlOpener::open(const QUrl& address, Outcome outcome)
{
    if (!outcome)
        outcome = [](bool) {};
    const std::optional<QStringList> program = command(address);
    if (!program) {
        outcome(false);
        return;
    }
    new OpeningRun(*program, m_settle, std::move(outcome));
}

std::optional<QStringList> DesktopUrlOpener::command(const QUrl& address)
{
    if (!mayOpen(address))
        return std::nullopt;
    // A file goes by its path, which starts with "/"; an address with its
    // scheme: neither can pass for an option.
    const QString target
        = address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded);
    if (const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        !xdgOpen.isEmpty())
        return QStringList { xdgOpen, target };
    if (const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio")); !gio.isEmpty())
        return QStringList { gio, QStringLiteral("open"), target };
    return std::nullopt;
}

} // namespace wexa
