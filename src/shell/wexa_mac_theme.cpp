#include "wexa_mac_theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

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
    if (!QFontDatabase::families().contains(kTitleFamily))
        return false;
    const QStringList styles = QFontDatabase::styles(kTitleFamily);
    return std::any_of(styles.begin(), styles.end(),
        [](const QString& style) { return !style.contains(QLatin1String("Italic")); });
}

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

void WexaMacTheme::registerFonts()
{
    initResources();
    for (const char* name : { ":/fonts/Fraunces.ttf", ":/fonts/Fraunces-Italic.ttf" }) {
        const QString path = QString::fromLatin1(name);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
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

} // namespace wexa
