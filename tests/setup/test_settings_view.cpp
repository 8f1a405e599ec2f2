// The Settings section against the stand-in: the load and its failure, one
// Save per section with the object the service received, the 2.5-second
// message, the context pairs, the sender lists, the web rows, the signature's
// two editors and the "This computer" section.

#include "client/wexa_mac_config.h"
#include "setup/context_list.h"
#include "setup/elsewhere_row.h"
#include "setup/sender_list.h"
#include "setup/settings_field.h"
#include "setup/settings_sidebar_row.h"
#include "setup/settings_view.h"
#include "setup/signature_section.h"
#include "setup/wexa_address_card.h"
#include "setup_doubles.h"
#include "slow_token_exchange.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

using namespace wexa;
using namespace wexa::test;
using namespace std::chrono_literals;

// Lets a page be a column of test data. It stands outside every namespace, as the macro requires,
// and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(wexa::SettingsPage)

namespace {

// The load is a GET on this path and each save a PATCH on the same one.
const QString kPath = QStringLiteral("/api/settings");

// The default load, with something in each section that can be saved. The capitals in the muted
// entry matter: the sender tests count on them being kept as stored. Expected values in many tests
// repeat what stands here.
const QByteArray kFull
    = R"({"settings":{"displayName":"Ada","timezone":"Europe/London","currency":"GBP","signature":"<p>Ada</p>","mutedSenders":["News@Shop.example"],"vipSenders":["sam@firm.com"],"myContext":[{"label":"Office","value":"1 Lane"}]}})";

} // namespace

class TestSettingsView : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;
    std::unique_ptr<test::SlowTokenExchange> m_slowTokens;
    // How often the view has asked for a visual editor since makeView: 0 until the signature is
    // shown, and 2 after a second visit to it.
    int m_editorsMade = 0;
    // The editor made last, not owned here. It is null until the signature section is first shown,
    // so a test must choose that section before using it.
    FakeSignatureEditor* m_editor = nullptr;

    // Scripts the load, then makes and shows the view. The service is reset first, so the saves a
    // test counts are its own. The status lets a test begin with a failed load.
    std::unique_ptr<SettingsView> makeView(const QByteArray& reply = kFull, int status = 200)
    {
        m_stand->service.reset();
        m_stand->service.answer("GET", kPath, reply, status);
        m_editorsMade = 0;
        m_editor = nullptr;
        // The view calls this when it needs an editor, not while it is being constructed. The fake
        // keeps the callback, through which a test's edit reaches the view.
        auto view = std::make_unique<SettingsView>(
            m_stand->context(), [this](std::function<void(const QString&)> edited, QWidget* parent) {
                ++m_editorsMade;
                m_editor = new FakeSignatureEditor(std::move(edited), parent);
                return m_editor;
            });
        view->resize(1000, 760);
        view->show();
        return view;
    }

    // The settings and the address card on General both loaded: nothing is
    // left in flight when the test ends.
    static bool loaded(SettingsView& view)
    {
        // The card may be null, so it is tested before it is asked. A load that failed counts as
        // loaded too: this says that the loading is over, not that it went well.
        return QTest::qWaitFor(
            [&view] { return view.isLoaded() && view.addressCard() && view.addressCard()->isLoaded(); });
    }

    // The bodies of the saves the service has received, oldest first. It is read afresh at each
    // call, so it can be polled while waiting.
    QList<QJsonObject> saves() const { return m_stand->bodies("PATCH", kPath); }

private Q_SLOTS:
    void initTestCase()
    {
        m_stand = new SetupStandIn;
        m_slowTokens = std::make_unique<test::SlowTokenExchange>(m_stand->service.server);
    }
    void cleanupTestCase()
    {
        m_slowTokens.reset();
        delete m_stand;
    }

    void showsTheSpinnerThenTheLoadedSettings()
    {
        auto view = makeView();
        // No event loop has run since the view was shown, so the reply can't have been handled and
        // the spinner must still be there.
        QVERIFY(view->spinner()->isVisible());
        QVERIFY(!view->headerTitle()->isVisible());
        QVERIFY(view->row(SettingsPage::general)->isChecked());
        // What the user is looking at is shared through the bindings: a title alone while the
        // settings show, and nothing once they are hidden.
        QCOMPARE(m_stand->bindings.viewing(), std::optional(Viewing { QStringLiteral("Settings"), {}, {} }));
        QVERIFY(loaded(*view));
        QVERIFY(view->headerTitle()->isVisible());
        QCOMPARE(view->headerTitle()->text(), QStringLiteral("General"));
        QCOMPARE(view->nameField()->text(), QStringLiteral("Ada"));
        QCOMPARE(view->timezoneField()->text(), QStringLiteral("Europe/London"));
        QCOMPARE(view->currencyField()->text(), QStringLiteral("GBP"));
        QCOMPARE(view->mutedList()->values(), QStringList { QStringLiteral("News@Shop.example") });
        QCOMPARE(view->contextList()->pairs().size(), 1);
        QVERIFY(view->saveButton(SettingsPage::general)->isEnabled());

        view->hide();
        QCOMPARE(m_stand->bindings.viewing(), std::nullopt);
    }

    // Two saves of one section, the first one's token slow: they reach the
    // service in the order they were made, so it keeps the later.
    void theSavesOfASectionLandInOrder()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // Asked for only after the load is over, so that the exchange held back is a save's and
        // not the load's.
        m_slowTokens->slowNext();
        view->nameField()->setText(QStringLiteral("First"));
        click(view->saveButton(SettingsPage::general));
        // The second goes while the first save's exchange is held: the first
        // exchange of all, so the first save's.
        QTRY_COMPARE(m_slowTokens->held(), 1);
        // One exchange seen in all, so the one being held belongs to the first save.
        QCOMPARE(m_slowTokens->seen(), 1);
        view->nameField()->setText(QStringLiteral("Second"));
        click(view->saveButton(SettingsPage::general));
        // Time enough for a save that does not wait for the first to land.
        QVERIFY(!QTest::qWaitFor([this] { return !saves().isEmpty(); }, 1000));
        m_slowTokens->release();
        // Both saves must arrive, not just the later one: the second waits its turn and does not
        // replace the first.
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 2; }, 10000));
        QCOMPARE(saves().at(0)[QStringLiteral("displayName")].toString(), QStringLiteral("First"));
        QCOMPARE(saves().at(1)[QStringLiteral("displayName")].toString(), QStringLiteral("Second"));
    }

    // For each section with a Save, the exact object it sends when nothing in the default load was
    // changed. "This computer" has no row because it has no Save.
    void eachSaveSendsItsOwnKeys_data()
    {
        QTest::addColumn<SettingsPage>("page");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("general")
            << SettingsPage::general
            << QByteArray(R"({"displayName":"Ada","timezone":"Europe/London","currency":"GBP"})");
        QTest::newRow("context") << SettingsPage::context
                                 << QByteArray(R"({"myContext":[{"label":"Office","value":"1 Lane"}]})");
        QTest::newRow("senders")
            << SettingsPage::senders
            << QByteArray(R"({"vipSenders":["sam@firm.com"],"mutedSenders":["News@Shop.example"]})");
        QTest::newRow("signature") << SettingsPage::signature << QByteArray(R"({"signature":"<p>Ada</p>"})");
    }

    void eachSaveSendsItsOwnKeys()
    {
        QFETCH(SettingsPage, page);
        QFETCH(QByteArray, expected);
        auto view = makeView();
        QVERIFY(loaded(*view));
        click(view->row(page));
        QCOMPARE(view->chosen(), page);
        // Goes through all the pages, so a row left checked by the previous choice would fail too.
        for (const SettingsPage other : kSettingsPages)
            QCOMPARE(view->row(other)->isChecked(), other == page);
        QCOMPARE(view->headerTitle()->text(), settingsPageTitle(page));
        click(view->saveButton(page));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        // Compared as objects: the order of keys doesn't matter, but a key from another section
        // would fail.
        QCOMPARE(saves().constFirst(), QJsonDocument::fromJson(expected).object());
        QVERIFY(QTest::qWaitFor([&view] { return view->message() == QStringLiteral("Saved."); }));
        // The shared settings get the signature from its own save; neither the view's load nor
        // another section's save puts it there. makeView resets the service but not these
        // settings, so the signature row stands last: a row after it could still find the
        // signature.
        QCOMPARE(m_stand->settings.settings().value(QStringLiteral("signature")).toString(),
            page == SettingsPage::signature ? QStringLiteral("<p>Ada</p>") : QString());
    }

    // A save the user asked for reaches the service whatever happens to the
    // settings meanwhile: only its message is dropped.
    void aSaveOutlivesTheSettings()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        fake::FakeReply slow = fake::FakeReply::json(200, QJsonObject {});
        // Long enough for the view to be destroyed while the reply is still pending.
        slow.delay = std::chrono::milliseconds(300);
        m_stand->service.server.script("PATCH", kPath, slow);
        // Made before the click, so that it is watching when the save's request ends.
        ChangeEndings saving(m_stand->service.session, kPath);
        click(view->saveButton(SettingsPage::general));
        // The service has the request but has not answered, which is the moment the view must go.
        QTRY_COMPARE(saves().size(), 1);
        view.reset();
        // Exactly one ending, and without an error: destroying the view did not abort the request.
        QTRY_COMPARE(saving.ended, QList { QNetworkReply::NoError });
    }

    // Keys missing from the load are sent as empty strings, and typed spaces are not trimmed: "
    // UTC " arrives with all three of its spaces.
    void generalSendsMissingKeysAndSpacesAsTheyAre()
    {
        auto view = makeView(R"({"settings":{"mutedSenders":[],"vipSenders":[],"myContext":[]}})");
        QVERIFY(loaded(*view));
        QCOMPARE(view->nameField()->text(), QString());
        view->timezoneField()->field()->setText(QStringLiteral("  UTC "));
        QTest::keyClick(view->nameField()->field(), Qt::Key_Return); // Return saves nothing
        click(view->saveButton(SettingsPage::general));
        // Had Return saved as well, there could be two saves here, and the first would hold the
        // same fields.
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        QCOMPARE(saves().constFirst(),
            QJsonDocument::fromJson(R"({"displayName":"","timezone":"  UTC ","currency":""})").object());
        click(view->row(SettingsPage::context));
        click(view->saveButton(SettingsPage::context));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 2; }));
        // An empty list is sent as an empty array, not left out.
        QCOMPARE(saves().at(1), QJsonDocument::fromJson(R"({"myContext":[]})").object());
    }

    void aFailedLoadCannotBeSavedUntilALoadSucceeds()
    {
        auto view = makeView(R"({"error":"no"})", 500);
        // True after the 500 as well, since the loading has ended.
        QVERIFY(loaded(*view));
        QCOMPARE(view->message(), QStringLiteral("Couldn't load your settings."));
        QCOMPARE(view->loadFailure(), QStringLiteral("Wexa couldn't fetch that."));
        for (const SettingsPage page :
            { SettingsPage::general, SettingsPage::context, SettingsPage::senders, SettingsPage::signature })
            QVERIFY(!view->saveButton(page)->isEnabled());
        // Calls the view directly, past the disabled button: save() itself must refuse while there
        // are no loaded settings.
        view->save(SettingsPage::general);
        // Nothing can be waited for when nothing should happen, so a wrongly sent save gets a
        // moment to arrive.
        QTest::qWait(50);
        QCOMPARE(saves().size(), 0);
        // Only the passing message goes with time. The failure and its retry button stay until a
        // load succeeds.
        m_stand->clock().advance(2500ms);
        QCOMPARE(view->message(), QString());
        QVERIFY(view->retryButton()->isVisible());

        // Takes away the scripted 500, so that the retry can succeed.
        m_stand->service.server.clearScripts();
        click(view->retryButton());
        QVERIFY(loaded(*view));
        QCOMPARE(view->loadFailure(), QString());
        QVERIFY(view->saveButton(SettingsPage::general)->isEnabled());
    }

    void aRefusedSaveSaysSoAndKeepsTheFields()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // Scripted after the load, and for PATCH only, so just the save is refused.
        m_stand->service.server.script("PATCH", kPath, fake::FakeReply::json(401, QJsonObject()));
        view->nameField()->field()->setText(QStringLiteral("Ada L."));
        click(view->saveButton(SettingsPage::general));
        QVERIFY(
            QTest::qWaitFor([&view] { return view->message() == QStringLiteral("Couldn't save that."); }));
        // The refused text stays in the field, so the user can press Save again without typing it
        // anew.
        QCOMPARE(view->nameField()->text(), QStringLiteral("Ada L."));
    }

    // The clock is moved by hand, so the times are exact. A message's timer clears the text only
    // if it still reads the same, whichever save put it there. The four messages come at 0, 1000,
    // 2500 and 3500 ms on that clock.
    void theMessageGoesAfterTwoAndAHalfSecondsUnlessReplaced()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // Two equal messages: the first one's timer clears the second.
        click(view->saveButton(SettingsPage::general));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        QVERIFY(QTest::qWaitFor([&view] { return view->message() == QStringLiteral("Saved."); }));
        m_stand->clock().advance(1000ms);
        click(view->saveButton(SettingsPage::general));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 2; }));
        // The message already reads "Saved.", so its text can't tell when the second reply has
        // been handled. This pause lets that happen before the clock moves on.
        QTest::qWait(50);
        // Now at 2500 ms: the first timer is due and finds the text it knows, so the second
        // message goes after only 1500 ms.
        m_stand->clock().advance(1500ms);
        QCOMPARE(view->message(), QString());

        // Two different messages: the first one's timer leaves the second.
        click(view->saveButton(SettingsPage::general));
        QVERIFY(QTest::qWaitFor([&view] { return view->message() == QStringLiteral("Saved."); }));
        // Now at 3500 ms, when the second save's timer would be due. The failing save comes after
        // this, so that timer can't touch its message.
        m_stand->clock().advance(1000ms);
        m_stand->service.server.script("PATCH", kPath, fake::FakeReply::json(500, QJsonObject()));
        click(view->saveButton(SettingsPage::general));
        QVERIFY(
            QTest::qWaitFor([&view] { return view->message() == QStringLiteral("Couldn't save that."); }));
        // At 5000 ms the timer of the "Saved." from 2500 ms is due, finds another text and leaves
        // it. The failure's own timer is due at 6000 ms, after the next step of 1000.
        m_stand->clock().advance(1500ms);
        QCOMPARE(view->message(), QStringLiteral("Couldn't save that."));
        m_stand->clock().advance(1000ms);
        QCOMPARE(view->message(), QString());
    }

    // Spaces and tabs are trimmed from the label, and a pair is refused when either part is blank.
    // "Home\n" keeps its line break, and a value that isn't blank keeps its spaces.
    void contextPairsAreAddedAndRemovedHere_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trimmed label, value as typed") << " \tHome\t "
                                                       << "  12 Row " << true << "Home";
        QTest::newRow("blank label") << "  \t"
                                     << "x" << false << QString();
        QTest::newRow("blank value") << "Home"
                                     << " \t " << false << QString();
        QTest::newRow("a line break is not trimmed") << "Home\n"
                                                     << "x" << true << "Home\n";
    }

    void contextPairsAreAddedAndRemovedHere()
    {
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(bool, added);
        QFETCH(QString, stored);
        auto view = makeView();
        QVERIFY(loaded(*view));
        click(view->row(SettingsPage::context));
        ContextList* list = view->contextList();
        list->newLabel()->setText(label);
        list->newValue()->setText(value);
        // Return in the value field must not add the pair; only the button does.
        QTest::keyClick(list->newValue(), Qt::Key_Return);
        QCOMPARE(list->pairs().size(), 1);
        click(list->addButton());
        QCOMPARE(list->pairs().size(), added ? 2 : 1);
        // A refused pair stays in the inputs as typed, blanks included, so the user can mend it.
        // The rest of the test needs an added pair.
        if (!added) {
            QCOMPARE(list->newLabel()->text(), label);
            QCOMPARE(list->newValue()->text(), value);
            return;
        }
        QCOMPARE(list->pairs().last().label, stored);
        // The value is stored as typed, "  12 Row " with its outer spaces, though the label beside
        // it was trimmed.
        QCOMPARE(list->pairs().last().value, value);
        QCOMPARE(list->newLabel()->text(), QString());
        // Unsaved, the list outlives a visit to another section.
        click(view->row(SettingsPage::general));
        // The same list is used after the visit: choosing another section neither rebuilds it nor
        // loads it again.
        click(view->row(SettingsPage::context));
        QCOMPARE(list->pairs().size(), 2);
        // A filled value shows from its start; typed at its end, it grows.
        QCOMPARE(list->valueField(0)->cursorPosition(), 0);
        // Without End the text would go in at the start, giving ", Bath1 Lane".
        QTest::keyClick(list->valueField(0), Qt::Key_End);
        QTest::keyClicks(list->valueField(0), QStringLiteral(", Bath"));
        // Index 1 is the pair added above, so the save holds just the loaded pair with its edited
        // value.
        click(list->removeButton(1));
        click(view->saveButton(SettingsPage::context));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        QCOMPARE(saves().constFirst(),
            QJsonDocument::fromJson(R"({"myContext":[{"label":"Office","value":"1 Lane, Bath"}]})").object());
    }

    // Each row gives the text typed, the list after it, and what stays in the input. An accepted
    // entry empties the input, while a blank one leaves its spaces there.
    void senderListsAddTrimmedLowerCaseEntriesOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("leftInInput");
        const QString muted = QStringLiteral("News@Shop.example");
        QTest::newRow("trimmed and lower-cased")
            << " \tSam@Firm.COM " << QStringList { muted, QStringLiteral("sam@firm.com") } << QString();
        QTest::newRow("spaces only") << "   " << QStringList { muted } << "   ";
        QTest::newRow("the capitals differ from the stored entry")
            << "news@shop.example" << QStringList { muted, QStringLiteral("news@shop.example") } << QString();
        QTest::newRow("a bare domain")
            << "firm.com" << QStringList { muted, QStringLiteral("firm.com") } << QString();
    }

    void senderListsAddTrimmedLowerCaseEntriesOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QString, leftInInput);
        auto view = makeView();
        QVERIFY(loaded(*view));
        click(view->row(SettingsPage::senders));
        SenderList* muted = view->mutedList();
        muted->input()->setText(typed);
        // Here Return does add, unlike in the context list.
        QTest::keyClick(muted->input(), Qt::Key_Return);
        QCOMPARE(muted->values(), after);
        QCOMPARE(muted->input()->text(), leftInInput);
        // The same again with "Add": nothing new.
        muted->input()->setText(typed);
        click(muted->addButton());
        QCOMPARE(muted->values(), after);
    }

    void removingAChipRemovesEveryEqualEntry()
    {
        auto view = makeView(
            R"({"settings":{"mutedSenders":["a.com","b.com","a.com"],"vipSenders":[],"myContext":[]}})");
        QVERIFY(loaded(*view));
        click(view->row(SettingsPage::senders));
        // Equal entries are not merged on loading: three entries, three chips.
        QCOMPARE(view->mutedList()->removeButtons().size(), 3);
        click(view->mutedList()->removeButtons().constFirst());
        // Removing goes by value and not by position, so the third entry goes with the first.
        QCOMPARE(view->mutedList()->values(), QStringList { QStringLiteral("b.com") });
        // The values change at once, but the chips are only counted after the event loop has run,
        // which gives the removed ones time to go.
        QTest::qWait(20);
        QCOMPARE(view->mutedList()->removeButtons().size(), 1);
    }

    void theWebRowsOpenTheWebSettings()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // The opener is shared by all the tests, so links opened earlier must not be counted.
        m_stand->opener.opened.clear();
        QCOMPARE(view->webRows().size(), 4);
        for (ElsewhereRow* row : view->webRows())
            click(row);
        QCOMPARE(m_stand->opener.opened.size(), 4);
        for (const QUrl& url : std::as_const(m_stand->opener.opened)) {
            // All four rows lead to the same path, on the host the configuration names.
            QCOMPARE(url.path(), QStringLiteral("/settings"));
            QCOMPARE(url.host(), WexaMacConfig::web().host());
        }
    }

    void theSignatureEditorIsMadeOnlyWhenShown()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // Loading a signature is not enough to make an editor; choosing its section is.
        QCOMPARE(m_editorsMade, 0);
        click(view->row(SettingsPage::signature));
        QCOMPARE(m_editorsMade, 1);
        QCOMPARE(m_editor->given.last(), QStringLiteral("<p>Ada</p>"));

        // An edit in the page, then the HTML: the same text.
        m_editor->edit(QStringLiteral("<p>Ada <b>L</b></p>"));
        SignatureSection* section = view->signatureSection();
        click(section->switchButton());
        QCOMPARE(section->switchButton()->text(), QStringLiteral("Back to the signature"));
        // The edit came back through the callback given to the factory, and the HTML view starts
        // from it, not from the loaded text.
        QCOMPARE(section->sourceEditor()->toPlainText(), QStringLiteral("<p>Ada <b>L</b></p>"));
        // Quotes, a backslash and an accented letter would come out changed if the text were
        // escaped wrongly on its way to the editor or into the save.
        section->sourceEditor()->setPlainText(QStringLiteral("<p>\"Ada\" \\ \u00e9</p>"));
        click(section->switchButton());
        // Coming back from the HTML reuses the visual editor and hands it the new text.
        QCOMPARE(m_editorsMade, 1);
        QCOMPARE(m_editor->given.last(), QStringLiteral("<p>\"Ada\" \\ \u00e9</p>"));
        click(view->saveButton(SettingsPage::signature));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        QCOMPARE(saves().constFirst().value(QStringLiteral("signature")).toString(),
            QStringLiteral("<p>\"Ada\" \\ \u00e9</p>"));
    }

    // Like a fresh visit: General chosen, the signature in a new visual
    // editor without the last visit's unsaved edit, a new address card.
    void eachShowingStartsAtGeneralWithNewEditors()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // A QPointer turns null when its object is destroyed, so the old card can be told from a
        // new one without touching freed memory.
        const QPointer<WexaAddressCard> card = view->addressCard();
        click(view->row(SettingsPage::signature));
        const QPointer<SignatureSection> section = view->signatureSection();
        click(section->switchButton());
        // This edit is left unsaved in the HTML view, so both the text and the choice of view
        // could leak into the next visit.
        section->sourceEditor()->setPlainText(QStringLiteral("<p>Unsaved</p>"));

        view->hide();
        view->show();
        QCOMPARE(view->chosen(), SettingsPage::general);
        QVERIFY(view->row(SettingsPage::general)->isChecked());
        QVERIFY(!view->row(SettingsPage::signature)->isChecked());
        // Showing the view again loads again, for the settings and for the new card.
        QVERIFY(loaded(*view));
        QVERIFY(view->headerTitle()->isVisible());
        QCOMPARE(view->headerTitle()->text(), QStringLiteral("General"));
        QVERIFY(!card);
        QVERIFY(view->addressCard());
        // The old section may go a little later than the card, so this check retries while events
        // run.
        QTRY_VERIFY(!section);
        click(view->row(SettingsPage::signature));
        QVERIFY(!view->signatureSection()->isEditingSource());
        QCOMPARE(m_editorsMade, 2);
        // The new editor gets the loaded signature, not "<p>Unsaved</p>", and the save below sends
        // the same.
        QCOMPARE(m_editor->given.last(), QStringLiteral("<p>Ada</p>"));
        QCOMPARE(view->signatureSection()->signature(), QStringLiteral("<p>Ada</p>"));
        click(view->saveButton(SettingsPage::signature));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        QCOMPARE(
            saves().constFirst().value(QStringLiteral("signature")).toString(), QStringLiteral("<p>Ada</p>"));
    }

    void aSignatureNotEditedInTheHtmlIsSavedAsItWas()
    {
        // The HTML editor turns a no-break space into a space and CR, CRLF,
        // U+2028 and U+2029 into line feeds.
        const QString signature = QStringLiteral("<p>Ada\u00a0L</p>\r\n<p>a\rb\u2028c\u2029d</p>");
        auto view = makeView();
        QVERIFY(loaded(*view));
        click(view->row(SettingsPage::signature));
        // Comes in through the visual editor, which hands it over unchanged; the HTML editor is
        // what alters these characters.
        m_editor->edit(signature);
        SignatureSection* section = view->signatureSection();
        click(section->switchButton());
        // Makes sure the HTML editor really altered the text; otherwise the checks below would
        // prove nothing.
        QVERIFY(section->sourceEditor()->toPlainText() != signature);
        click(section->switchButton());
        // Nothing was typed in the HTML, so the visual editor gets the original back and not the
        // altered text.
        QCOMPARE(m_editor->given.last(), signature);
        QCOMPARE(section->signature(), signature);

        // Typed and typed back: what the editor made of it is the signature.
        click(section->switchButton());
        // Puts the cursor at the end, so that the "x" is the last character and Backspace removes
        // just that.
        section->sourceEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(section->sourceEditor(), QStringLiteral("x"));
        QVERIFY(section->signature().endsWith(u'x'));
        QTest::keyClick(section->sourceEditor(), Qt::Key_Backspace);
        // The text is again what the HTML editor first made of the signature, so it counts as
        // unedited and the original characters come back.
        QCOMPARE(section->signature(), signature);
        click(view->saveButton(SettingsPage::signature));
        QVERIFY(QTest::qWaitFor([this] { return saves().size() == 1; }));
        QCOMPARE(saves().constFirst().value(QStringLiteral("signature")).toString(), signature);
    }

    // A screen reader hears each row as a page tab with its title as written,
    // the chosen one selected, and its press chooses the section as a click
    // does.
    void aScreenReaderPressChoosesTheSection_data()
    {
        QTest::addColumn<SettingsPage>("page");
        QTest::newRow("Signature") << SettingsPage::signature;
        // Qt reads "&" in a button's text as a shortcut mark, so this title shows whether the name
        // read aloud keeps it.
        QTest::newRow("Allowed & blocked") << SettingsPage::senders;
    }
    void aScreenReaderPressChoosesTheSection()
    {
        QFETCH(SettingsPage, page);
        auto view = makeView();
        QVERIFY(loaded(*view));
        // Chooses a page that is in neither row, so the row under test starts unselected and the
        // press has something to change.
        click(view->row(SettingsPage::context));
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view->row(page));
        // The query gives null for an object without an accessible interface, and an interface may
        // have no actions, so both are checked before use.
        QVERIFY(row && row->actionInterface());
        QCOMPARE(row->role(), QAccessible::PageTab);
        QCOMPARE(row->text(QAccessible::Name), settingsPageTitle(page));
        QVERIFY(row->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(!row->state().selected);

        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(view->chosen(), page);
        QCOMPARE(view->headerTitle()->text(), settingsPageTitle(page));
        QCOMPARE(view->sectionWidget(page)->isVisible(), true);
        QVERIFY(row->state().selected);
        // The state told to a screen reader must agree with the checked row on every page, so the
        // old choice has to be cleared in both.
        for (const SettingsPage other : kSettingsPages) {
            QCOMPARE(view->row(other)->isChecked(), other == page);
            QCOMPARE(
                QAccessible::queryAccessibleInterface(view->row(other))->state().selected, other == page);
        }
    }

    // Each section, and each showing of the settings, starts at its heading.
    void aChosenSectionShowsFromItsHeading()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        // Low enough for the sections to be taller than the window, so there is something to
        // scroll.
        view->resize(651, 300);
        QScrollArea* scroll = nullptr;
        // Finds the scroll area by climbing from the heading through its parents.
        for (QWidget* w = view->headerTitle(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea*>(w);
        QVERIFY(scroll);
        for (const SettingsPage page : { SettingsPage::signature, SettingsPage::context }) {
            // The range is only known after layout, hence the retry. It must be above 0, or the
            // bar would stand at 0 anyway and the check would prove nothing.
            QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            click(view->row(page));
            QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        }
        // The same for a new showing: scrolled to the bottom, hidden and shown, it must be back at
        // the top.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        view->hide();
        view->show();
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    }

    void thisComputerHasNoSave()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        click(view->row(SettingsPage::thisComputer));
        QVERIFY(view->sectionWidget(SettingsPage::thisComputer)->isVisible());
        // There is no button at all, so code that asks for a page's Save must expect null here;
        // the object to send is empty.
        QCOMPARE(view->saveButton(SettingsPage::thisComputer), nullptr);
        QCOMPARE(view->partial(SettingsPage::thisComputer), QJsonObject());
        QCOMPARE(view->headerTitle()->text(), QStringLiteral("This computer"));
    }

    void everyControlHasAName()
    {
        auto view = makeView();
        QVERIFY(loaded(*view));
        for (const SettingsPage page : kSettingsPages) {
            // Hidden controls are skipped below, so each section is chosen in turn to have its own
            // looked at.
            click(view->row(page));
            for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
                // A button may be named by its text or by an accessible name. On failure the class
                // name tells which button has neither.
                if (button->isVisible())
                    QVERIFY2(!button->text().isEmpty() || !button->accessibleName().isEmpty(),
                        qPrintable(button->metaObject()->className()));
            }
            for (QLineEdit* field : view->findChildren<QLineEdit*>()) {
                // A field's text is its content and not its name, so here only an accessible name
                // will do.
                if (field->isVisible())
                    QVERIFY(!field->accessibleName().isEmpty());
            }
        }
    }
};

QTEST_MAIN(TestSettingsView)
#include "test_settings_view.moc"
