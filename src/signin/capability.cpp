#include "signin/capability.h"

#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace wexa {

namespace {

// A 5-pixel gold dot, 6 pixels down from the top of the line.
class GoldDot : public QWidget {
public:
    explicit GoldDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 11);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WexaMacTheme::gold());
        painter.drawEllipse(QRectF(0, 6, 5, 5));
    }
};

} // namespace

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
    layout->addWidget(new GoldDot(this), 0, Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
}

QSize Capability::sizeHint() const
{
    const int width = 5 + 9 + QFontMetrics(WexaMacTheme::font(13)).horizontalAdvance(m_text) + 1;
    return { width, heightForWidth(width) };
}

} // namespace wexa
