// The hidden browser against the stand-in's pages: reading, listing fields,
// giving up, refusing human checks, and keeping and forgetting website data.

#include "fake_server.h"
#include "fake_web_pages.h"
#include "manual_clock.h"
#include "pending.h"
#include "process_gone.h"
#include "recorded_messages.h"
#include "wait_for.h"

#include "core/clock.h"
#include "web/browser_tool.h"
#include "web/screenshot_file.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace wexa;
using namespace wexa::fake;
using Outcome = WebBrowser::Outcome;

namespace {

// Runs the real browser tool, web engine included, against pages from a local fake server. Each
// test makes its own server, pages and temporary folders, then a browser on those folders, so
// files and website data do not pass between tests. Tests about content use the real clock and
// simply wait for the outcome. Tests about time limits use a manual clock: they start an
// operation, wait until the page was requested or the browser has asked for a certain wait, and
// only then advance the clock, often to one millisecond before the limit and then onto it.
struct Fixture {
    // Members are built in the order they are declared: the server has to exist before the pages
    // that are put on it, and the temporary folder before the paths inside it.
    FakeServer server;
    FakeWebPages pages { server };
    // The folder is deleted with the fixture. The tests declare the fixture before the browser, so
    // the browser is destroyed first and does not lose its folders while it lives.
    QTemporaryDir home;
    WebBrowser::Folders folders { home.filePath(QStringLiteral("browser")),
        home.filePath(QStringLiteral("browser-data")) };

    QString page(const QString& name) const { return server.url(pages.path(name)).toString(); }
    QStringList screenshots() const { return QDir(folders.screenshots).entryList(QDir::Files); }
    // Runs the browser until a request for the page has arrived.
    void waitForRequest(const QString& name) const
    {
        // This holds at once if an earlier load already asked for the same page, so a test that
        // visits a page twice has to clear the server's requests in between.
        QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo(pages.path(name)).isEmpty(), 20000);
    }
};

// Returns only when the read is done, so it suits the real clock. With a manual clock nobody would
// advance the time meanwhile, which is why those tests hold a pending outcome instead.
Outcome read(BrowserTool& browser, const QString& address) { return test::waitFor(browser.read(address)); }

// Call it only once the operation is done. The placeholder for a success makes a failed comparison
// readable and cannot be mistaken for one of the browser's failures.
QString failureOf(const test::Pending<Outcome>& pending)
{
    return pending.value().failure.value_or(QStringLiteral("(no failure)"));
}

} // namespace

class TestBrowserTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAPage()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        QVERIFY(!browser.view()); // nothing before the first load
        // The two leading spaces check that the address is trimmed on the way in; the address
        // reported below is without them.
        const Outcome outcome = read(browser, QStringLiteral("  ") + f.page(QStringLiteral("plain")));
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or(QString())));
        QCOMPARE(outcome.page.value(QStringLiteral("url")), f.page(QStringLiteral("plain")));
        QCOMPARE(outcome.page.value(QStringLiteral("title")), QStringLiteral("A plain page"));

        const QString text = outcome.page.value(QStringLiteral("text"));
        QVERIFY2(text.startsWith(QStringLiteral("Opening hours")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Monday to Friday, nine to five.")));
        QVERIFY(text.endsWith(QStringLiteral("Call 01234 567890.")));
        // Two line breaks in a row, one blank line, are the most that may remain where blocks were
        // joined or left out.
        QVERIFY2(!text.contains(QStringLiteral("\n\n\n")), qPrintable(text));
        // Each of these words stands in a part of the page that a reader does not see as text, and
        // must not leak into the result.
        for (const char* gone : { "script text", "styled text", "noscript text", "svg text", "frame text" })
            QVERIFY2(!text.contains(QLatin1String(gone)), gone);

        // The screenshot: a PNG of the whole view, named after the host.
        const QString shot = outcome.page.value(QStringLiteral("screenshot"));
        QCOMPARE(QFileInfo(shot).absolutePath(), QFileInfo(f.folders.screenshots).absoluteFilePath());
        QVERIFY2(QRegularExpression(
                     QStringLiteral(R"(\A127\.0\.0\.1-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ-\d{3}-\d+\.png\z)"))
                     .match(QFileInfo(shot).fileName())
                     .hasMatch(),
            qPrintable(shot));
        QImageReader picture(shot);
        QCOMPARE(picture.format(), QByteArray("png"));
        // Compares the proportions without a division, so that any screen scale passes. At a scale
        // of 2 the picture is 2560 by 1800, and 2560 * 900 equals 1800 * 1280.
        QCOMPARE(picture.size().width() * 900, picture.size().height() * 1280);
        QVERIFY(picture.size().width() >= 1280);
        // It shows the page: the dark heading at its top left on a white page.
        const QImage image = picture.read();
        // Converts the view's coordinates to the picture's, so that the area searched covers the
        // same part of the page at any scale.
        const qreal scale = image.width() / 1280.0;
        int dark = 0;
        for (int y = 0; y < int(80 * scale); ++y)
            for (int x = 0; x < int(300 * scale); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        // At a scale of 1 the area is 300 by 80, or 24000 pixels, of which more than 200 must be
        // dark. A blank picture, taken before the page was painted, fails here.
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        // A corner away from the text shows that the page was painted up to the far edge of the
        // view, on white and not on black or transparent pixels.
        QCOMPARE(QColor(image.pixel(image.width() - 10, image.height() - 10)), QColor(Qt::white));
        // The mask keeps just the read rights of the group and of others, and none of them may be
        // left: pictures of pages are private to the user.
        QCOMPARE(QFileInfo(f.folders.screenshots).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFileDevice::Permissions());

        // A second read of the same host keeps the first picture.
        const Outcome again = read(browser, f.page(QStringLiteral("untitled")));
        QVERIFY(!again.failure);
        QCOMPARE(again.page.value(QStringLiteral("title")), QString());
        // Both pages come from the same host, so the time and the running number in the names keep
        // the second picture from replacing the first.
        QCOMPARE(f.screenshots().size(), 2);
        QCOMPARE(browser.view()->size(), QSize(1280, 900));
    }

    void aLongHostGivesAShortenedScreenshotName()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        // 232 characters; every name under "localhost" is this computer.
        const QString host = QStringList { QString(54, u'a'), QString(55, u'b'), QString(55, u'c'),
            QString(55, u'd'), QStringLiteral("localhost") }
                                 .join(u'.');
        QCOMPARE(host.size(), 232);
        // Only the host is exchanged; the port and path still lead to the fake server, because the
        // long name resolves to this computer.
        QUrl address(f.page(QStringLiteral("plain")));
        address.setHost(host);
        const Outcome outcome = read(browser, address.toString());
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or(QString())));
        const QString name = QFileInfo(outcome.page.value(QStringLiteral("screenshot"))).fileName();
        // Compares 200 characters of the host and not the exact cut, since the running number at
        // the end may have more than one digit and then leaves less room for the host.
        QVERIFY2(name.startsWith(host.left(200)) && name.endsWith(QLatin1String(".png")), qPrintable(name));
        // The limit on a file name counts bytes, so the size is taken from the encoded name.
        QVERIFY(name.toUtf8().size() <= 255);
        QCOMPARE(f.screenshots(), QStringList { name });
    }

    // A link planted where the next screenshot goes is replaced by the
    // picture; what it points at is left as it was.
    void aLinkInTheScreenshotsPlaceIsNotFollowed()
    {
        Fixture f;
        test::ManualClock clock;
        // The time is part of the name, so it is fixed here to let the test work out the next name
        // before the picture is taken.
        clock.setNow(QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2), Qt::UTC));
        BrowserTool browser(f.folders, clock);
        // The argument is how many settles have been asked for since the clock was made, not in
        // this read: 1 for the first read and 2 for the second. With 1 again, the second call
        // would advance the clock before its own page had loaded. Running out of time gives an
        // empty result, as the macros that return from a test cannot be used in a function with a
        // value.
        const auto readAtTheClock = [&](int settles) -> std::optional<Outcome> {
            test::Pending<Outcome> reading(browser.read(f.page(QStringLiteral("plain"))));
            if (!QTest::qWaitFor(
                    [&] { return clock.requested().count(BrowserTool::kSettle) == settles; }, 20000))
                return std::nullopt;
            clock.advance(BrowserTool::kSettle);
            if (!QTest::qWaitFor([&] { return reading.done(); }, 20000))
                return std::nullopt;
            return reading.value();
        };
        const std::optional<Outcome> first = readAtTheClock(1);
        QVERIFY(first);
        QVERIFY2(!first->failure, qPrintable(first->failure.value_or(QString())));
        // The next picture's name: the same host, the clock's time after the
        // next settle, the next number.
        const QRegularExpressionMatch number = QRegularExpression(QStringLiteral(R"(-(\d+)\.png\z)"))
                                                   .match(first->page.value(QStringLiteral("screenshot")));
        QVERIFY(number.hasMatch());
        // With a settle of 0.9 s, the first picture is taken at 09:15:02.900, where the clock now
        // stands, and the next at 09:15:03.800. Its number is one more than the one read from the
        // first name.
        const QString next = QDir(f.folders.screenshots)
                                 .filePath(ScreenshotFile::name(QStringLiteral("127.0.0.1"),
                                     clock.now().addMSecs(BrowserTool::kSettle.count()).toUTC(),
                                     number.captured(1).toULongLong() + 1));
        // The target lies outside the browser's folders, so a change to it could only come about
        // through the link.
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
        QFile planted(victim);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("untouched");
        planted.close();
        // The first read has already made the screenshots folder, so the link can be put there
        // now.
        QVERIFY(QFile::link(victim, next));

        const std::optional<Outcome> second = readAtTheClock(2);
        QVERIFY(second);
        QVERIFY2(!second->failure, qPrintable(second->failure.value_or(QString())));
        // This also proves that the predicted name was right. With a wrong guess the link would
        // never have been in the way, and the checks below would pass for nothing.
        QCOMPARE(second->page.value(QStringLiteral("screenshot")), next);
        QVERIFY(!QFileInfo(next).isSymLink());
        QCOMPARE(QImageReader(next).format(), QByteArray("png"));
        QVERIFY(planted.open(QIODevice::ReadOnly));
        QCOMPARE(planted.readAll(), QByteArray("untouched"));
    }

    void readsAtMostTwelveThousandCharacters_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("failure"); // empty: read

        QTest::newRow("long page cut") << ""
                                       << "";
        // The phrase lies beyond the 12000 characters that are kept, so a refusal shows that the
        // whole text is judged and not the shortened one.
        QTest::newRow("human check past the cut") << "unusual traffic" << WebBrowser::kHumanCheck;
    }

    void readsAtMostTwelveThousandCharacters()
    {
        QFETCH(QString, tail);
        QFETCH(QString, failure);
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        QUrl address(f.page(QStringLiteral("text")));
        // The spaces of the phrase are escaped by hand, and the address is then passed on in its
        // encoded form, so that they reach the server as part of the query.
        address.setQuery(
            QStringLiteral("size=12500&tail=") + QString(tail).replace(u' ', QLatin1String("%20")));
        const Outcome outcome = read(browser, address.toString(QUrl::FullyEncoded));
        if (failure.isEmpty()) {
            QVERIFY(!outcome.failure);
            QCOMPARE(outcome.page.value(QStringLiteral("text")).size(), 12000);
        } else {
            QCOMPARE(outcome.failure, std::optional(failure));
            QVERIFY(f.screenshots().isEmpty());
        }
    }

    void refusesAHumanCheckButListsItsFields()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        const Outcome refused = read(browser, f.page(QStringLiteral("human-check")));
        QCOMPARE(refused.failure, std::optional(WebBrowser::kHumanCheck));
        // A refusal hands over nothing of the page, neither its text nor a picture of it.
        QVERIFY(refused.page.isEmpty());
        QVERIFY(f.screenshots().isEmpty());

        // Listing fields does not judge the text, so the same page that cannot be read still gives
        // its fields.
        const Outcome listed = test::waitFor(browser.fields(f.page(QStringLiteral("human-check"))));
        QVERIFY(!listed.failure);
        QCOMPARE(listed.page.value(QStringLiteral("fields")),
            QStringLiteral(R"([["input","text","Answer","answer"]])"));
        QVERIFY(f.screenshots().isEmpty());
    }

    void listsFields()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        const Outcome outcome = test::waitFor(browser.fields(f.page(QStringLiteral("form"))));
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or(QString())));
        QCOMPARE(outcome.page.value(QStringLiteral("url")), f.page(QStringLiteral("form")));
        // Two entries, the address and the fields: a listing carries no title, text or screenshot.
        QCOMPARE(outcome.page.size(), 2);

        const QString longLabel = QStringLiteral(
            "This label goes on and on well past the eighty characters that a field's label may take up");
        // Each entry holds the element, its type, its label and its name, in the order of the
        // page. A missing name or label is an empty string and does not drop the field, and the
        // long label is cut at 80 characters.
        const QJsonArray expected = QJsonDocument::fromJson(QStringLiteral(R"([
            ["input", "text", "Your name", "fullName"],
            ["input", "email", "Email", "email"],
            ["input", "password", "Password", "pw"],
            ["input", "search", "Search the site", ""],
            ["input", "number", "guests", "guests"],
            ["input", "date", "arrival", "arrival"],
            ["input", "checkbox", "Send me news", "newsletter"],
            ["input", "radio", "room", "room"],
            ["input", "file", "passport", "passport"],
            ["input", "text", "Styled out", "offstage"],
            ["input", "text", "invisible", "invisible"],
            ["select", "select-one", "country", "country"],
            ["textarea", "textarea", "Anything else?", "notes"],
            ["input", "text", "", ""],
            ["input", "text", "%1", "long"],
            ["input", "submit", "", ""]
        ])")
                                                                .arg(longLabel.left(80))
                                                                .toUtf8())
                                        .array();
        // Both sides are compared as parsed JSON, so the layout of the expected text above does
        // not matter.
        const QJsonDocument listed
            = QJsonDocument::fromJson(outcome.page.value(QStringLiteral("fields")).toUtf8());
        QCOMPARE(listed.array(), expected);
        // The page's own compact JSON, as it serialised it.
        QVERIFY(!outcome.page.value(QStringLiteral("fields")).contains(QLatin1String("\n")));

        const Outcome none = test::waitFor(browser.fields(f.page(QStringLiteral("plain"))));
        // A page without fields is a success with an empty list, not a failure and not an empty
        // string.
        QCOMPARE(none.page.value(QStringLiteral("fields")), QStringLiteral("[]"));
        QVERIFY(f.screenshots().isEmpty());
    }

    void thePageCannotChangeTheScripts()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        // The page alters things that the browser's scripts might rely on; the expected values are
        // those of the page as it really is.
        const Outcome outcome = read(browser, f.page(QStringLiteral("tampering")));
        QVERIFY(!outcome.failure);
        QCOMPARE(outcome.page.value(QStringLiteral("text")), QStringLiteral("The real text."));
        QCOMPARE(outcome.page.value(QStringLiteral("title")), QStringLiteral("Tampering"));
        // The fields come from another script and a new load, so they are checked apart from the
        // text.
        const Outcome listed = test::waitFor(browser.fields(f.page(QStringLiteral("tampering"))));
        QCOMPARE(listed.page.value(QStringLiteral("fields")),
            QStringLiteral(R"([["input","text","real","real"]])"));

        // A script's own exception comes back as its failure.
        const BrowserTool::Evaluated thrown
            = test::waitFor(browser.evaluate(QStringLiteral("throw new Error('no such thing');")));
        // Just the exception's message is passed on, without the name of its type in front.
        QCOMPARE(thrown.failure, std::optional(QStringLiteral("no such thing")));
    }

    void refusesWhatIsNotAWebAddress()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        // Both operations check the address first, so a bad one is answered without starting the
        // engine; the missing view below shows that no page was made for it.
        QCOMPARE(read(browser, QStringLiteral("ftp://127.0.0.1/")).failure,
            std::optional(WebBrowser::kBadAddress));
        QCOMPARE(test::waitFor(browser.fields(QStringLiteral("https://"))).failure,
            std::optional(WebBrowser::kBadAddress));
        QVERIFY(!browser.view());
        // Before the first load no script runs.
        QCOMPARE(test::waitFor(browser.evaluate(QStringLiteral("return 1;"))).value, QString());
    }

    void passesOnTheEnginesFailure()
    {
        Fixture f;
        // The server is destroyed when the lambda returns, which leaves an address on this
        // computer whose port nobody listens on. The connection is then refused at once, with no
        // outside network needed.
        const QUrl closed = [] {
            FakeServer gone;
            return gone.url(QStringLiteral("/nothing"));
        }();
        BrowserTool browser(f.folders, Clock::real());
        const Outcome outcome = read(browser, closed.toString());
        QVERIFY(outcome.failure);
        // Only the error's own name is looked for, so the words around it may change.
        QVERIFY2(
            outcome.failure->contains(QLatin1String("CONNECTION_REFUSED")), qPrintable(*outcome.failure));
    }

    void settlesBeforeReturning()
    {
        Fixture f;
        test::ManualClock clock;
        BrowserTool browser(f.folders, clock);
        test::Pending<Outcome> reading(browser.read(f.page(QStringLiteral("plain"))));
        // Once the settle has been asked for, the page has loaded, and nothing but the clock holds
        // the read back.
        QTRY_VERIFY_WITH_TIMEOUT(clock.requested().contains(BrowserTool::kSettle), 20000);
        QTest::qWait(100);
        QVERIFY(!reading.done());
        // Stops one millisecond short of the settle and then takes the last step, so a wait that
        // is too short or too long both fail.
        clock.advance(BrowserTool::kSettle - std::chrono::milliseconds(1));
        QTest::qWait(50);
        QVERIFY(!reading.done());
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(reading.done());
        QVERIFY(!reading.value().failure);
    }

    void givesUpOnAPageThatNeverLoads()
    {
        Fixture f;
        test::ManualClock clock;
        BrowserTool browser(f.folders, clock);
        test::Pending<Outcome> reading(browser.read(f.page(QStringLiteral("never"))));
        // The request shows that the load is under way, while the server's page keeps it from
        // finishing. The clock has not moved yet, so the full limit still lies ahead.
        f.waitForRequest(QStringLiteral("never"));
        clock.advance(BrowserTool::kGiveUp - std::chrono::milliseconds(1));
        QTest::qWait(50);
        QVERIFY(!reading.done());
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(reading.done());
        QCOMPARE(failureOf(reading), WebBrowser::kTimedOut);
        // A load that was given up must not leave a picture of a half loaded page.
        QVERIFY(f.screenshots().isEmpty());
    }

    void anEarlierGiveUpTimerEndsNoLaterLoad()
    {
        Fixture f;
        test::ManualClock clock;
        BrowserTool browser(f.folders, clock);
        test::Pending<Outcome> first(browser.read(f.page(QStringLiteral("plain"))));
        QTRY_VERIFY_WITH_TIMEOUT(clock.requested().contains(BrowserTool::kSettle), 20000);
        clock.advance(BrowserTool::kSettle);
        QTRY_VERIFY(first.done());
        QVERIFY(!first.value().failure);

        // The second load starts one settle after the first, so its own limit ends one settle
        // later as well.
        test::Pending<Outcome> second(browser.read(f.page(QStringLiteral("never"))));
        f.waitForRequest(QStringLiteral("never"));
        // The first load's timer falls due now.
        clock.advance(BrowserTool::kGiveUp - BrowserTool::kSettle);
        QTest::qWait(50);
        // The clock now stands at the give-up limit counted from the first load. If that timer
        // were not tied to its own load, it would end the second one here, a settle too early.
        QVERIFY(!second.done());
        // This brings the second load to its full limit, and now its own timer has to end it.
        clock.advance(BrowserTool::kSettle);
        QTRY_VERIFY(second.done());
        QCOMPARE(failureOf(second), WebBrowser::kTimedOut);
    }

    void aNewLoadEndsTheOneThatWaits()
    {
        Fixture f;
        test::ManualClock clock;
        BrowserTool browser(f.folders, clock);
        test::Pending<Outcome> first(browser.read(f.page(QStringLiteral("never"))));
        f.waitForRequest(QStringLiteral("never"));
        // The second read starts while the first still waits. The first must be answered at once,
        // as timed out, though the clock has not moved: otherwise its caller would wait for a page
        // that has been replaced.
        test::Pending<Outcome> second(browser.read(f.page(QStringLiteral("plain"))));
        QTRY_VERIFY(first.done());
        QCOMPARE(failureOf(first), WebBrowser::kTimedOut);

        // The aborted navigation's signals do not end the second load.
        QTRY_VERIFY_WITH_TIMEOUT(clock.requested().contains(BrowserTool::kSettle), 20000);
        // The first load never came to its settle, so the one asked for belongs to the second
        // read.
        clock.advance(BrowserTool::kSettle);
        QTRY_VERIFY(second.done());
        QVERIFY2(!second.value().failure, qPrintable(failureOf(second)));
        QCOMPARE(second.value().page.value(QStringLiteral("title")), QStringLiteral("A plain page"));
        // The first load's give-up timer, due later, ends no load that waits then.
        f.server.clearRequests();
        // The third load begins one settle after the other two, which both started with the clock
        // at its beginning.
        test::Pending<Outcome> third(browser.read(f.page(QStringLiteral("never"))));
        f.waitForRequest(QStringLiteral("never"));
        clock.advance(BrowserTool::kGiveUp - BrowserTool::kSettle);
        QTest::qWait(50);
        // The limits of the first two loads have just passed, and neither may touch the third.
        QVERIFY(!third.done());
        // One more settle completes the third load's own limit.
        clock.advance(BrowserTool::kSettle);
        QTRY_VERIFY(third.done());
        QCOMPARE(failureOf(third), WebBrowser::kTimedOut);
    }

    void thePageIsLeftAfterEveryOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("failure"); // empty: none

        QTest::newRow("read") << "read"
                              << "ticking"
                              << "";
        QTest::newRow("fields") << "fields"
                                << "ticking"
                                << "";
        // The refusal returns on a path of its own, and the page has to be left on that path too.
        QTest::newRow("human check") << "read"
                                     << "ticking?check=1" << WebBrowser::kHumanCheck;
    }

    void thePageIsLeftAfterEveryOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QString, page);
        QFETCH(QString, failure);
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        const QString address = f.page(page);
        const Outcome outcome = test::waitFor(
            operation == QLatin1String("read") ? browser.read(address) : browser.fields(address));
        QCOMPARE(outcome.failure.value_or(QString()), failure);
        // The page must have asked for something while it was open, or its later silence would
        // prove nothing.
        QVERIFY(!f.server.requestsTo(f.pages.path(QStringLiteral("tick"))).isEmpty());
        // An empty address means that the view no longer shows the page that was read.
        QTRY_VERIFY(browser.view()->page()->url().isEmpty());
        // One request may still have been on its way.
        const qsizetype ticks = f.server.requestsTo(f.pages.path(QStringLiteral("tick"))).size();
        // Whatever the client does after the answer, even nothing at all for
        // a while, the page has stopped: it does not wait for the client's
        // event loop to end it.
        QThread::msleep(1000);
        // The sleep above leaves the event loop standing still; this wait runs it again, which
        // gives a page that still lives another second to be noticed.
        QTest::qWait(1000);
        // The allowance of one covers a request already sent when the count was taken; a page that
        // went on ticking through two seconds would exceed it.
        QVERIFY(f.server.requestsTo(f.pages.path(QStringLiteral("tick"))).size() <= ticks + 1);
    }

    // A page may register a service worker, which would outlive the page and
    // go on asking for things from this computer: none is registered, and
    // nothing reaches the network once the read has answered, nor while a
    // later read runs.
    void noServiceWorkerIsRegistered()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        const Outcome outcome = read(browser, f.page(QStringLiteral("worker")));
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or(QString())));
        // A worker that got in asks every 100 ms.
        QTest::qWait(1500);
        // The second read gives the engine work to do again, in case a worker would wake only
        // then.
        QVERIFY(!read(browser, f.page(QStringLiteral("plain"))).failure);
        QTest::qWait(500);
        // The requests are counted from the start of the test, so this covers the first read, the
        // pause and the second read together.
        QCOMPARE(f.server.requestsTo(f.pages.path(QStringLiteral("worker-tick"))).size(), 0);
        // The page's own text tells that its registration was turned down, so the silence is not
        // just a worker that started late.
        QCOMPARE(outcome.page.value(QStringLiteral("text")), QStringLiteral("Worker refused."));
    }

    // A page that spins holds its renderer: the read fails within its bound,
    // the renderer is ended before the answer, and the next read works.
    void aPageThatSpinsFailsTheReadAndIsEnded_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("loads"); // whether it finishes loading before it spins
        QTest::addColumn<QString>("failure");
        QTest::newRow("once it has loaded") << "spinning" << true << WebBrowser::kNotAnswering;
        // This page never finishes loading, so the limit on loading ends it; the row above gets
        // past that and runs into the limit on a script's answer.
        QTest::newRow("while it loads") << "spinning?early=1" << false << WebBrowser::kTimedOut;
    }
    void aPageThatSpinsFailsTheReadAndIsEnded()
    {
        QFETCH(QString, page);
        QFETCH(bool, loads);
        QFETCH(QString, failure);
        Fixture f;
        test::ManualClock clock;
        BrowserTool browser(f.folders, clock);
        test::Pending<Outcome> reading(browser.read(f.page(page)));
        // The server matches by path, so this also finds the request of the row that adds a query.
        f.waitForRequest(QStringLiteral("spinning"));
        qint64 renderer = 0;
        // The process number has to be noted while the page is open, because the view holds
        // another page after the read. It is 0 until the renderer has started, hence the repeated
        // look.
        QTRY_VERIFY_WITH_TIMEOUT((renderer = browser.view()->page()->renderProcessPid()) > 0, 20000);
        if (loads) {
            QTRY_VERIFY_WITH_TIMEOUT(clock.requested().contains(BrowserTool::kSettle), 20000);
            clock.advance(BrowserTool::kSettle);
            // The wait for the script begins only after the settle, so each has to be asked for
            // before the clock is moved past it.
            QTRY_VERIFY_WITH_TIMEOUT(clock.requested().contains(BrowserTool::kScriptWait), 20000);
            clock.advance(BrowserTool::kScriptWait - std::chrono::milliseconds(1));
        } else {
            // No settle comes for this page, so the whole limit counts from the start of the load.
            clock.advance(BrowserTool::kGiveUp - std::chrono::milliseconds(1));
        }
        QTest::qWait(100);
        QVERIFY(!reading.done());
        clock.advance(std::chrono::milliseconds(1));
        // Leaving the page may take its own bound before the renderer is ended.
        QTRY_VERIFY_WITH_TIMEOUT(reading.done(), BrowserTool::kLeaveWait.count() * 2 + 5000);
        // The failure tells the two cases apart: a page that loaded but does not answer, and one
        // that did not load in time.
        QCOMPARE(failureOf(reading), failure);
        // Checked right after the answer, with no further waiting, since the renderer has to be
        // gone by the time the caller hears of the failure.
        QVERIFY2(test::processGone(renderer), "the page's renderer still runs");

        test::Pending<Outcome> next(browser.read(f.page(QStringLiteral("plain"))));
        // The clock keeps the waits of the whole test. The row that loaded has already asked for
        // one settle, so the new read makes the second; in the other row it is the first.
        QTRY_VERIFY_WITH_TIMEOUT(clock.requested().count(BrowserTool::kSettle) == (loads ? 2 : 1), 20000);
        clock.advance(BrowserTool::kSettle);
        QTRY_VERIFY_WITH_TIMEOUT(next.done(), 20000);
        QVERIFY2(!next.value().failure, qPrintable(failureOf(next)));
        QCOMPARE(next.value().page.value(QStringLiteral("title")), QStringLiteral("A plain page"));
    }

    // Every operation closes its page, so that the engine can end the page's
    // renderer rather than keep one that grows with every page; the view
    // holds one empty page, and the profile's cookies carry over.
    void closesThePageOfEveryOperation()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        for (const QString& name :
            { QStringLiteral("cookie"), QStringLiteral("form"), QStringLiteral("whoami") }) {
            const QString address = f.page(name);
            // The order of the names matters: the first page sets the cookie that the last one
            // reports, and the form in between takes the path of listing fields.
            test::Pending<Outcome> operation(
                name == QLatin1String("form") ? browser.fields(address) : browser.read(address));
            // The view is made by the first load, so it can be asked for its page only after the
            // operation has begun. The guarded pointer turns null when that page is deleted.
            const QPointer<QWebEnginePage> used = browser.view()->page();
            QTRY_VERIFY_WITH_TIMEOUT(operation.done(), 20000);
            QVERIFY2(!operation.value().failure, qPrintable(failureOf(operation)));
            // The page may be deleted shortly after the answer, so this is waited for and not
            // checked at once.
            QTRY_VERIFY2(!used, qPrintable(name));
            // One page remains under the view, so the pages of earlier operations do not pile up.
            QCOMPARE(browser.view()->findChildren<QWebEnginePage*>().size(), 1);
            QVERIFY(browser.view()->page()->url().isEmpty());
            if (name == QLatin1String("whoami")) {
                // The cookie outlived the page that set it, because it belongs to the profile and
                // not to the page.
                QCOMPARE(operation.value().page.value(QStringLiteral("text")),
                    QStringLiteral("Cookie: visit=remembered"));
            }
        }
    }

    void aFailureOrAGiveUpLeavesThePageToo()
    {
        Fixture f;
        test::ManualClock clock;
        BrowserTool browser(f.folders, clock);
        test::Pending<Outcome> reading(browser.read(f.page(QStringLiteral("never"))));
        // Taken before the clock moves, since giving up replaces the page in the view.
        const QPointer<QWebEnginePage> used = browser.view()->page();
        f.waitForRequest(QStringLiteral("never"));
        clock.advance(BrowserTool::kGiveUp);
        QTRY_VERIFY(reading.done());
        QCOMPARE(failureOf(reading), WebBrowser::kTimedOut);
        // The failed page has to be deleted as well, not just hidden behind the next one.
        QTRY_VERIFY(!used);

        // The next read is not ended by the empty page.
        test::Pending<Outcome> next(browser.read(f.page(QStringLiteral("plain"))));
        // The load that was given up never settled, so this can only be the settle of the new
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(clock.requested().contains(BrowserTool::kSettle), 20000);
        clock.advance(BrowserTool::kSettle);
        QTRY_VERIFY(next.done());
        QVERIFY2(!next.value().failure, qPrintable(failureOf(next)));
        QCOMPARE(next.value().page.value(QStringLiteral("title")), QStringLiteral("A plain page"));
    }

    void permissionsAreRefusedAtOnce()
    {
        Fixture f;
        BrowserTool browser(f.folders, Clock::real());
        // The load returns a failure or nothing, so an empty result is success. Unlike a read, it
        // leaves the page open, which the scripts below need.
        QVERIFY(!test::waitFor(browser.load(QUrl(f.page(QStringLiteral("asking"))))));
        QString answers;
        // The page's requests are answered at different times, so the script runs again until both
        // answers, each ended by a semicolon, are there. A permission left undecided would keep
        // the count below 2 and fail after five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            (answers = test::waitFor(
                 browser.evaluate(QStringLiteral("return document.getElementById('answers').textContent;")))
                           .value)
                    .count(u';')
                == 2,
            5000);
        QVERIFY2(answers.contains(QLatin1String("notifications denied;")), qPrintable(answers));
        // In the web's geolocation interface, error code 1 means that permission was denied, as
        // opposed to a position that could not be found or took too long.
        QVERIFY2(answers.contains(QLatin1String("location 1;")), qPrintable(answers));
    }

    void pageConsoleMessagesAreEscapedDebugLines()
    {
        Fixture f;
        QList<test::RecordedMessages::Message> messages;
        BrowserTool browser(f.folders, Clock::real());
        // Declared outside the block, so that it can still be checked after the recording has
        // ended.
        std::optional<Outcome> outcome;
        {
            // Debug lines of this category are switched on while the recorder lives. The messages
            // are copied out before it goes.
            const test::RecordedMessages recorded(QStringLiteral("wexa.web.debug=true"));
            outcome = read(browser, f.page(QStringLiteral("ticking")));
            messages = recorded.messages();
        }
        QVERIFY(!outcome->failure);
        QList<test::RecordedMessages::Message> lines;
        for (const auto& message : std::as_const(messages)) {
            // Qt WebEngine writes console messages to the category "js" by default; none may take
            // that way past the browser's own handling.
            QVERIFY2(message.category != QLatin1String("js"), qPrintable(message.text));
            if (message.category == QLatin1String("wexa.web"))
                lines.append(message);
        }
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().type, QtDebugMsg);
        // On one line, its line break written out.
        QVERIFY2(lines.first().text.endsWith(QLatin1String("ticking\\n[wexa-agent] done")),
            qPrintable(lines.first().text));
    }

    void keepsWebsiteDataUntilForgotten()
    {
        Fixture f;
        {
            // The inner block ends the browser, which closes its profile and lets the engine write
            // the cookie out.
            BrowserTool browser(f.folders, Clock::real());
            QVERIFY(!read(browser, f.page(QStringLiteral("cookie"))).failure);
        }
        // The engine writes a closed profile's cookies to its database on a
        // thread of its own, and a process waits for that before it ends; a
        // profile made in this same process may read the database before.
        const auto cookieWritten = [&f] {
            // The search goes through all folders below, so it does not depend on where the engine
            // puts its cookie file.
            QDirIterator files(f.folders.websiteData, { QStringLiteral("Cookies") }, QDir::Files,
                QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile database(files.next());
                // Looks for the cookie's name in the raw bytes, without opening the file as a
                // database. The file alone is not enough, as it may exist before the cookie is in
                // it.
                if (database.open(QIODevice::ReadOnly) && database.readAll().contains("visit"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(cookieWritten(), 20000);
        // A browser made afresh on the same folder, as after a restart.
        BrowserTool browser(f.folders, Clock::real());
        const Outcome remembered = read(browser, f.page(QStringLiteral("whoami")));
        QCOMPARE(remembered.page.value(QStringLiteral("text")), QStringLiteral("Cookie: visit=remembered"));

        const auto generations = [&f] {
            return QDir(f.folders.websiteData).entryList({ QStringLiteral("profile-*") }, QDir::Dirs);
        };
        // The folder name of the present profile is kept, to be compared after the data has been
        // forgotten.
        const QStringList before = generations();
        QCOMPARE(before.size(), 1);
        // The engine keeps its preferences for the profile in a folder of its own.
        const QString preferences = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/QtWebEngine/wexa-agent-browser/user_prefs.json");
        // Checked before forgetting, so that its absence afterwards means that it was deleted and
        // not that the path was wrong.
        QVERIFY(QFile::exists(preferences));
        browser.forgetWebsiteData();
        QVERIFY(!QFile::exists(preferences));
        // The same browser object goes on working after forgetting, now with a profile that has no
        // cookie.
        const Outcome forgotten = read(browser, f.page(QStringLiteral("whoami")));
        QVERIFY2(!forgotten.failure, qPrintable(forgotten.failure.value_or(QString())));
        QCOMPARE(forgotten.page.value(QStringLiteral("text")), QStringLiteral("No cookie."));
        // Nothing of the forgotten profile is left once a new one is made.
        QCOMPARE(generations().size(), 1);
        // One folder before and one after, but not the same: the old profile was removed, not
        // emptied and used again. The pictures stay, one for each of the three reads in this test.
        QVERIFY(generations() != before);
        // The screenshots are not website data.
        QCOMPARE(f.screenshots().size(), 3);
    }
};

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // This has to be set before the application object is made, as Qt WebEngine requires, so the
    // usual test macro cannot supply the main function.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBrowserTool test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_tool.moc"
