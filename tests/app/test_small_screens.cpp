// The main window on screens that cannot hold its least size: a laptop's at
// scale 2 (720 by 450 logical pixels) and at scale 1.5 (960 by 600). The
// window takes what the screen offers, and every section's controls are in
// the window or reachable by scrolling. On a screen that holds it, the least
// size leaves the content its full least size, under the menu bar too.
// Runs on offscreen screens of those sizes, set up by its own main().

#include "controls.h"
#include "demo_services.h"
#include "end_client.h"
#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "signed_in_service.h"
#include "wait_for_section.h"

#include "agent/pairing.h"
#include "app/app_delegate.h"
#include "client/memory_keychain.h"
#include "shell/main_window.h"
#include "shell/root_window.h"
#include "shell/window_menu.h"
#include "ui/wexa_mac_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {

// The screens, side by side; the first is the primary one, where the window
// opens (the offscreen platform adds them in the order of their names).
struct ScreenSpec {
    const char* name;
    QRect geometry;
};
const ScreenSpec kScreens[] = {
    { "1: scale 2", QRect(0, 0, 720, 450) },
    { "2: scale 1.5", QRect(720, 0, 960, 600) },
    { "3: large", QRect(1680, 0, 1440, 900) },
};

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// Whether one axis of a scroll area brings [from, to) of its viewport's
// coordinates into [0, extent): its scroll bar can move by what is needed.
bool scrollsTo(const QScrollBar* bar, Qt::ScrollBarPolicy policy, int from, int to, int extent)
{
    const int before = std::max(0, -from);
    const int after = std::max(0, to - extent);
    if (before == 0 && after == 0)
        return true;
    if (policy == Qt::ScrollBarAlwaysOff)
        return false;
    return before <= bar->value() - bar->minimum() && after <= bar->maximum() - bar->value();
}

// Whether a person can bring the whole of the widget into the window: every
// widget above it holds it, but for scroll areas, whose bars can bring it
// into their viewports.
bool reachable(QWidget* widget, QWidget* window)
{
    QRect rect(QPoint(0, 0), widget->size());
    for (QWidget* at = widget; at != window; at = at->parentWidget()) {
        QWidget* parent = at->parentWidget();
        if (!parent)
            return false;
        rect.translate(at->pos());
        const QRect room(QPoint(0, 0), parent->size());
        auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            if (!scrollsTo(area->horizontalScrollBar(), area->horizontalScrollBarPolicy(), rect.left(),
                    rect.right() + 1, room.width())
                || !scrollsTo(area->verticalScrollBar(), area->verticalScrollBarPolicy(), rect.top(),
                    rect.bottom() + 1, room.height()))
                return false;
            // Scrolled to, it lies in the viewport.
            rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, room.width() - rect.width())));
            rect.moveTop(std::clamp(rect.top(), 0, std::max(0, room.height() - rect.height())));
            rect = rect.intersected(room);
        } else if (!room.contains(rect)) {
            return false;
        }
    }
    return true;
}

// The controls of the window that cannot be brought into it, each named by
// its text, its accessible name or its class.
QStringList unreachable(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!test::isControl(widget) || !widget->isVisibleTo(window) || widget->size().isEmpty())
            continue;
        if (reachable(widget, window))
            continue;
        QString name = widget->accessibleName();
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty())
            name = button->text();
        cut.append(QStringLiteral("%1 \"%2\" at %3,%4")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), name)
                       .arg(widget->mapTo(window, QPoint()).x())
                       .arg(widget->mapTo(window, QPoint()).y()));
    }
    return cut;
}

// The client launched signed in, not paired, so that its window opens; it
// ends as the client does, its window's requests ending with it.
struct Launched {
    explicit Launched(test::SignedInService& service, bool tray)
        : delegate({ service.keychain, agentKeychain, chooser, clock, service.identityConfig(),
            [tray] { return tray; } })
    {
        QCoro::waitFor(delegate.launch());
    }
    ~Launched()
    {
        const bool ended = test::endClient(delegate);
        if (!QTest::currentTestFailed())
            QVERIFY2(ended, "the client did not end by itself");
    }

    QTemporaryDir dataHome;
    bool dataHomeSet = qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    MemoryKeychain agentKeychain;
    test::RecordingFileChooser chooser;
    test::ManualClock clock;
    AppDelegate delegate;
};

} // namespace

class TestSmallScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<test::DemoServices> m_demo;

    // Puts the window on the screen and waits for it to take it.
    static void moveTo(QWidget* window, QScreen* screen)
    {
        window->setScreen(screen);
        window->move(screen->availableGeometry().topLeft() + QPoint(10, 10));
        QVERIFY(QTest::qWaitFor([&] { return window->screen() == screen; }));
        QTest::qWait(50);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        QCoreApplication::setApplicationName(QStringLiteral("test_small_screens"));
        WexaMacTheme::applyApplicationStyle();
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QString::fromLatin1(kScreens[0].name));
        m_service = std::make_unique<test::SignedInService>();
        m_demo = std::make_unique<test::DemoServices>(m_service->server, test::SignedInService::kEmail);
    }
    void init()
    {
        m_service->reset();
        QSettings().clear();
        QSettings().setValue(QStringLiteral("wexa.onboarded"), true);
    }
    void cleanupTestCase()
    {
        m_demo.reset();
        m_service.reset();
    }

    void everySectionIsReachable_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("720 x 450 (scale 2)") << QString::fromLatin1(kScreens[0].name);
        QTest::newRow("960 x 600 (scale 1.5)") << QString::fromLatin1(kScreens[1].name);
    }
    void everySectionIsReachable()
    {
        QFETCH(QString, screen);
        QScreen* small = screenNamed(screen);
        QVERIFY(small);
        Launched launched(*m_service, true);
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        moveTo(window, small);

        // The window takes what the screen offers.
        const QRect offered = small->availableGeometry();
        QVERIFY2(window->minimumWidth() <= offered.width() && window->minimumHeight() <= offered.height(),
            qPrintable(
                QStringLiteral("least %1 x %2").arg(window->minimumWidth()).arg(window->minimumHeight())));
        QTRY_VERIFY2(offered.contains(window->geometry()),
            qPrintable(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height())));

        auto* main = qobject_cast<MainWindow*>(launched.delegate.root()->current());
        QVERIFY(main);
        QVERIFY(main->lesson()); // the hot-key card over every section
        // Every section that cuts something off, with what it cuts off.
        QStringList faults;
        for (Surface surface : allSurfaces()) {
            if (!test::waitForSection(*main, surface)) {
                faults.append(surfaceTitle(surface) + QStringLiteral(": did not load"));
                continue;
            }
            if (const QStringList cut = unreachable(window); !cut.isEmpty())
                faults.append(surfaceTitle(surface) + QStringLiteral(": ") + cut.join(QStringLiteral("; ")));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // On a screen that holds it, the window's least size leaves the content
    // all of its own, under the menu bar that stands in for a tray too, and
    // nothing scrolls.
    void theLeastSizeHoldsTheContent_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("with a tray") << true;
        QTest::newRow("without a tray: under the Wexa menu") << false;
    }
    void theLeastSizeHoldsTheContent()
    {
        QFETCH(bool, tray);
        Launched launched(*m_service, tray);
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        moveTo(window, screenNamed(QString::fromLatin1(kScreens[2].name)));
        QCOMPARE(window->findChild<WindowMenu*>() != nullptr, !tray);

        window->resize(window->minimumSize());
        QTRY_COMPARE(window->size(), window->minimumSize());
        QTest::qWait(50);
        QCOMPARE(launched.delegate.root()->size(), AppDelegate::kContentMinimum);
        for (auto* scroll : window->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
        }
    }

    void theLeastSizeFollowsTheScreen_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("least");
        const QSize content = AppDelegate::kContentMinimum;
        QTest::newRow("holds it") << content << QRect(0, 0, 1440, 875) << content;
        QTest::newRow("exactly") << content << QRect(0, 0, 880, 620) << content;
        QTest::newRow("too short") << content << QRect(0, 0, 960, 600) << QSize(880, 300);
        QTest::newRow("too small") << content << QRect(0, 0, 720, 450) << QSize(360, 225);
        QTest::newRow("a menu bar makes it too short")
            << QSize(880, 639) << QRect(0, 0, 1280, 630) << QSize(880, 315);
        QTest::newRow("no screen") << content << QRect() << content;
    }
    void theLeastSizeFollowsTheScreen()
    {
        QFETCH(QSize, content);
        QFETCH(QRect, available);
        QFETCH(QSize, least);
        QCOMPARE(AppDelegate::minimumWindowSize(
                     content, available.isNull() ? std::nullopt : std::optional(available)),
            least);
    }
};

int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    QJsonArray screens;
    for (const ScreenSpec& screen : kScreens) {
        screens.append(QJsonObject { { QStringLiteral("name"), QString::fromLatin1(screen.name) },
            { QStringLiteral("x"), screen.geometry.x() }, { QStringLiteral("y"), screen.geometry.y() },
            { QStringLiteral("width"), screen.geometry.width() },
            { QStringLiteral("height"), screen.geometry.height() } });
    }
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || !file.write(QJsonDocument(QJsonObject { { QStringLiteral("screens"), screens } }).toJson()))
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestSmallScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_small_screens.moc"
