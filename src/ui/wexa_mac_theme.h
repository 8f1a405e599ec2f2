#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

namespace wexa {

// The application's one dark look: its nine colours and its fonts.
class WexaMacTheme {
public:
    static QColor obsidian(); // the darkest background; text on gold and white buttons
    static QColor card(); // fill of cards, chips and tiles
    static QColor ivory(); // the main text
    static QColor secondary(); // secondary text; links and small buttons at rest
    static QColor gold(); // the accent: borders and glows of hovered controls
    static QColor goldBright(); // hovered links and buttons, the top of gold buttons
    static QColor border(); // borders and dividers at rest
    static QColor good(); // connected, working, available, a rule met
    static QColor bad(); // failures and destructive actions

    // Colours at an opacity that more than one section draws with.
    static QColor faint(); // captions and hints a step below secondary
    static QColor cardHovered(); // what a card or chip fill turns to under the pointer
    static QColor goldOutline(); // the outline of a hovered chip or of today
    static QColor goldBorder(); // the border of a hovered or chosen card
    static QColor goldTint(); // the fill of a gold-tinted box
    static QColor goldTintBorder(); // the outline of a gold-tinted box
    static QColor goldWash(); // the fill of a chosen row, the ground of the assistant's mark
    static QColor initialGround(); // the circle behind a person's initial

    // A colour at an opacity (0 to 1), in place of its own.
    static QColor withAlpha(QColor color, qreal alpha);
    // A colour with its own opacity scaled by a factor (0 to 1).
    static QColor faded(QColor color, qreal factor);

    // The colour a part t (0 to 1) of the way from one colour to another,
    // opacity included.
    static QColor mix(const QColor& from, const QColor& to, qreal t);

    // Registers the bundled Fraunces faces for this process. Logs one line when
    // "Fraunces" is still unknown afterwards; never fails.
    static void registerFonts();
    // The same for the given font files (a missing file is skipped).
    static void registerFontFiles(const QStringList& paths);
    // The title typeface at a size in logical pixels: Fraunces when it is
    // known, otherwise the system's serif face at the same size.
    static QFont titleFont(qreal pixelSize, bool italic = false);
    // The interface font at a size in logical pixels and a weight.
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    static bool hasTitleTypeface();
    // The dark palette and style for the standard widgets (fields, dialogs).
    static void applyApplicationStyle();
    // The breadth of a scroll bar under the application style.
    static constexpr int kScrollBarWidth = 10;
};

} // namespace wexa
