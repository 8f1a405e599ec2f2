// Opens an email whose body is one very long line in the reader and reports
// how long the opening took, how long the interface thread was held at a
// stretch while it opened, and the slowest step of scrolling through it.
// Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/mail/bench_email_body [kilobytes]

#include "mail/email_reader.h"
#include "mail_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

using namespace wexa;

namespace {

// The longest time the event loop went without running a 1 ms timer.
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

struct Opening {
    double openMs = 0;
    double stallMs = 0;
    double slowestScrollMs = 0;
    int scrollSteps = 0;
};

Opening openEmail(test::MailFixture& f, const QString& id)
{
    Opening result;
    StallWatch watch;
    EmailReader reader(f.service.session, EmailReader::Source { id, QStringLiteral("Long email") }, f.opener);
    QElapsedTimer timer;
    timer.start();
    watch.start();
    reader.show();
    while (reader.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The layout and painting that showing the body causes.
    QCoreApplication::processEvents();
    result.openMs = timer.nsecsElapsed() / 1e6;
    result.stallMs = watch.stop();

    QScrollBar* bar = reader.content()->verticalScrollBar();
    for (int value = 0; value < bar->maximum() && result.scrollSteps < 400; value += 120) {
        QElapsedTimer step;
        step.start();
        bar->setValue(value);
        reader.content()->viewport()->repaint();
        QCoreApplication::processEvents();
        result.slowestScrollMs = std::max(result.slowestScrollMs, step.nsecsElapsed() / 1e6);
        ++result.scrollSteps;
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int kilobytes = argc > 1 ? QByteArray(argv[1]).toInt() : 1024;
    test::MailFixture f;
    const QString from = QStringLiteral("\"Thandi Mokoena\" <thandi@harbourlaw.test>");

    f.mail.addEmail(QStringLiteral("short"), from, QStringLiteral("Short"), QStringLiteral("Please sign."));
    const QString word = QStringLiteral("lease ");
    const QString body = word.repeated(kilobytes * 1024 / word.size());
    f.mail.addEmail(QStringLiteral("long"), from, QStringLiteral("Long"), body);

    const Opening small = openEmail(f, QStringLiteral("short"));
    const Opening large = openEmail(f, QStringLiteral("long"));
    std::printf("short body open:         %.1f ms (longest stall %.1f ms)\n", small.openMs, small.stallMs);
    std::printf("%d KB body on one line open: %.1f ms (longest stall %.1f ms)\n", kilobytes, large.openMs,
        large.stallMs);
    std::printf(
        "scrolling it:            slowest of %d steps %.1f ms\n", large.scrollSteps, large.slowestScrollMs);
    return 0;
}
