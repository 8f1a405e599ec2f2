#include "signin/capability.h"

#include "ui/dot.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace wexa {

Capability::Capability(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setFont(WexaMacTheme::font(13));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, WexaMacTheme::secondary());
    label->setPalette(colours);
    auto* dot = new Dot(5, WexaMacTheme::gold(), this);
    dot->setDrop(6);
    layout->addWidget(dot, 0, Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
}

QSize Capability::sizeHint() const
{
    const int width = 5 + 9 + QFontMetrics(WexaMacTheme::font(13)).horizontalAdvance(m_text) + 1;
    return { width, heightForWidth(width) };
}

} // namespace wexa
