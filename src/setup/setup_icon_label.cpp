#include "setup/setup_icon_label.h"

#include "ui/theme_icon.h"
#include "ui/theme_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace wexa {

QWidget* setupIconLabel(
    const QString& icon, const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* glyph = new QLabel(box);
    const int side = QFontMetrics(font).ascent();
    const qreal ratio = box->devicePixelRatioF();
    QPixmap picture = ThemeIcon::pixmap(icon, side, color, ratio);
    picture.setDevicePixelRatio(ratio);
    glyph->setPixmap(picture);
    row->addWidget(glyph);
    QLabel* words = themeLabel(text, font, color, box);
    words->setObjectName(QStringLiteral("iconLabelText"));
    // The text wraps when the column is narrow; the box takes the width it
    // is given, so that it wraps only then (a wrapping label's own width
    // hint is a fraction of its text's).
    words->setWordWrap(true);
    row->addWidget(words, 1);
    return box;
}

} // namespace wexa
