// The main window read the way a screen reader reads it: every node of its
// accessible tree asked for its role, state, texts, relations, parent,
// children and focus child, for every section with the stand-in's demo data,
// as it loads, changes and opens its other windows. A screen reader keeps a
// copy of the tree it read and walks it again as the window moves on; every
// control it meets has a name.

#include "demo_services.h"
#include "shell_fixture.h"
#include "wait_for_section.h"

#include "../workspaces/recording_document_view.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "diary/booking_sheet.h"
#include "diary/booking_view.h"
#include "mail/email_reader.h"
#include "mail/notification_card.h"
#include "mail/notification_mark.h"
#include "mail/notifications_view.h"
#include "shell/main_window.h"
#include "ui/ghost_button.h"
#include "ui/gold_link.h"
#include "ui/icon_button.h"
#include "ui/scroll_area_accessible.h"
#include "workspaces/presentation_window.h"
#include "workspaces/room_header.h"
#include "workspaces/workspace_card.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QAccessible>
#include <QSettings>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;

Q_DECLARE_METATYPE(wexa::Surface)

namespace {

// A screen reader's copy of the accessible tree: every node it read, by its
// id, with the number of children it counted then. It walks its copy again
// later, asking each node still there for its children by those indices,
// while the window has moved on.
struct ReadTree {
    QHash<QAccessible::Id, int> counted;
    int nodes = 0;
    // Controls a person can use that say nothing of what they are, by class.
    QStringList nameless;
};

// Whether a screen reader's user can act on the node: a control.
bool isControl(QAccessibleInterface* node)
{
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::PageTab:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
        return true;
    default:
        return false;
    }
}

// Asks a node everything a screen reader asks, then its children in turn.
void read(QAccessibleInterface* node, ReadTree& tree, int depth = 0)
{
    if (!node || !node->isValid() || depth > 80)
        return;
    ++tree.nodes;
    if (isControl(node) && !node->state().invisible && node->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = node->object();
        QString where = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
        for (QObject* up = object ? object->parent() : nullptr; up && where.size() < 200; up = up->parent())
            where += QStringLiteral(" < ") + QString::fromLatin1(up->metaObject()->className());
        tree.nameless.append(where);
    }
    (void)node->state();
    (void)node->rect();
    for (QAccessible::Text text : { QAccessible::Name, QAccessible::Description, QAccessible::Value,
             QAccessible::Help, QAccessible::Accelerator })
        (void)node->text(text);
    if (QAccessibleTextInterface* text = node->textInterface())
        (void)text->text(0, text->characterCount());
    for (const auto& [related, relation] : node->relations()) {
        if (related && related->isValid())
            (void)related->text(QAccessible::Name);
    }
    if (QAccessibleInterface* focus = node->focusChild())
        (void)focus->role();
    if (QAccessibleInterface* parent = node->parent())
        (void)parent->indexOfChild(node);
    const int children = node->childCount();
    tree.counted.insert(QAccessible::uniqueId(node), children);
    for (int index = 0; index < children; ++index)
        read(node->child(index), tree, depth + 1);
}

// Walks the copy read before over the tree as it is now.
void reread(const ReadTree& before)
{
    for (auto it = before.counted.cbegin(); it != before.counted.cend(); ++it) {
        QAccessibleInterface* node = QAccessible::accessibleInterface(it.key());
        if (!node || !node->isValid())
            continue;
        for (int index = 0; index < it.value(); ++index) {
            if (QAccessibleInterface* child = node->child(index); child && child->isValid()) {
                (void)child->role();
                (void)child->text(QAccessible::Name);
                (void)child->state();
            }
        }
    }
}

} // namespace

class TestAccessibleTree : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<test::DemoServices> m_demo;
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;
    ReadTree m_read;
    QStringList m_nameless;

    // The real sections, but for the workspaces' document view, which
    // renders nothing here.
    static QWidget* makeSection(Surface surface, SectionContext context)
    {
        if (surface != Surface::workspaces)
            return SectionTable::make(surface, context);
        return new WorkspacesView(
            context.session, context.bindings, context.opener, [](QWidget* parent) -> DocumentView* {
                auto* view = new test::RecordingDocumentView(parent);
                view->setInstant(true);
                return view;
            });
    }

    template <typename View> View* section(Surface surface)
    {
        m_window->setSurface(surface);
        return qobject_cast<View*>(m_window->sectionView(surface));
    }

    // What a screen reader does after each change: it walks its copy of the
    // tree, then reads every window afresh.
    void readAgain()
    {
        QTest::qWait(50);
        reread(m_read);
        ReadTree fresh;
        read(QAccessible::queryAccessibleInterface(qApp), fresh);
        m_nameless += fresh.nameless;
        m_read = std::move(fresh);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        QAccessible::setActive(true);
        ScrollAreaAccessible::install();
        m_service = std::make_unique<test::SignedInService>();
        m_demo = std::make_unique<test::DemoServices>(m_service->server, test::SignedInService::kEmail);
    }

    void init()
    {
        QSettings().clear();
        m_service->server.clearScripts();
        m_fixture = std::make_unique<test::ShellFixture>(*m_service, false);
        m_window = std::make_unique<MainWindow>(m_fixture->service.session, *m_fixture->machine,
            m_fixture->sectionServices(), &TestAccessibleTree::makeSection, &makeAskDock);
        // Small enough that the longer lists scroll.
        m_window->resize(960, 640);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_read = {};
        m_nameless.clear();
        readAgain();
    }

    void cleanup()
    {
        // Hidden first: the sections tell the window's bindings they are no
        // longer looked at, which a window closing as it is destroyed has
        // already given up.
        m_window->hide();
        m_window.reset();
        // Requests still under way finish here, not in the next test.
        QTest::qWait(200);
        m_fixture.reset();
        m_nameless.removeDuplicates();
        QVERIFY2(m_nameless.isEmpty(), qPrintable(m_nameless.join(QStringLiteral("; "))));
    }

    void cleanupTestCase()
    {
        m_demo.reset();
        m_service.reset();
    }

    // Each section as it loads and once it has, in sidebar order and back,
    // read over what was read of the section before it.
    void everySectionInTurn()
    {
        QList<Surface> order = allSurfaces();
        for (int index = int(order.size()) - 2; index >= 0; --index)
            order.append(order.at(index));
        for (Surface surface : order) {
            m_window->setSurface(surface);
            readAgain();
            QVERIFY2(test::waitForSection(*m_window, surface), qPrintable(rawValue(surface)));
            readAgain();
            QVERIFY2(m_read.nodes > 20, qPrintable(rawValue(surface)));
        }
    }

    // Notifications refreshed, one cleared and put back when the service
    // refuses, and one opened in the reader and closed.
    void notificationsChangeUnderTheReader()
    {
        auto* view = section<NotificationsView>(Surface::notifications);
        QVERIFY(view);
        QTRY_VERIFY(view->card(QStringLiteral("n-1")));
        readAgain();
        // A card's painted mark says what kind of notification it is.
        QCOMPARE(QAccessible::queryAccessibleInterface(view->card(QStringLiteral("n-1"))->mark())
                     ->text(QAccessible::Name),
            QStringLiteral("Bill"));

        const auto loads
            = [this] { return m_service->server.requestsTo(QStringLiteral("/api/notifications")).size(); };
        const auto before = loads();
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(loads() > before);
        QTest::qWait(300);
        readAgain();

        m_service->server.script("POST", QStringLiteral("/api/notifications"), FakeReply::text(500, "down"));
        view->card(QStringLiteral("n-1"))->clearButton()->click();
        QVERIFY(!view->card(QStringLiteral("n-1")));
        readAgain();
        QTRY_VERIFY(view->card(QStringLiteral("n-1")));
        readAgain();
        m_service->server.clearScripts();

        view->card(QStringLiteral("n-1"))->click();
        QTRY_VERIFY(view->reader() && view->reader()->isVisible());
        readAgain();
        QTest::qWait(500);
        readAgain();
        view->reader()->close();
        QTRY_VERIFY(!view->reader());
        readAgain();
        m_window->setSurface(Surface::diary);
        readAgain();
    }

    // A workspace entered, presented and left.
    void aRoomAndItsPresentation()
    {
        auto* view = section<WorkspacesView>(Surface::workspaces);
        QVERIFY(view);
        QTRY_VERIFY(!view->cardsInOrder().isEmpty());
        readAgain();
        view->enter(view->cardsInOrder().constFirst()->item().id);
        QTRY_VERIFY(view->room() && view->room()->isVisible());
        readAgain();
        QTest::qWait(500);
        readAgain();

        view->room()->present();
        QPointer<PresentationWindow> stage = view->room()->presentation();
        QVERIFY(stage);
        readAgain();
        stage->close();
        QTRY_VERIFY(!stage);
        readAgain();

        QTest::mouseClick(view->room()->header()->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!view->room());
        readAgain();
        m_window->setSurface(Surface::lists);
        readAgain();
    }

    // The booking sheet opened for a time and cancelled.
    void theBookingSheet()
    {
        auto* view = section<BookingView>(Surface::booking);
        QVERIFY(view);
        QTRY_VERIFY(view->availability() && !view->availability()->days.isEmpty());
        readAgain();
        view->chooseTime(view->availability()->days.constFirst().slots.constFirst().label);
        QVERIFY(view->sheet());
        readAgain();
        view->sheet()->cancelButton()->click();
        QTRY_VERIFY(!view->sheet());
        readAgain();
        m_window->setSurface(Surface::outbox);
        readAgain();
    }
};

QTEST_MAIN(TestAccessibleTree)
#include "test_accessible_tree.moc"
