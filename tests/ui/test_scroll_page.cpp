#include "ui/dock_room.h"
#include "ui/scroll_page.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;

class TestScrollPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A page keeps the ask dock's room under its last widget, its own
    // bottom margin counted in: it scrolls only where its end needs the
    // room, and then its end scrolls that far above the view's end. A page
    // beside the dock keeps only its margin.
    void thePageEndsWithTheDocksRoom_data()
    {
        QTest::addColumn<int>("tall"); // the page's one widget
        QTest::addColumn<int>("margin"); // the page's own, on every side
        QTest::addColumn<bool>("besideTheDock");
        QTest::addColumn<int>("under"); // below the widget, scrolled to the end of a view 300 high
        QTest::addColumn<bool>("scrolls");
        const int room = DockRoom::kHeight;
        QTest::newRow("a tall page") << 500 << 24 << false << room << true;
        QTest::newRow("a page that fits only without the room") << 250 << 24 << false << room << true;
        QTest::newRow("a page that ends above the room") << 150 << 24 << false << 300 - 24 - 150 << false;
        QTest::newRow("a margin larger than the room") << 250 << 120 << false << 120 << true;
        QTest::newRow("beside the dock, a tall page") << 500 << 24 << true << 24 << true;
        QTest::newRow("beside the dock, a page that fits") << 250 << 24 << true << 300 - 24 - 250 << false;
    }
    void thePageEndsWithTheDocksRoom()
    {
        QFETCH(int, tall);
        QFETCH(int, margin);
        QFETCH(bool, besideTheDock);
        QFETCH(int, under);
        QFETCH(bool, scrolls);
        ScrollPage scroll;
        if (besideTheDock)
            scroll.setEndRoom(0);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(margin, margin, margin, margin);
        auto* last = new QWidget(page);
        last->setFixedHeight(tall);
        column->addWidget(last);
        column->addStretch(1);
        scroll.setPage(page);
        scroll.resize(400, 300);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QCOMPARE(scroll.viewport()->height(), 300);

        QScrollBar* bar = scroll.verticalScrollBar();
        QCOMPARE(bar->isVisible(), scrolls);
        bar->setValue(bar->maximum());
        QCOMPARE(scroll.viewport()->height() - last->mapTo(scroll.viewport(), QPoint(0, tall)).y(), under);
        // Nothing is cut off on the right.
        QCOMPARE(page->width(), scroll.viewport()->width());
    }
};

QTEST_MAIN(TestScrollPage)
#include "test_scroll_page.moc"
