// Connecting a mailbox against the stand-in: the cards, the ready rule, the
// request as the service received it, the app-password pages, the failure
// messages, and the app password absent from every log line.

#include "setup/connect_mailbox.h"
#include "setup/provider_card.h"
#include "setup_doubles.h"
#include "ui/door.h"
#include "ui/text_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

using namespace wexa;
using namespace wexa::test;

namespace {

// The view's POST goes to this path. The tests script replies for it, read back the bodies sent to
// it and follow its outcome through it.
const QString kPath = QStringLiteral("/api/connections/imap");
// An unusual string, so that a match in a log line cannot be chance. One failure row below spells
// the same text inside its JSON body, so the two have to change together.
const QString kPassword = QStringLiteral("s3cr3t-app-pw");

// At file scope because a Qt message handler is a plain function pointer and cannot carry a test
// object with it.
QStringList g_logLines;
// Stores the bare text and passes nothing on, so while it is installed messages are kept here
// instead of being printed.
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& line) { g_logLines.append(line); }

} // namespace

class TestConnectMailbox : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;

    // Returns an owning pointer so that a test can destroy the view in the middle of a request.
    // The view is shown because isVisible() is false for every child of a window that is not,
    // which would make the visibility checks meaningless.
    std::unique_ptr<ConnectMailbox> makeView()
    {
        // The reset comes first, so a test sets up its scripted replies after calling makeView(),
        // not before.
        m_stand->service.reset();
        auto view = std::make_unique<ConnectMailbox>(m_stand->service.session, m_stand->opener);
        view->resize(460, 600);
        view->show();
        return view;
    }

    // Finds a card by its provider's id, not by its position or label. The result is null for an
    // unknown id and the tests use it unchecked, so they pass only ids that the view offers:
    // "google", "microsoft" and "imap".
    ProviderCard* card(ConnectMailbox& view, const QString& id)
    {
        for (ProviderCard* card : view.cards()) {
            if (card->provider().id == id)
                return card;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_stand = new SetupStandIn;
        // Every category's debug lines on, so that anything logged is seen.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        // Installed once the debug rule is in force, and left in place across the tests so that
        // the list covers the whole run.
        qInstallMessageHandler(keepLogLine);
    }
    void cleanupTestCase()
    {
        // Null brings back Qt's default handler. It goes first so that the list cannot grow while
        // the loop below walks it.
        qInstallMessageHandler(nullptr);
        delete m_stand;
        for (const QString& line : std::as_const(g_logLines))
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }

    void atFirstOnlyTheCardsShow()
    {
        auto view = makeView();
        QCOMPARE(view->cards().size(), 3);
        QCOMPARE(view->cards().at(0)->text(), QStringLiteral("Google"));
        QCOMPARE(view->cards().at(1)->text(), QStringLiteral("Microsoft"));
        QCOMPARE(view->cards().at(2)->text(), QStringLiteral("Any other email"));
        for (ProviderCard* card : view->cards())
            QVERIFY(!card->isChecked());
        // Before a card is chosen there is neither a form nor a connect button on show.
        QVERIFY(!view->form()->isVisible());
        QVERIFY(!view->connectButton()->isVisible());
        click(card(*view, QStringLiteral("microsoft")));
        QVERIFY(card(*view, QStringLiteral("microsoft"))->isChecked());
        QVERIFY(view->form()->isVisible());
        // Microsoft's server comes from the provider's own entry, so there is nothing to ask for.
        QVERIFY(!view->hostField()->isVisible());
    }

    // The rows pin down which fields are trimmed before they are judged. The address " \t " trims
    // to nothing and is not ready, while the password "   " is taken as it stands and is. The
    // server counts only for "imap", where " \t" is again nothing. The address is not checked for
    // its form: "ada" will do.
    void theDoorFollowsTheReadyRule_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("ready");
        QTest::newRow("google, spaces around") << "google"
                                               << "  ada@mail.test\t"
                                               << "x"
                                               << "" << true;
        QTest::newRow("address of spaces") << "google"
                                           << " \t "
                                           << "x"
                                           << "" << false;
        QTest::newRow("no password") << "google"
                                     << "ada@mail.test"
                                     << ""
                                     << "" << false;
        QTest::newRow("a password of spaces counts") << "google"
                                                     << "ada@mail.test"
                                                     << "   "
                                                     << "" << true;
        QTest::newRow("no at sign is fine") << "microsoft"
                                            << "ada"
                                            << "x"
                                            << "" << true;
        QTest::newRow("other without a server") << "imap"
                                                << "ada@firm.test"
                                                << "x"
                                                << " \t" << false;
        QTest::newRow("other with a server") << "imap"
                                             << "ada@firm.test"
                                             << "x"
                                             << "mail.firm.test" << true;
    }
    void theDoorFollowsTheReadyRule()
    {
        QFETCH(QString, provider);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, host);
        QFETCH(bool, ready);
        auto view = makeView();
        click(card(*view, provider));
        view->emailField()->setText(email);
        view->passwordField()->setText(password);
        // Only "imap" shows the server field, so the host column has no effect in the other rows.
        if (view->hostField()->isVisible())
            view->hostField()->setText(host);
        QCOMPARE(view->connectButton()->isEnabled(), ready);
    }

    // An empty host column means that the test types no server after choosing the provider; the
    // expected one then has to come from the provider itself.
    void theRequestCarriesTheTableServerOrTheTrimmedOne_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("sent");
        QTest::newRow("google") << "google"
                                << ""
                                << "imap.gmail.com";
        QTest::newRow("microsoft") << "microsoft"
                                   << ""
                                   << "outlook.office365.com";
        QTest::newRow("other, trimmed") << "imap"
                                        << "  mail.firm.test\t"
                                        << "mail.firm.test";
    }
    void theRequestCarriesTheTableServerOrTheTrimmedOne()
    {
        QFETCH(QString, provider);
        QFETCH(QString, host);
        QFETCH(QString, sent);
        auto view = makeView();
        // A server typed for "other" is never sent for the others.
        click(card(*view, QStringLiteral("imap")));
        // Left over on purpose: had this text survived the change of card, the Google row would
        // send "typed.example" in place of "imap.gmail.com".
        view->hostField()->setText(QStringLiteral("typed.example"));
        click(card(*view, provider));
        if (!host.isEmpty())
            view->hostField()->setText(host);
        view->emailField()->setText(QStringLiteral(" Ada@Mail.test "));
        view->passwordField()->setText(kPassword);
        QSignalSpy connected(view.get(), &ConnectMailbox::connected);
        click(view->connectButton());
        // No events have run since the click, so the view has to turn busy inside the click itself
        // and not when the reply comes.
        QVERIFY(view->isBusy());
        QVERIFY(view->connectButton()->content());
        QVERIFY(connected.wait());
        // The caller hears which mailbox: the address as sent.
        QCOMPARE(connected.first().first().toString(), QStringLiteral("Ada@Mail.test"));
        // Success empties the password field; a failure leaves it filled, as a later test checks.
        QCOMPARE(view->passwordField()->text(), QString());
        QVERIFY(!view->isBusy());
        const QList<QJsonObject> bodies = m_stand->bodies("POST", kPath);
        // The count is compared first because constFirst() needs a list that is not empty.
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.constFirst(),
            QJsonObject({ { "email", "Ada@Mail.test" }, { "password", kPassword }, { "host", sent } }));
    }

    // A connection the user asked for reaches the service even when the view
    // goes meanwhile: only its outcome is dropped.
    void aConnectionOutlivesTheView()
    {
        auto view = makeView();
        click(card(*view, QStringLiteral("google")));
        view->emailField()->setText(QStringLiteral("ada@mail.test"));
        view->passwordField()->setText(kPassword);
        fake::FakeReply slow = fake::FakeReply::json(200, QJsonObject {});
        // Long enough for the view to be destroyed while the reply is still on its way.
        slow.delay = std::chrono::milliseconds(300);
        m_stand->service.server.script("POST", kPath, slow);
        // Set up before the click so that it is already following the session when the request
        // starts.
        ChangeEndings connecting(m_stand->service.session, kPath);
        click(view->connectButton());
        // The view may go only once the service holds the request; destroying it earlier would
        // test a request that was never sent.
        QVERIFY(QTest::qWaitFor([this] { return m_stand->bodies("POST", kPath).size() == 1; }));
        view.reset();
        // An aborted request would end with a cancellation error, so NoError shows that it ran to
        // its end without the view.
        QTRY_COMPARE(connecting.ended, QList { QNetworkReply::NoError });
    }

    // Covers two ways to choose "imap" again: coming back from another card, and clicking the card
    // that is already chosen. Both empty the server, and the second shows that the address typed
    // beside it stays.
    void choosingOtherAlwaysEmptiesTheServer()
    {
        auto view = makeView();
        click(card(*view, QStringLiteral("imap")));
        view->hostField()->setText(QStringLiteral("mail.firm.test"));
        click(card(*view, QStringLiteral("microsoft")));
        click(card(*view, QStringLiteral("imap")));
        QCOMPARE(view->hostField()->text(), QString());
        view->hostField()->setText(QStringLiteral("mail.firm.test"));
        view->emailField()->setText(QStringLiteral("kept"));
        click(card(*view, QStringLiteral("imap")));
        QCOMPARE(view->hostField()->text(), QString());
        QCOMPARE(view->emailField()->text(), QStringLiteral("kept"));
    }

    // An empty link text stands for a provider without a page, for which the link has to be
    // hidden.
    void theAppPasswordPagesOpenForGoogleAndMicrosoft_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("link"); // empty: none
        QTest::newRow("google") << "google"
                                << "Get an app password from Google";
        QTest::newRow("microsoft") << "microsoft"
                                   << "Get an app password from Microsoft";
        QTest::newRow("other") << "imap" << QString();
    }
    void theAppPasswordPagesOpenForGoogleAndMicrosoft()
    {
        QFETCH(QString, provider);
        QFETCH(QString, link);
        auto view = makeView();
        click(card(*view, provider));
        QCOMPARE(view->passwordLink()->isVisible(), !link.isEmpty());
        if (link.isEmpty())
            return;
        QCOMPARE(view->passwordLink()->text(), link);
        // The opener is shared by the rows, so pages opened by an earlier row have to go before
        // the count of one means anything.
        m_stand->opener.opened.clear();
        click(view->passwordLink());
        QCOMPARE(m_stand->opener.opened.size(), 1);
        // Only the scheme is compared, which leaves the page's address free to change.
        QCOMPARE(m_stand->opener.opened.constFirst().scheme(), QStringLiteral("https"));
    }

    // Where the shown text comes from: a message in the reply is used as it is, a 401 gets the
    // view's own text, and a reply without a message gets the general one. A message that contains
    // the typed password is replaced by the general one too, so the password never appears on
    // screen.
    void aFailureKeepsWhatWasTyped_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the service's message")
            << 400 << QByteArray(R"({"error":"That server refused the login."})")
            << "That server refused the login.";
        QTest::newRow("signed out") << 401 << QByteArray() << ConnectMailbox::kFailed;
        QTest::newRow("no message") << 502 << QByteArray() << "Wexa couldn't finish that. Try again.";
        QTest::newRow("a message that repeats the password")
            << 400 << QByteArray(R"({"error":"login with s3cr3t-app-pw failed"})")
            << "Wexa couldn't finish that. Try again.";
    }
    void aFailureKeepsWhatWasTyped()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        auto view = makeView();
        m_stand->service.answer("POST", kPath, body, status);
        click(card(*view, QStringLiteral("google")));
        view->emailField()->setText(QStringLiteral("ada@mail.test"));
        view->passwordField()->setText(kPassword);
        QSignalSpy connected(view.get(), &ConnectMailbox::connected);
        click(view->connectButton());
        // Waits for the busy state to end, since a failure does not emit connected().
        QVERIFY(QTest::qWaitFor([&view] { return !view->isBusy(); }));
        QCOMPARE(view->problem()->text(), shown);
        QVERIFY(view->problem()->isVisible());
        QCOMPARE(view->passwordField()->text(), kPassword);
        QCOMPARE(connected.size(), 0);
        QVERIFY(view->connectButton()->isEnabled());
        // Editing does not clear the message; the next attempt does.
        view->emailField()->setText(QStringLiteral("ada2@mail.test"));
        QVERIFY(view->problem()->isVisible());
        m_stand->service.server.clearScripts();
        click(view->connectButton());
        // Checked straight after the click: the old message goes when the attempt starts, not when
        // its reply arrives.
        QVERIFY(!view->problem()->isVisible());
        QVERIFY(connected.wait());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestConnectMailbox)
#include "test_connect_mailbox.moc"
