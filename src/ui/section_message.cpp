/*
 * Shows one line of text as a painted capsule and hides it again when a wait on the clock ends.
 * Timed and standing texts take the same path: the text is set, the label sized to it, placed,
 * shown and raised. Placing leaves a message in a layout alone; a floating one is centred and
 * moved below controls in its way, again whenever the parent resizes.
 */
#include "ui/section_message.h"

#include "core/clock.h"
#include "ui/wexa_mac_theme.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wexa {

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 8;

// Looks through nested layouts too, since a row is often a layout inside another. An item that is
// no layout gives null, which ends the recursion.
bool holds(const QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return false;
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (item->widget() == widget || holds(item->layout(), widget))
            return true;
    }
    return false;
}

} // namespace

SectionMessage::Look SectionMessage::Look::notice()
{
    return { WexaMacTheme::font(12, QFont::Medium), WexaMacTheme::obsidian(), WexaMacTheme::gold(),
        QColor() };
}

SectionMessage::Look SectionMessage::Look::problem()
{
    return { WexaMacTheme::font(12), WexaMacTheme::bad(), WexaMacTheme::card(), WexaMacTheme::obsidian() };
}

SectionMessage::SectionMessage(
    Clock& clock, const Look& look, std::chrono::milliseconds shownFor, QWidget* parent)
    : QLabel(parent)
    , m_clock(clock)
    , m_look(look)
    , m_shownFor(shownFor)
{
    setTextFormat(Qt::PlainText);
    setFont(look.font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // In a layout: no wider than its text, and its own height.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Message"));
    hide();
    // The parent's resizes arrive through this filter, so parent must not be null.
    parent->installEventFilter(this);
}

void SectionMessage::setTop(int top)
{
    m_top = top;
    place();
}

void SectionMessage::setAnnouncement(Announcement announcement)
{
    m_announcement = announcement;
    if (announcement != Announcement::textAsName)
        setAccessibleName(QStringLiteral("Message"));
}

void SectionMessage::keepClearOf(const QList<QWidget*>& controls)
{
    m_clearOf.clear();
    for (QWidget* control : controls)
        m_clearOf.append(control);
    if (isVisible())
        place();
}

void SectionMessage::say(const QString& text)
{
    showText(text);
    if (m_renewal == Renewal::restartsTime) {
        m_time = std::make_unique<QObject>();
        m_clock.callAfter(m_shownFor, m_time.get(), [this] {
            clear();
            hide();
        });
        return;
    }
    // The wait compares texts. With 4 s, A said at 0 s and B at 1 s: A's wait finds B at 4 s and
    // leaves it until 5 s. A said again at 3 s still goes at 4 s.
    const QPointer<SectionMessage> self(this);
    m_clock.callAfter(m_shownFor, this, [self, text] {
        if (self && self->text() == text) {
            self->clear();
            self->hide();
        }
    });
}

void SectionMessage::stand(const QString& text)
{
    m_time.reset();
    showText(text);
}

void SectionMessage::showText(const QString& text)
{
    setText(text);
    if (m_announcement == Announcement::textAsName)
        setAccessibleName(text);
    else if (m_announcement == Announcement::textAsDescription)
        setAccessibleDescription(text);
    // Sized before placing, because centring uses the width of the new text.
    resize(sizeHint());
    place();
    QLabel::show();
    raise();
}

QSize SectionMessage::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text()) + 2 * kPadX, metrics.height() + 2 * kPadY };
}

QSize SectionMessage::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    // Room for the ellipsis and padding, but a text shorter than that asks for no more than its
    // whole width.
    const int least = QFontMetrics(font()).horizontalAdvance(QChar(0x2026)) + 2 * kPadX;
    return { std::min(whole.width(), least), whole.height() };
}

bool SectionMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void SectionMessage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    if (m_look.ground.isValid())
        painter.fillPath(capsule, m_look.ground);
    painter.fillPath(capsule, m_look.fill);
    // The text is drawn as written: it is never read as rich text.
    painter.setPen(m_look.text);
    // Only a layout or caller that made the label narrower than its hint leads here; the padding
    // is kept on both sides.
    const QString shown = width() < sizeHint().width()
        ? QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 2 * kPadX)
        : text();
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

bool SectionMessage::standsInLayout() const { return holds(parentWidget()->layout(), this); }

void SectionMessage::place()
{
    if (standsInLayout())
        return;
    auto* host = parentWidget();
    QRect area(QPoint((host->width() - width()) / 2, m_top), size());
    int below = area.top();
    // Each control is tested against the starting place, as area moves only after the loop, so
    // their order does not matter. A control that is gone or not visible is passed over.
    for (const QPointer<QWidget>& control : std::as_const(m_clearOf)) {
        if (!control || !control->isVisible())
            continue;
        const QRect spot(control->mapTo(host, QPoint(0, 0)), control->size());
        // A control from y 10, 30 high, has its bottom() at 39, the last row inside it: the
        // message goes to 48, leaving a gap of 8.
        if (area.intersects(spot))
            below = std::max(below, spot.bottom() + 1 + 8);
    }
    area.moveTop(below);
    move(area.topLeft());
}

} // namespace wexa
