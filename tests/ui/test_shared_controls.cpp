/*
 * Drives the shared painted controls with synthetic hover, mouse and key events, then checks what
 * they report through accessors, size hints and rendered pixels. Colour checks either read a
 * control's own colour accessor or render it into a transparent image and sample chosen points.
 * Hover checks wait for the control's hover progress to reach its end before reading anything that
 * depends on it. Tests that apply the application style change process-wide state, so they save
 * what they will put back first and restore it before asserting. The last part feeds timestamps to
 * the relative date function against a fixed "now".
 */
#include "focus_check.h"
#include "outside_text_check.h"
#include "signin/apple_door.h"
#include "ui/capsule_button.h"
#include "ui/chip.h"
#include "ui/door.h"
#include "ui/elided_label.h"
#include "ui/ghost_button.h"
#include "ui/gold_link.h"
#include "ui/icon_button.h"
#include "ui/outside_text.h"
#include "ui/relative_date_text.h"
#include "ui/text_button.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;

// Qt Test keeps data columns in QVariant, so both enums must be known to the meta-type system. The
// macro has to stand at global scope, ahead of the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(wexa::Door::Look)
Q_DECLARE_METATYPE(wexa::LandingMode)

namespace {

// Renders the control without its window background, so a pixel the control does not paint keeps
// alpha 0 and a translucent fill can be told from an opaque one.
QImage drawn(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill, unpainted pixels would be
    // random.
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Compares the four channels one by one, alpha included, so two colours of equal ink but different
// opacity do not match. With the default tolerance, 100 against 103 passes and 100 against 104
// fails.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Replaces the colour's opacity rather than multiplying it: a colour that was already translucent
// ends at exactly the given value.
QColor alpha(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// The pointer moves onto or off the control, and its hover change has run.
void hover(HoverButton& button, bool over)
{
    if (over) {
        // The event goes straight to the button, so the test does not depend on where the real
        // pointer is. sendEvent delivers before it returns, which is why a stack object will do.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
    }
    // Spins the event loop until the progress arrives or the macro's time runs out. A failure here
    // returns from this helper only; the calling test records it but runs on to its own checks.
    QTRY_COMPARE(button.hoverProgress(), over ? 1.0 : 0.0);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with the suffix _data fills the table
// for the slot of the same name, which then runs once per row.
class TestSharedControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void doorLooks_data()
    {
        QTest::addColumn<Door::Look>("look");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<QColor>("top"); // the fill just under the top edge
        QTest::addColumn<QColor>("bottom"); // the fill just over the bottom edge
        QTest::addColumn<QColor>("edge"); // the middle of the left edge: the stroke, or the fill without one

        const QColor bright = WexaMacTheme::goldBright();
        // The gold door at rest runs from bright gold at the top to plain gold at the bottom, so
        // the left edge at mid height is expected to be the even mix of the two. Hovered, all
        // three samples are bright gold.
        QTest::newRow("gold at rest") << Door::Look::Gold << false << bright << WexaMacTheme::gold()
                                      << QColor(WexaMacTheme::mix(bright, WexaMacTheme::gold(), 0.5));
        QTest::newRow("gold hovered") << Door::Look::Gold << true << bright << bright << bright;
        QTest::newRow("white at rest") << Door::Look::White << false << alpha(Qt::white, 0.94)
                                       << alpha(Qt::white, 0.94) << alpha(Qt::white, 0.94);
        // Hover changes two things on the white door: the fill goes from 94% to full opacity, and
        // a gold edge appears that the resting door does not have.
        QTest::newRow("white hovered")
            << Door::Look::White << true << QColor(Qt::white) << QColor(Qt::white) << WexaMacTheme::gold();
        QTest::newRow("outline at rest") << Door::Look::Outline << false << QColor(Qt::transparent)
                                         << QColor(Qt::transparent) << WexaMacTheme::border();
        QTest::newRow("outline hovered") << Door::Look::Outline << true << alpha(WexaMacTheme::gold(), 0.08)
                                         << alpha(WexaMacTheme::gold(), 0.08) << WexaMacTheme::gold();
    }

    // Samples three points of a door with an empty label, so no text can lie under the sampled
    // pixels at the horizontal centre.
    void doorLooks()
    {
        QFETCH(Door::Look, look);
        QFETCH(bool, hovering);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        QFETCH(QColor, edge);
        Door door(look, QString());
        door.resize(300, Door::kHeight);
        // Hover has to finish before the door is drawn, or the samples would catch colours part
        // way between the two looks.
        if (hovering)
            hover(door, true);
        door.graphicsEffect()->setEnabled(false); // the glow is checked on its own
        const QImage image = drawn(door);
        // Row 2 and row kHeight - 3 are each the third row in from their edge, clear of the
        // outermost pixels. The wider tolerance of 6 allows for a gradient having moved slightly
        // from its end colour by then.
        QVERIFY2(near(image.pixelColor(150, 2), top, 6),
            qPrintable(image.pixelColor(150, 2).name(QColor::HexArgb)));
        QVERIFY2(near(image.pixelColor(150, Door::kHeight - 3), bottom, 6),
            qPrintable(image.pixelColor(150, Door::kHeight - 3).name(QColor::HexArgb)));
        // The outermost pixel is half covered by a fill and wholly by a stroke.
        const QColor left = image.pixelColor(0, Door::kHeight / 2);
        // Ink and coverage are judged apart: QColor(QRgb) drops alpha, so the first part compares
        // red, green and blue only. The second asks for 45% of the expected alpha. For the resting
        // white door that is about 240 * 0.45 = 108, which a half covered pixel of about 120 still
        // meets.
        QVERIFY2(near(QColor(left.rgb()), QColor(edge.rgb()), 12) && left.alpha() >= edge.alpha() * 0.45,
            qPrintable(left.name(QColor::HexArgb)));
    }

    // Walks one door through hover, disable and enable, in that order; the later steps rely on the
    // hover and the click count left by the earlier ones.
    void doorsGlowOnlyWhenEnabled()
    {
        Door door(Door::Look::White, QStringLiteral("Continue"));
        door.resize(300, Door::kHeight);
        QSignalSpy clicks(&door, &Door::clicked);
        // An empty accessible name is accepted as long as the visible text can stand in for it.
        QCOMPARE(door.accessibleName().isEmpty() ? door.text() : door.accessibleName(),
            QStringLiteral("Continue"));
        QCOMPARE(door.cursor().shape(), Qt::PointingHandCursor);
        hover(door, true);
        QCOMPARE(door.shadowRadius(), 14.0);
        QCOMPARE(door.shadowOffset(), 3.0);
        QCOMPARE(door.drawnOpacity(), 1.0);
        QTest::mouseClick(&door, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // The pointer leaves before the door is disabled, so the zero glow checked later under a
        // new hover comes from the disabled state and not from a missing hover.
        hover(door, false);
        QCOMPARE(door.shadowRadius(), 0.0);

        door.setEnabled(false);
        QCOMPARE(door.drawnOpacity(), 0.45);
        QVERIFY(door.cursor().shape() != Qt::PointingHandCursor);
        // A disabled door still tracks the pointer: isHovering turns true while the glow stays at
        // 0. That kept state is what the last step relies on.
        hover(door, true);
        QVERIFY(door.isHovering());
        QCOMPARE(door.shadowRadius(), 0.0);
        QTest::mouseClick(&door, Qt::LeftButton);
        // Still 1 from the earlier click, so the click on the disabled door emitted nothing.
        QCOMPARE(clicks.count(), 1);

        // No new enter event is sent here. The glow must return to 14 from the remembered hover
        // alone, as it would for a door enabled under a resting pointer.
        door.setEnabled(true);
        QCOMPARE(door.drawnOpacity(), 1.0);
        QCOMPARE(door.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(door.shadowRadius(), 14.0);
    }

    // The width follows the layout while the height is fixed: a request for 900 by 10 gives 900 by
    // kHeight, because resize is bounded by the widget's size limits.
    void doorTakesTheWidthItIsGiven()
    {
        Door door(Door::Look::Gold, QStringLiteral("Get started"));
        QCOMPARE(door.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        door.resize(900, 10);
        QCOMPARE(door.height(), Door::kHeight);
        QCOMPARE(door.width(), 900);
        QCOMPARE(door.labelColor(), WexaMacTheme::obsidian());
        // The label's ink depends on the look: dark on the gold fill, light on the outline door,
        // which has no fill at rest.
        QCOMPARE(Door(Door::Look::Outline, QString()).labelColor(), WexaMacTheme::ivory());
    }

    // A closed landing page reads the same as signing in; only SignUp changes the wording.
    void appleDoorFollowsTheMode_data()
    {
        QTest::addColumn<LandingMode>("mode");
        QTest::addColumn<QString>("label");
        QTest::newRow("closed") << LandingMode::Closed << "Sign in with Apple";
        QTest::newRow("sign in") << LandingMode::SignIn << "Sign in with Apple";
        QTest::newRow("sign up") << LandingMode::SignUp << "Sign up with Apple";
    }

    // The door is built in SignUp and then switched, so the first two rows prove that setMode
    // rewrites the label, while the third sets the mode it already has.
    void appleDoorFollowsTheMode()
    {
        QFETCH(LandingMode, mode);
        QFETCH(QString, label);
        AppleDoor door(LandingMode::SignUp);
        door.setMode(mode);
        QCOMPARE(door.text(), label);
        QCOMPARE(door.look(), Door::Look::White);
        QVERIFY(door.isEnabled());
    }

    // The application's dark palette makes button text light; a door's own
    // label must keep its dark ink on the white door.
    void appleDoorKeepsItsInkUnderTheApplicationPalette()
    {
        // The palette belongs to the whole application and must be saved before the style replaces
        // it.
        const QPalette before = QApplication::palette();
        WexaMacTheme::applyApplicationStyle();
        AppleDoor door(LandingMode::SignIn);
        const QList<QLabel*> labels = door.findChildren<QLabel*>();
        // Restored ahead of the checks because a failing QVERIFY returns at once and would leave
        // the dark palette to the tests that follow.
        QApplication::setPalette(before);
        // Without this the loop below would pass on a door that has no labels at all.
        QVERIFY(!labels.isEmpty());
        for (QLabel* label : labels) {
            // Labels without text have no ink to judge. The colour is looked up through the
            // label's own foreground role, so a label that draws with another role is still read
            // correctly. Lightness runs from 0 to 255, and under 80 counts as dark.
            if (!label->text().isEmpty())
                QVERIFY2(label->palette().color(label->foregroundRole()).lightness() < 80,
                    "light ink on a white door");
        }
    }

    // Under the application style a scroll bar is the theme's: thin, with
    // no arrow buttons, and nothing on it lighter than its faint handle.
    void scrollBarsFollowTheTheme_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::newRow("vertical") << Qt::Vertical;
        QTest::newRow("horizontal") << Qt::Horizontal;
    }
    // Draws a bar on a plain ground and looks for the lightest pixel, which would give away a
    // light groove or arrow button wherever it sat.
    void scrollBarsFollowTheTheme()
    {
        QFETCH(Qt::Orientation, orientation);
        const QPalette palette = QApplication::palette();
        // The style sheet is saved beside the palette, since both are put back after the picture
        // is taken.
        const QString sheet = qApp->styleSheet();
        WexaMacTheme::applyApplicationStyle();
        QWidget ground;
        // The ground paints the palette's window colour, so see-through parts of the bar are
        // judged against the themed background.
        ground.setAutoFillBackground(true);
        ground.resize(240, 240);
        auto* bar = new QScrollBar(orientation, &ground);
        // The range must exceed zero for there to be something to scroll; with a page of 20 over a
        // range of 100 the handle fills about a sixth of the groove.
        bar->setRange(0, 100);
        bar->setPageStep(20);
        const QSize hint = bar->sizeHint();
        // The breadth is the side across the scrolling direction: width for a vertical bar, height
        // for a horizontal one.
        const int breadth = orientation == Qt::Vertical ? hint.width() : hint.height();
        bar->setGeometry(
            QRect(QPoint(0, 0), orientation == Qt::Vertical ? QSize(breadth, 200) : QSize(200, breadth)));
        const QImage picture = ground.grab(bar->geometry()).toImage();
        // Keeps the maximum over the whole picture, using the picture's own size, which can exceed
        // the widget's on a high density screen.
        int lightest = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                lightest = std::max(lightest, QColor(picture.pixel(x, y)).lightness());
        }
        // Both settings go back before the two checks, for a failing check would skip anything
        // after it.
        qApp->setStyleSheet(sheet);
        QApplication::setPalette(palette);
        QVERIFY2(breadth <= 10, qPrintable(QString::number(breadth)));
        QVERIFY2(lightest < 100, qPrintable(QString::number(lightest)));
    }

    // The underline is checked before, during and after hover, so it has to go away again and not
    // merely appear.
    void goldLinkIsUnderlinedOnlyWhileHovered()
    {
        GoldLink link(QStringLiteral("I'm new here"));
        QCOMPARE(link.text(), QStringLiteral("I'm new here"));
        QVERIFY(!link.isUnderlined());
        QVERIFY(near(link.textColor(), WexaMacTheme::secondary(), 1));
        QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
        hover(link, true);
        QVERIFY(link.isUnderlined());
        QVERIFY(near(link.textColor(), WexaMacTheme::goldBright(), 1));
        hover(link, false);
        QVERIFY(!link.isUnderlined());
        const QFontMetrics metrics(link.font());
        // The hint is derived from the link's own font: 16 wider than the text and 8 taller than a
        // line, whatever font the platform supplies.
        QCOMPARE(link.sizeHint(), QSize(metrics.horizontalAdvance(link.text()) + 16, metrics.height() + 8));
    }

    // At rest the button has no fill at all; hover brings in fill, stroke and text colours
    // together, so each is read once the hover has run its course.
    void ghostButtonLightsUpWhileHovered()
    {
        GhostButton button(QStringLiteral("Refresh"));
        QCOMPARE(button.sizeHint().height(), 30);
        QCOMPARE(button.fillColor().alpha(), 0);
        QVERIFY(near(button.strokeColor(), WexaMacTheme::border(), 1));
        QVERIFY(near(button.textColor(), WexaMacTheme::secondary(), 1));
        hover(button, true);
        QVERIFY(near(button.fillColor(), alpha(Qt::white, 0.06), 1));
        QVERIFY(near(button.strokeColor(), alpha(WexaMacTheme::gold(), 0.5), 1));
        QVERIFY(near(button.textColor(), WexaMacTheme::goldBright(), 1));
    }

    // Each name here must have a branch in the test below, whose final else builds a Chip for
    // whatever is left.
    void paintedControlsTakeFocusOnlyByTab_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : { "door", "apple door", "ghost button", "gold link", "chip" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void paintedControlsTakeFocusOnlyByTab()
    {
        QFETCH(QString, kind);
        // Held through the common base so one check serves all kinds; the virtual QObject
        // destructor makes deleting through it correct.
        std::unique_ptr<HoverButton> control;
        if (kind == QLatin1String("door"))
            control = std::make_unique<Door>(Door::Look::Gold, QStringLiteral("Log in"));
        else if (kind == QLatin1String("apple door"))
            control = std::make_unique<AppleDoor>(LandingMode::SignIn);
        else if (kind == QLatin1String("ghost button"))
            control = std::make_unique<GhostButton>(QStringLiteral("Refresh"));
        else if (kind == QLatin1String("gold link"))
            control = std::make_unique<GoldLink>(QStringLiteral("I'm new here"));
        else
            control = std::make_unique<Chip>(QStringLiteral("Draft a reply"));
        HoverButton* button = control.get();
        // The lambda keeps a plain pointer, which is good because control outlives the call.
        test::checkClickKeepsFocus(button, [button] { return button->hasKeyboardFocus(); });
    }

    // A control that a click hides passes the focus along the Tab order:
    // no ring for that; one when a key pressed it.
    void focusPassedOnShowsARingOnlyAfterAKey_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("clicked") << false;
        QTest::newRow("Space") << true;
    }
    // Two buttons stand in one window and the first hides itself when clicked. What differs
    // between the rows is only how it was pressed, so the ring on the second must follow from
    // that.
    void focusPassedOnShowsARingOnlyAfterAKey()
    {
        QFETCH(bool, byKey);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new GhostButton(QStringLiteral("One"), &window);
        auto* second = new GhostButton(QStringLiteral("Two"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        connect(first, &QAbstractButton::clicked, first, &QWidget::hide);
        window.show();
        window.activateWindow();
        // Focus is only really held inside an active window; without this wait hasFocus could be
        // false for reasons unrelated to the buttons.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Both rows get a key event before the press that matters. Shift alone triggers neither
        // button.
        QTest::keyClick(&window, Qt::Key_Shift);
        second->setFocus(Qt::OtherFocusReason);
        // Focus arrives by Tab, so the first button shows its ring in both rows. The mouse row
        // thus shows that a ring on the first is not simply handed on to the second.
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(first->hasKeyboardFocus());
        // A button clicks when Space is released, and keyClick sends both the press and the
        // release.
        if (byKey)
            QTest::keyClick(first, Qt::Key_Space);
        else
            QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->isHidden());
        QVERIFY(second->hasFocus());
        QCOMPARE(second->hasKeyboardFocus(), byKey);
    }

    // The widths lie on both sides of the address's own width: it fits at 400 and 260 but not at
    // 120.
    void elidedLabelCutsToItsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("room for all") << 400 << true;
        QTest::newRow("wider than the old fixed cut") << 260 << true;
        QTest::newRow("narrow") << 120 << false;
    }

    // The font is set explicitly so that the widths in the table mean the same thing whatever the
    // default application font is.
    void elidedLabelCutsToItsWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        const QString email = QStringLiteral("margaret.hamilton-longname@example.com");
        ElidedLabel label;
        label.setFont(WexaMacTheme::font(11));
        label.setFullText(email);
        label.resize(width, 20);
        // Qt holds back the resize event of a widget that has not been shown, so showing it lets
        // the label learn its width.
        label.show();
        const QFontMetrics metrics(label.font());
        QVERIFY(metrics.horizontalAdvance(email) < 260); // the case the old fixed cut got wrong
        QCOMPARE(label.text() == email, whole);
        QVERIFY(metrics.horizontalAdvance(label.text()) <= width);
        // The tool tip carries the whole address in every row, including those where nothing is
        // cut.
        QCOMPARE(label.toolTip(), OutsideText::toolTip(email));
        if (!whole) {
            // Both ends survive, so the cut falls in the middle and the domain's ending stays
            // readable.
            QVERIFY(label.text().startsWith(QStringLiteral("mar")));
            QVERIFY(label.text().endsWith(QStringLiteral(".com")));
        }
        // Widening must bring the whole text back, which works only if the label keeps the full
        // text apart from the cut one it displays.
        label.resize(400, 20);
        QCOMPARE(label.text(), email);
    }

    // Outside text on the shared controls shows as written.
    void outsideTextShowsAsWritten_data() { test::addHostileTexts(); }
    // The helper's findings are joined into one string, so a pass compares empty with empty and a
    // failure prints the findings themselves.
    void outsideTextShowsAsWritten()
    {
        QFETCH(QString, hostile);
        ElidedLabel label;
        label.setFullText(hostile);
        label.resize(200, 20);
        QCOMPARE(test::notAsWritten(&label, hostile).join(u'\n'), QString());
        Chip chip(hostile);
        QCOMPARE(test::notAsWritten(&chip, hostile).join(u'\n'), QString());
        // It is measured (and drawn) as written: its padding is all it adds.
        const Chip plain(QStringLiteral("x"));
        // Taking the text's advance from the hint leaves the padding, which must equal that of a
        // chip reading "x". If an ampersand were taken as a shortcut mark and left unmeasured, the
        // hint would fall short and the two differences would part.
        QCOMPARE(chip.sizeHint().width() - chip.fontMetrics().horizontalAdvance(hostile),
            plain.sizeHint().width() - plain.fontMetrics().horizontalAdvance(QStringLiteral("x")));
    }

    // The kit's text and capsule buttons, in every look their options make,
    // show and measure outside text as written; an icon button's name (its
    // tool tip and accessible name) keeps it as written too.
    void kitButtonsShowOutsideTextAsWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hostile");
        // Holds the two things Qt widgets may interpret: tags, which rich text detection would
        // render, and ampersands, which buttons take as shortcut marks.
        const QString hostile = QStringLiteral("<b>bold</b> P&L and R&D");
        for (const char* kind : { "text", "wrapping text", "capsule", "capsule with icon", "icon" })
            QTest::newRow(kind) << QString::fromLatin1(kind) << hostile;
    }
    // The icon kind is checked by name only and returns early, since it draws no text whose width
    // could be compared.
    void kitButtonsShowOutsideTextAsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hostile);
        if (kind == QLatin1String("icon")) {
            IconButton::Look look;
            IconButton button(QStringLiteral("xmark"), QStringLiteral("Remove ") + hostile, look);
            QCOMPARE(test::notAsWritten(&button, hostile).join(u'\n'), QString());
            return;
        }
        // Builds the same button for any text, so the outside text and the plain "x" differ in
        // nothing else. "text" and "wrapping text" both match the first suffix; "capsule with
        // icon" matches the later one, and the bare "icon" kind never gets here.
        const auto make = [&kind](const QString& text) -> std::unique_ptr<QAbstractButton> {
            if (kind.endsWith(QLatin1String("text"))) {
                TextButton::Look look;
                look.font = WexaMacTheme::font(12);
                look.padding = { 2, 2, 2, 2 };
                look.slack = 4;
                look.wraps = kind.startsWith(QLatin1String("wrapping"));
                return std::make_unique<TextButton>(text, look);
            }
            CapsuleButton::Look look;
            look.font = WexaMacTheme::font(12);
            look.padding = { 14, 7, 14, 7 };
            if (kind.endsWith(QLatin1String("icon"))) {
                look.icon = QStringLiteral("video-fill");
                look.iconSide = 11;
                look.iconGap = 7;
            }
            return std::make_unique<CapsuleButton>(text, look);
        };
        const std::unique_ptr<QAbstractButton> button = make(hostile);
        QCOMPARE(test::notAsWritten(button.get(), hostile).join(u'\n'), QString());
        const std::unique_ptr<QAbstractButton> plain = make(QStringLiteral("x"));
        // Padding, slack and any room for the icon are part of both sides and cancel out, leaving
        // only the question whether the text was measured letter for letter.
        QCOMPARE(button->sizeHint().width() - button->fontMetrics().horizontalAdvance(hostile),
            plain->sizeHint().width() - plain->fontMetrics().horizontalAdvance(QStringLiteral("x")));
        // Equal heights mean the long text still takes one line at its hint, even for the wrapping
        // kind.
        QCOMPARE(button->sizeHint().height(), plain->sizeHint().height());
    }

    // A wrapping text button keeps to one line at its size hint and takes
    // more lines, not more width, when given less.
    void wrappingTextButtonGrowsDownward()
    {
        TextButton::Look look;
        look.font = WexaMacTheme::font(12);
        look.padding = { 2, 2, 2, 2 };
        look.slack = 4;
        look.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        look.wraps = true;
        TextButton button(QStringLiteral("Open the setting in your browser"), look);
        // A layout asks for heightForWidth only when this is true; otherwise the button would keep
        // one line's height and lose the rest of its text.
        QVERIFY(button.hasHeightForWidth());
        // At exactly the hinted width the height must match the hint; a width too small by a
        // rounding error would already break the line.
        QCOMPARE(button.heightForWidth(button.sizeHint().width()), button.sizeHint().height());
        QVERIFY(button.heightForWidth(button.sizeHint().width() / 2) > button.sizeHint().height());
        // The small minimum lets a layout make the button narrower than its one-line hint, which
        // is what brings wrapping into play.
        QCOMPARE(button.minimumSizeHint().width(), 40);
    }

    // Rows come in pairs around each change of unit, since parts of a unit are dropped: 3,599
    // seconds is 59m and not 60m, and one second more is 1h.
    void relativeDates_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("text");

        // "now" is 2025-03-31T12:00:00Z.
        QTest::newRow("59 seconds") << "2025-03-31T11:59:01Z"
                                    << "just now";
        QTest::newRow("60 seconds") << "2025-03-31T11:59:00Z"
                                    << "1m ago";
        QTest::newRow("3,599 seconds") << "2025-03-31T11:00:01Z"
                                       << "59m ago";
        QTest::newRow("3,600 seconds") << "2025-03-31T11:00:00Z"
                                       << "1h ago";
        QTest::newRow("86,399 seconds") << "2025-03-30T12:00:01Z"
                                        << "23h ago";
        QTest::newRow("86,400 seconds") << "2025-03-30T12:00:00Z"
                                        << "1d ago";
        // One hour short of the limit: from 1 March 13:00 to 31 March 12:00 is 29 days and 23
        // hours, still counted in days.
        QTest::newRow("29 days 23 hours") << "2025-03-01T13:00:00Z"
                                          << "29d ago";
        // At exactly 30 days the text turns from an age into a calendar date.
        QTest::newRow("30 days") << "2025-03-01T12:00:00Z"
                                 << "1 Mar 2025";
        QTest::newRow("a year") << "2024-02-04T12:00:00Z"
                                << "4 Feb 2024";
        // 13:30 at +02:00 is 11:30 UTC, half an hour before now. Ignoring the offset would put it
        // in the future and give "just now".
        QTest::newRow("an offset") << "2025-03-31T13:30:00+02:00"
                                   << "30m ago";
        // A time ahead of now, as from a clock that runs fast, does not produce a negative age.
        QTest::newRow("an hour ahead") << "2025-03-31T13:00:00Z"
                                       << "just now";
        // From here on the timestamps are refused and give an empty text. The accepted form has
        // whole seconds and a zone, with nothing left out.
        QTest::newRow("fractional seconds") << "2025-03-31T11:00:00.5Z"
                                            << "";
        QTest::newRow("no zone") << "2025-03-31T11:00:00"
                                 << "";
        QTest::newRow("a date alone") << "2025-03-31"
                                      << "";
        QTest::newRow("no seconds") << "2025-03-31T11:00Z"
                                    << "";
        // The escape takes exactly four hex digits, so the string is an Arabic-Indic two followed
        // by "025": a year to a parser that accepts any Unicode digit, but not here.
        QTest::newRow("digits of another script") << "\u0662025-03-31T11:00:00Z"
                                                  << "";
        // Well formed yet not a real date, so matching the pattern alone is not enough.
        QTest::newRow("an impossible day") << "2025-02-30T11:00:00Z"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void relativeDates()
    {
        QFETCH(QString, timestamp);
        QFETCH(QString, text);
        // Fixes the language of the month names, so "1 Mar 2025" does not depend on the machine.
        // The default holds for the rest of the process.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Now is passed in rather than read from the clock, which is what makes the one-second
        // boundaries testable.
        const QDateTime now(QDate(2025, 3, 31), QTime(12, 0), Qt::UTC);
        QCOMPARE(relativeDateText(timestamp, now), text);
    }
};

// Supplies main with a QApplication, which widgets need. The moc output is included after the
// class because a Q_OBJECT class declared in a .cpp has no header to be processed.
QTEST_MAIN(TestSharedControls)
#include "test_shared_controls.moc"
