// Draws the main window with its ask dock, at the first size the window takes
// on a 1440 by 900 screen and at its smallest size, with Notifications, Book a
// meeting with the working week open, the Outbox's last draft open, a room's
// document, a room's conversation alone and its source edited, each scrolled
// to its end, and the dock open over Notifications, and saves PNG files of the
// window, for a person to look at (not run by ctest):
//   QT_QPA_PLATFORM=offscreen <build>/tests/app/scrolled_end_screenshots <folder>
// (offscreen: the web view needs OpenGL under xcb, which the X test server lacks)

#include "fake_booking_service.h"
#include "fake_mail_service.h"
#include "fake_outbox_service.h"
#include "fake_workspaces_service.h"
#include "screenshot.h"
#include "shell_fixture.h"

#include "app/app_delegate.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "ask/wexa_dock.h"
#include "diary/booking_view.h"
#include "mail/notifications_view.h"
#include "outbox/draft_card.h"
#include "outbox/outbox_view.h"
#include "shell/main_window.h"
#include "ui/ghost_button.h"
#include "ui/lazy_row_list.h"
#include "ui/list_loader.h"
#include "ui/wexa_mac_theme.h"
#include "web/web_document_view.h"
#include "workspaces/document_side.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstdio>

using namespace wexa;
using wexa::test::save;

namespace {

// Runs as one straight script: a fake server is seeded, then for each window size a new main
// window is built over it and taken through Notifications, Booking, Outbox and Workspaces in turn.
// Each stop chooses the surface, waits for its view to load, brings it to the state wanted,
// scrolls it and saves the whole frame. Seeding comes before any window exists, so the first load
// already finds the data. The window is carried from stop to stop, so a state that would show in
// later pictures, such as the open dock, is undone first.
template <typename Condition> void waitUntil(Condition condition, int ms = 10000)
{
    // The wait keeps the event loop running, which lets the fakes answer and the views paint.
    // Running out of time only prints a message, so callers test for null themselves before they
    // use a view.
    if (!QTest::qWaitFor(condition, ms))
        std::fprintf(stderr, "not ready in time\n");
}

// Scrolls every list and page under root to its end, again while rows
// measured on the way move the end.
void scrollToTheEnds(QWidget* root)
{
    // Twenty rounds bound the loop in case the end keeps moving; with 30 ms each that is at least
    // 600 ms of trying.
    for (int round = 0; round < 20; ++round) {
        bool moved = false;
        for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            // Areas hidden inside root are left alone. The search covers root's descendants, not
            // root itself.
            if (area->isVisibleTo(root) && bar->value() != bar->maximum()) {
                bar->setValue(bar->maximum());
                moved = true;
            }
        }
        // Lets layouts settle after a move. A round that moved nothing also waits here before the
        // return, so the last position is painted.
        QTest::qWait(30);
        if (!moved)
            return;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Has to be set before the application object is constructed, as the web engine shares OpenGL
    // contexts between its views.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The default QSettings below finds its storage by these two names, so they are set before it
    // is used.
    QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("scrolled_end_screenshots"));
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    QSettings().setValue(QStringLiteral("wexa.taught.hotkey"), true);

    // Owns the server the four fakes are built on, so it is declared first and destroyed after
    // them.
    test::SignedInService service;
    fake::FakeMailService mail(service.server);
    fake::FakeBookingService booking(service.server);
    fake::FakeOutboxService outbox(service.server);
    fake::FakeWorkspacesService workspaces(service.server);
    mail.seedDemo();
    booking.seedDemo();
    outbox.seedDemo();
    workspaces.seedDemo();
    // A document longer than the window, whose last words end under the dock.
    QString notes = QStringLiteral("# Site notes\n\n");
    for (int day = 1; day <= 12; ++day)
        notes += QStringLiteral("Day %1: the fitters measured, cut and fixed what the plan asked for.\n\n")
                     .arg(day);
    notes += QStringLiteral("These are the last words of the document.");
    workspaces.add(QStringLiteral("ws-long"), QStringLiteral("Site notes"), notes, {},
        QStringLiteral("2025-01-06T10:00:00Z"), std::nullopt);
    test::ShellFixture f(service, true);

    // Only Workspaces departs from the section table: its rooms get a real web view, which the
    // cast further down relies on. The opener is captured by reference and must outlive the views
    // made with it.
    const auto sections = [](Surface surface, const SectionContext& context) -> QWidget* {
        if (surface == Surface::workspaces) {
            return new WorkspacesView(context.session, context.bindings, context.opener,
                [&opener = context.opener](QWidget* parent) { return new WebDocumentView(opener, parent); });
        }
        return SectionTable::make(surface, context);
    };
    for (const QSize size : { AppDelegate::initialWindowSize(QRect(0, 0, 1440, 900)), QSize(880, 620) }) {
        // The size keeps the two passes from overwriting each other, as in
        // notifications_end_880x620.png.
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        // Owns the layout and the main window, so both go at the end of each pass, before the
        // fixture and service they use.
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* main = new MainWindow(service.session, *f.machine, f.sectionServices(), sections, &makeAskDock);
        layout->addWidget(main);
        frame.resize(size);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);

        main->setSurface(Surface::notifications);
        auto* notifications = qobject_cast<NotificationsView*>(main->sectionView(Surface::notifications));
        waitUntil([notifications] { return notifications && notifications->isLoaded(); });
        if (notifications) {
            scrollToTheEnds(notifications);
            save(&frame, folder, QStringLiteral("notifications_end") + suffix);
            // The dock's panel over the cards' text.
            auto* dock = qobject_cast<WexaDock*>(main->dock());
            dock->setOpen(true);
            QTest::qWait(300);
            // Takes the keyboard focus from the field, so the picture shows the panel without a
            // text cursor.
            dock->input()->clearFocus();
            save(&frame, folder, QStringLiteral("dock_open") + suffix);
            dock->setOpen(false);
            QTest::qWait(300);
        }

        main->setSurface(Surface::booking);
        auto* week = qobject_cast<BookingView*>(main->sectionView(Surface::booking));
        waitUntil([week] { return week && week->isLoaded(); });
        if (week) {
            week->setupButton()->click();
            QTest::qWait(300);
            scrollToTheEnds(week);
            save(&frame, folder, QStringLiteral("booking_end") + suffix);
        }

        main->setSurface(Surface::outbox);
        auto* drafts = qobject_cast<OutboxView*>(main->sectionView(Surface::outbox));
        waitUntil([drafts] { return drafts && drafts->isLoaded(); });
        // An empty list has no last draft to open, so this picture is then skipped.
        if (drafts && !drafts->waiting().isEmpty()) {
            drafts->card(drafts->waiting().last().id)->toggleRequested();
            QTest::qWait(300);
            QScrollBar* bar = drafts->list()->verticalScrollBar();
            bar->setValue(bar->maximum());
            save(&frame, folder, QStringLiteral("outbox_end") + suffix);
        }

        main->setSurface(Surface::workspaces);
        auto* rooms = qobject_cast<WorkspacesView*>(main->sectionView(Surface::workspaces));
        waitUntil([rooms] { return rooms && rooms->loader().state() == ListLoader::State::Loaded; });
        if (rooms) {
            rooms->enter(QStringLiteral("ws-long"));
            waitUntil([rooms] { return rooms->room() != nullptr; });
            WorkspaceRoom* room = rooms->room();
            // The page has its full height only after a first render; scrolling earlier would stop
            // short.
            waitUntil([room] {
                return room->documentSide()->view() && room->documentSide()->view()->rendersRun() > 0;
            });
            if (auto* document = qobject_cast<WebDocumentView*>(room->documentSide()->view())) {
                // The page scrolls inside the web engine, out of reach of scrollToTheEnds. The
                // script runs asynchronously, hence the wait after it.
                document->webView()->page()->runJavaScript(
                    QStringLiteral("window.scrollTo(0, document.documentElement.scrollHeight)"));
                QTest::qWait(600);
            }
            save(&frame, folder, QStringLiteral("room_end") + suffix);
            room->setFocusMode(RoomFocus::chat);
            QTest::qWait(300);
            scrollToTheEnds(room);
            save(&frame, folder, QStringLiteral("room_conversation_end") + suffix);
            // Leaves the conversation-only layout, so that the source is edited in the room's
            // normal one.
            room->setFocusMode(RoomFocus::none);
            room->startEditing();
            QTest::qWait(300);
            scrollToTheEnds(room);
            save(&frame, folder, QStringLiteral("room_source_end") + suffix);
        }
        // Hidden while still whole, so the sections see the window go before its destruction
        // begins.
        frame.hide();
    }
    // Zero even when a wait ran out; only the messages on stderr tell of a picture taken early or
    // skipped.
    return 0;
}
