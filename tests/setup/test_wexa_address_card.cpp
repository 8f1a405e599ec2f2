// The inbound address card against the stand-in: its three states and the
// failed load, the Copy button's 1.8 seconds, the forwarding guide and the
// provider's settings link (http and https only).

#include "setup/address_chip.h"
#include "setup/wexa_address_card.h"
#include "setup_doubles.h"
#include "ui/capsule_button.h"
#include "ui/elided_label.h"
#include "ui/ghost_button.h"
#include "ui/text_button.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace wexa;
using namespace wexa::test;
using namespace std::chrono_literals;

namespace {

const QString kPath = QStringLiteral("/api/inbound/address");

// Builds the reply for an address that is ready. The guide goes in as raw JSON, so it must be
// valid by itself: {"steps":["a"]} ends the reply with ,"guide":{"steps":["a"]}}. An empty guide
// leaves out the key together with its comma.
QByteArray settled(const QByteArray& guide)
{
    return R"({"address":"ada@in.wexa.test","ready":true)"
        + (guide.isEmpty() ? QByteArray() : ",\"guide\":" + guide) + "}";
}

} // namespace

class TestWexaAddressCard : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;

    // Scripts the reply before building the card, then shows the card so that visibility can be
    // checked. It returns while the load is still under way, so callers wait with loaded() before
    // they look at the result.
    std::unique_ptr<WexaAddressCard> makeCard(const QByteArray& reply, int status = 200)
    {
        m_stand->service.reset();
        m_stand->service.answer("GET", kPath, reply, status);
        auto card
            = std::make_unique<WexaAddressCard>(m_stand->service.session, m_stand->opener, m_stand->clock());
        card->resize(560, 400);
        card->show();
        return card;
    }

    // Runs the event loop until the load has ended, and gives false if that takes too long. A
    // failed load counts as ended too, so a true result says nothing about success.
    static bool loaded(WexaAddressCard& card)
    {
        return QTest::qWaitFor([&card] { return card.isLoaded(); });
    }

private Q_SLOTS:
    void initTestCase() { m_stand = new SetupStandIn; }
    void cleanupTestCase() { delete m_stand; }

    void showsTheStateItLoads_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("sentence");
        // The chip is expected only for a settled address, and the retry button only when the load
        // itself failed.
        QTest::addColumn<bool>("chip");
        QTest::addColumn<bool>("retry");
        // Having no address is a proper answer and not a failure, so there is nothing to retry.
        QTest::newRow("no address") << QByteArray(R"({"ready":false})") << 200 << WexaAddressCard::kNoAddress
                                    << false << false;
        // The reply carries an address, but ready is false, so the card must keep the address out
        // of sight.
        QTest::newRow("forwarding off") << QByteArray(
            R"({"address":"ada@in.wexa.test","ready":false,"guide":{"provider":"Gmail","steps":["a"]}})")
                                        << 200 << WexaAddressCard::kNotForwarding << false << false;
        QTest::newRow("settled") << settled({}) << 200
                                 << QStringLiteral(
                                        "Anything sent here, Wexa reads \u2014 whether or not you have "
                                        "anything open.")
                                 << true << false;
        // The expected text is the card's own sentence, not the "x" in the reply's error field.
        QTest::newRow("a failed load shows its message")
            << QByteArray(R"({"error":"x"})") << 500 << QStringLiteral("Wexa couldn't fetch that.") << false
            << true;
        QTest::newRow("signed out") << QByteArray() << 401
                                    << QStringLiteral("You've been signed out. Sign in again.") << false
                                    << true;
        // The status is 200 and the body is valid JSON, yet an array can't be read as an address,
        // so this ends like a failed load, with a retry.
        QTest::newRow("a reply that is not an object")
            << QByteArray("[1]") << 200 << WexaAddressCard::kUnreadable << false << true;
    }
    void showsTheStateItLoads()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, sentence);
        QFETCH(bool, chip);
        QFETCH(bool, retry);
        auto card = makeCard(reply, status);
        // Nothing at all until the load ends.
        QVERIFY(visibleTexts(card.get()).isEmpty());
        QVERIFY(loaded(*card));
        QCOMPARE(card->sentence()->text(), sentence);
        QCOMPARE(card->addressChip() != nullptr, chip);
        QCOMPARE(card->retryButton() != nullptr, retry);
        // Looks through all the visible text and not just for the chip, which matters for the
        // forwarding row, whose reply does contain the address.
        if (!chip)
            QVERIFY(!visibleTexts(card.get()).join(' ').contains(QStringLiteral("ada@in.wexa.test")));
        if (retry) {
            // The failing answer is dropped before the settled one is scripted, so the retry gets
            // the new reply.
            m_stand->service.server.clearScripts();
            m_stand->service.answer("GET", kPath, settled({}));
            click(card->retryButton());
            // Waits for the chip and not for isLoaded(), which was already true after the failed
            // load.
            QVERIFY(QTest::qWaitFor([&card] { return card->addressChip() != nullptr; }));
        }
    }

    void copyPutsTheAddressOnTheClipboardFor1800ms()
    {
        auto card = makeCard(settled({}));
        QVERIFY(loaded(*card));
        CapsuleButton* copy = card->addressChip()->copyButton();
        QCOMPARE(card->addressChip()->addressLabel()->fullText(), QStringLiteral("ada@in.wexa.test"));
        // A known text goes in first, so finding the address afterwards proves that the click put
        // it there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        click(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ada@in.wexa.test"));
        // Plain text must be the one format offered, with no rich text beside it.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(),
            QStringList { QStringLiteral("text/plain") });
        // The second click comes at 1000 ms. "Copied" still stands at 1799 ms and is gone at 1800
        // ms, so the time runs from the first click and clicking again doesn't lengthen it.
        m_stand->clock().advance(1000ms);
        click(copy);
        m_stand->clock().advance(799ms);
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        m_stand->clock().advance(1ms);
        QCOMPARE(copy->text(), QStringLiteral("Copy"));
    }

    // The address shows shortened in the middle; what the mouse selects of
    // it is copied as the whole address.
    void aShortenedAddressIsCopiedWhole()
    {
        const QString address = QStringLiteral("ada.lovelace.and.a.very.long.name@in.wexa.test");
        // The address is pasted straight into the JSON, which works because it holds no quote or
        // backslash.
        auto card = makeCard(R"({"address":")" + address.toUtf8() + R"(","ready":true})");
        card->resize(260, 400);
        QVERIFY(loaded(*card));
        ElidedLabel* label = card->addressChip()->addressLabel();
        // The label shortens its text once the narrow card has been laid out, so this has to be
        // polled.
        QTRY_VERIFY(label->text().contains(u'…'));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The drag runs along the middle of the label from one pixel inside the left edge to one
        // pixel inside the right, which covers the shown text from end to end.
        const int middle = label->height() / 2;
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(1, middle));
        QTest::mouseMove(label, QPoint(label->width() - 1, middle));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 1, middle));
        QVERIFY(label->hasSelectedText());
        // Only some platforms, X11 among them, have a separate mouse selection. Elsewhere Ctrl+C
        // below is the whole check.
        if (QGuiApplication::clipboard()->supportsSelection())
            QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), address);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
    }

    void theGuideFoldsAndItsLinkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QByteArray>("guide");
        QTest::addColumn<QString>("toggle"); // empty: no guide
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("confirms");
        QTest::addColumn<QString>("link"); // empty: none
        // The two steps have the same text on purpose: both must be listed, numbered 1. and 2.,
        // and not merged into one.
        QTest::newRow("full") << QByteArray(
            "{\"provider\":\"Gmail\",\"steps\":[\"One\",\"One\"],\"selfConfirms\":true,\"settingsUrl\":"
            "\"https://mail.example.com/fwd\"}")
                              << "How to forward from Gmail" << 2 << true << "https://mail.example.com/fwd";
        // Without a provider the guide is still offered, and its toggle text ends in a space where
        // the name would stand.
        QTest::newRow("no provider, no link")
            << QByteArray(R"({"steps":["a"]})") << "How to forward from " << 1 << false << QString();
        // The raw string needs its own delimiter because the text contains a closing bracket
        // followed by a quote, which would end a plain one early. The guide itself stays; just its
        // link is left out.
        QTest::newRow("a javascript link is dropped")
            << QByteArray(R"json({"provider":"X","steps":["a"],"settingsUrl":"javascript:alert(1)"})json")
            << "How to forward from X" << 1 << false << QString();
        // An empty list of steps removes the whole guide, even though the link would be
        // acceptable.
        QTest::newRow("no steps, no guide")
            << QByteArray("{\"provider\":\"X\",\"steps\":[],\"settingsUrl\":\"https://x.example\"}")
            << QString() << 0 << false << QString();
    }
    void theGuideFoldsAndItsLinkOpensOnlyWebAddresses()
    {
        QFETCH(QByteArray, guide);
        QFETCH(QString, toggle);
        QFETCH(int, steps);
        QFETCH(bool, confirms);
        QFETCH(QString, link);
        auto card = makeCard(settled(guide));
        QVERIFY(loaded(*card));
        if (toggle.isEmpty()) {
            QCOMPARE(card->guideToggle(), nullptr);
            return;
        }
        QCOMPARE(card->guideToggle()->text(), toggle);
        // The steps already exist while folded, so they are checked for being hidden, not for
        // being absent.
        QVERIFY(!card->steps()->isVisible());
        click(card->guideToggle());
        QCOMPARE(card->guideToggle()->text(), QStringLiteral("Hide"));
        QVERIFY(card->steps()->isVisible());
        const QStringList texts = visibleTexts(card->steps());
        // Counts the steps by their numbers: with two steps "1." and "2." must be there, and the
        // line after the loop makes sure that "3." is not.
        for (int i = 1; i <= steps; ++i)
            QVERIFY(texts.contains(QString::number(i) + QLatin1Char('.')));
        QVERIFY(!texts.contains(QString::number(steps + 1) + QLatin1Char('.')));
        // One comparison covers both ways: the sentence must appear when selfConfirms is true and
        // be missing when the key is false or absent.
        QCOMPARE(
            texts.contains(QStringLiteral(
                "Your provider will email a confirmation code \u2014 Wexa reads it and confirms for you.")),
            confirms);
        QCOMPARE(card->settingsLink() != nullptr, !link.isEmpty());
        // The opener is shared between rows, so earlier links are cleared before this one is
        // counted. The comparison then asks for exactly one opening.
        m_stand->opener.opened.clear();
        if (card->settingsLink()) {
            click(card->settingsLink());
            QCOMPARE(m_stand->opener.opened, QList<QUrl> { QUrl(link) });
        }
        click(card->guideToggle());
        QVERIFY(!card->steps()->isVisible());
        QCOMPARE(card->guideToggle()->text(), toggle);
    }
};

QTEST_MAIN(TestWexaAddressCard)
#include "test_wexa_address_card.moc"
