/*
 * Paints a button that eases with the pointer and keeps one graphics effect on it to match its
 * enabled state. The constructor and each enabled change run applyEffect, which installs either a
 * fade or a glow. Hover steps reach updateShadow through hoverChanged and scale the glow by
 * hoverProgress. The label is text drawn in paintEvent or, while m_content is set, a child widget
 * centred by the layout.
 */
#include "ui/door.h"

#include "ui/wexa_mac_theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

constexpr auto kHoverDuration = std::chrono::milliseconds(160);
constexpr qreal kCornerRadius = 11;
constexpr qreal kDisabledOpacity = 0.45;
constexpr qreal kGlowBlur = 28; // a blur that reads as a 14-pixel glow
constexpr qreal kGlowDrop = 3;

} // namespace

Door::Door(Look look, const QString& text, QWidget* parent)
    : HoverButton(kHoverDuration, parent)
    , m_look(look)
    , m_labelColor(look == Look::Outline ? WexaMacTheme::ivory() : WexaMacTheme::obsidian())
    , m_layout(new QHBoxLayout(this))
{
    setText(text);
    setFont(WexaMacTheme::font(14));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    m_layout->setContentsMargins(16, 0, 16, 0);
    m_layout->setAlignment(Qt::AlignCenter);
    applyEffect();
}

void Door::setLabelFont(const QFont& font)
{
    setFont(font);
    updateGeometry();
    update();
}

void Door::setLabelColor(const QColor& color)
{
    m_labelColor = color;
    update();
}

void Door::setContent(QWidget* content)
{
    // Without this, setting the same widget again would delete it and then lay out a dangling
    // pointer.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content) {
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layout->addWidget(content, 0, Qt::AlignCenter);
        content->show();
    }
    updateGeometry();
    update();
}

qreal Door::shadowRadius() const
{
    // Half the effect's blur: at hover 0.5 the blur is 14 and this gives 7.
    return m_shadow && m_shadow->isEnabled() ? m_shadow->blurRadius() / 2 : 0;
}

qreal Door::shadowOffset() const { return m_shadow && m_shadow->isEnabled() ? m_shadow->yOffset() : 0; }

qreal Door::drawnOpacity() const
{
    // Only a disabled door carries an opacity effect; with the glow installed the cast gives null
    // and the result is 1.
    const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(graphicsEffect());
    return fade ? fade->opacity() : 1;
}

QSize Door::sizeHint() const
{
    const int labelWidth
        = m_content ? m_content->sizeHint().width() : fontMetrics().horizontalAdvance(text());
    // A label 100 wide asks for 148, which leaves 116 between the 16-pixel side margins.
    return { labelWidth + 48, kHeight };
}

// Zero width lets a layout squeeze the door below its label; painted text is then elided.
QSize Door::minimumSizeHint() const { return { 0, kHeight }; }

void Door::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = hoverProgress();
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, kCornerRadius, kCornerRadius);

    QColor stroke = Qt::transparent;
    switch (m_look) {
    case Look::Gold: {
        QLinearGradient fill(shape.topLeft(), shape.bottomLeft());
        fill.setColorAt(0, WexaMacTheme::goldBright());
        fill.setColorAt(1, WexaMacTheme::mix(WexaMacTheme::gold(), WexaMacTheme::goldBright(), hover));
        painter.fillPath(path, fill);
        break;
    }
    case Look::White:
        painter.fillPath(path, WexaMacTheme::withAlpha(Qt::white, 0.94 + 0.06 * hover));
        stroke = WexaMacTheme::withAlpha(WexaMacTheme::gold(), hover);
        break;
    case Look::Outline:
        painter.fillPath(path, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.08 * hover));
        stroke = WexaMacTheme::mix(WexaMacTheme::border(), WexaMacTheme::gold(), hover);
        break;
    }
    // The Gold look sets no stroke and White has none at rest, so no outline is drawn for them
    // then.
    if (stroke.alpha() > 0) {
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(path);
    }

    if (!m_content) {
        painter.setPen(m_labelColor);
        painter.setFont(font());
        const QRect textArea = rect().adjusted(16, 0, -16, 0);
        painter.drawText(
            textArea, Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
    }
}

void Door::changeEvent(QEvent* event)
{
    HoverButton::changeEvent(event);
    // Disabling an ancestor sends this event too, so the effect also follows an inherited state.
    if (event->type() == QEvent::EnabledChange)
        applyEffect();
}

void Door::hoverChanged() { updateShadow(); }

// A disabled door fades as a whole, its content included; an enabled one
// casts the hover glow. Never both: a disabled door casts no glow.
void Door::applyEffect()
{
    if (!isEnabled()) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(kDisabledOpacity);
        // Installing an effect deletes the previous one, which clears the m_shadow pointer; the
        // shadow methods then find null instead of a dead glow.
        setGraphicsEffect(fade);
        return;
    }
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(WexaMacTheme::withAlpha(WexaMacTheme::gold(), m_look == Look::White ? 0.28 : 0.34));
    m_shadow = glow;
    setGraphicsEffect(glow);
    // A new glow starts with the effect's own default blur and offset, so it is matched to the
    // current hover at once.
    updateShadow();
}

void Door::updateShadow()
{
    if (!m_shadow)
        return;
    const qreal hover = hoverProgress();
    // At rest the effect is off, which spares drawing the door through an offscreen pixmap.
    m_shadow->setEnabled(hover > 0);
    m_shadow->setBlurRadius(kGlowBlur * hover);
    m_shadow->setOffset(0, kGlowDrop * hover);
}

} // namespace wexa
