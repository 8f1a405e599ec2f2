/*
 * Paints a short message over its parent and hides it again on a timer. Each message sizes the
 * widget to its text and centres it, and an event filter centres it again when the parent is
 * resized.
 */
#include "setup/settings_flash.h"

#include "core/clock.h"
#include "ui/wexa_mac_theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace wexa {

SettingsFlash::SettingsFlash(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
{
    setFont(WexaMacTheme::font(12, QFont::Medium));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Message"));
    hide();
    // The parent is dereferenced here, so it must not be null.
    parent->installEventFilter(this);
}

void SettingsFlash::say(const QString& text)
{
    m_text = text;
    setAccessibleDescription(text);
    // sizeHint() measures m_text and place() uses the new width, so the text comes first and the
    // size before the position.
    resize(sizeHint());
    place();
    show();
    raise();
    update();
    const QPointer<SettingsFlash> self(this);
    // With "Saved." at 0 s and another text at 1 s, the first timer finds a different text at 2.5
    // s and does nothing; the second hides the widget at 3.5 s.
    m_clock.callAfter(kShownFor, this, [self, text] {
        if (self && self->m_text == text) {
            self->m_text.clear();
            self->hide();
        }
    });
}

QSize SettingsFlash::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_text) + 28, metrics.height() + 16 };
}

bool SettingsFlash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SettingsFlash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, WexaMacTheme::gold());
    painter.setPen(WexaMacTheme::obsidian());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

void SettingsFlash::place() { move((parentWidget()->width() - width()) / 2, 12); }

} // namespace wexa
