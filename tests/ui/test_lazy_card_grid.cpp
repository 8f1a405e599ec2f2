#include "core/keyed_list_model.h"
#include "ui/lazy_card_grid.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace wexa;

namespace {

struct Item {
    QString id;
    QString text;
    int height = 100;
    friend bool operator==(const Item&, const Item&) = default;
};

class Card : public QWidget {
public:
    Card(const Item& item, QWidget* parent)
        : QWidget(parent)
        , item(item)
    {
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return { 100, item.height }; }
    Item item;
};

QList<Item> numbered(int count, int height = 100)
{
    QList<Item> list;
    for (int index = 0; index < count; ++index)
        list.append({ QStringLiteral("r%1").arg(index), QStringLiteral("r%1").arg(index), height });
    return list;
}

void deleteReleasedCards() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A grid in a scroll area, as the sections hold it: padded, with a stretch below.
struct GridFixture {
    KeyedListModel<Item> model { [](const Item& item) { return item.id; } };
    QScrollArea area;
    LazyCardGrid* grid;
    int made = 0;

    GridFixture(LazyCardGrid::Columns columns, int width, int height)
    {
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        grid = new LazyCardGrid(columns, content);
        column->addWidget(grid);
        column->addStretch(1);
        area.setWidget(content);
        grid->setHeightEstimate([this](int row, int) { return model.record(row).height; });
        grid->setCardFactory([this](int row, QWidget* parent) {
            ++made;
            return new Card(model.record(row), parent);
        });
        grid->setModel(&model);
        area.resize(width, height);
        area.show();
    }

    // Lets the grid and the scroll area settle after a change.
    void settle()
    {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents();
        grid->layOutNow();
    }
};

const LazyCardGrid::Columns kLists { .least = 320, .most = 420, .spacing = 16, .rowSpacing = 16 };
const LazyCardGrid::Columns kWorkspaces {
    .least = 280, .most = 380, .spacing = 14, .rowSpacing = 14, .cardsFillRow = true
};

} // namespace

class TestLazyCardGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As many columns as fit, each between the least and the most width, from the left edge.
    void columnsFitTheWidth_data()
    {
        QTest::addColumn<LazyCardGrid::Columns>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columnWidth");
        QTest::newRow("lists, narrower than a column") << kLists << 250 << 1 << 250;
        QTest::newRow("lists, one column") << kLists << 655 << 1 << 420;
        QTest::newRow("lists, two columns just fit") << kLists << 656 << 2 << 320;
        QTest::newRow("lists, two columns") << kLists << 860 << 2 << 420;
        QTest::newRow("lists, three columns") << kLists << 1000 << 3 << 322;
        QTest::newRow("workspaces, one column") << kWorkspaces << 573 << 1 << 380;
        QTest::newRow("workspaces, two columns") << kWorkspaces << 574 << 2 << 280;
        QTest::newRow("workspaces, three columns") << kWorkspaces << 952 << 3 << 308;
    }
    void columnsFitTheWidth()
    {
        QFETCH(LazyCardGrid::Columns, columns);
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, columnWidth);
        QCOMPARE(LazyCardGrid::columnsFor(columns, width), count);
        QCOMPARE(LazyCardGrid::columnWidth(columns, width), columnWidth);
    }

    // Cards of different heights: the lists keep each card's own height at
    // the top of its row; the workspaces make every card as high as its row.
    void cardsArePlacedRowByRow_data()
    {
        QTest::addColumn<LazyCardGrid::Columns>("columns");
        QTest::addColumn<QList<QRect>>("places");
        QTest::newRow("own heights") << kLists
                                     << QList<QRect> { { 0, 0, 322, 100 }, { 338, 0, 322, 150 },
                                            { 676, 0, 322, 100 }, { 0, 166, 322, 100 } };
        QTest::newRow("filling the row") << kWorkspaces
                                         << QList<QRect> { { 0, 0, 324, 150 }, { 338, 0, 324, 150 },
                                                { 676, 0, 324, 150 }, { 0, 164, 324, 100 } };
    }
    void cardsArePlacedRowByRow()
    {
        QFETCH(LazyCardGrid::Columns, columns);
        QFETCH(QList<QRect>, places);
        GridFixture fixture(columns, 1000, 600);
        QList<Item> items = numbered(4);
        items[1].height = 150;
        fixture.model.replace(items);
        fixture.settle();
        QCOMPARE(fixture.grid->madeCards(), 4);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(fixture.grid->cardAt(row)->geometry(), places.at(row));
        QCOMPARE(fixture.grid->height(), places.last().bottom() + 1);
        QCOMPARE(fixture.grid->heightForWidth(1000), places.last().bottom() + 1);
    }

    // The trailing card follows the model's cards, in the next cell, also
    // when there are none.
    void theTrailingCardComesLast()
    {
        GridFixture fixture(kLists, 1000, 600);
        auto* trailing = new QWidget;
        trailing->setFixedHeight(52);
        fixture.grid->setTrailingCard(trailing);
        fixture.settle();
        QCOMPARE(trailing->geometry(), QRect(0, 0, 322, 52));
        fixture.model.replace(numbered(3));
        fixture.settle();
        QCOMPARE(trailing->geometry(), QRect(0, 116, 322, 52));
        QCOMPARE(fixture.grid->cellRect(3), trailing->geometry());
        fixture.model.replace(numbered(2));
        fixture.settle();
        QCOMPARE(trailing->geometry(), QRect(676, 0, 322, 52));
    }

    // A refresh remakes the card of the record that changed and keeps every
    // other card, through inserts, removals and moves around it.
    void aChangeRemakesOnlyItsCard()
    {
        GridFixture fixture(kLists, 1000, 600);
        fixture.model.replace(numbered(6));
        fixture.settle();
        QCOMPARE(fixture.made, 6);
        QList<QPointer<QWidget>> before;
        for (int row = 0; row < 6; ++row)
            before.append(fixture.grid->cardAt(row));

        QList<Item> next = numbered(6);
        next[2].text = QStringLiteral("changed");
        std::swap(next[0], next[5]);
        next.removeAt(3);
        next.append({ QStringLiteral("new"), QStringLiteral("new") });
        fixture.model.replace(next);
        fixture.settle();
        deleteReleasedCards();
        QCOMPARE(fixture.made, 8); // the changed card again and the new one
        QVERIFY(!before[2]);
        QVERIFY(!before[3]);
        for (const int kept : { 0, 1, 4, 5 })
            QCOMPARE(fixture.grid->card(QStringLiteral("r%1").arg(kept)), before[kept].data());
        QCOMPARE(static_cast<Card*>(fixture.grid->card(QStringLiteral("r2")))->item.text,
            QStringLiteral("changed"));
        const QList<Card*> cards = fixture.grid->madeCardWidgets<Card>();
        QStringList order;
        for (const Card* card : cards)
            order.append(card->item.id);
        QCOMPARE(order, QStringList({ "r5", "r1", "r2", "r4", "r0", "new" }));
        // Laid out in the model's order.
        QCOMPARE(cards[3]->pos(), QPoint(0, 116));
    }

    // An updater takes a change into the card it has.
    void anUpdaterKeepsTheCard()
    {
        GridFixture fixture(kLists, 1000, 600);
        fixture.grid->setCardUpdater([&](QWidget* card, int row) {
            static_cast<Card*>(card)->item = fixture.model.record(row);
            return true;
        });
        fixture.model.replace(numbered(3));
        fixture.settle();
        QPointer<QWidget> card = fixture.grid->cardAt(1);
        QList<Item> next = numbered(3);
        next[1].height = 180;
        fixture.model.replace(next);
        fixture.settle();
        QCOMPARE(fixture.grid->cardAt(1), card.data());
        QCOMPARE(fixture.made, 3);
        QCOMPARE(card->height(), 180); // measured again
    }

    // Only the rows near the view are made; scrolling makes the next ones and
    // releases those far behind.
    void cardsOutOfViewAreNotMade()
    {
        GridFixture fixture(kLists, 1000, 400);
        fixture.model.replace(numbered(300));
        fixture.settle();
        // Rows of 116 pixels: the view and half a view below it, 3 cards a row.
        QCOMPARE(fixture.grid->madeCards(), 6 * 3);
        QVERIFY(!fixture.grid->cardAt(18));
        QCOMPARE(fixture.grid->height(), 100 * 116 - 16);

        fixture.area.verticalScrollBar()->setValue(50 * 116);
        fixture.settle();
        deleteReleasedCards();
        QVERIFY(fixture.grid->cardAt(150));
        QCOMPARE(fixture.grid->cardAt(150)->pos(), QPoint(0, 50 * 116));
        QVERIFY(!fixture.grid->cardAt(0));
        QVERIFY(fixture.grid->madeCards() < 20 * 3);
        QVERIFY(fixture.made < 40 * 3);
    }

    // A card the user is working in (as its keeper says, or holding the
    // focus) stays made however far the view moves from it.
    void aCardInUseIsKeptOutOfView_data()
    {
        QTest::addColumn<bool>("byKeeper");
        QTest::newRow("the keeper says so") << true;
        QTest::newRow("it holds the focus") << false;
    }
    void aCardInUseIsKeptOutOfView()
    {
        QFETCH(bool, byKeeper);
        GridFixture fixture(kLists, 1000, 400);
        fixture.model.replace(numbered(300));
        fixture.settle();
        const QPointer<QWidget> inUse = fixture.grid->cardAt(1);
        QVERIFY(inUse);
        if (byKeeper) {
            fixture.grid->setCardKeeper([inUse](QWidget* card) { return card == inUse; });
        } else {
            QApplication::setActiveWindow(&fixture.area);
            inUse->setFocus();
            QTRY_VERIFY(inUse->hasFocus());
        }

        fixture.area.verticalScrollBar()->setValue(50 * 116);
        fixture.settle();
        deleteReleasedCards();
        QVERIFY(!fixture.grid->cardAt(0));
        QVERIFY2(inUse, "the card in use was released");
        QCOMPARE(fixture.grid->cardAt(1), inUse.data());
    }

    // A refresh is laid out once, when control returns to the event loop,
    // whatever the number of signals the model sends for it: no card is made
    // for a place it holds only halfway through.
    void aRefreshIsLaidOutOnce()
    {
        GridFixture fixture(kLists, 1000, 400);
        fixture.model.replace(numbered(10));
        fixture.settle();
        QCOMPARE(fixture.made, 10);
        QList<Item> next;
        for (int index = 0; index < 200; ++index)
            next.append({ QStringLiteral("n%1").arg(index), QString(), 100 });
        for (int index = 0; index < 10; index += 2)
            next.insert(index * 20, numbered(10).at(index)); // runs of new records between kept ones
        fixture.model.replace(next);
        QCOMPARE(fixture.made, 10);
        fixture.settle();
        QCOMPARE(fixture.grid->count(), 205);
        // r0 and the 17 new cards after it fill the six rows near the view.
        QCOMPARE(fixture.made, 10 + 17);
        QCOMPARE(fixture.grid->madeCards(), 18);
    }

    // A card that holds the focus passes it on as it goes, and the scroll
    // area scrolls to the next card: that makes no card for a record the
    // grid no longer holds, whether the records went or their model did.
    void aFocusedCardGoingMakesNoCardForAGoneRecord_data()
    {
        QTest::addColumn<bool>("modelGoes");
        QTest::newRow("the records are removed") << false;
        QTest::newRow("the model is destroyed") << true;
    }
    void aFocusedCardGoingMakesNoCardForAGoneRecord()
    {
        QFETCH(bool, modelGoes);
        // One card a row, one row in view.
        GridFixture fixture(kLists, 330, 150);
        fixture.model.replace(numbered(40));
        auto gone = std::make_unique<KeyedListModel<Item>>([](const Item& item) { return item.id; });
        gone->replace(numbered(40));
        fixture.grid->setModel(gone.get());
        fixture.settle();
        QApplication::setActiveWindow(&fixture.area);
        QWidget* focused = fixture.grid->cardAt(0);
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        const int made = fixture.made;

        if (modelGoes)
            gone.reset();
        else
            gone->replace({});
        QCOMPARE(fixture.grid->count(), 0);
        QCOMPARE(fixture.made, made);
        fixture.settle();
        deleteReleasedCards();
        QCOMPARE(fixture.made, made);
        QCOMPARE(fixture.grid->findChildren<Card*>().size(), 0);
    }

    // Tab goes through the cards in the grid's order, however late each was made.
    void tabFollowsTheGrid()
    {
        GridFixture fixture(kLists, 1000, 600);
        fixture.model.replace(numbered(3));
        fixture.settle();
        QList<Item> next = numbered(3);
        next.prepend({ QStringLiteral("first"), QString(), 100 });
        fixture.model.replace(next);
        fixture.settle();
        const QList<Card*> cards = fixture.grid->madeCardWidgets<Card>();
        QCOMPARE(cards.size(), 4);
        for (int index = 0; index + 1 < cards.size(); ++index)
            QCOMPARE(cards[index]->nextInFocusChain(), cards[index + 1]);
    }
};

QTEST_MAIN(TestLazyCardGrid)
#include "test_lazy_card_grid.moc"
