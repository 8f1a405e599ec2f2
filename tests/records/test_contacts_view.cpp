/*
 * Opens a real contacts view against an in-process fake service and checks what its widgets show
 * after loading, searching, choosing and failing. The service, bindings and opener are shared by
 * the whole class, while each test gets its own view from open(), which waits for the contacts to
 * load. The demo contacts are seeded once and outlast the service reset before each test. Effects
 * that appear within the call are checked at once; those that may follow a reply or a later turn
 * of the event loop use the QTRY macros.
 */
#include "fake_contacts_service.h"
#include "records/action_row.h"
#include "records/contact_detail.h"
#include "records/contacts_view.h"
#include "records/field_row.h"
#include "records/group_chip.h"
#include "records/person_row.h"
#include "records_doubles.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/load_state_view.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>

using namespace wexa;

namespace {

// Names come in the view's own row order, so comparing them checks the sorting as well as the
// contents.
QStringList rowNames(const ContactsView& view)
{
    QStringList names;
    for (const PersonRow* row : view.rows())
        names.append(row->nameText());
    return names;
}

QStringList chipNames(const ContactsView& view)
{
    QStringList names;
    for (const GroupChip* chip : view.chips())
        names.append(chip->text());
    return names;
}

// Gives null when no listed row has that name, which is how the search test shows that a row is
// hidden.
PersonRow* rowNamed(const ContactsView& view, const QString& name)
{
    for (PersonRow* row : view.rows()) {
        if (row->nameText() == name)
            return row;
    }
    return nullptr;
}

// Each chip starts 6 pixels after the one before it ends, in one row.
bool chipsInOneRow(const QList<GroupChip*>& chips)
{
    for (qsizetype at = 1; at < chips.size(); ++at) {
        // Global positions compare chips whatever widget holds them. A chip at x 10 with width 40
        // ends at 50, so the next must start at 56; the same y is needed too, so a chip that
        // wrapped to a second line fails.
        const QPoint before = chips[at - 1]->mapToGlobal(QPoint(chips[at - 1]->width(), 0));
        const QPoint here = chips[at]->mapToGlobal(QPoint(0, 0));
        if (here != before + QPoint(6, 0)) {
            qWarning("chip %d starts at %d, %d", int(at), here.x(), here.y());
            return false;
        }
    }
    return true;
}

// A book of 150 people, each with a tag of their own: more chips than one
// run of the row holds.
QByteArray manyTags()
{
    QJsonArray contacts;
    for (int index = 0; index < 150; ++index) {
        // The tag number is padded to three digits so that sorting by text keeps the order of the
        // numbers: Person 99 has "Tag 099", which comes before "Tag 100". The test below relies on
        // this to go from a chip's index to its person.
        contacts.append(QJsonObject { { "id", QStringLiteral("p-%1").arg(index) }, { "typeId", "person" },
            { "name", QStringLiteral("Person %1").arg(index) }, { "emails", QJsonArray() },
            { "values", QJsonObject() },
            { "tags", QJsonArray { QStringLiteral("Tag %1").arg(index, 3, 10, QLatin1Char('0')) } } });
    }
    return QJsonDocument(QJsonObject { { "contacts", contacts } }).toJson();
}

} // namespace

class TestContactsView : public QObject {
    Q_OBJECT

    test::SignedInService m_service;
    // Built from m_service's server, so it must stay declared after m_service: members are
    // initialised in the order they are declared.
    fake::FakeContactsService m_stand { m_service.server };
    MainWindowBindings m_bindings;
    test::RecordingOpener m_opener;

    // A view that never finishes loading only logs a warning when the wait runs out. The test then
    // goes on, and its own checks have to report what is wrong.
    std::unique_ptr<ContactsView> open()
    {
        auto view = std::make_unique<ContactsView>(m_service.session, m_bindings, m_opener);
        view->resize(900, 600);
        view->show();
        if (!QTest::qWaitFor([&view] { return view->isLoaded(); }))
            qWarning("contacts did not load");
        return view;
    }

private Q_SLOTS:
    void initTestCase() { m_stand.seedDemo(); }
    void init() { m_service.reset(); }

    void listsEveryoneByNameWithChipsFromTheirTags()
    {
        const auto view = open();
        QCOMPARE(rowNames(*view),
            QStringList({ "Ada Lovelace", "Cape Plumbing", "Seapoint Homes", "Thandi Mokoena" }));
        QCOMPARE(chipNames(*view), QStringList({ "All", "Home", "Suppliers", "Work" }));
        QVERIFY(view->chips().first()->isOn());
        QCOMPARE(rowNamed(*view, "Ada Lovelace")->addressText(), QStringLiteral("ada@example.com"));
    }

    void searchAndChipsNarrowTheList()
    {
        const auto view = open();
        // These are pointers, so comparing the list again later proves that the same chip widgets
        // are still there, not new ones with equal texts.
        const QList<GroupChip*> chips = view->chips();
        // The outer spaces and the capitals must not matter. The word is not in the name "Cape
        // Plumbing", so the search has to look at more of a contact than its name.
        view->searchField()->setText(QStringLiteral("  KLOOF "));
        QCOMPARE(rowNames(*view), QStringList({ "Cape Plumbing" }));
        // A keystroke narrows the list; the groups, and so their chips, stay.
        QCOMPARE(view->chips(), chips);
        QVERIFY(view->clearButton()->isVisibleTo(view.get()));
        view->searchField()->setText(QStringLiteral("nobody at all"));
        QCOMPARE(view->emptyTitle(), QStringLiteral("Nobody matches that."));
        QCOMPARE(view->emptyLine(), QString());
        view->clearButton()->click();
        QCOMPARE(view->searchField()->text(), QString());
        view->chips().at(1)->click(); // Home
        QTRY_COMPARE(rowNames(*view), QStringList({ "Cape Plumbing", "Seapoint Homes" }));
        view->chips().at(1)->click(); // Home again: everyone
        QTRY_COMPARE(rowNames(*view).size(), 4);
        QVERIFY(view->chips().first()->isOn());
    }

    void choosingAChipKeepsTheRowAndTurnsTwoChips()
    {
        m_service.answer("GET", QStringLiteral("/api/contacts"), manyTags());
        const auto view = open();
        const QList<GroupChip*> chips = view->chips();
        // One chip for each of the 150 tags plus "All" at index 0, which shifts the tags by one:
        // chip 100 is "Tag 099".
        QCOMPARE(chips.size(), 151);
        QCOMPARE(chips.at(100)->text(), QStringLiteral("Tag 099"));
        QVERIFY(chipsInOneRow(chips));
        // A chip far along the row, then one near its start: the chosen one
        // is wider (semibold), and every chip after it moves along.
        for (const int pick : { 100, 3, 150 }) {
            chips.at(pick)->click();
            // Chip 0 is "All", so chip n belongs to person n - 1: picking 100 leaves Person 99, 3
            // leaves Person 2 and 150 leaves Person 149.
            QTRY_COMPARE(rowNames(*view), QStringList({ QStringLiteral("Person %1").arg(pick - 1) }));
            QCOMPARE(view->chips(), chips);
            for (qsizetype at = 0; at < chips.size(); ++at)
                QCOMPARE(chips.at(at)->isOn(), at == pick);
            // The chip must have taken the width its present font asks for; without this, the
            // spacing check could pass on a row that never adjusted.
            QCOMPARE(chips.at(pick)->width(), chips.at(pick)->sizeHint().width());
            QVERIFY(chipsInOneRow(chips));
        }
        chips.at(150)->click(); // the chosen chip again: everyone
        QTRY_COMPARE(view->chips().first()->isOn(), true);
        QVERIFY(!chips.at(150)->isOn());
        QVERIFY(chipsInOneRow(chips));
    }

    void choosingAContactShowsItsCardAndTellsTheAssistant()
    {
        const auto view = open();
        QVERIFY(!view->detail());
        rowNamed(*view, "Thandi Mokoena")->click();
        // The card is read with no retry: it has to exist by the time the click returns.
        ContactDetail* card = view->detail();
        QVERIFY(card);
        QCOMPARE(card->title(), QStringLiteral("Thandi Mokoena"));
        QCOMPARE(card->typeLine(), QStringLiteral("Person"));
        QCOMPARE(card->sectionTitles(), QStringList({ "Email", "Details", "Note" }));
        QCOMPARE(card->fieldRows().size(), 3);
        QCOMPARE(m_bindings.viewing(),
            std::optional<Viewing>(Viewing { "Contacts", QStringLiteral("Thandi Mokoena"),
                QStringLiteral("Their email address is thandi.mokoena@harbourlaw.test.") }));
        QVERIFY(rowNamed(*view, "Thandi Mokoena")->isSelected());

        // Hidden by a search, the card stays; cleared, the row is highlighted again.
        view->searchField()->setText(QStringLiteral("cape"));
        QCOMPARE(view->detail()->person().id, QStringLiteral("c-1"));
        QVERIFY(!rowNamed(*view, "Thandi Mokoena"));
        view->searchField()->clear();
        QVERIFY(rowNamed(*view, "Thandi Mokoena")->isSelected());
    }

    void everyVisitStartsWithEveryoneAndNobodyChosen()
    {
        const auto view = open();
        view->chips().at(1)->click(); // Home
        QTRY_COMPARE(rowNames(*view), QStringList({ "Cape Plumbing", "Seapoint Homes" }));
        rowNamed(*view, "Cape Plumbing")->click();
        view->searchField()->setText(QStringLiteral("cape"));
        // Hiding and showing the same view ends one visit and starts the next. A chip, a contact
        // and a search are all set beforehand, so each has something to lose.
        view->hide();
        view->show();
        // The spinner, not the last visit's list, until the contacts come.
        QCOMPARE(view->loadState()->shown(), view->loadState()->spinner()->parentWidget());
        // This and the checks around it do not wait, so they see the view before the new reply is
        // handled.
        QVERIFY(view->rows().isEmpty());
        QVERIFY(view->chips().isEmpty());
        QCOMPARE(view->searchField()->text(), QString());
        QVERIFY(!view->detail());
        // Four rows also prove that the search and the chip are gone, since "cape" alone would
        // leave one row.
        QTRY_COMPARE(rowNames(*view).size(), 4);
        QVERIFY(view->chips().first()->isOn());
        QVERIFY(!rowNamed(*view, "Cape Plumbing")->isSelected());
    }

    void sensitiveValuesStayOutOfTheWidgetsUntilShown()
    {
        const auto view = open();
        const QString secret = QStringLiteral("8512105800089");
        rowNamed(*view, "Ada Lovelace")->click();
        FieldRow* row = view->detail()->fieldRows().last();
        QVERIFY(row->isMasked());
        // The mask has one bullet for each of the 13 characters of the value.
        QCOMPARE(row->shownValue(), QString(13, QChar(0x2022)));
        // While masked, the value may not appear even as part of a longer text anywhere in the
        // view. Once shown, one text must equal it exactly.
        for (const QString& text : test::textsIn(view.get()))
            QVERIFY2(!text.contains(secret), qPrintable(text));
        static_cast<QAbstractButton*>(row->showButton())->click();
        QVERIFY(!row->isMasked());
        QVERIFY(test::textsIn(view.get()).contains(secret));

        // Another contact's card starts masked again.
        rowNamed(*view, "Cape Plumbing")->click();
        // The field rows are fetched again after each choice, since the earlier pointer belongs to
        // the card of the contact chosen before.
        FieldRow* account = view->detail()->fieldRows().last();
        QVERIFY(account->isMasked());
        rowNamed(*view, "Ada Lovelace")->click();
        QVERIFY(view->detail()->fieldRows().last()->isMasked());
    }

    void mailLinksAndTheFolderRow()
    {
        const auto view = open();
        rowNamed(*view, "Ada Lovelace")->click();
        QCOMPARE(view->detail()->emailRows().size(), 2);
        QVERIFY(!view->detail()->folderRow());
        // The opener outlives a single test and init() does not touch it, so addresses recorded
        // earlier are dropped first.
        m_opener.opened.clear();
        view->detail()->emailRows().at(1)->click();
        QCOMPARE(m_opener.opened, QList<QUrl>({ QUrl(QStringLiteral("mailto:ada.l@work.test")) }));

        rowNamed(*view, "Cape Plumbing")->click();
        QVERIFY(view->detail()->folderRow());
        // The spy starts after the contact is chosen, so it counts just the request made by the
        // folder row.
        QSignalSpy requests(&m_bindings, &MainWindowBindings::goToRequested);
        view->detail()->folderRow()->click();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().first().value<Surface>(), Surface::filing);
    }

    void aFailedLoadShowsItsMessageAndTriesAgain()
    {
        m_service.server.script("GET", QStringLiteral("/api/contacts"), test::refusal(500));
        const auto view = open();
        QCOMPARE(view->problem(), std::optional<QString>(QStringLiteral("Wexa couldn't fetch that.")));
        QVERIFY(view->loadState()->failureLabel()->isVisible());
        QCOMPARE(view->loadState()->failureLabel()->text(), QStringLiteral("Wexa couldn't fetch that."));
        QVERIFY(view->chips().isEmpty());
        // With the scripted refusal gone, the retry gets the four demo contacts.
        m_service.server.clearScripts();
        view->loadState()->retryButton()->click();
        QTRY_COMPARE(view->rows().size(), 4);
    }
};

// The widgets need a full QApplication, which this macro creates. The .moc include after it is
// needed because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestContactsView)
#include "test_contacts_view.moc"
