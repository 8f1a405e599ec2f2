// The desktop's opener against stand-ins of xdg-open and gio: what reaches the
// program and as what, which outcome each run tells, that nothing waits for
// the program, and where the note of a failed opening shows (or the log line,
// with nothing on screen to hold it).

#include "fake_desktop_program.h"
#include "recorded_messages.h"

#include "platform/desktop_url_opener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// The outcomes an opening told, in order.
struct Told {
    UrlOpener::Outcome outcome()
    {
        return [this](bool opened) { outcomes.append(opened); };
    }
    QList<bool> outcomes;
};

// The desktop's opener, noting every address that reaches it and the outcome
// each opening told.
class WatchedOpener : public DesktopUrlOpener {
public:
    void open(const QUrl& address, Outcome outcome) override
    {
        reached.append(address);
        DesktopUrlOpener::open(address, [this, outcome = std::move(outcome)](bool opened) {
            told.append(opened);
            if (outcome)
                outcome(opened);
        });
    }
    QList<QUrl> reached;
    QList<bool> told;
};

QWidget* visibleNote()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

class TestUrlOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QToolTip::hideText(); }

    void handsTheAddressToTheDesktopsProgram_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<QString>("program"); // on the PATH; empty: none
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QStringList>("arguments"); // of its one run; empty: it did not run
        QTest::addColumn<bool>("opened");

        // Characters a shell would act on reach the program as they are.
        const QUrl page(QStringLiteral("https://example.test/a b?q=$(touch x);y&z='1'"));
        const QString pageText = page.toString(QUrl::FullyEncoded);
        QTest::newRow("a web page") << page << "xdg-open" << 0 << QStringList { pageText } << true;
        QTest::newRow("xdg-open finds no method")
            << page << "xdg-open" << 3 << QStringList { pageText } << false;
        QTest::newRow("without xdg-open, gio")
            << page << "gio" << 0 << QStringList { "open", pageText } << true;
        QTest::newRow("gio fails") << page << "gio" << 2 << QStringList { "open", pageText } << false;
        QTest::newRow("no program at all") << page << "" << 0 << QStringList() << false;
        QTest::newRow("a mail address") << QUrl(QStringLiteral("mailto:ada@example.test")) << "xdg-open" << 0
                                        << QStringList { "mailto:ada@example.test" } << true;
        QTest::newRow("a downloaded file, by its path")
            << QUrl::fromLocalFile(QStringLiteral("/run/user/1000/WexaFiling/Invoice (2) -x.pdf"))
            << "xdg-open" << 0 << QStringList { "/run/user/1000/WexaFiling/Invoice (2) -x.pdf" } << true;

        for (const char* refused : { "javascript:alert(1)", "ftp://example.test/f",
                 "https://eve:pw@example.test/", "mailto:ada@example.test?bcc=eve@evil.test",
                 "mailto:ada@example.test,eve@evil.test", "file://server/share/f.pdf", "data:text/html,hi" })
            QTest::newRow(refused) << QUrl(QString::fromLatin1(refused)) << "xdg-open" << 0 << QStringList()
                                   << false;
    }
    void handsTheAddressToTheDesktopsProgram()
    {
        QFETCH(QUrl, address);
        QFETCH(QString, program);
        QFETCH(int, exitStatus);
        QFETCH(QStringList, arguments);
        QFETCH(bool, opened);
        test::FakeDesktopProgram desktop;
        if (!program.isEmpty())
            desktop.add(program, exitStatus);
        DesktopUrlOpener opener;
        Told told;

        opener.open(address, told.outcome());
        QTRY_COMPARE(told.outcomes.size(), 1);
        QCOMPARE(told.outcomes.first(), opened);
        QCOMPARE(
            desktop.runs(), arguments.isEmpty() ? QList<QStringList>() : QList<QStringList> { arguments });
    }

    // xdg-open may run a browser in its foreground until the browser quits:
    // the opening is told once the program has run for the settle time, and
    // how it ends later changes nothing.
    void neverWaitsForTheProgram()
    {
        test::FakeDesktopProgram desktop;
        desktop.add(QStringLiteral("xdg-open"), 1, 1500ms);
        DesktopUrlOpener opener(200ms);
        Told told;

        QElapsedTimer started;
        started.start();
        opener.open(QUrl(QStringLiteral("https://example.test/")), told.outcome());
        QVERIFY2(started.elapsed() < 1000, qPrintable(QString::number(started.elapsed())));
        QVERIFY(told.outcomes.isEmpty());
        QTRY_COMPARE(told.outcomes, QList { true });
        QCOMPARE(desktop.ended(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(desktop.ended(), 1, 10'000);
        QTest::qWait(100);
        QCOMPARE(told.outcomes, QList { true });
    }

    // The note of a failed opening stands where the person clicked: at the
    // pointer over the control, beside the control otherwise, and over the
    // window in front once the control is gone.
    void aFailureIsToldAtTheClick_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>(
            "pointer"); // "on": over the control, "off": elsewhere, "gone": control hidden
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("reaches"); // the desktop's program
        QTest::newRow("opened: no note") << 0 << "https://example.test/"
                                         << "on" << false << true;
        QTest::newRow("failed, pointer on the control") << 4 << "https://example.test/"
                                                        << "on" << true << true;
        QTest::newRow("failed, from the keyboard") << 4 << "https://example.test/"
                                                   << "off" << true << true;
        QTest::newRow("failed, control gone") << 4 << "https://example.test/"
                                              << "gone" << true << true;
        QTest::newRow("not to be opened: dropped, no note") << 4 << "javascript:alert(1)"
                                                            << "on" << false << false;
    }
    void aFailureIsToldAtTheClick()
    {
        QFETCH(int, exitStatus);
        QFETCH(QString, address);
        QFETCH(QString, pointer);
        QFETCH(bool, told);
        QFETCH(bool, reaches);
        test::FakeDesktopProgram desktop;
        desktop.add(QStringLiteral("xdg-open"), exitStatus);
        QWidget window;
        window.resize(600, 400);
        auto* link = new QPushButton(QStringLiteral("Open"), &window);
        link->setGeometry(400, 300, 120, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint onLink = link->mapToGlobal(QPoint(30, 10));
        QCursor::setPos(pointer == QLatin1String("on") ? onLink : window.mapToGlobal(QPoint(20, 20)));

        WatchedOpener opener;
        opener.openAt(QUrl(address), link);
        if (pointer == QLatin1String("gone"))
            link->hide();
        if (!told) {
            // No note once what reached the desktop's program has ended and
            // told how it went; an address not to be opened reached nothing.
            QCOMPARE(opener.reached, reaches ? QList { QUrl(address) } : QList<QUrl>());
            QTRY_COMPARE(desktop.ended(), int(opener.reached.size()));
            QTRY_COMPARE(opener.told.size(), opener.reached.size());
            QVERIFY(!visibleNote());
            QCOMPARE(desktop.runs().size(), reaches ? 1 : 0);
            return;
        }
        QTRY_VERIFY(visibleNote());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("No web browser could be started to open "
                                                          "https://example.test/.")),
            qPrintable(QToolTip::text()));
        const QPoint note = visibleNote()->pos();
        if (pointer == QLatin1String("gone")) {
            QVERIFY(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).contains(note));
        } else {
            const QPoint at
                = pointer == QLatin1String("on") ? onLink : link->mapToGlobal(link->rect().center());
            QVERIFY2((note - at).manhattanLength() < 60,
                qPrintable(QStringLiteral("%1,%2").arg(note.x()).arg(note.y())));
        }
        QCOMPARE(desktop.runs().size(), reaches ? 1 : 0);
    }

    // With nothing of the client on screen to hold the note, the failure is
    // logged: on one line, whatever the address holds.
    void aFailureWithNothingOnScreenIsLoggedOnOneLine_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<QString>("shown"); // in the line, as escaped there
        QTest::newRow("a line break in a file's name")
            << QUrl::fromLocalFile(QStringLiteral("/tmp/Invoice\nPaid.pdf")) << "/tmp/Invoice\\nPaid.pdf";
        QTest::newRow("a right-to-left override in a page's address")
            << QUrl(QStringLiteral("https://example.test/a%E2%80%AEfdp.exe"))
            << "https://example.test/a\\u202efdp.exe";
    }
    void aFailureWithNothingOnScreenIsLoggedOnOneLine()
    {
        QFETCH(QUrl, address);
        QFETCH(QString, shown);
        test::FakeDesktopProgram desktop;
        desktop.add(QStringLiteral("xdg-open"), 3);
        const test::RecordedMessages log { QString() };
        const auto logged = [&log] {
            QStringList lines;
            for (const test::RecordedMessages::Message& message : log.messages()) {
                if (message.category == QLatin1String("wexa.open") && message.type == QtWarningMsg)
                    lines.append(message.text);
            }
            return lines;
        };
        DesktopUrlOpener opener;
        opener.openAt(address, nullptr);
        QTRY_COMPARE(logged().size(), 1);
        const QString line = logged().first();
        QVERIFY2(line.contains(shown), qPrintable(line));
        for (const QChar c : line)
            QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                qPrintable(QStringLiteral("U+%1 in the line").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        QVERIFY(!visibleNote());
    }
};

QTEST_MAIN(TestUrlOpener)
#include "test_url_opener.moc"
