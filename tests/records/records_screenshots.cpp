// Draws the Lists, Filing and Contacts sections against the local stand-in
// with its demo data and saves them as PNG files, for a person to look at
// (not run by ctest):
//   tests/support/with-xvfb <build>/tests/records/records_screenshots <folder>

#include "fake_contacts_service.h"
#include "fake_filing_service.h"
#include "fake_lists_service.h"
#include "records/contacts_view.h"
#include "records/field_row.h"
#include "records/filing_view.h"
#include "records/lists_view.h"
#include "records/new_list_card.h"
#include "records/person_row.h"
#include "records_doubles.h"
#include "screenshot.h"
#include "ui/hover_button.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

using namespace wexa;
using wexa::test::save;

namespace {

// The view on the window background, as the main window shows it.
template <typename View> View* framed(WexaBackground& window, View* view)
{
    // The size is set before the window shows, so the view gets its first layout at the size every
    // picture has.
    window.resize(1000, 680);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.show();
    return view;
}

// Runs the event loop until the condition holds, for at most five seconds. Running out of time
// only prints a line: the caller goes on and saves whatever the window shows by then.
template <typename Condition> void waitUntil(Condition condition)
{
    if (!QTest::qWaitFor(condition, 5000))
        std::fprintf(stderr, "not ready in time\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    test::SignedInService service;
    fake::FakeListsService lists(service.server);
    fake::FakeFilingService filing(service.server);
    fake::FakeContactsService contacts(service.server);
    // Seeded before any view exists, so the first load already brings the demo records.
    lists.seedDemo();
    filing.seedDemo();
    contacts.seedDemo();
    MainWindowBindings bindings;
    test::RecordingOpener opener;
    test::ManualClock clock;

    {
        WexaBackground window;
        auto* view = framed(window, new ListsView(service.session, bindings, clock));
        waitUntil([view] { return view->isLoaded(); });
        save(&window, folder, QStringLiteral("lists.png"));
        view->newListCard()->openButton()->click();
        // Scripted before the move, so that the reorder request meets a 500 and the picture shows
        // how the section reports it. The move needs at least two items.
        service.server.script("POST", QStringLiteral("/api/lists/item/reorder"), test::refusal());
        view->move(view->items().at(1).id, view->items().at(0).id, QStringLiteral("todo"));
        QTest::qWait(300);
        save(&window, folder, QStringLiteral("lists_form_and_message.png"));
    }
    {
        WexaBackground window;
        auto* view = framed(window, new FilingView(service.session, bindings, opener, clock));
        waitUntil([view] { return view->isLoaded(); });
        save(&window, folder, QStringLiteral("filing_home.png"));
        for (const QJsonValue& each : filing.folders()) {
            if (each[QStringLiteral("name")].toString() == QLatin1String("Lease"))
                view->setCurrent(each[QStringLiteral("id")].toString());
        }
        view->setShowHistory(true);
        // Two files are the sign that the documents, with their history, have arrived.
        waitUntil([view] { return view->files().size() == 2; });
        save(&window, folder, QStringLiteral("filing_lease_history.png"));
    }
    {
        WexaBackground window;
        auto* view = framed(window, new ContactsView(service.session, bindings, opener));
        waitUntil([view] { return view->isLoaded(); });
        save(&window, folder, QStringLiteral("contacts.png"));
        view->rows().at(1)->click();
        save(&window, folder, QStringLiteral("contacts_card.png"));
    }
    return 0;
}
