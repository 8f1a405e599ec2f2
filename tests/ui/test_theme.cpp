/*
 * Checks the look of the shared theme: the typeface titles get, how translucent colours blend with
 * the dark ground, the two ends of the background, the spinner's arc, and the paths given in the
 * resource files. The drawing tests render a widget into an image and read pixels back from it, so
 * they need no window on screen. Qt Test runs the slots in the order they are declared. The first
 * two depend on that order, because a font once registered stays known to the whole process.
 */
#include "ui/gold_spinner.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace wexa;

namespace {

const QString kFonts = QStringLiteral(WEXA_FONTS_DIR);

// Source-over blending: each channel is weighted by the top colour's alpha and the ground gets the
// rest. At alpha 0.25, a red of 0.8 over 0.04 gives 0.2 + 0.03 = 0.23. The result is opaque,
// whatever alpha the ground had.
QColor over(const QColor& top, const QColor& ground)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a),
        top.greenF() * a + ground.greenF() * (1 - a), top.blueF() * a + ground.blueF() * (1 - a));
}

// The spinner's colour at a clockwise angle from three o'clock, on its arc.
QColor arcAt(const QImage& image, qreal degrees, qreal radius)
{
    // Image rows count downwards, so adding the sine moves clockwise: 90 degrees lies below the
    // centre, not above it.
    const qreal angle = qDegreesToRadians(degrees);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    return image.pixelColor(
        QPoint(int(centre.x() + radius * std::cos(angle)), int(centre.y() + radius * std::sin(angle))));
}

// The widget's own drawing over transparency.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The flags leave out DrawWindowBackground, so pixels the widget doesn't paint itself keep
    // alpha 0. The tests tell the arc from its surroundings by that.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Compares channel by channel and ignores alpha, so a caller that cares about opacity checks it
// separately.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: Fraunces is not registered yet in this process.
    void italicAloneIsNotTheTitleTypeface()
    {
        // The test also fails if this warning does not come, so the text here must match the one
        // the theme logs.
        QTest::ignoreMessage(QtWarningMsg, "Fraunces did NOT register \u2014 the wordmark will be wrong.");
        WexaMacTheme::registerFontFiles(
            { kFonts + QStringLiteral("/missing.ttf"), kFonts + QStringLiteral("/Fraunces-Italic.ttf") });
        QVERIFY(!WexaMacTheme::hasTitleTypeface());
        const QFont title = WexaMacTheme::titleFont(30);
        QCOMPARE(title.pixelSize(), 30);
        QVERIFY(QFontInfo(title).family() != QStringLiteral("Fraunces"));
        // Which family stands behind "serif" depends on the machine, so the resolved families are
        // compared instead of a fixed name.
        QFont serif(QStringLiteral("serif"));
        serif.setStyleHint(QFont::Serif);
        QCOMPARE(QFontInfo(title).family(), QFontInfo(serif).family());
    }

    void bothFacesMakeTheTitleTypeface()
    {
        // From here to the end of this test a warning that mentions Fraunces is a failure, the
        // reverse of the test before.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Fraunces")));
        WexaMacTheme::registerFonts();
        QVERIFY(WexaMacTheme::hasTitleTypeface());
        const QFont title = WexaMacTheme::titleFont(21);
        QCOMPARE(QFontInfo(title).family(), QStringLiteral("Fraunces"));
        QCOMPARE(QFontInfo(title).pixelSize(), 21);
        QVERIFY(!QFontInfo(title).italic());
        QVERIFY(QFontInfo(WexaMacTheme::titleFont(21, true)).italic());
    }

    void translucentColoursBlendWarm_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("secondary") << WexaMacTheme::secondary();
        QTest::newRow("border") << WexaMacTheme::border();
    }

    void translucentColoursBlendWarm()
    {
        QFETCH(QColor, colour);
        // An opaque colour would come out of over() unchanged, and the checks below would say
        // nothing about blending.
        QVERIFY(colour.alphaF() < 1);
        const QColor blended = over(colour, WexaMacTheme::obsidian());
        // Warm: more red than green or blue.
        QVERIFY(blended.redF() > blended.greenF());
        QVERIFY(blended.redF() > blended.blueF());
    }

    void backgroundRunsDownToObsidian()
    {
        WexaBackground background;
        background.resize(120, 400);
        const QImage image = background.grab().toImage();
        // The tolerance of 1 leaves room for rounding to 8 bits: 0.086 * 255 is 21.93.
        QVERIFY(near(image.pixelColor(60, 0), QColor::fromRgbF(0.086f, 0.078f, 0.09f), 1));
        QVERIFY(near(image.pixelColor(60, 399), WexaMacTheme::obsidian(), 1));
    }

    // Every resource file is registered into one tree, where a path given
    // twice means whichever file registered first wins: an icon would then
    // look different depending on which section was opened first.
    void noResourcePathIsGivenTwice()
    {
        // From the full resource path to the name of the .qrc file that gave it first.
        QHash<QString, QString> owners;
        QDirIterator files(QStringLiteral(WEXA_RESOURCES_DIR), { QStringLiteral("*.qrc") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString name = QFileInfo(file).fileName();
            QXmlStreamReader xml(&file);
            QString prefix;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("qresource")) {
                    prefix = xml.attributes().value(QLatin1String("prefix")).toString();
                } else if (xml.name() == QLatin1String("file")) {
                    const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
                    // Reading the text moves the reader on to the closing tag, so the alias has to
                    // be taken from the attributes before this.
                    const QString source = xml.readElementText();
                    // An alias replaces the source name in the path. Cleaning makes different
                    // spellings equal: a prefix "icons/" with "chevron-left.svg" joins to
                    // "/icons//chevron-left.svg" and becomes "/icons/chevron-left.svg".
                    const QString path = QDir::cleanPath(
                        QLatin1Char('/') + prefix + QLatin1Char('/') + (alias.isEmpty() ? source : alias));
                    QVERIFY2(!owners.contains(path),
                        qPrintable(QStringLiteral("%1 is in %2 and %3").arg(path, owners.value(path), name)));
                    owners.insert(path, name);
                }
            }
            // The loop also ends at malformed XML, which would otherwise leave the paths after the
            // error unchecked.
            QVERIFY2(!xml.hasError(), qPrintable(name + QStringLiteral(": ") + xml.errorString()));
        }
        // A wrong directory would give no files and no duplicates; a path known to exist shows
        // that the walk found something.
        QVERIFY(owners.contains(QStringLiteral("/icons/chevron-left.svg")));
    }

    void spinnerOnGoldIsDarkOnly()
    {
        GoldSpinner spinner(40, 4, true);
        const QImage image = drawn(spinner);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0)
                    continue;
                ++painted;
                QVERIFY2(
                    pixel.red() < 30 && pixel.green() < 30 && pixel.blue() < 30, qPrintable(pixel.name()));
            }
        }
        // A blank image would pass the loop above without one comparison.
        QVERIFY(painted > 50);
    }

    // The gradient goes round the whole circle: faint at the start, gold at
    // half a turn, and only part of the way to bright gold where the arc ends.
    void spinnerArcRunsFromFaintThroughGold()
    {
        GoldSpinner spinner(120, 10, false);
        const QImage image = drawn(spinner);
        // The middle of the stroke: (120 - 10) / 2 = 55, so samples stay clear of its blended
        // edges.
        const qreal radius = (120 - 10) / 2.0;
        QVERIFY(arcAt(image, 15, radius).alpha() < 110);
        const QColor half = arcAt(image, 180, radius);
        QVERIFY(half.alpha() > 250);
        QVERIFY2(near(half, WexaMacTheme::gold(), 4), qPrintable(half.name()));
        const QColor end = arcAt(image, 250, radius);
        QVERIFY2(end.red() > WexaMacTheme::gold().red() + 3, qPrintable(end.name()));
        QVERIFY2(end.red() < WexaMacTheme::goldBright().red() - 8, qPrintable(end.name()));
        // 300 degrees lies in the gap the arc leaves open.
        QCOMPARE(arcAt(image, 300, radius).alpha(), 0);
        QCOMPARE(spinner.accessibleName(), QStringLiteral("Working"));
    }

    void spinnerTurnsWhileShown()
    {
        GoldSpinner spinner(17, 2, true);
        QVERIFY(!spinner.isTurning());
        spinner.show();
        // show() and hide() deliver their events before they return, so the state can be checked
        // without running the event loop.
        QVERIFY(spinner.isTurning());
        spinner.hide();
        QVERIFY(!spinner.isTurning());
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
