/*
 * Checks the painted surfaces, namely cards, dots and the theme's opacity helpers, by drawing them
 * over transparency and sampling single pixels. Cards are tested both through the bare paint
 * function and as widgets with an optional padded column. Sample points are picked so that a wrong
 * corner, border, gradient or offset changes the pixel read.
 */
#include "ui/card.h"
#include "ui/card_look.h"
#include "ui/dot.h"
#include "ui/wexa_mac_theme.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;

namespace {

// A card painted alone over transparency.
QImage painted(QSize size, const CardLook& look)
{
    // Alpha in the result tells how much of a pixel was covered, which the edge and corner checks
    // depend on.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintCard(painter, QRectF(QPointF(), size), look);
    // Painting has to be finished before the image is converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A widget's own drawing over transparency.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Allows 2 per channel for rounding when premultiplied colours are turned back, and includes
// alpha, so a partly covered pixel does not pass for a solid one.
bool near(const QColor& a, const QColor& b)
{
    const auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(a.red(), b.red()) && close(a.green(), b.green()) && close(a.blue(), b.blue())
        && close(a.alpha(), b.alpha());
}

// Both are opaque and far apart in every channel, so a fill pixel cannot pass for a border pixel.
const QColor kFill(40, 80, 120);
const QColor kBorder(200, 30, 30);

} // namespace

class TestSurfaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opacityIsSetOrScaled_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("alpha");
        QTest::addColumn<qreal>("set");
        QTest::addColumn<qreal>("scaled");
        QTest::newRow("opaque gold") << WexaMacTheme::gold() << 0.4 << 0.4 << 0.4;
        // Shows the difference between the helpers: this colour already has an opacity of 0.55, so
        // setting 0.7 gives 0.7 while fading by 0.7 gives 0.385. For an opaque colour the two
        // agree.
        QTest::newRow("translucent secondary") << WexaMacTheme::secondary() << 0.7 << 0.7 << 0.55 * 0.7;
        QTest::newRow("card at no hover") << WexaMacTheme::card() << 0.0 << 0.0 << 0.0;
    }
    void opacityIsSetOrScaled()
    {
        QFETCH(QColor, color);
        QFETCH(qreal, alpha);
        QFETCH(qreal, set);
        QFETCH(qreal, scaled);
        const QColor withAlpha = WexaMacTheme::withAlpha(color, alpha);
        const QColor faded = WexaMacTheme::faded(color, alpha);
        QCOMPARE(withAlpha.rgb(), color.rgb());
        QCOMPARE(faded.rgb(), color.rgb());
        // Alpha is stored with limited precision, so it is compared within a margin rather than
        // exactly.
        QVERIFY(qAbs(withAlpha.alphaF() - set) < 1e-3);
        QVERIFY(qAbs(faded.alphaF() - scaled) < 1e-3);
    }

    void faintIsSecondaryFadedFurther()
    {
        QCOMPARE(WexaMacTheme::faint().rgb(), WexaMacTheme::secondary().rgb());
        QVERIFY(qAbs(WexaMacTheme::faint().alphaF() - 0.55 * 0.7) < 1e-3);
    }

    void cardFillsInsideItsOutline()
    {
        const QImage image = painted({ 60, 40 }, { 8, kFill, kBorder });
        QCOMPARE(image.pixelColor(30, 20), kFill);
        // The middle of each side is solid border in the outermost pixel, so the stroke lies
        // wholly inside the card's rectangle and is not cut off by it.
        QVERIFY(near(image.pixelColor(30, 0), kBorder));
        QVERIFY(near(image.pixelColor(0, 20), kBorder));
        QVERIFY(near(image.pixelColor(59, 20), kBorder));
        QVERIFY(near(image.pixelColor(30, 39), kBorder));
        // The corner pixel lies outside the rounding of 8 and must stay untouched.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void transparentBorderDrawsNoOutline()
    {
        const QImage image = painted({ 60, 40 }, { 8, kFill, Qt::transparent });
        QCOMPARE(image.pixelColor(30, 20), kFill);
        // The edge row is half covered by the fill and nothing else.
        const QColor edge = image.pixelColor(30, 0);
        // The colour is stored apart from its coverage, so a thin edge keeps the exact fill colour
        // and shows its half coverage only in alpha.
        QCOMPARE(edge.rgb(), kFill.rgb());
        QVERIFY(edge.alpha() < 200);
    }

    // A radius past half the height makes a capsule, not elliptic corners.
    void radiusStopsAtHalfTheHeight()
    {
        const QImage capsule = painted({ 100, 10 }, { 100, kFill, Qt::transparent });
        // Tells the two shapes apart. With the radius held to 5 the centre of this pixel is about
        // 4.3 from the corner circle's centre, so it is painted. A corner 50 wide and 5 high would
        // leave it empty.
        QVERIFY(capsule.pixelColor(2, 1).alpha() > 0);
        QVERIFY(capsule.pixelColor(2, 5).alpha() > 200);
        QCOMPARE(capsule.pixelColor(0, 0).alpha(), 0);
    }

    void fillFadesDownwardWhenGivenABottom()
    {
        const QColor top(0, 0, 250);
        const QColor bottom(250, 0, 0);
        const QImage image = painted({ 40, 100 }, { 4, top, Qt::transparent, bottom });
        // Rows 1 and 98 avoid the outermost rows, which are only partly covered when there is no
        // border.
        QVERIFY(near(image.pixelColor(20, 1), top));
        QVERIFY(near(image.pixelColor(20, 98), bottom));
        // Halfway down, red and blue meet at half of 250.
        QVERIFY(near(image.pixelColor(20, 50), QColor(125, 0, 125)));
    }

    void cardPadsItsColumn()
    {
        // Giving a padding creates the column; the card built without one further down has a null
        // column, so callers must not use it there.
        Card card(CardLook::card(13), 15, 9);
        QVERIFY(card.column());
        QCOMPARE(card.column()->contentsMargins(), QMargins(15, 15, 15, 15));
        QCOMPARE(card.column()->spacing(), 9);
        auto* content = new QLabel(QStringLiteral("Inside"));
        card.column()->addWidget(content);
        card.resize(200, 100);
        card.show();
        // The layout places its children once the card is shown; before that the label's geometry
        // would not be set.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(content->geometry().topLeft(), QPoint(15, 15));

        Card bare(CardLook::card(12));
        QVERIFY(!bare.column());
    }

    void cardPaintsItsLook()
    {
        Card card({ 10, kFill, kBorder });
        card.resize(80, 50);
        QCOMPARE(drawn(card).pixelColor(40, 25), kFill);
        const QColor other(10, 160, 60);
        // The same card is drawn again, so the new colour has to come from the replaced look.
        card.setLook({ 10, other, kBorder });
        QCOMPARE(drawn(card).pixelColor(40, 25), other);
    }

    void dotSitsBelowItsDrop_data()
    {
        QTest::addColumn<qreal>("diameter");
        QTest::addColumn<int>("drop");
        QTest::addColumn<QSize>("size");
        QTest::newRow("state mark") << 7.0 << 0 << QSize(7, 7);
        QTest::newRow("bullet on a text line") << 5.0 << 6 << QSize(5, 11);
        // The diameter is rounded up to whole pixels and the drop is added to the height only: 4.5
        // becomes 5 wide and 6 + 5 = 11 high.
        QTest::newRow("fractional bullet") << 4.5 << 6 << QSize(5, 11);
    }
    void dotSitsBelowItsDrop()
    {
        QFETCH(qreal, diameter);
        QFETCH(int, drop);
        QFETCH(QSize, size);
        Dot dot(diameter, kFill);
        dot.setDrop(drop);
        QCOMPARE(dot.size(), size);
        // Equal limits mean a fixed size, so a layout cannot stretch the dot.
        QCOMPARE(dot.minimumSize(), dot.maximumSize());
        const QImage image = drawn(dot);
        // The dot's centre lies half a diameter below the drop: for the 5 wide bullet that is row
        // 6 + 2 = 8, column 2.
        const int middle = drop + size.width() / 2;
        QCOMPARE(image.pixelColor(size.width() / 2, middle).rgb(), kFill.rgb());
        if (drop > 0)
            QCOMPARE(image.pixelColor(size.width() / 2, drop - 1).alpha(), 0);
        // The corner of the dot's square is at most partly covered by a circle; a square mark
        // would fill it.
        QVERIFY(image.pixelColor(0, drop).alpha() < 160);
    }

    void dotTakesANewColour()
    {
        Dot dot(8, WexaMacTheme::secondary());
        dot.setColor(WexaMacTheme::good());
        QCOMPARE(dot.color(), WexaMacTheme::good());
        // Colour only, at a pixel beside the centre of the 8 wide dot, well inside its edge.
        QCOMPARE(drawn(dot).pixelColor(4, 4).rgb(), WexaMacTheme::good().rgb());
    }
};

QTEST_MAIN(TestSurfaces)
#include "test_surfaces.moc"
