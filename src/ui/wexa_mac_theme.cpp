/*
 * Supplies colours, fonts and the widget style from static functions; the one piece of state they
 * share is a flag that says whether Fraunces is known. registerFonts() makes the resources
 * readable and hands two font files to registerFontFiles(), which refreshes the flag that
 * titleFont() reads to choose between Fraunces and a serif fallback. Derived colours start from a
 * base colour and go through withAlpha() or faded(). applyApplicationStyle() puts the same colours
 * into a palette and a style sheet, and needs the QApplication to exist.
 */
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLoggingCategory>
#include <QPalette>
#include <QResource>
#include <QStyleFactory>

// Resources of a static library are registered by hand.
static void initResources() { Q_INIT_RESOURCE(wexa); }

namespace wexa {

namespace {
Q_LOGGING_CATEGORY(lcTheme, "wexa.theme")

const QString kTitleFamily = QStringLiteral("Fraunces");

// Whether an upright Fraunces face is known: the italic file alone does not
// make the title typeface. Looked up once after registration.
bool lookUpTitleTypeface()
{
    // Asking for the one family is much cheaper at start-up than listing
    // every family the system has.
    QFont wanted(kTitleFamily, 12);
    wanted.setStyleStrategy(QFont::NoFontMerging);
    const QFontInfo found(wanted);
    // QFontInfo describes the font actually matched, so a missing Fraunces shows as another
    // family's name, and an italic face alone as an italic match.
    return found.family() == kTitleFamily && !found.italic();
}

// Returns a reference to the one stored answer so that registerFontFiles() can overwrite it. The
// first call, whenever it comes, runs the lookup.
bool& titleTypefaceKnown()
{
    static bool known = lookUpTitleTypeface();
    return known;
}

QColor ivoryAt(qreal opacity)
{
    QColor color = QColor::fromRgbF(0.957f, 0.937f, 0.894f);
    color.setAlphaF(float(opacity));
    return color;
}
} // namespace

QColor WexaMacTheme::obsidian() { return QColor::fromRgbF(0.055f, 0.047f, 0.06f); }
QColor WexaMacTheme::card() { return QColor::fromRgbF(1, 1, 1, 0.045f); }
QColor WexaMacTheme::ivory() { return ivoryAt(1); }
QColor WexaMacTheme::secondary() { return ivoryAt(0.55); }
QColor WexaMacTheme::gold() { return QColor::fromRgbF(0.776f, 0.651f, 0.404f); }
QColor WexaMacTheme::goldBright() { return QColor::fromRgbF(0.886f, 0.792f, 0.573f); }
QColor WexaMacTheme::border() { return ivoryAt(0.12); }
QColor WexaMacTheme::good() { return QColor::fromRgbF(0.557f, 0.827f, 0.639f); }
QColor WexaMacTheme::bad() { return QColor::fromRgbF(0.906f, 0.569f, 0.569f); }

// Secondary is ivory at 0.55, so this comes out at 0.55 × 0.7 = 0.385.
QColor WexaMacTheme::faint() { return faded(secondary(), 0.7); }
QColor WexaMacTheme::cardHovered() { return withAlpha(Qt::white, 0.06); }
QColor WexaMacTheme::goldOutline() { return withAlpha(gold(), 0.55); }
QColor WexaMacTheme::goldBorder() { return withAlpha(gold(), 0.4); }
QColor WexaMacTheme::goldTint() { return withAlpha(gold(), 0.09); }
QColor WexaMacTheme::goldTintBorder() { return withAlpha(gold(), 0.32); }
QColor WexaMacTheme::goldWash() { return withAlpha(gold(), 0.14); }
QColor WexaMacTheme::initialGround() { return withAlpha(gold(), 0.13); }

QColor WexaMacTheme::withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor WexaMacTheme::faded(QColor color, qreal factor)
{
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

// Each channel moves in a straight line: from 0.2 to 0.6 at t = 0.25 gives 0.2 + 0.4 × 0.25 = 0.3.
// Nothing here clamps t.
QColor WexaMacTheme::mix(const QColor& from, const QColor& to, qreal t)
{
    const auto between = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(between(from.redF(), to.redF()), between(from.greenF(), to.greenF()),
        between(from.blueF(), to.blueF()), between(from.alphaF(), to.alphaF()));
}

void WexaMacTheme::registerFonts()
{
    // Has to come first: until the resources are registered, the ":/fonts" paths do not exist and
    // registerFontFiles() would skip both.
    initResources();
    registerFontFiles(
        { QStringLiteral(":/fonts/Fraunces.ttf"), QStringLiteral(":/fonts/Fraunces-Italic.ttf") });
}

void WexaMacTheme::registerFontFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        // A font compiled in and stored uncompressed is read where it lies;
        // by its path the database would copy it into memory twice.
        const QResource compiledIn(path);
        // A path on disk is no valid resource, so it goes on to the branch below, as does a
        // compressed resource.
        if (compiledIn.isValid() && compiledIn.compressionAlgorithm() == QResource::NoCompression) {
            // fromRawData() does not copy, so the bytes must outlive the font; compiled-in data
            // stays in place while the program is loaded.
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(compiledIn.data()), qsizetype(compiledIn.size())));
        } else if (QFile::exists(path)) {
            QFontDatabase::addApplicationFont(path);
        }
    }
    // Looks again because a call made before registration may already have stored false.
    titleTypefaceKnown() = lookUpTitleTypeface();
    if (!hasTitleTypeface())
        qCWarning(lcTheme, "Fraunces did NOT register \u2014 the wordmark will be wrong.");
}

bool WexaMacTheme::hasTitleTypeface() { return titleTypefaceKnown(); }

QFont WexaMacTheme::titleFont(qreal pixelSize, bool italic)
{
    QFont font;
    if (hasTitleTypeface()) {
        font.setFamily(kTitleFamily);
    } else {
        font.setFamily(QStringLiteral("serif"));
        font.setStyleHint(QFont::Serif);
    }
    // Pixel sizes are whole numbers in QFont, so 13.5 becomes 14 and 13.4 becomes 13.
    font.setPixelSize(qRound(pixelSize));
    font.setItalic(italic);
    return font;
}

QFont WexaMacTheme::font(qreal pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

void WexaMacTheme::applyApplicationStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor field = QColor::fromRgbF(0.11f, 0.10f, 0.115f);
    palette.setColor(QPalette::Window, obsidian());
    palette.setColor(QPalette::WindowText, ivory());
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, obsidian());
    palette.setColor(QPalette::Text, ivory());
    palette.setColor(QPalette::PlaceholderText, secondary());
    palette.setColor(QPalette::Button, field);
    palette.setColor(QPalette::ButtonText, ivory());
    palette.setColor(QPalette::ToolTipBase, field);
    palette.setColor(QPalette::ToolTipText, ivory());
    palette.setColor(QPalette::Highlight, gold());
    palette.setColor(QPalette::HighlightedText, obsidian());
    palette.setColor(QPalette::Link, goldBright());
    // The calls without a group set a role for all groups, disabled included, so these three must
    // follow them or ivory would replace the dimmer colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, secondary());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, secondary());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, secondary());
    QApplication::setPalette(palette);
    // Scroll bars as the theme's scroll views have them: thin, with no arrow
    // buttons, a faint ivory handle on no track.
    const QString handle
        = QStringLiteral("rgba(%1, %2, %3, %4)").arg(ivory().red()).arg(ivory().green()).arg(ivory().blue());
    // handle still holds its %4, which handle.arg(0.22) fills as the lowest marker left, giving
    // "rgba(244, 239, 228, 0.22)". The width replaces both uses of %1 first; the two finished
    // colours then take %2 at rest and %3 when hovered or pressed.
    qApp->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 2px; }"
                       " QScrollBar:horizontal { background: transparent; height: %1px; margin: 2px; }"
                       " QScrollBar::handle { background: %2; border-radius: 3px; }"
                       " QScrollBar::handle:vertical { min-height: 32px; }"
                       " QScrollBar::handle:horizontal { min-width: 32px; }"
                       " QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
                       " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
                       " background: none; }"
                       " QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
                       " QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow,"
                       " QScrollBar::right-arrow { width: 0; height: 0; background: none; }")
            .arg(kScrollBarWidth)
            .arg(handle.arg(0.22), handle.arg(0.38)));
}

} // namespace wexa
