/*
 * Checks the picture of the screen that goes with a question: its scaling and PNG format, which
 * screen it shows and what it leaves out. The format tests need no screen contents, as they hand
 * an image straight to ScreenContext::png. The capture tests cover a screen with a plain coloured
 * window, put the pointer somewhere, wait for the capture and compare single pixels with the
 * colour expected there. The display has to be split in two before the application object exists,
 * so there is a main of its own that tells the test object whether this worked.
 */
#include "ask/ask_panel.h"
#include "ask/ask_panel_view.h"
#include "ask_doubles.h"
#include "platform/screen_context.h"
#include "signed_in_service.h"
#include "split_screen.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTest>

using namespace wexa;

namespace {

// The two colours are 170 apart in red and in blue, far beyond the tolerance of near(), so one
// screen cannot pass for the other.
const QColor kLeft(200, 30, 30);
const QColor kRight(30, 60, 200);

// A window that fills a screen with one colour, but for a mark in its
// bottom left corner: a picture of a single colour is none.
class Fill : public QWidget {
public:
    Fill(QScreen* screen, const QColor& color)
        : m_color(color)
    {
        // Without a frame the colour reaches the edges of the screen, and staying at the bottom
        // keeps it behind the panel it serves as a backdrop for.
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        setGeometry(screen->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
        // The mark is 8 by 8 pixels. The tests take their pixels away from this corner, so they
        // meet the plain colour.
        painter.fillRect(QRect(0, height() - 8, 8, 8), Qt::black);
    }

private:
    QColor m_color;
};

// A missing capture becomes a null image. Its size then fails the comparison, so a test need not
// check the optional first.
QImage decoded(const std::optional<QByteArray>& png)
{
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

// Each channel may differ by at most 7, so 200 against 207 passes and 200 against 208 does not.
// Alpha is not compared.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

// Returns null for a point that lies on no screen.
QScreen* screenAt(const QPoint& point)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point))
            return screen;
    }
    return nullptr;
}

} // namespace

class TestScreenContext : public QObject {
    Q_OBJECT

public:
    // Set by main before the tests run. It is false where the display could not be divided, and
    // the tests then skip or use the primary screen.
    bool split = false;

private:
    // The pointer on a point, and the capture's picture.
    QImage captureAt(const QPoint& pointer, QList<QWidget*> excluding = {})
    {
        QCursor::setPos(pointer);
        // Moving the pointer goes through the window system, so it is given a moment to arrive
        // before the capture looks for it.
        QTest::qWait(50);
        // The capture delivers its result later, so the test waits for it here. The excluded
        // windows are passed on as they are.
        return decoded(test::waitFor(ScreenContext::capture(excluding)));
    }

private Q_SLOTS:
    void scalesToAtMost1600PixelsWide_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("narrower keeps its size") << QSize(1440, 900) << 1600.0 << QSize(1440, 900);
        QTest::newRow("exactly 1600 keeps its size") << QSize(1600, 1000) << 1600.0 << QSize(1600, 1000);
        // The height follows the width: 1800 * 1600 / 2880 is 1000.
        QTest::newRow("2880 x 1800") << QSize(2880, 1800) << 1600.0 << QSize(1600, 1000);
        // 1964 * 1600 / 3024 is about 1039.15, and the fraction is dropped.
        QTest::newRow("height is cut, not rounded") << QSize(3024, 1964) << 1600.0 << QSize(1600, 1039);
        QTest::newRow("5120 x 2880") << QSize(5120, 2880) << 1600.0 << QSize(1600, 900);
        // The limit is above the width, and the picture is left as it is instead of being
        // stretched to 4000.
        QTest::newRow("never enlarged") << QSize(1000, 500) << 4000.0 << QSize(1000, 500);
    }
    void scalesToAtMost1600PixelsWide()
    {
        QFETCH(QSize, image);
        QFETCH(qreal, maxWidth);
        QFETCH(QSize, expected);
        // The source has no alpha channel, yet the PNG is expected to have one, so the format is
        // set by the encoder and not by the input.
        QImage source(image, QImage::Format_RGB32);
        source.fill(kRight);
        const std::optional<QByteArray> png = ScreenContext::png(source, maxWidth);
        QVERIFY(png);
        // 8 bits per sample, red, green, blue and alpha (PNG colour type 6).
        QVERIFY(png->startsWith("\x89PNG\r\n\x1a\n"));
        // In a PNG the signature takes 8 bytes, the length and name of the header chunk 8, and
        // width and height 8 more. The bit depth is therefore byte 24 and the colour type byte 25.
        QCOMPARE(int(uchar(png->at(24))), 8);
        QCOMPARE(int(uchar(png->at(25))), 6);
        const QImage result = decoded(png);
        QCOMPARE(result.size(), expected);
        QVERIFY(near(result.pixelColor(result.width() / 2, result.height() / 2), kRight));
    }

    void nothingFromAnEmptyPictureOrWithoutPermission()
    {
        QCOMPARE(ScreenContext::png(QImage(), 1600), std::nullopt);
        // Scaled to 1600 wide, a height of 1 becomes 0.4 and is cut to 0. A picture without height
        // is none.
        QCOMPARE(ScreenContext::png(QImage(QSize(4000, 1), QImage::Format_RGB32), 1600), std::nullopt);
        test::ScriptedPermission refused(false);
        QCOMPARE(test::waitFor(ScreenContext::capture({})), std::nullopt);
        // A capture without permission gives up quietly; it does not ask the user for it.
        QCOMPARE(refused.requests, 0);
    }

    void capturesTheScreenUnderThePointer()
    {
        if (!split)
            QSKIP("the X server could not be split into two monitors");
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QScreen* left = screenAt(QPoint(10, 10));
        // right() is the last column of the left screen, so 10 further lies on its neighbour.
        QScreen* right = screenAt(QPoint(left->geometry().right() + 10, 10));
        QVERIFY(left && right && left != right);
        Fill leftFill(left, kLeft);
        Fill rightFill(right, kRight);
        leftFill.show();
        rightFill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rightFill));
        QTest::qWait(100);

        // The pointer is on the right screen, so the picture must have that screen's size and
        // colour.
        const QImage onRight = captureAt(right->geometry().center());
        QCOMPARE(onRight.size(), right->geometry().size());
        QVERIFY(near(onRight.pixelColor(20, 20), kRight));
        const QImage onLeft = captureAt(left->geometry().topLeft() + QPoint(5, 5));
        QCOMPARE(onLeft.size(), left->geometry().size());
        // Taken near the right edge this time, close to the other screen, where a picture that
        // reached too far would show the wrong colour.
        QVERIFY(near(onLeft.pixelColor(onLeft.width() - 20, 20), kLeft));
        // A point on no screen falls back to the primary screen.
        QCOMPARE(ScreenContext::screenUnder(QPoint(-5000, -5000)), QGuiApplication::primaryScreen());
    }

    void leavesTheApplicationsPanelsOutOfThePicture()
    {
        test::RecordingOpener opener;
        test::SignedInService service;
        // With two screens the one beside the primary is used, so the panel's position has to be
        // right on a screen that does not start at the origin.
        QScreen* screen = split
            ? screenAt(QPoint(QGuiApplication::primaryScreen()->geometry().right() + 10, 10))
            : QGuiApplication::primaryScreen();
        QVERIFY(screen);
        Fill backdrop(screen, kRight);
        backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop));

        AskPanel panel(service.session, opener);
        panel.show();
        QWidget* window = panel.window();
        window->move(screen->geometry().topLeft() + QPoint(10, 100));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(150);
        // The picture starts at the screen's top left corner, so the centre of the window is moved
        // from desktop to screen coordinates to find its pixel.
        const QPoint inside = window->geometry().center() - screen->geometry().topLeft();

        // Without leaving it out the panel is in the picture...
        const QImage with = captureAt(screen->geometry().center());
        // This shows that the panel really covers the chosen pixel. Without it the check after
        // leaving the panel out would prove nothing.
        QVERIFY(!near(with.pixelColor(inside), kRight));
        // ...and left out it is not, and comes back afterwards.
        const QList<QWidget*> panels = AskPanelView::applicationPanels();
        QVERIFY(panels.contains(window));
        // The list holds the application's panels and not just any window of the process: the
        // backdrop is missing from it.
        QVERIFY(!panels.contains(&backdrop));
        const QImage without = captureAt(screen->geometry().center(), panels);
        QCOMPARE(without.size(), screen->geometry().size());
        // The same pixel now has the backdrop's colour, so what lies behind the panel is shown,
        // not a hole.
        QVERIFY(near(without.pixelColor(inside), kRight));
        QVERIFY(panel.isShown());
        QVERIFY(window->isVisible());
        panel.close();
    }
};

int main(int argc, char* argv[])
{
    // Before the application reads the monitors; kept to the end.
    test::SplitScreen splitScreen;
    // Declared after the split, so it is destroyed before the split is undone.
    QApplication app(argc, argv);
    TestScreenContext test;
    // Both must hold: the display was split, and Qt sees two screens. Otherwise the tests that
    // need two must not count on them.
    test.split = splitScreen.isSplit() && QGuiApplication::screens().size() == 2;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen_context.moc"
