/*
 * Checks a two-pane splitter: the starting lengths, the limits on its divider, which pane absorbs
 * a resize, and whether the divider's place is remembered in settings. Each test adds a side pane
 * with limits and a main pane that stretches, shows the splitter and waits for exposure before
 * reading sizes. Settings are shared by the whole process, so they are cleared at the start and
 * the persistence test clears them again at its end.
 */
#include "ui/split_pane.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace wexa;

namespace {

// A split pane whose divider the test moves as a drag would.
class DraggedPane : public SplitPane {
public:
    using SplitPane::SplitPane;
    // moveSplitter is protected in QSplitter, hence the subclass. Handle 1 is the divider between
    // the first and second pane; handle 0 exists but is always hidden.
    void drag(int position) { moveSplitter(position, 1); }
};

// The widgets start without a parent and this struct never deletes them; they are meant to be
// handed to addPane straight away.
struct Panes {
    QWidget* side = new QWidget;
    QWidget* main = new QWidget;
};

} // namespace

class TestSplitPane : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A default-constructed QSettings finds its storage by these two names, so they are set
        // before the first one is made.
        QCoreApplication::setOrganizationName(QStringLiteral("wexa-test"));
        QCoreApplication::setApplicationName(QStringLiteral("test_split_pane"));
        // Keys left by an earlier run would break the check that nothing is written without a key.
        QSettings().clear();
    }

    // The panes start at their initial lengths, and the divider cannot push a
    // pane past its limits or shut it, along either orientation.
    void panesKeepToTheirLimits_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("draggedTo");
        QTest::addColumn<QList<int>>("lengths");
        // A draggedTo of -1 means no drag. The lengths in each row add up to 1040, which is the
        // 1041 of the window less the divider's 1.
        QTest::newRow("across, as started") << Qt::Horizontal << -1 << QList<int> { 240, 800 };
        QTest::newRow("across, within") << Qt::Horizontal << 260 << QList<int> { 260, 780 };
        QTest::newRow("across, past the most") << Qt::Horizontal << 600 << QList<int> { 300, 740 };
        // A drag to 20 stops at the least length of 210 instead of shutting the pane, and the main
        // pane gets 1040 - 210 = 830.
        QTest::newRow("across, past the least") << Qt::Horizontal << 20 << QList<int> { 210, 830 };
        QTest::newRow("down, past the least") << Qt::Vertical << 0 << QList<int> { 210, 830 };
        QTest::newRow("down, past the most") << Qt::Vertical << 999 << QList<int> { 300, 740 };
    }
    void panesKeepToTheirLimits()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, draggedTo);
        QFETCH(QList<int>, lengths);
        DraggedPane split(orientation);
        const Panes panes;
        split.addPane(panes.side, { 240, 210, 300 });
        split.addPane(panes.main, { 800 }, 1);
        // The window is square so that the same lengths hold for both orientations.
        split.resize(1041, 1041);
        split.show();
        QVERIFY(QTest::qWaitForWindowExposed(&split));
        if (draggedTo >= 0)
            split.drag(draggedTo);
        QCOMPARE(split.sizes(), lengths);
        QCOMPARE(split.handleWidth(), 1);
    }

    // A change of the whole size goes to the pane that stretches.
    void theStretchingPaneTakesAResize()
    {
        SplitPane split(Qt::Horizontal);
        const Panes panes;
        split.addPane(panes.side, { 228, 208, 280 });
        split.addPane(panes.main, { 900 }, 1);
        // 228 + 900 + 1 for the divider, so both panes begin at their initial lengths.
        split.resize(1129, 600);
        split.show();
        QVERIFY(QTest::qWaitForWindowExposed(&split));
        const int side = panes.side->width();
        split.resize(1429, 600);
        QCOMPARE(panes.side->width(), side);
        // All 300 added pixels go to the main pane: with the side at 228 it becomes 1429 - 228 - 1
        // = 1200.
        QCOMPARE(panes.main->width(), 1429 - side - 1);
    }

    // With a settings key, where the user left the divider comes back the
    // next time; without one nothing is written.
    void theDividerComesBackWhereItWasLeft()
    {
        const QString key = QStringLiteral("test/split");
        // Builds the same splitter each time, so only the key decides whether the divider is
        // remembered. The key is given after both panes are in place and before the splitter is
        // shown.
        const auto make = [](const QString& key) {
            auto split = std::make_unique<DraggedPane>(Qt::Horizontal);
            const Panes panes;
            split->addPane(panes.side, { 240, 210, 300 });
            split->addPane(panes.main, { 800 }, 1);
            if (!key.isEmpty())
                split->keepStateIn(key);
            split->resize(1000, 600);
            split->show();
            return split;
        };
        {
            const auto unsaved = make(QString());
            QVERIFY(QTest::qWaitForWindowExposed(unsaved.get()));
            // 280 is neither the initial 240 nor a limit, so finding it again later cannot be
            // mistaken for a default.
            unsaved->drag(280);
            QVERIFY(QSettings().allKeys().isEmpty());
        }
        {
            const auto first = make(key);
            QVERIFY(QTest::qWaitForWindowExposed(first.get()));
            first->drag(280);
            QCOMPARE(first->sizes().first(), 280);
        }
        // The first splitter is destroyed by the end of its block, so the position can only come
        // from the settings.
        const auto again = make(key);
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(again->sizes().first(), 280);
        QSettings().clear();
    }
};

QTEST_MAIN(TestSplitPane)
#include "test_split_pane.moc"
