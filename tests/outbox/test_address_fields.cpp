// The outbox's small pieces: the left-aligned wrapping row, the address and
// subject lines, the comma-separated address lists and the counted tabs.

#include "outbox/field_line.h"
#include "outbox/list_line.h"
#include "outbox/segment.h"
#include "ui/flow_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace wexa;

// Makes std::optional<int> known to Qt's meta type system, through which QTest stores and fetches
// the width cells of flowRowArranges. The macro has to stand outside any namespace, hence its
// place above the anonymous one.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A widget that asks for exactly one size.
class Block : public QWidget {
public:
    // The layout test's geometry rests on these sizes: a plain QWidget without a layout has no
    // valid size hint of its own.
    explicit Block(QSize size, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_size(size)
    {
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

// The class has no members, so the tests share no state. A slot ending in _data fills the table
// that the slot of the same name runs through, once per row.
class TestAddressFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flowRowArranges_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<std::optional<int>>("width");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("positions");

        // With the spacing of 8 the items start at x 0, 50 + 8 = 58 and 58 + 50 + 8 = 116, and the
        // row ends at 166.
        const QList<QSize> three { { 50, 20 }, { 50, 30 }, { 50, 10 } };
        // 166 fits into 400; the reported width is still the proposed 400, not the 166 in use.
        QTest::newRow("all fit: the proposed width and the tallest item")
            << three << std::optional<int>(400) << QSize(400, 30)
            << QList<QPoint> { { 0, 0 }, { 58, 0 }, { 116, 0 } };
        // Two items take 50 + 8 + 50 = 108 and the third would end at 166, beyond 120. The next
        // row starts under the taller item, at 30 + 8 = 38.
        QTest::newRow("120 wide: the third wraps below the taller row")
            << three << std::optional<int>(120) << QSize(120, 30 + 8 + 10)
            << QList<QPoint> { { 0, 0 }, { 58, 0 }, { 0, 38 } };
        // 174 is 3 * (50 + 8): without a width to fit, the spacing after the last item is counted
        // too, so the result is 8 more than the items reach.
        QTest::newRow("no width: one row, a spacing after every item")
            << three << std::optional<int>() << QSize(174, 30)
            << QList<QPoint> { { 0, 0 }, { 58, 0 }, { 116, 0 } };
        // The rows start at 0, 20 + 8 = 28 and 28 + 30 + 8 = 66. No item fits, yet each is given a
        // place and no empty row comes before the first.
        QTest::newRow("width 0: a row each, reported width 0")
            << three << std::optional<int>(0) << QSize(0, 20 + 8 + 30 + 8 + 10)
            << QList<QPoint> { { 0, 0 }, { 0, 28 }, { 0, 66 } };
        // The second item would end at 30 + 8 + 200 = 238, so it wraps; alone in its row it is
        // placed although 200 exceeds 100, and the reported width stays 100.
        QTest::newRow("an item wider than the row stays first and overhangs")
            << QList<QSize> { { 30, 10 }, { 200, 10 }, { 30, 10 } } << std::optional<int>(100)
            << QSize(100, 10 + 8 + 10 + 8 + 10) << QList<QPoint> { { 0, 0 }, { 0, 18 }, { 0, 36 } };
        QTest::newRow("nothing") << QList<QSize> {} << std::optional<int>(100) << QSize(100, 0)
                                 << QList<QPoint> {};
    }
    void flowRowArranges()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(std::optional<int>, width);
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, positions);
        // The 8 is the spacing that the expected positions above are worked out with.
        const FlowRow::Arrangement arrangement = FlowRow::arrange(sizes, 8, width);
        QCOMPARE(arrangement.size, size);
        QCOMPARE(arrangement.positions, positions);
    }

    // The layout places its widgets as arranged, from its margins, skipping
    // hidden ones, and reports the height a width needs.
    void flowRowPlacesWidgets()
    {
        QWidget host;
        auto* row = new FlowRow(8, &host);
        row->setContentsMargins(14, 0, 14, 12);
        auto* a = new Block({ 50, 20 });
        // Large enough to change both the wrapping and the row height if it were counted.
        auto* hidden = new Block({ 500, 90 });
        auto* b = new Block({ 50, 30 });
        auto* c = new Block({ 50, 10 });
        for (QWidget* widget : { static_cast<QWidget*>(a), static_cast<QWidget*>(hidden),
                 static_cast<QWidget*>(b), static_cast<QWidget*>(c) })
            row->addWidget(widget);
        // The host is never shown, so the other three are not visible either and must still be
        // placed: being hidden explicitly is what takes a widget out.
        hidden->hide();
        // 28 is the two side margins of 14. The remaining 120 wraps as in the table above, 48
        // high, and the bottom margin adds 12.
        QCOMPARE(row->heightForWidth(120 + 28), 30 + 8 + 10 + 12);
        QCOMPARE(row->sizeHint(), QSize(174 + 28, 30 + 12));
        // The row gets 100 in height but needs 60; the surplus must not stretch or move the items.
        // The left margin shifts them by 14, so b is at 14 + 58 = 72.
        row->setGeometry(QRect(0, 0, 120 + 28, 100));
        QCOMPARE(a->geometry(), QRect(14, 0, 50, 20));
        QCOMPARE(b->geometry(), QRect(72, 0, 50, 30));
        QCOMPARE(c->geometry(), QRect(14, 38, 50, 10));
    }

    void fieldLineShows_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("Subject") << QStringLiteral("Subject") << QStringLiteral("(no subject)");
        QTest::newRow("To") << QStringLiteral("To") << QStringLiteral("Name or email\u2026");
        // The label is compared with its case, so this one gets the recipients' placeholder.
        QTest::newRow("subject in lower case is another label")
            << QStringLiteral("subject") << QStringLiteral("Name or email\u2026");
    }
    void fieldLineShows()
    {
        QFETCH(QString, label);
        QFETCH(QString, placeholder);
        FieldLine line(label, false);
        QCOMPARE(line.field()->placeholderText(), placeholder);
        QCOMPARE(line.field()->accessibleName(), label);
        // A line that can't be edited shows a dash for an empty text; setText still works on it.
        line.setEditable(false);
        QCOMPARE(line.shownText(), QStringLiteral("\u2014"));
        line.setText(QStringLiteral("ada@example.com"));
        QCOMPARE(line.shownText(), QStringLiteral("ada@example.com"));
    }

    // Typing reports each change; Return commits; the owner's setText is silent.
    void fieldLineReportsTheUser()
    {
        FieldLine line(QStringLiteral("To"), false);
        line.show();
        QSignalSpy edited(&line, &FieldLine::edited);
        QSignalSpy committed(&line, &FieldLine::committed);
        line.setText(QStringLiteral("x@y.test"));
        QCOMPARE(edited.count(), 0);
        // With the old text selected the first letter replaces it, so the text goes to "a" and
        // then "ab": two edits, and no commit until Return.
        line.field()->selectAll();
        QTest::keyClicks(line.field(), QStringLiteral("ab"));
        QCOMPARE(edited.count(), 2);
        QCOMPARE(line.text(), QStringLiteral("ab"));
        QCOMPARE(committed.count(), 0);
        QTest::keyClick(line.field(), Qt::Key_Return);
        QCOMPARE(committed.count(), 1);
    }

    void listParses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        // Splitting gives " a", "", "b" and " "; what is empty after trimming is dropped.
        QTest::newRow("spaces, doubled and trailing commas")
            << QStringLiteral(" a,,b, ") << QStringList { QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("only commas and spaces") << QStringLiteral(" , ,, ") << QStringList {};
        QTest::newRow("tabs trimmed, duplicates kept")
            << QStringLiteral("\ta@x.test\t, a@x.test")
            << QStringList { QStringLiteral("a@x.test"), QStringLiteral("a@x.test") };
        // Rules out QString::trimmed() for the parsing, since that would take the line break off
        // as well.
        QTest::newRow("a line break is not trimmed")
            << QStringLiteral("a\n, b") << QStringList { QStringLiteral("a\n"), QStringLiteral("b") };
        QTest::newRow("anything is kept: no check that it is an address")
            << QStringLiteral("not an address") << QStringList { QStringLiteral("not an address") };
    }
    void listParses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QCOMPARE(ListLine::parse(text), values);
    }

    // Without typing the line shows the list and Return keeps it; typed text
    // is what it parses, and stays shown as typed.
    void listLineCommits()
    {
        ListLine line(QStringLiteral("Cc"));
        line.show();
        QSignalSpy committed(&line, &ListLine::committed);
        line.setValues({ QStringLiteral("a"), QStringLiteral("b") });
        QCOMPARE(line.line()->field()->text(), QStringLiteral("a, b"));
        QTest::keyClick(line.line()->field(), Qt::Key_Return);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(line.values(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));

        line.line()->field()->selectAll();
        QTest::keyClicks(line.line()->field(), QStringLiteral(" c,,d, "));
        QTest::keyClick(line.line()->field(), Qt::Key_Return);
        QCOMPARE(committed.count(), 2);
        QCOMPARE(committed.last().first().toStringList(),
            (QStringList { QStringLiteral("c"), QStringLiteral("d") }));
        // The field isn't rewritten as "c, d", although the committed list is the parsed one.
        QCOMPARE(line.line()->field()->text(), QStringLiteral(" c,,d, "));
    }

    void segmentCounts()
    {
        Segment segment(QStringLiteral("Drafts"));
        QCOMPARE(segment.countText(), QStringLiteral("0"));
        QCOMPARE(segment.accessibleName(), QStringLiteral("Drafts, 0"));
        // Measured with the count "0", so that the two digits of 12 must widen the hint.
        const int narrow = segment.sizeHint().width();
        segment.setCount(12);
        QCOMPARE(segment.accessibleName(), QStringLiteral("Drafts, 12"));
        QVERIFY(segment.sizeHint().width() > narrow);
        QCOMPARE(segment.focusPolicy(), Qt::TabFocus);
        QSignalSpy clicked(&segment, &QAbstractButton::clicked);
        segment.show();
        QTest::mouseClick(&segment, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAddressFields)
#include "test_address_fields.moc"
