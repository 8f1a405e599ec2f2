/*
 * Sets an upper-case key in a fixed column beside a value that wraps, and paints a one pixel rule
 * along the top edge. The texts live only in the two labels, so key() returns the upper-case form
 * and not the string passed in.
 */
#include "diary/fact.h"

#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace wexa {

Fact::Fact(const QString& key, const QString& value, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 11, 0, 11);
    row->setSpacing(12);
    m_key
        = themeLabel(key.toUpper(), WexaMacTheme::font(10, QFont::DemiBold), WexaMacTheme::secondary(), this);
    // One width for each key lines up the values of facts placed below one another.
    m_key->setFixedWidth(82);
    row->addWidget(m_key, 0, Qt::AlignTop);
    m_value = themeLabel(value, WexaMacTheme::font(12.5), WexaMacTheme::ivory(), this);
    m_value->setWordWrap(true);
    row->addWidget(m_value, 1, Qt::AlignTop);
}

QString Fact::key() const { return m_key->text(); }

QString Fact::value() const { return m_value->text(); }

void Fact::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The rule lies within the 11 pixel top margin, clear of the text.
    painter.fillRect(QRect(0, 0, width(), 1), WexaMacTheme::border());
}

} // namespace wexa
