/*
 * Builds a centred column of calendar icon, headline and hint, of which only the headline changes
 * after construction. The constructor creates the headline empty and lets setDay word it, so the
 * sentence is built in one place, and headline() reads it back from the label.
 */
#include "diary/empty.h"

#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

Empty::Empty(const QString& day, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* icon = new QLabel(this);
    // A local copy, so fading it leaves the theme's own gold alone.
    QColor gold = WexaMacTheme::gold();
    gold.setAlphaF(0.55f);
    icon->setPixmap(ThemeIcon::pixmap(QStringLiteral("calendar"), 26, gold, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_headline = themeLabel(QString(), WexaMacTheme::font(14, QFont::Medium), WexaMacTheme::ivory(), this);
    column->addWidget(m_headline, 0, Qt::AlignHCenter);
    column->addWidget(themeLabel(QStringLiteral("Ask Wexa to put something in it."), WexaMacTheme::font(12),
                          WexaMacTheme::secondary(), this),
        0, Qt::AlignHCenter);
    // Must follow the creation of m_headline, which setDay uses without a null check.
    setDay(day);
}

void Empty::setDay(const QString& day)
{
    m_headline->setText(QStringLiteral("Nothing in the diary for ") + day);
}

QString Empty::headline() const { return m_headline->text(); }

} // namespace wexa
