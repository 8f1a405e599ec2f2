// Every section the ask dock floats over, in the main window at its smallest
// and default sizes, with the stand-in's demo data: scrolled to its end,
// no control a person can use lies under the dock's launcher. Sections are
// walked in the states that put controls low and to the right: the Outbox's
// last draft open, a contact chosen, a workspace room with its conversation
// alone, its document alone and its source edited, every settings page.

#include "controls.h"
#include "demo_services.h"
#include "shell_fixture.h"

#include "../setup/setup_doubles.h"
#include "../workspaces/recording_document_view.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "ask/dock_button.h"
#include "ask/wexa_dock.h"
#include "diary/booking_view.h"
#include "outbox/draft_card.h"
#include "outbox/outbox_view.h"
#include "records/contacts_view.h"
#include "records/person_row.h"
#include "setup/settings_view.h"
#include "shell/main_window.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

using namespace wexa;

namespace {

// The main window's smallest and default sizes.
const QSize kSmallest(880, 620);
const QSize kDefault(1180, 820);

// A section in one of its states.
enum class Scene {
    asLoaded,
    bookingWeekShown, // Book a meeting with the working week open
    lastDraftOpen, // the Outbox's last draft open
    someoneChosen, // a contact's details beside the list
    room, // a workspace room, conversation and document side by side
    roomConversation, // the room's conversation alone
    roomDocument, // the room's document alone
    roomSource, // the room's document source edited by hand
    settingsPage, // one page of the settings
};

struct Walk {
    Surface surface;
    Scene scene;
    const char* name;
    SettingsPage page = SettingsPage::general;
};

const Walk kWalks[] = {
    { Surface::notifications, Scene::asLoaded, "Notifications" },
    { Surface::workspaces, Scene::asLoaded, "Workspaces" },
    { Surface::workspaces, Scene::room, "a workspace room" },
    { Surface::workspaces, Scene::roomConversation, "a room's conversation alone" },
    { Surface::workspaces, Scene::roomDocument, "a room's document alone" },
    { Surface::workspaces, Scene::roomSource, "a room's source edited" },
    { Surface::diary, Scene::asLoaded, "Diary" },
    { Surface::booking, Scene::asLoaded, "Book a meeting" },
    { Surface::booking, Scene::bookingWeekShown, "Book a meeting, the working week open" },
    { Surface::lists, Scene::asLoaded, "Lists" },
    { Surface::outbox, Scene::lastDraftOpen, "Outbox, the last draft open" },
    { Surface::filing, Scene::asLoaded, "Filing Cabinet" },
    { Surface::contacts, Scene::asLoaded, "Contacts" },
    { Surface::contacts, Scene::someoneChosen, "Contacts, someone chosen" },
    { Surface::settings, Scene::settingsPage, "Settings, General", SettingsPage::general },
    { Surface::settings, Scene::settingsPage, "Settings, My context", SettingsPage::context },
    { Surface::settings, Scene::settingsPage, "Settings, Allowed & blocked", SettingsPage::senders },
    { Surface::settings, Scene::settingsPage, "Settings, Signature", SettingsPage::signature },
    { Surface::settings, Scene::settingsPage, "Settings, This computer", SettingsPage::thisComputer },
};

// The real sections, but for the room's document view, which renders
// nothing here, and the signature's page, which needs no web engine.
QWidget* makeSection(Surface surface, SectionContext context)
{
    if (surface == Surface::workspaces) {
        return new WorkspacesView(
            context.session, context.bindings, context.opener, [](QWidget* parent) -> DocumentView* {
                auto* view = new test::RecordingDocumentView(parent);
                view->setInstant(true);
                return view;
            });
    }
    if (surface == Surface::settings) {
        return new SettingsView(context, [](std::function<void(const QString&)> edited, QWidget* parent) {
            return new test::FakeSignatureEditor(std::move(edited), parent);
        });
    }
    return SectionTable::make(surface, context);
}

// Whether a section of the window still loads (shows its spinner).
bool loading(const QWidget* window)
{
    const QList<GoldSpinner*> spinners = window->findChildren<GoldSpinner*>();
    return std::any_of(spinners.cbegin(), spinners.cend(),
        [window](const GoldSpinner* spinner) { return spinner->isVisibleTo(window); });
}

void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Scrolls every scrolled list, page and text under root to its end, again
// while rows measured on the way move the end.
void scrollToTheEnds(QWidget* root)
{
    for (int round = 0; round < 20; ++round) {
        bool moved = false;
        for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            if (area->isVisibleTo(root) && bar->value() != bar->maximum()) {
                bar->setValue(bar->maximum());
                moved = true;
            }
        }
        QTest::qWait(20);
        settle();
        if (!moved)
            return;
    }
}

// The part of widget that shows, in window's coordinates: every widget
// above it cuts it to its own rectangle (a scroll area's view among them).
QRect shownRect(const QWidget* widget, const QWidget* window)
{
    QRect shown(widget->mapTo(window, QPoint()), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint()), up->size());
    return shown & window->rect();
}

// The controls of window, outside the dock, that show where the launcher's
// circle lies.
QStringList underTheDock(QWidget* window, WexaDock* dock)
{
    DockButton* launcher = dock->launcher();
    const QRect circle(launcher->mapTo(window, launcher->circle().topLeft()), launcher->circle().size());
    QStringList under;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == dock || dock->isAncestorOf(widget) || !test::isControl(widget)
            || !widget->isVisibleTo(window))
            continue;
        const QRect shown = shownRect(widget, window);
        if (shown.isEmpty() || !shown.intersects(circle))
            continue;
        QString name = widget->accessibleName();
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty())
            name = button->text();
        under.append(QStringLiteral("%1 \"%2\" at %3,%4 %5×%6")
                         .arg(QString::fromLatin1(widget->metaObject()->className()), name)
                         .arg(shown.x())
                         .arg(shown.y())
                         .arg(shown.width())
                         .arg(shown.height()));
    }
    return under;
}

} // namespace

Q_DECLARE_METATYPE(wexa::Surface)
Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(wexa::SettingsPage)

class TestSectionLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<test::DemoServices> m_demo;

    // Brings the section into the scene; false when it could not.
    static bool bringUp(MainWindow& main, Surface surface, Scene scene, SettingsPage page)
    {
        QWidget* view = main.sectionView(surface);
        switch (scene) {
        case Scene::asLoaded:
            return true;
        case Scene::bookingWeekShown: {
            auto* booking = qobject_cast<BookingView*>(view);
            if (!booking)
                return false;
            booking->setupButton()->click();
            return true;
        }
        case Scene::lastDraftOpen: {
            auto* outbox = qobject_cast<OutboxView*>(view);
            if (!outbox || outbox->waiting().isEmpty())
                return false;
            scrollToTheEnds(outbox);
            DraftCard* card = outbox->card(outbox->waiting().last().id);
            if (!card)
                return false;
            Q_EMIT card->toggleRequested();
            return true;
        }
        case Scene::someoneChosen: {
            auto* contacts = qobject_cast<ContactsView*>(view);
            if (!contacts || contacts->rows().isEmpty())
                return false;
            contacts->rows().first()->click();
            return QTest::qWaitFor([contacts] { return contacts->detail() != nullptr; });
        }
        case Scene::room:
        case Scene::roomConversation:
        case Scene::roomDocument:
        case Scene::roomSource: {
            auto* rooms = qobject_cast<WorkspacesView*>(view);
            if (!rooms || rooms->items().isEmpty())
                return false;
            rooms->enter(rooms->items().record(0).id);
            if (!QTest::qWaitFor([rooms] { return rooms->room() != nullptr; }))
                return false;
            WorkspaceRoom* room = rooms->room();
            if (scene == Scene::roomConversation)
                room->setFocusMode(RoomFocus::chat);
            if (scene == Scene::roomDocument)
                room->setFocusMode(RoomFocus::document);
            if (scene == Scene::roomSource)
                room->startEditing();
            return true;
        }
        case Scene::settingsPage: {
            auto* settings = qobject_cast<SettingsView*>(view);
            if (!settings || !QTest::qWaitFor([settings] { return settings->isLoaded(); }))
                return false;
            settings->choose(page);
            return true;
        }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        QCoreApplication::setApplicationName(QStringLiteral("test_section_layout"));
        WexaMacTheme::applyApplicationStyle();
        m_service = std::make_unique<test::SignedInService>();
        m_demo = std::make_unique<test::DemoServices>(m_service->server, test::SignedInService::kEmail);
    }
    void cleanupTestCase()
    {
        m_demo.reset();
        m_service.reset();
    }

    void noControlLiesUnderTheDock_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Surface>("surface");
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<SettingsPage>("page");
        for (const QSize size : { kSmallest, kDefault }) {
            for (const Walk& walk : kWalks) {
                QTest::addRow("%d×%d, %s", size.width(), size.height(), walk.name)
                    << size << walk.surface << walk.scene << walk.page;
            }
        }
    }
    void noControlLiesUnderTheDock()
    {
        QFETCH(QSize, size);
        QFETCH(Surface, surface);
        QFETCH(Scene, scene);
        QFETCH(SettingsPage, page);
        m_service->reset();
        QSettings().clear();
        QSettings().setValue(QStringLiteral("wexa.taught.hotkey"), true);
        test::ShellFixture fixture(*m_service, true);
        MainWindow main(
            m_service->session, *fixture.machine, fixture.sectionServices(), &makeSection, &makeAskDock);
        main.resize(size);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* dock = qobject_cast<WexaDock*>(main.dock());
        QVERIFY(dock);

        main.setSurface(surface);
        QTest::qWait(100);
        QTRY_VERIFY_WITH_TIMEOUT(!loading(&main), 10000);
        QVERIFY(bringUp(main, surface, scene, page));
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(!loading(&main), 10000);
        settle();
        QVERIFY(dock->isVisible());
        scrollToTheEnds(main.sectionView(surface));

        const QStringList under = underTheDock(&main, dock);
        main.hide();
        // Requests still under way finish here, not in the next row.
        QTest::qWait(100);
        QVERIFY2(under.isEmpty(), qPrintable(under.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestSectionLayout)
#include "test_section_layout.moc"
