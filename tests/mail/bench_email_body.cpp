// Opens an email whose body is one very long line in the reader, several
// times, and reports how long each opening took, how long the interface
// thread was held at a stretch while it opened, and the slowest step of
// scrolling through the whole body, 120 pixels a step. The goals: every
// opening under 1 s with no stretch over 250 ms, and scrolling with no step
// over 50 ms (the median of the runs' slowest steps).
// Not run by ctest; build it in a Release tree:
//   QT_QPA_PLATFORM=offscreen <build>/tests/mail/bench_email_body [kilobytes] [runs]

#include "bench_verdict.h"
#include "mail/email_reader.h"
#include "mail_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
    for (int value = 0; value <= bar->maximum(); value += 120) {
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
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    test::MailFixture f;
    const QString from = QStringLiteral("\"Thandi Mokoena\" <thandi@harbourlaw.test>");

    f.mail.addEmail(QStringLiteral("short"), from, QStringLiteral("Short"), QStringLiteral("Please sign."));
    const QString word = QStringLiteral("lease ");
    const QString body = word.repeated(kilobytes * 1024 / word.size());
    f.mail.addEmail(QStringLiteral("long"), from, QStringLiteral("Long"), body);

    const Opening small = openEmail(f, QStringLiteral("short"));
    std::printf("short body open:         %.1f ms (longest stall %.1f ms)\n", small.openMs, small.stallMs);
    std::vector<double> opens, stalls, scrolls;
    for (int run = 0; run < runs; ++run) {
        const Opening large = openEmail(f, QStringLiteral("long"));
        std::printf("%d KB body on one line, run %d: open %.1f ms (longest stall %.1f ms), slowest of %d "
                    "scroll steps %.1f ms\n",
            kilobytes, run + 1, large.openMs, large.stallMs, large.scrollSteps, large.slowestScrollMs);
        std::fflush(stdout);
        opens.push_back(large.openMs);
        stalls.push_back(large.stallMs);
        scrolls.push_back(large.slowestScrollMs);
    }
    const auto span = [](const char* what, const std::vector<double>& values) {
        std::printf("%-26s min %.1f / median %.1f / max %.1f ms\n", what,
            *std::min_element(values.begin(), values.end()), test::median(values),
            *std::max_element(values.begin(), values.end()));
    };
    span("open:", opens);
    span("longest stall opening:", stalls);
    span("slowest scroll step:", scrolls);

    test::BenchVerdict verdict("bench_email_body");
    const std::string size = std::to_string(kilobytes) + " KB";
    verdict.below(size + " body open, slowest of " + std::to_string(runs) + " runs",
        *std::max_element(opens.begin(), opens.end()), 1000, "ms");
    verdict.atMost(size + " body open, longest stall of " + std::to_string(runs) + " runs",
        *std::max_element(stalls.begin(), stalls.end()), 250, "ms");
    verdict.atMost(
        size + " body scrolled whole, slowest step (median of runs)", test::median(scrolls), 50, "ms");
    return verdict.exitCode();
}
