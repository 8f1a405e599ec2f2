/*
 * Drives a real filing view through folders, older versions, new folders and opened documents,
 * with a fake service answering its requests. The home page needs the folder list alone; choosing
 * a folder or turning on older versions asks for that folder's documents, and a reply that no
 * longer fits what is shown must be dropped. Scripted replies stand in for refusals and slow
 * answers, and a clock moved by hand ends messages without real waiting. The service, opener,
 * clock and seeded folders are shared by all tests, so a test that changes the opener has to put
 * it back.
 */
#include "fake_desktop_program.h"
#include "fake_filing_service.h"
#include "outside_text_check.h"
#include "platform/desktop_url_opener.h"
#include "records/crumb.h"
#include "records/file_row.h"
#include "records/filing_view.h"
#include "records/folder_tile.h"
#include "records/tag.h"
#include "records_doubles.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/load_state_view.h"
#include "ui/section_message.h"

#include <QCursor>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>

#include <algorithm>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// The names run from "Home" inwards to the open folder.
QStringList crumbNames(const FilingView& view)
{
    QStringList names;
    for (const Crumb* crumb : view.crumbs())
        names.append(crumb->text());
    return names;
}

QStringList tileNames(const FilingView& view)
{
    QStringList names;
    // A tile with subfolders reads "Work/1 folder", and one without reads just its name, so a
    // single comparison covers name and count.
    for (const FolderTile* tile : view.tiles())
        names.append(tile->text() + (tile->countText().isEmpty() ? QString() : u'/' + tile->countText()));
    return names;
}

QStringList rowNames(const FilingView& view)
{
    QStringList names;
    for (const FileRow* row : view.rows())
        names.append(row->text());
    return names;
}

} // namespace

class TestFilingView : public QObject {
    Q_OBJECT

    test::SignedInService m_service;
    fake::FakeFilingService m_stand { m_service.server };
    MainWindowBindings m_bindings;
    test::RecordingOpener m_opener;
    // Time stands still until a test advances it, so a message stays for as long as the checks
    // need.
    test::ManualClock m_clock;
    QString m_lease, m_insurance;
    QString m_car; // a row of subfolders and a document of its own

    // Waits for the folders only. A timeout is logged and the view is returned all the same, so
    // the test's own checks have to fail.
    std::unique_ptr<FilingView> open()
    {
        auto view = std::make_unique<FilingView>(m_service.session, m_bindings, m_opener, m_clock);
        view->resize(900, 650);
        view->show();
        if (!QTest::qWaitFor([&view] { return view->isLoaded(); }))
            qWarning("folders did not load");
        return view;
    }

    // Counts the requests since the last reset, with or without older versions, since both go to
    // the same address.
    int filesRequests() const
    {
        return int(m_service.server.requestsTo(QStringLiteral("/api/filing/files")).size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_stand.seedDemo();
        // The service hands out the ids, so the two folders are looked up by name.
        for (const QJsonValue& folder : m_stand.folders()) {
            const QString name = folder[QStringLiteral("name")].toString();
            if (name == QLatin1String("Lease"))
                m_lease = folder[QStringLiteral("id")].toString();
            if (name == QLatin1String("Insurance"))
                m_insurance = folder[QStringLiteral("id")].toString();
        }
        // Added after the lookup above on purpose: Car gets an "Insurance" of its own, and if it
        // were already there, the loop could store that id in m_insurance.
        m_car = m_stand.addFolder(QStringLiteral("Car"));
        for (const char* name : { "Service", "Insurance", "Fines", "Licence" })
            m_stand.addFolder(QString::fromLatin1(name), m_car);
        m_stand.addFile({ { QStringLiteral("folderId"), m_car },
                            { QStringLiteral("name"), QStringLiteral("Registration.pdf") },
                            { QStringLiteral("contentType"), QStringLiteral("application/pdf") } },
            "%PDF");
    }
    void init() { m_service.reset(); }

    void homeShowsTheTopFoldersWithoutAskingForDocuments()
    {
        const auto view = open();
        QCOMPARE(crumbNames(*view), QStringList({ "Home" }));
        QVERIFY(view->crumbs().first()->isHere());
        QVERIFY(!view->historyButton()->isVisibleTo(view.get()));
        // Just the first two tiles are compared in order, because other folders, Car among them,
        // stand at home too.
        QCOMPARE(tileNames(*view).mid(0, 2), QStringList({ "Household/2 folders", "Work/1 folder" }));
        QVERIFY(tileNames(*view).contains(QStringLiteral("Tax")));
        QCOMPARE(view->emptyTitle(), QString());
        QCOMPARE(view->nameField()->placeholderText(), QStringLiteral("New folder — e.g. Fendaro"));
        QCOMPARE(filesRequests(), 0);
        QCOMPARE(m_bindings.viewing(),
            std::optional<Viewing>(Viewing { "Filing Cabinet", QStringLiteral("Home"), {} }));
    }

    void aFailedReloadKeepsTheCabinetAndSaysWhy()
    {
        const auto view = open();
        const QStringList tiles = tileNames(*view);
        QVERIFY(!tiles.isEmpty());
        // Scripted after the first load has succeeded, so that the reload on the next visit is the
        // one refused.
        m_service.server.script("GET", QStringLiteral("/api/filing/folders"), test::refusal(500));
        view->hide();
        view->show();
        QTRY_COMPARE(view->message(), QStringLiteral("Wexa couldn't fetch that."));
        // The page with the tiles must stay up. The full failure page is for a first load, when
        // there is nothing to keep.
        QCOMPARE(view->loadState()->shown(), view->loadState()->content());
        QCOMPARE(tileNames(*view), tiles);
    }

    void openingAFolderShowsItsTrailDocumentsAndOlderVersions()
    {
        const auto view = open();
        view->tiles().first()->click(); // Household
        QTRY_COMPARE(crumbNames(*view), QStringList({ "Home", "Household" }));
        QTRY_COMPARE(tileNames(*view).size(), 2);
        // Goes straight to the folder with no click on its tile; the trail still has to include
        // Household, found through the parent.
        view->setCurrent(m_lease);
        QTRY_COMPARE(rowNames(*view), QStringList({ "Lease agreement.pdf" }));
        QCOMPARE(crumbNames(*view), QStringList({ "Home", "Household", "Lease" }));
        QCOMPARE(view->rows().first()->tag()->text(), QStringLiteral("current · v2"));
        QCOMPARE(view->rows().first()->subtitleText(),
            QStringLiteral("Residential lease · lettings@seapointhomes.test"));
        QCOMPARE(view->rows().first()->iconName(), QStringLiteral("doc-richtext"));
        QCOMPARE(view->nameField()->placeholderText(), QStringLiteral("New subfolder…"));
        QCOMPARE(m_bindings.viewing()->label, QStringLiteral("Home › Household › Lease"));
        QCOMPARE(m_bindings.viewing()->detail, QStringLiteral("Documents here: Lease agreement.pdf."));
        // The service listed the current version alone, so the view has no older document in hand
        // and offers no toggle yet.
        QVERIFY(!view->historyButton()->isVisibleTo(view.get()));

        view->setShowHistory(true);
        QTRY_COMPARE(view->rows().size(), 2);
        QCOMPARE(view->historyButton()->text(), QStringLiteral("Hide older versions"));
        QVERIFY(view->historyButton()->isVisibleTo(view.get()));
        // The older version is listed above the current one.
        const FileRow* older = view->rows().first();
        QCOMPARE(older->tag()->text(), QStringLiteral("superseded · v1"));
        QVERIFY(older->tag()->isMuted());
        QCOMPARE(older->contentOpacity(), 0.55);
        QVERIFY(m_service.server.requestsTo(QStringLiteral("/api/filing/files"))
                    .last()
                    .target.contains("archived=1"));

        // The "Home" crumb leaves the folder, which unsets the current one and takes its documents
        // away.
        view->crumbs().first()->click();
        QTRY_VERIFY(!view->current());
        QVERIFY(view->rows().isEmpty());
    }

    void everyVisitStartsAtHomeWithoutOlderVersions()
    {
        const auto view = open();
        view->setCurrent(m_lease);
        view->setShowHistory(true);
        QTRY_COMPARE(view->rows().size(), 2);
        view->hide();
        view->show();
        // These checks do not wait: folder, documents and older versions must be gone as soon as
        // the view is shown again. What the bindings say may follow later, so it gets a retry.
        QVERIFY(!view->current());
        QVERIFY(view->rows().isEmpty());
        QCOMPARE(crumbNames(*view), QStringList({ "Home" }));
        QCOMPARE(view->historyButton()->text(), QStringLiteral("Show older versions"));
        QTRY_COMPARE(m_bindings.viewing()->label, QStringLiteral("Home"));
    }

    void repliesForAFolderOrHistoryNoLongerShownAreDropped_data()
    {
        QTest::addColumn<bool>("otherFolder"); // else the older versions are shown instead
        QTest::newRow("another folder") << true;
        QTest::newRow("older versions shown") << false;
    }
    void repliesForAFolderOrHistoryNoLongerShownAreDropped()
    {
        QFETCH(bool, otherFolder);
        const auto view = open();
        // A late reply whose document exists nowhere else, so if "Stale.pdf" ever shows, it can
        // only have come from here.
        fake::FakeReply slow = fake::FakeReply::json(200,
            QJsonObject { { QStringLiteral("files"),
                QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("stale") },
                    { QStringLiteral("folderId"), m_lease },
                    { QStringLiteral("name"), QStringLiteral("Stale.pdf") } } } } });
        slow.delay = 400ms;
        m_service.server.scriptSequence("GET", QStringLiteral("/api/filing/files"), { slow });
        // In the second case the folder stays the same and only the older versions are turned on,
        // so comparing folders alone would not be enough to drop the reply.
        view->setCurrent(otherFolder ? m_lease : m_insurance);
        // The request has to reach the service before the scripts are cleared, or the slow reply
        // would be gone before it was used.
        QTRY_COMPARE(filesRequests(), 1);
        m_service.server.clearScripts();
        if (otherFolder) {
            view->setCurrent(m_insurance);
            QVERIFY(view->rows().isEmpty()); // the earlier folder's documents never show here
        } else {
            view->setShowHistory(true);
        }
        QTRY_COMPARE(rowNames(*view), QStringList({ "Household policy schedule.pdf" }));
        // The wait of 600 ms outlasts the delay of 400 ms, so the stale reply has had its chance
        // to do harm before the list is checked again.
        QTest::qWait(600);
        QCOMPARE(rowNames(*view), QStringList({ "Household policy schedule.pdf" }));
        QCOMPARE(view->message(), QString());
    }

    void aFolderIsMadeOnceAndShowsAfterTheReload()
    {
        const auto view = open();
        QVERIFY(!view->addButton()->isEnabled());
        view->nameField()->setText(QStringLiteral("  \t "));
        QVERIFY(!view->addButton()->isEnabled());
        // The Return key must obey the same rule as the button: a name of nothing but blanks sends
        // no request.
        QTest::keyClick(view->nameField(), Qt::Key_Return);
        QCOMPARE(
            m_service.server.requestsTo(QStringLiteral("/api/filing/folders")).size(), 1); // the load only

        // The delay of 300 ms keeps the first request under way while the second attempt is made.
        // The lambda is called on the spot to set the delay on the reply.
        m_service.server.script("POST", QStringLiteral("/api/filing/folders"), [] {
            fake::FakeReply reply = fake::FakeReply::json(201, QJsonObject {});
            reply.delay = 300ms;
            return reply;
        }());
        view->nameField()->setText(QStringLiteral("Receipts"));
        QVERIFY(view->addButton()->isEnabled());
        QTest::keyClick(view->nameField(), Qt::Key_Return);
        // The field is emptied as soon as the request goes out, before any answer comes.
        QCOMPARE(view->nameField()->text(), QString());
        QVERIFY(view->isBusy());
        view->nameField()->setText(QStringLiteral("Receipts"));
        QVERIFY(!view->addButton()->isEnabled());
        QTest::keyClick(view->nameField(), Qt::Key_Return); // while one is made: nothing
        QTRY_VERIFY(!view->isBusy());
        // Loading and making folders share one address, so the requests are told apart by method;
        // each true comparison adds one.
        int posts = 0;
        for (const auto& request : m_service.server.requestsTo(QStringLiteral("/api/filing/folders")))
            posts += request.method == "POST";
        QCOMPARE(posts, 1);
        // The last request is a GET, which shows that the folders were loaded again after the new
        // one was made.
        QCOMPARE(m_service.server.requestsTo(QStringLiteral("/api/filing/folders")).last().method,
            QByteArray("GET"));
    }

    // A folder the user asked for is made even when the view goes first.
    void aFolderAskedForIsMadeWhenTheViewGoes()
    {
        auto view = open();
        view->nameField()->setText(QStringLiteral("Receipts"));
        QTest::keyClick(view->nameField(), Qt::Key_Return);
        // The view is destroyed while its request may still be on the way, so the request must not
        // depend on the view's lifetime.
        view.reset();
        QTRY_VERIFY(std::ranges::any_of(m_service.server.requestsTo(QStringLiteral("/api/filing/folders")),
            [](const fake::FakeRequest& request) { return request.method == "POST"; }));
    }

    void aDocumentOpensThroughItsDownloadOneAtATime()
    {
        const auto view = open();
        view->setCurrent(m_insurance);
        QTRY_COMPARE(view->rows().size(), 1);
        m_opener.opened.clear();
        view->rows().first()->click();
        QVERIFY(view->rows().first()->isOpening());
        view->rows().first()->click(); // ignored while the first downloads
        QTRY_COMPARE(m_opener.opened.size(), 1);
        QVERIFY(m_opener.opened.first().isLocalFile());
        QVERIFY(m_opener.opened.first().toLocalFile().endsWith(
            QStringLiteral("/WexaFiling/Household policy schedule.pdf")));
        // One download for two clicks proves that the second was ignored, not merely that its file
        // was opened once.
        QCOMPARE(m_service.server.requestsTo(QStringLiteral("/api/filing/download")).size(), 1);

        m_service.server.script("GET", QStringLiteral("/api/filing/download"), test::refusal(404));
        view->rows().first()->click();
        QTRY_COMPARE(view->message(), QStringLiteral("Couldn't open that document."));
        QVERIFY(!view->rows().first()->isOpening());
        // Moving the clock by the message's full time ends it at once.
        m_clock.advance(FilingView::kMessageTime);
        QCOMPARE(view->message(), QString());

        // Downloaded, but nothing on the computer opens it.
        m_service.server.clearScripts();
        // The opener still records the address but reports that it could not open it.
        m_opener.opens = false;
        view->rows().first()->click();
        // The count goes from one to two: the refused download never reached the opener, and this
        // one did.
        QTRY_COMPARE(m_opener.opened.size(), 2);
        QCOMPARE(view->message(), QStringLiteral("Couldn't open that document."));
        // Later tests use the same opener, and init() resets the service alone.
        m_opener.opens = true;
    }

    void twoVersionsOfADocumentOpenAsTwoFiles()
    {
        const auto view = open();
        view->setCurrent(m_lease);
        view->setShowHistory(true);
        QTRY_COMPARE(view->rows().size(), 2);
        m_opener.opened.clear();
        view->rows().last()->click(); // v2, the current one
        // The first document must have opened before the second is clicked, since a click during a
        // download is ignored.
        QTRY_COMPARE(m_opener.opened.size(), 1);
        view->rows().first()->click(); // v1
        QTRY_COMPARE(m_opener.opened.size(), 2);
        QVERIFY(m_opener.opened.at(0).toLocalFile().endsWith(QStringLiteral("/Lease agreement.pdf")));
        // The service chooses the number in the id, so a pattern stands in for it; \z demands that
        // nothing follows the extension.
        QVERIFY(m_opener.opened.at(1).toLocalFile().contains(
            QRegularExpression(QStringLiteral("/Lease agreement \\(version 1, fi-[0-9]+\\)\\.pdf\\z"))));
    }

    // When a document does not open, whether its download is refused or
    // nothing on the computer opens the file, the cabinet says so once, in its
    // breadcrumb bar: whole, over no crumb, field, tile or row, at the
    // section's width in the first window and in the smallest; the desktop's
    // own note of a failed opening does not show as well.
    void theOneMessageCoversNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("downloads");
        QTest::newRow("first window, download refused") << 951 << false;
        QTest::newRow("smallest window, download refused") << 651 << false;
        QTest::newRow("first window, nothing opens it") << 951 << true;
        QTest::newRow("smallest window, nothing opens it") << 651 << true;
    }
    void theOneMessageCoversNothing()
    {
        QFETCH(int, width);
        QFETCH(bool, downloads);
        // Here the view gets the real desktop opener over a fake program, not the recording one,
        // so that any note the opener puts up itself would be noticed.
        test::FakeDesktopProgram desktop;
        desktop.add(QStringLiteral("xdg-open"), 3); // finds no program for the file
        DesktopUrlOpener opener;
        FilingView view(m_service.session, m_bindings, opener, m_clock);
        view.resize(width, 600);
        view.show();
        QTRY_VERIFY(view.isLoaded());
        // Car has four subfolders and a document, so crumbs, tiles and a row are all on screen for
        // the message to avoid.
        view.setCurrent(m_car);
        QTRY_COMPARE(view.rows().size(), 1);
        QTRY_COMPARE(view.tiles().size(), 4);
        if (!downloads)
            m_service.server.script("GET", QStringLiteral("/api/filing/download"), test::refusal(404));
        FileRow* row = view.rows().first();
        QCursor::setPos(row->mapToGlobal(row->rect().center()));
        row->click();
        QTRY_COMPARE(view.message(), QStringLiteral("Couldn't open that document."));
        // A refused download must never start the desktop's program, while a finished one starts
        // it exactly once.
        QCOMPARE(desktop.runs().size(), downloads ? 1 : 0);

        auto* message = view.findChild<SectionMessage*>();
        QVERIFY(message && message->isVisible());
        // The message and the controls have different parents, so all their rectangles are mapped
        // into the view before they are compared.
        const QRect spot(message->mapTo(&view, QPoint(0, 0)), message->size());
        QVERIFY(view.rect().contains(spot));
        // At its full size hint the message has the room it asks for, so its text is not squeezed.
        QCOMPARE(message->size(), message->sizeHint());
        QList<QWidget*> covered { view.nameField(), view.addButton(), view.historyButton() };
        for (Crumb* crumb : view.crumbs())
            covered.append(crumb);
        for (FolderTile* tile : view.tiles())
            covered.append(tile);
        for (FileRow* document : view.rows())
            covered.append(document);
        for (QWidget* control : std::as_const(covered)) {
            // A hidden control takes up no place on screen, and its old geometry could give a
            // false overlap.
            if (!control->isVisibleTo(&view))
                continue;
            const QRect place(control->mapTo(&view, QPoint(0, 0)), control->size());
            QVERIFY2(!spot.intersects(place), control->metaObject()->className());
        }
        // A tooltip would be a second report of the same failure.
        QVERIFY(!QToolTip::isVisible());
        m_clock.advance(FilingView::kMessageTime);
        QToolTip::hideText();
    }

    void failuresShowTheirMessages()
    {
        // Scripted before the view opens, so the very first load fails and the failure page with
        // its retry button shows.
        m_service.server.script("GET", QStringLiteral("/api/filing/folders"), test::refusal(500));
        const auto view = open();
        QVERIFY(view->loadState()->failureLabel()->isVisibleTo(view.get()));
        QCOMPARE(view->loadState()->failureLabel()->text(), QStringLiteral("Wexa couldn't fetch that."));
        // A failed load must not be presented as an empty cabinet.
        QCOMPARE(view->emptyTitle(), QString());
        m_service.server.clearScripts();
        view->loadState()->retryButton()->click();
        QTRY_VERIFY(!view->tiles().isEmpty());
        QVERIFY(!view->loadState()->failureLabel()->isVisibleTo(view.get()));

        // The folders are loaded by now, so a failure for one folder's documents becomes a passing
        // message and the cabinet stays.
        m_service.server.script("GET", QStringLiteral("/api/filing/files"), test::refusal(500));
        view->setCurrent(m_lease);
        QTRY_COMPARE(view->message(), QStringLiteral("Couldn't load this folder."));
        QCOMPARE(view->emptyTitle(), QStringLiteral("Nothing filed here yet."));
    }

    // Folder and document names from the service (tiles, the trail, rows)
    // and a message show as written, and no name makes an Alt shortcut.
    void namesShowAsWritten_data() { test::addHostileTexts(); }
    void namesShowAsWritten()
    {
        QFETCH(QString, hostile);
        const QString folder = m_stand.addFolder(hostile);
        // The same text goes into the document's name, subject and sender as well as the folder's
        // name, so one visit covers every place where it can show.
        m_stand.addFile({ { QStringLiteral("folderId"), folder }, { QStringLiteral("name"), hostile },
                            { QStringLiteral("contentType"), QStringLiteral("application/pdf") },
                            { QStringLiteral("subject"), hostile }, { QStringLiteral("from"), hostile } },
            "%PDF");
        const auto view = open();
        // Earlier rows left their folders at home: only this row's tile is checked there.
        const auto tiles = view->tiles();
        // Found by id, since the name is the very thing under test.
        const auto tile
            = std::ranges::find_if(tiles, [&](FolderTile* tile) { return tile->folder().id == folder; });
        QVERIFY(tile != tiles.end());
        QCOMPARE(test::notAsWritten(*tile, hostile).join(u'\n'), QString());
        view->setCurrent(folder);
        QTRY_COMPARE(view->rows().size(), 1);
        QCOMPARE(view->crumbs().size(), 2);
        QCOMPARE(test::notAsWritten(view.get(), hostile).join(u'\n'), QString());

        // Made after the view and parented to it, so it is destroyed first and takes itself off
        // its parent; the view then does not delete an object on the stack.
        SectionMessage message(m_clock, SectionMessage::Look::problem(), 1s, view.get());
        message.say(hostile);
        QCOMPARE(test::notAsWritten(&message, hostile).join(u'\n'), QString());
    }
};

// A full QApplication is needed for the widgets, the cursor and the tooltips.
QTEST_MAIN(TestFilingView)
#include "test_filing_view.moc"
