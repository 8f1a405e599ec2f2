/*
 * Checks how the flow layout breaks items into rows, measures and centres them, and how the chips
 * built for it look and take clicks. The layout tests put fixed-size widgets in a host that is
 * never shown and call the layout directly, so the expected numbers depend on no font or window
 * system. The chip tests show real widgets and send them mouse clicks.
 */
#include "ui/chip.h"
#include "ui/flow_chips.h"
#include "ui/flow_layout.h"

#include <QSignalSpy>
#include <QTest>

using namespace wexa;

namespace {

using Sizes = QList<QSize>;
using Rects = QList<QRect>;

// A container whose items are fixed-size widgets.
struct Flow {
    // The tests here all keep the default gap of 8, which their expected figures include both
    // between items and between rows.
    explicit Flow(const Sizes& sizes, int spacing = 8)
        : layout(new FlowLayout(spacing, &host))
    {
        for (const QSize& size : sizes) {
            auto* item = new QWidget(&host);
            item->setFixedSize(size);
            layout->addWidget(item);
            items.append(item);
        }
    }
    Rects place(int width, int top = 0, int left = 0)
    {
        // Sets the geometry by hand, as the host is not shown. The 1000 is more height than any
        // case needs, so rows that were not kept at the top would show up.
        layout->setGeometry(QRect(left, top, width, 1000));
        Rects placed;
        for (QWidget* item : items)
            placed.append(item->geometry());
        return placed;
    }

    // Declared before layout, because the constructor passes its address to the new FlowLayout; it
    // also owns the layout and the items, which are raw pointers here.
    QWidget host;
    FlowLayout* layout;
    QList<QWidget*> items;
};

} // namespace

class TestFlowLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measuresRowsInTheGivenWidth_data()
    {
        QTest::addColumn<Sizes>("items");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("no items") << Sizes {} << 300 << 0;
        // 50 + 8 + 60 + 8 + 40 = 166, well within 300.
        QTest::newRow("one row") << Sizes { { 50, 30 }, { 60, 30 }, { 40, 30 } } << 300 << 30;
        // 58 + 50 > 100: the second item wraps.
        QTest::newRow("wraps at the spacing") << Sizes { { 50, 20 }, { 50, 20 } } << 100 << 48;
        // 50 + 8 + 42 = 100: a row exactly as wide as the width does not wrap.
        QTest::newRow("fits exactly with the spacing") << Sizes { { 50, 20 }, { 42, 20 } } << 100 << 20;
        // 40 + 8 + 40 = 88 fits, and 80 more does not: rows of 30 and 20 with a gap of 8 between
        // them.
        QTest::newRow("rows as tall as their tallest")
            << Sizes { { 40, 10 }, { 40, 30 }, { 80, 20 } } << 100 << 30 + 8 + 20;
        // The wide item still gets a row of its own, with no empty row before it: 20 + 8 + 20.
        QTest::newRow("an item wider than the width") << Sizes { { 150, 20 }, { 30, 20 } } << 100 << 48;
    }
    void measuresRowsInTheGivenWidth()
    {
        QFETCH(Sizes, items);
        QFETCH(int, width);
        QFETCH(int, height);
        Flow flow(items);
        QCOMPARE(flow.layout->heightForWidth(width), height);
    }

    void reportsSixHundredWhenNoWidthIsGiven()
    {
        Flow empty({});
        QCOMPARE(empty.layout->sizeHint(), QSize(600, 0));
        Flow small({ { 50, 34 }, { 50, 34 } });
        QCOMPARE(small.layout->sizeHint(), QSize(600, 34));
    }

    void placesCentredRowsTopAligned_data()
    {
        QTest::addColumn<Sizes>("items");
        QTest::addColumn<int>("width");
        QTest::addColumn<Rects>("expected");
        // 3 items of 60 + 2 gaps of 8 = 196 in 300: 52 either side.
        QTest::newRow("one centred row") << Sizes { { 60, 30 }, { 60, 30 },
            { 60, 30 } } << 300 << Rects { { 52, 0, 60, 30 }, { 120, 0, 60, 30 }, { 188, 0, 60, 30 } };
        // 50 + 8 + 50 = 108 in 110 leaves 1 either side. The third item starts below the taller
        // neighbour, at 40 + 8 = 48, and is centred by itself: (110 - 30) / 2 = 40.
        QTest::newRow("wrapped rows, each centred") << Sizes { { 50, 20 }, { 50, 40 },
            { 30, 10 } } << 110 << Rects { { 1, 0, 50, 20 }, { 59, 0, 50, 40 }, { 40, 48, 30, 10 } };
        // 160 wide in 100: it overhangs both edges by 30.
        QTest::newRow("an item wider than the bounds sits alone")
            << Sizes { { 160, 20 }, { 40, 20 } } << 100 << Rects { { -30, 0, 160, 20 }, { 30, 28, 40, 20 } };
    }
    void placesCentredRowsTopAligned()
    {
        QFETCH(Sizes, items);
        QFETCH(int, width);
        QFETCH(Rects, expected);
        Flow flow(items);
        QCOMPARE(flow.place(width), expected);
        // The same rows from a shifted origin.
        Rects shifted;
        for (const QRect& rect : expected)
            shifted.append(rect.translated(10, 5));
        // Catches a layout that ignores the origin of the rectangle it is given.
        QCOMPARE(flow.place(width, 5, 10), shifted);
    }

    void hiddenItemsTakeNoPlace()
    {
        Flow flow({ { 60, 30 }, { 60, 30 } });
        flow.items.first()->hide();
        flow.place(200);
        // Centred as if alone: (200 - 60) / 2 = 70. Were the hidden item counted, the row would be
        // 128 wide and this one would sit at 104.
        QCOMPARE(flow.items.last()->geometry(), QRect(70, 0, 60, 30));
        QCOMPARE(flow.layout->heightForWidth(200), 30);
    }

    void chipsReportTheirText()
    {
        FlowChips chips({ QStringLiteral("Draft an email for me"), QStringLiteral("Add a new client") });
        chips.resize(600, chips.heightForWidth(600));
        chips.show();
        QSignalSpy chosen(&chips, &FlowChips::chosen);
        QTest::mouseClick(chips.chip(QStringLiteral("Add a new client")), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("Add a new client"));
        QCOMPARE(chips.chip(QStringLiteral("Add a new client"))->text(), QStringLiteral("Add a new client"));
    }

    void chipIsAPaddedCapsuleThatTakesClicksInsideIt()
    {
        Chip chip(QStringLiteral("Set up an online meeting"));
        QCOMPARE(chip.sizeHint(), QSize(chip.fontMetrics().horizontalAdvance(chip.text()) + 28, 34));
        chip.resize(chip.sizeHint());
        chip.show();
        QSignalSpy clicked(&chip, &Chip::clicked);
        // The capsule's corner is outside it.
        QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(1, 1));
        // A capsule 34 high has ends of radius 17; (1, 1) lies about 22.6 from the centre of the
        // left end at (17, 17).
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(chip.width() / 2, 17));
        QCOMPARE(clicked.size(), 1);
    }
};

QTEST_MAIN(TestFlowLayout)
#include "test_flow_layout.moc"
