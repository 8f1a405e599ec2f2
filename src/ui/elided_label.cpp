/*
 * Keeps the whole text in m_full and hands QLabel a cut copy to draw. Each new text, resize, font
 * or style change cuts afresh from m_full, so a wider label regains its letters.
 */
#include "ui/elided_label.h"
#include "ui/outside_text.h"

#include <QEvent>
#include <QResizeEvent>

namespace wexa {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // Layouts disregard the hint's width, so the cut text cannot feed back into the label's width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    OutsideText::setToolTip(this, text);
    setAccessibleName(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const { return { 0, QLabel::minimumSizeHint().height() }; }

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, std::max(0, room)));
}

} // namespace wexa
