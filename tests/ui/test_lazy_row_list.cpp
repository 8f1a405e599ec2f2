/*
 * Runs a LazyRowList over a KeyedListModel and checks which row widgets exist, where they lie and
 * whether they survive a change of the model. The tests build a ListFixture, fill or refresh its
 * model, and then read back row widgets, row rectangles and the scroll bar. Rows, paddings and
 * spacing have fixed pixel sizes, so the expected positions are plain sums. Deletion and
 * remeasuring happen through posted events, so tests that depend on them flush deferred deletes or
 * let the event loop run before they compare.
 */
#include "core/keyed_list_model.h"
#include "ui/dock_room.h"
#include "ui/lazy_row_list.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;

namespace {

// Equality covers both fields, so two records with the same id but different text are unequal. The
// fixture's model takes its keys from id alone.
struct Item {
    QString id;
    QString text;
    friend bool operator==(const Item&, const Item&) = default;
};

constexpr int kRowHeight = 40;
constexpr int kSpacing = 6;

// Has no Q_OBJECT, so qobject_cast cannot find it and the tests use static_cast. That holds only
// while the list's row factory makes Cards.
class Card : public QWidget {
public:
    Card(const Item& item, QWidget* parent)
        : QWidget(parent)
        , text(item.text)
    {
    }
    QSize sizeHint() const override { return { 100, height }; }
    QString text;
    // Hides QWidget::height(), so on a Card this name means the wanted height. The height it was
    // really given is read from geometry().
    int height = kRowHeight;
};

// A row laid out by a layout, as most rows are: a part of it may grow. It
// counts how often the list measures it.
class LaidOutCard : public QWidget {
public:
    explicit LaidOutCard(QWidget* parent)
        : QWidget(parent)
        , part(new QWidget(this))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        part->setFixedHeight(kRowHeight);
        column->addWidget(part);
    }
    QSize sizeHint() const override
    {
        // The count goes up inside a const override, which is why the field is mutable. A test
        // compares two readings of it to learn whether the list asked again in between.
        ++measured;
        return QWidget::sizeHint();
    }
    QWidget* part;
    mutable int measured = 0;
};

// "a b' c": records a, b and c; an apostrophe changes a record's text, not its id.
QList<Item> items(const QString& text)
{
    // "a b'" gives {a, a} and {b, b'}: the second keeps the key b while its text differs from that
    // of a plain "b". Repeated spaces add no record, and an empty text gives an empty list.
    QList<Item> list;
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString id = token;
        id.remove(QLatin1Char('\''));
        list.append({ id, token });
    }
    return list;
}

// Ids run from r0 to r(count - 1), so a record's id tells its row until the list is reordered.
QList<Item> numbered(int count)
{
    QList<Item> list;
    for (int index = 0; index < count; ++index)
        list.append({ QStringLiteral("r%1").arg(index), QStringLiteral("r%1").arg(index) });
    return list;
}

// An ordinary pass over posted events may leave deleteLater() requests waiting for an outer event
// loop. Asking for this event type by name carries them out now, for all receivers, so a QPointer
// to a released widget is null afterwards.
void deleteReleasedRows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct ListFixture {
    // Declared before the list, so it is destroyed after it: the list holds a pointer to this
    // model.
    KeyedListModel<Item> model { [](const Item& item) { return item.id; } };
    LazyRowList list;
    // Counts calls of the fixture's own factory. A test that installs another factory leaves it
    // unchanged.
    int made = 0;

    explicit ListFixture(int height = 300)
    {
        // A list the ask dock does not float over: it keeps no room at its end.
        list.setColumn({ 600, 10, 8, kSpacing, true, 0 });
        // Equals the real height of a fresh Card, so positions worked out from estimates and from
        // measured rows agree, even for rows that have no widget yet.
        list.setHeightEstimate([](int, int) { return kRowHeight; });
        list.setRowFactory([this](int row, QWidget* parent) {
            ++made;
            return new Card(model.record(row), parent);
        });
        // The model is still empty here, so a test can replace the factory, the updater or the
        // column before it adds the first record.
        list.setModel(&model);
        list.resize(400, height);
        list.show();
    }

    // The made rows lie in the model's order, kSpacing apart, with the text of their record.
    void checkMadeRows()
    {
        // Holds the row directly above, or null at the start and after a row without a widget. The
        // spacing check thus compares only true neighbours.
        QWidget* previous = nullptr;
        for (int row = 0; row < model.count(); ++row) {
            // Valid only for rows made as Cards, so tests with another row type must not call this
            // method.
            auto* card = static_cast<Card*>(list.rowWidgetAt(row));
            if (!card) {
                previous = nullptr;
                continue;
            }
            QCOMPARE(card->text, model.record(row).text);
            // rowRect() counts from the top of the whole column, while a widget's geometry counts
            // from the top of the viewport. With the bar at 100, a row at 146 in the column has
            // its widget at 46.
            QCOMPARE(card->geometry(), list.rowRect(row).translated(0, -list.verticalScrollBar()->value()));
            // QRect::bottom() is the last pixel inside the rectangle, hence the + 1. A row at y 8
            // and 40 high has bottom 47, so the next one starts at 47 + 1 + 6 = 54.
            if (previous)
                QCOMPARE(card->y(), previous->geometry().bottom() + 1 + kSpacing);
            previous = card;
        }
    }
};

} // namespace

class TestLazyRowList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsAreMadeOnlyNearTheView()
    {
        ListFixture fixture;
        fixture.model.replace(numbered(500));
        // Rows start every 46 pixels from 8, so row 6 starts at 284 and row 7 at 330: seven rows
        // touch a view 300 high. The bound leaves space for rows made a little outside the view,
        // yet stays far below 500.
        QVERIFY2(fixture.list.madeRows() < 25, qPrintable(QString::number(fixture.list.madeRows())));
        QCOMPARE(fixture.made, fixture.list.madeRows());
        QVERIFY(fixture.list.rowWidgetAt(0));
        QVERIFY(!fixture.list.rowWidgetAt(499));
        // The list is 400 wide, which is less than the column's 600, so the row gets 400 less 10
        // on either side, or 380.
        QCOMPARE(fixture.list.rowWidgetAt(0)->geometry(), QRect(10, 8, 380, kRowHeight));
        fixture.checkMadeRows();

        QPointer<QWidget> first = fixture.list.rowWidgetAt(0);
        fixture.list.verticalScrollBar()->setValue(fixture.list.verticalScrollBar()->maximum());
        // Must come before the null check, since the widget of a row scrolled away may still be
        // waiting for its deferred delete.
        deleteReleasedRows();
        QVERIFY(first.isNull());
        QVERIFY(fixture.list.rowWidget(QStringLiteral("r499")));
        QVERIFY(fixture.list.madeRows() < 25);
        // At the far end only the column's padding of 8 is left under the last row, because the
        // fixture's column keeps no room for the dock.
        QCOMPARE(
            fixture.list.rowWidgetAt(499)->geometry().bottom() + 1 + 8, fixture.list.viewport()->height());
        fixture.checkMadeRows();
    }

    // The widgets that stay are the ones that were there: only rows of
    // changed records are made again, and removed records lose their row.
    void rowsFollowRefreshesAndKeepTheirWidgets_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("remade");
        QTest::newRow("another record changed") << "a b c d"
                                                << "a b' c d" << QStringList { "b" };
        QTest::newRow("records inserted") << "a b c"
                                          << "x a y b c z" << QStringList { "x", "y", "z" };
        QTest::newRow("records removed") << "a b c d"
                                         << "b d" << QStringList();
        QTest::newRow("records moved") << "a b c d"
                                       << "d c a b" << QStringList();
        QTest::newRow("everything at once") << "a b c d e"
                                            << "e' a x c b" << QStringList { "e", "x" };
    }
    void rowsFollowRefreshesAndKeepTheirWidgets()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, remade);
        ListFixture fixture;
        // No data row has more than six records. Six rows end at 278 and the padding brings that
        // to 286, so all of them fit in the 300 high view and each has a widget to compare.
        fixture.model.replace(items(before));
        QHash<QString, QPointer<QWidget>> widgets;
        for (int row = 0; row < fixture.model.count(); ++row)
            widgets.insert(fixture.model.idAt(row), fixture.list.rowWidgetAt(row));

        fixture.model.replace(items(after));
        deleteReleasedRows();
        QCOMPARE(fixture.list.count(), fixture.model.count());
        QCOMPARE(fixture.list.madeRows(), fixture.model.count());
        fixture.checkMadeRows();
        for (int row = 0; row < fixture.model.count(); ++row) {
            const QString id = fixture.model.idAt(row);
            QWidget* widget = fixture.list.rowWidgetAt(row);
            QVERIFY(widget);
            // An inserted id was never stored, so value() gives a null pointer that differs from
            // the new widget. That is why "x" belongs in the remade list next to a changed record
            // such as "e".
            QCOMPARE(widget == widgets.value(id), !remade.contains(id));
        }
        // In the step from "a b c d" to "b d", the widgets of a and c must be gone by now, while
        // those of b and d were compared above.
        for (auto widget = widgets.cbegin(); widget != widgets.cend(); ++widget) {
            if (!fixture.model.contains(widget.key()))
                QVERIFY2(widget.value().isNull(), qPrintable(widget.key()));
        }
    }

    void manyMovesAtOnceKeepTheWidgets()
    {
        // The view is this tall so that the first and the last row both have widgets before and
        // after the reversal. A row out of view could lose its widget for that reason alone.
        ListFixture fixture(4000);
        // Exceeds the model's limit for single moves, so the reversal covers the case of more
        // moves than that.
        QList<Item> list = numbered(KeyedListModel<Item>::kMostSingleMoves + 20);
        fixture.model.replace(list);
        QPointer<QWidget> first = fixture.list.rowWidgetAt(0);
        std::reverse(list.begin(), list.end());
        fixture.model.replace(list);
        // r0 began in row 0 and is now in the last row, where it must still have the same widget.
        QCOMPARE(fixture.list.rowWidgetAt(fixture.model.count() - 1), first.data());
        fixture.checkMadeRows();
    }

    void anUpdaterKeepsTheWidgetOfAChangedRecord()
    {
        ListFixture fixture;
        // Returning true reports the widget as brought up to date. The list then keeps it instead
        // of calling the factory for the changed record.
        fixture.list.setRowUpdater([&](QWidget* widget, int row) {
            static_cast<Card*>(widget)->text = fixture.model.record(row).text;
            return true;
        });
        fixture.model.replace(items("a b"));
        QWidget* b = fixture.list.rowWidgetAt(1);
        fixture.model.set(QStringLiteral("b"), { QStringLiteral("b"), QStringLiteral("b2") });
        QCOMPARE(fixture.list.rowWidgetAt(1), b);
        QCOMPARE(static_cast<Card*>(b)->text, QStringLiteral("b2"));
    }

    // A row that grows on its own (a part of it shown) pushes the rows below
    // it down once the event loop has run.
    void aRowThatGrowsIsMeasuredAgain()
    {
        ListFixture fixture;
        fixture.model.replace(items("a b c"));
        auto* b = static_cast<Card*>(fixture.list.rowWidgetAt(1));
        // The new height is set before updateGeometry(), which only announces that the size hint
        // has changed and carries no size itself.
        b->height = 90;
        b->updateGeometry();
        QTRY_COMPARE(fixture.list.rowRect(1).height(), 90);
        fixture.checkMadeRows();
        // 8 + 40 + 6 + 90 + 6 = 150, where the row stood at 100 before its neighbour grew.
        QCOMPARE(fixture.list.rowWidgetAt(2)->y(), 8 + kRowHeight + kSpacing + 90 + kSpacing);
    }

    // Only the row that grew is measured again, not every row made; a new
    // width measures them all.
    void onlyARowThatGrowsIsMeasuredAgain()
    {
        ListFixture fixture;
        fixture.list.setRowFactory([](int, QWidget* parent) { return new LaidOutCard(parent); });
        fixture.model.replace(numbered(5));
        // Lets the layout work of the new rows finish first, so that its measurements are part of
        // the baseline and not counted as caused by the growth.
        QCoreApplication::processEvents();
        QList<LaidOutCard*> cards;
        QList<int> before;
        for (int row = 0; row < 5; ++row) {
            cards.append(static_cast<LaidOutCard*>(fixture.list.rowWidgetAt(row)));
            before.append(cards.last()->measured);
        }
        cards[2]->part->setFixedHeight(90);
        QTRY_COMPARE(fixture.list.rowRect(2).height(), 90);
        // 8 + 3 × 46 + 50 = 196: three rows of the usual height, plus the 50 pixels that row 2
        // gained. The five rows still fit in the view, so no scrolling shifts this.
        QCOMPARE(cards[3]->y(), 8 + 3 * (kRowHeight + kSpacing) + 90 - kRowHeight);
        // Gives a late measurement of the other rows the chance to happen before the counts are
        // compared.
        QCoreApplication::processEvents();
        for (int row = 0; row < 5; ++row) {
            if (row == 2)
                QVERIFY(cards[row]->measured > before[row]);
            else
                QCOMPARE(cards[row]->measured, before[row]);
        }

        fixture.list.resize(360, 300);
        for (int row = 0; row < 5; ++row)
            QVERIFY2(cards[row]->measured > before[row], qPrintable(QString::number(row)));
    }

    // A list read from the top stays at the top when it grows and resizes;
    // a conversation keeps its end in view.
    void aListMayKeepItsTop_data()
    {
        QTest::addColumn<bool>("keepsEnd");
        QTest::newRow("a conversation") << true;
        QTest::newRow("a list") << false;
    }
    void aListMayKeepItsTop()
    {
        QFETCH(bool, keepsEnd);
        ListFixture fixture;
        fixture.list.setFollowsEnd(keepsEnd);
        fixture.model.replace(numbered(100));
        fixture.list.resize(400, 280);
        QScrollBar* bar = fixture.list.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), keepsEnd ? bar->maximum() : 0);
        // Row 0 has a widget only if the view stayed at the top; at the end of 100 rows it is far
        // out of view.
        QCOMPARE(fixture.list.rowWidgetAt(0) != nullptr, !keepsEnd);
    }

    void aColumnMayKeepToTheLeft()
    {
        ListFixture fixture;
        fixture.list.resize(900, 300);
        fixture.model.replace(items("a"));
        // A 600 wide column centred in 900 leaves 150 on each side. The padding of 10 comes on
        // top, and the row is 600 - 20 = 580 wide.
        QCOMPARE(fixture.list.rowWidgetAt(0)->geometry(), QRect(150 + 10, 8, 580, kRowHeight));
        fixture.list.setColumn({ 600, 10, 8, kSpacing, false });
        QCOMPARE(fixture.list.rowWidgetAt(0)->geometry(), QRect(10, 8, 580, kRowHeight));
    }

    void theFooterFollowsTheLastRowAndScrollingToTheEndShowsIt()
    {
        ListFixture fixture;
        fixture.model.replace(numbered(30));
        // Made without a parent, because setFooter() hands it to the list, which also deletes it
        // once another footer or null takes its place.
        auto* footer = new Card({ QStringLiteral("footer"), QString() }, nullptr);
        fixture.list.setFooter(footer);
        fixture.list.scrollToEnd();
        QVERIFY(QTest::qWaitFor([&] { return !fixture.list.isScrolling(); }, 2000));
        QCOMPARE(footer->y(), fixture.list.rowWidgetAt(29)->geometry().bottom() + 1 + kSpacing);
        // The footer keeps the width of its size hint, unlike a row, which is stretched to 380
        // here.
        QCOMPARE(footer->width(), 100);
        // Scrolling to the end stops with the footer's lower edge on the view's edge, so the
        // padding of 8 stays below the view.
        QCOMPARE(footer->geometry().bottom() + 1, fixture.list.viewport()->height());
        QPointer<QWidget> gone = footer;
        fixture.list.setFooter(nullptr);
        deleteReleasedRows();
        QVERIFY(gone.isNull());
    }

    void aResizeKeepsTheEndInViewOnlyInAListThatFollowsIt_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::newRow("a conversation") << true;
        QTest::newRow("a list read from the top") << false;
    }
    void aResizeKeepsTheEndInViewOnlyInAListThatFollowsIt()
    {
        QFETCH(bool, follows);
        ListFixture fixture;
        fixture.list.setFollowsEnd(follows);
        fixture.model.replace(numbered(30));
        QScrollBar* bar = fixture.list.verticalScrollBar();
        // Filling the list leaves the bar at 0 in both cases, so the later difference comes from
        // the resize alone.
        QCOMPARE(bar->value(), 0);
        fixture.list.resize(380, 250);
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), follows ? bar->maximum() : 0);
        QVERIFY(fixture.list.rowWidgetAt(follows ? 29 : 0));
    }

    // A list keeps the ask dock's room under its last row, so that its end
    // scrolls clear of the dock's launcher, unless it says it lies beside
    // the dock. The room counts only where the rows need it: rows that fit
    // with it do not scroll.
    void theEndKeepsTheDocksRoom_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("besideTheDock");
        QTest::addColumn<int>("under"); // below the last row, scrolled to the end
        QTest::addColumn<bool>("scrolls");
        // In a view 300 high, 6 rows end at 8 + 6 × 40 + 5 × 6 = 278.
        QTest::newRow("a long list") << 30 << false << 8 + DockRoom::kHeight << true;
        // Without the room the column needs 278 + 8 = 286 of the 300 pixels. The case therefore
        // holds only while DockRoom::kHeight is above 14, and the next one, which needs 148, only
        // while it is at most 152.
        QTest::newRow("rows that fit only without the room") << 6 << false << 8 + DockRoom::kHeight << true;
        QTest::newRow("rows that fit with the room")
            << 3 << false << 300 - (8 + 3 * kRowHeight + 2 * kSpacing) << false;
        QTest::newRow("beside the dock, a long list") << 30 << true << 8 << true;
        QTest::newRow("beside the dock, rows that fit") << 6 << true << 300 - 278 << false;
    }
    void theEndKeepsTheDocksRoom()
    {
        QFETCH(int, rows);
        QFETCH(bool, besideTheDock);
        QFETCH(int, under);
        QFETCH(bool, scrolls);
        ListFixture fixture;
        // The fields left out keep their defaults, so endRoom holds the dock's room unless the
        // test sets it to 0.
        LazyRowList::Column column { 600, 10, 8, kSpacing };
        if (besideTheDock)
            column.endRoom = 0;
        fixture.list.setColumn(column);
        fixture.model.replace(numbered(rows));
        QScrollBar* bar = fixture.list.verticalScrollBar();
        QCOMPARE(bar->maximum() > 0, scrolls);
        // Looks the row up on every call, since scrolling away and back can replace its widget.
        const auto below = [&fixture, rows] {
            return fixture.list.viewport()->height()
                - (fixture.list.rowWidgetAt(rows - 1)->geometry().bottom() + 1);
        };
        bar->setValue(bar->maximum());
        QCOMPARE(below(), under);
        // Scrolling to the end shows the room too (not the padding under it).
        bar->setValue(0);
        fixture.list.scrollToEnd();
        QVERIFY(QTest::qWaitFor([&] { return !fixture.list.isScrolling(); }, 2000));
        // For 30 rows beside the dock, the bar's maximum leaves 8 under the last row and
        // scrollToEnd() leaves 0. Where nothing scrolls, both leave the same gap.
        QCOMPARE(below(), scrolls ? under - 8 : under);
    }

    void theHeaderStandsAboveTheRowsAndTheyFollowItsHeight()
    {
        ListFixture fixture;
        fixture.list.setFollowsEnd(false);
        fixture.model.replace(numbered(30));
        auto* header = new QWidget;
        auto* layout = new QVBoxLayout(header);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* first = new QWidget(header);
        first->setFixedHeight(50);
        auto* second = new QWidget(header);
        second->setFixedHeight(70);
        // A hidden child takes no space in the layout, so the header starts at 50 high and grows
        // to 50 + 70 = 120 once the child is shown.
        second->hide();
        layout->addWidget(first);
        layout->addWidget(second);
        fixture.list.setHeader(header);
        QCOMPARE(header->geometry(), QRect(10, 8, 380, 50));
        QCOMPARE(fixture.list.rowWidgetAt(0)->y(), 8 + 50 + kSpacing);
        fixture.checkMadeRows();

        // Grown by a child shown inside it, the header pushes the rows down.
        second->show();
        QTRY_COMPARE(header->height(), 120);
        QTRY_COMPARE(fixture.list.rowWidgetAt(0)->y(), 8 + 120 + kSpacing);
        fixture.checkMadeRows();

        // Alone, the header still scrolls with the column.
        fixture.model.replace({});
        fixture.list.resize(400, 100);
        // The column is 8 + 120 + 8 = 136 high. In a viewport 100 high that leaves a maximum of
        // 36, so the 20 set next is within range and puts the header at -12.
        QCOMPARE(
            fixture.list.verticalScrollBar()->maximum(), 8 + 120 + 8 - fixture.list.viewport()->height());
        fixture.list.verticalScrollBar()->setValue(20);
        QCOMPARE(header->y(), 8 - 20);

        QPointer<QWidget> gone = header;
        fixture.list.setHeader(nullptr);
        deleteReleasedRows();
        QVERIFY(gone.isNull());
    }
};

QTEST_MAIN(TestLazyRowList)
#include "test_lazy_row_list.moc"
