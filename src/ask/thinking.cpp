/*
 * Draws three pulsing dots and a label, driven by a chain of one-shot timer calls. Showing the row
 * starts a chain, and each tick advances the phase, asks for a repaint and books the next tick.
 * The generation number ties a chain to one showing, so hiding ends it.
 */
#include "ask/thinking.h"

#include "core/clock.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

#include <cmath>

namespace wexa {

namespace {

const QString kText = QStringLiteral("Wexa is working");
constexpr int kDot = 5;
constexpr int kGap = 6;
constexpr auto kStep = std::chrono::milliseconds(90);
constexpr qreal kAdvance = 0.22;

} // namespace

Thinking::Thinking(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
{
    setFont(WexaMacTheme::font(12));
    setAccessibleName(kText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// At phase 0 the dots stand at 0.3, about 0.7 and about 0.95; the 0.6 between them keeps them out
// of step.
qreal Thinking::dotOpacity(int dot, qreal phase) { return std::abs(std::sin(dot * 0.6 + phase)) * 0.7 + 0.3; }

QSize Thinking::sizeHint() const
{
    return { 3 * kDot + 3 * kGap + fontMetrics().horizontalAdvance(kText),
        std::max(kDot, fontMetrics().height()) };
}

void Thinking::showEvent(QShowEvent*)
{
    // A new number makes a call still waiting from an earlier showing return at once; otherwise
    // two chains could run together and double the pulse's speed.
    const quint64 generation = ++m_generation;
    m_clock.callAfter(kStep, this, [this, generation] { tick(generation); });
}

void Thinking::hideEvent(QHideEvent*) { ++m_generation; }

void Thinking::tick(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_phase += kAdvance;
    update();
    m_clock.callAfter(kStep, this, [this, generation] { tick(generation); });
}

void Thinking::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal centre = height() / 2.0;
    for (int dot = 0; dot < 3; ++dot) {
        QColor color = WexaMacTheme::gold();
        color.setAlphaF(float(dotOpacity(dot, m_phase)));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(dot * (kDot + kGap), centre - kDot / 2.0, kDot, kDot));
    }
    painter.setPen(WexaMacTheme::secondary());
    // The label starts at 3 * (5 + 6) = 33, the same offset sizeHint reserves.
    painter.drawText(QRect(3 * (kDot + kGap), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, kText);
}

} // namespace wexa
