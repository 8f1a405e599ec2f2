#include "client/mail_client.h"
#include "shell/menu_bar_glyph.h"
#include "shell/sidebar_row.h"
#include "shell/unread_poll.h"
#include "signed_in_service.h"
#include "ui/surface.h"
#include "ui/wexa_mac_theme.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <cmath>

using namespace wexa;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(wexa::Surface)

class TestShellParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WexaMacTheme::registerFonts(); }

    void sectionsHaveTheirTitles_data()
    {
        QTest::addColumn<Surface>("surface");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");

        QTest::newRow("ask") << Surface::ask << "ask"
                             << "Ask Wexa";
        QTest::newRow("booking") << Surface::booking << "booking"
                                 << "Book a meeting";
        QTest::newRow("filing") << Surface::filing << "filing"
                                << "Filing Cabinet";
        QTest::newRow("settings") << Surface::settings << "settings"
                                  << "Settings";
    }

    void sectionsHaveTheirTitles()
    {
        QFETCH(Surface, surface);
        QFETCH(QString, raw);
        QFETCH(QString, title);
        QCOMPARE(rawValue(surface), raw);
        QCOMPARE(surfaceTitle(surface), title);
        QCOMPARE(surfaceFromRawValue(raw), std::optional(surface));
    }

    void sectionsInSidebarOrder()
    {
        const QList<Surface> all = allSurfaces();
        QCOMPARE(all.size(), 10);
        QCOMPARE(all.first(), Surface::ask);
        QCOMPARE(all.last(), Surface::settings);
        QCOMPARE(surfaceFromRawValue(QStringLiteral("Ask")), std::nullopt);
        QCOMPARE(surfaceFromRawValue(QStringLiteral("Filing Cabinet")), std::nullopt);
        for (Surface surface : all)
            QVERIFY2(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(surfaceIcon(surface))),
                qPrintable(rawValue(surface)));
    }

    void badgeShowsOnlyPositiveCounts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("negative") << -3 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("many") << 128 << "128";
    }

    void badgeShowsOnlyPositiveCounts()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        SidebarRow row(Surface::notifications);
        row.setBadge(count);
        QCOMPARE(row.badgeText(), shown);
        QCOMPARE(row.text(), QStringLiteral("Notifications"));
    }

    void glyphIsFourPixelsTallerThanAsked_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("expected");
        QTest::newRow("17") << 17.0 << 21;
        QTest::newRow("16.2 rounds up") << 16.2 << 21;
        QTest::newRow("22") << 22.0 << 26;
    }

    void glyphIsFourPixelsTallerThanAsked()
    {
        QFETCH(qreal, height);
        QFETCH(int, expected);
        const QImage glyph = MenuBarGlyph::image(height);
        QCOMPARE(glyph.height(), expected);
        const QFontMetricsF metrics(WexaMacTheme::titleFont(height));
        QCOMPARE(glyph.width(), int(std::ceil(metrics.horizontalAdvance(QStringLiteral("w")))) + 2);
        // Something was drawn.
        bool inked = false;
        for (int y = 0; y < glyph.height() && !inked; ++y)
            for (int x = 0; x < glyph.width() && !inked; ++x)
                inked = qAlpha(glyph.pixel(x, y)) > 0;
        QVERIFY(inked);
    }

    void theTitleTypefaceIsBundled()
    {
        QVERIFY(WexaMacTheme::hasTitleTypeface());
        QCOMPARE(WexaMacTheme::titleFont(24).family(), QStringLiteral("Fraunces"));
        QCOMPARE(WexaMacTheme::titleFont(24).pixelSize(), 24);
    }

    void pollAsksAtOnceThenAfterEachAnswer()
    {
        int asked = 0;
        int running = 0;
        int mostAtOnce = 0;
        QList<std::optional<int>> answers { 5, std::nullopt, 0, 2 };
        UnreadPoll poll(
            [&](std::shared_ptr<UnreadPoll::Canceller>) -> QCoro::Task<std::optional<int>> {
                ++asked;
                mostAtOnce = std::max(mostAtOnce, ++running);
                co_await QCoro::sleepFor(30ms); // slower than the interval
                --running;
                co_return answers.isEmpty() ? std::optional(9) : answers.takeFirst();
            },
            10ms);
        QList<int> counts;
        int askedWhenStopped = -1;
        connect(&poll, &UnreadPoll::unreadCount, this, [&](int count) {
            counts.append(count);
            if (counts.size() == 3) {
                poll.stop();
                askedWhenStopped = asked;
            }
        });

        poll.start();
        QCOMPARE(asked, 1); // at once, not after the interval
        QTRY_COMPARE(counts.size(), 3);
        QTest::qWait(100);

        // The failure in between showed nothing.
        QCOMPARE(counts, (QList<int> { 5, 0, 2 }));
        QCOMPARE(mostAtOnce, 1);
        QCOMPARE(asked, askedWhenStopped); // nothing asked after stop()
    }

    // The window hidden and shown again while a request is out: that request
    // is cancelled, no second one starts beside it, and its answer (should it
    // come anyway) is dropped; the new run asks once it has ended.
    void pollRestartedWhileAskingAsksAgainAfterward_data()
    {
        QTest::addColumn<bool>("honoursCancel");
        QTest::newRow("request aborted") << true;
        QTest::newRow("answer comes anyway") << false;
    }

    void pollRestartedWhileAskingAsksAgainAfterward()
    {
        QFETCH(bool, honoursCancel);
        int asked = 0;
        int running = 0;
        int mostAtOnce = 0;
        bool released = false;
        QList<std::shared_ptr<UnreadPoll::Canceller>> cancellers;
        UnreadPoll poll(
            [&](std::shared_ptr<UnreadPoll::Canceller> canceller) -> QCoro::Task<std::optional<int>> {
                const int request = ++asked;
                cancellers.append(canceller);
                mostAtOnce = std::max(mostAtOnce, ++running);
                // The first request is slow; it ends when released, or when
                // cancelled if it honours that.
                while (request == 1 && !released && !(honoursCancel && canceller->cancelled()))
                    co_await QCoro::sleepFor(5ms);
                --running;
                if (honoursCancel && canceller->cancelled())
                    co_return std::nullopt;
                co_return request == 1 ? 7 : 3;
            },
            10s);
        QList<int> counts;
        connect(&poll, &UnreadPoll::unreadCount, this, [&](int count) { counts.append(count); });

        poll.start();
        QCOMPARE(asked, 1);
        poll.stop();
        QVERIFY(cancellers.first()->cancelled());
        poll.start();
        QCOMPARE(asked, 1); // not beside the one still out
        QTest::qWait(30);
        released = true;
        QTRY_COMPARE(asked, 2);
        QTRY_COMPARE(counts, QList<int> { 3 });
        QCOMPARE(mostAtOnce, 1);
        QVERIFY(!cancellers.last()->cancelled());
    }

    void pollStoppedDropsTheAnswerOut()
    {
        bool released = false;
        std::shared_ptr<UnreadPoll::Canceller> out;
        UnreadPoll poll(
            [&](std::shared_ptr<UnreadPoll::Canceller> canceller) -> QCoro::Task<std::optional<int>> {
                out = canceller;
                while (!released)
                    co_await QCoro::sleepFor(5ms);
                co_return 4;
            },
            10ms);
        QSignalSpy counts(&poll, &UnreadPoll::unreadCount);
        poll.start();
        QVERIFY(poll.isAsking());
        poll.stop();
        QVERIFY(out->cancelled());
        released = true;
        QTRY_VERIFY(!poll.isAsking());
        QTest::qWait(50);
        QCOMPARE(counts.size(), 0);
    }

    // A poll destroyed while its request is out (the window closed) aborts
    // that request, and no count comes from it afterwards.
    void pollDestroyedAbortsItsRequest()
    {
        test::SignedInService service;
        fake::FakeReply slow
            = fake::FakeReply::json(200, QJsonObject { { "notifications", QJsonArray {} }, { "unread", 3 } });
        slow.delay = 2s;
        service.server.script("GET", QStringLiteral("/api/notifications"), slow);
        Session* session = &service.session;
        auto poll = std::make_unique<UnreadPoll>(
            [session](std::shared_ptr<UnreadPoll::Canceller> canceller) -> QCoro::Task<std::optional<int>> {
                const auto reply = co_await MailClient(*session).notifications(std::move(canceller));
                co_return reply ? std::optional(reply->unread) : std::nullopt;
            },
            10ms);
        QList<int> counts;
        connect(poll.get(), &UnreadPoll::unreadCount, this, [&counts](int count) { counts.append(count); });
        poll->start();
        QTRY_COMPARE(service.serviceRequests().size(), 1);

        QObject watching;
        QList<QNetworkReply::NetworkError> ended;
        connect(&session->network(), &QNetworkAccessManager::finished, &watching,
            [&ended](QNetworkReply* reply) { ended.append(reply->error()); });
        poll.reset();
        QCOMPARE(ended, QList { QNetworkReply::OperationCanceledError });
        QTest::qWait(50);
        QCOMPARE(counts, QList<int> {});
        QCOMPARE(service.serviceRequests().size(), 1);
    }
};

QTEST_MAIN(TestShellParts)
#include "test_sidebar_glyph_and_poll.moc"
