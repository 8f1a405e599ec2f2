#include "ui/door_label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace wexa {

DoorLabel::DoorLabel(
    QWidget* mark, const QString& text, const QFont& font, const QColor& color, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(text, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(font);
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::WindowText, color);
    m_text->setPalette(colours);
    // Inside a button a label would take the button's text role, which the
    // application palette makes light.
    m_text->setForegroundRole(QPalette::WindowText);
    if (mark) {
        mark->setParent(this);
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }
    row->addWidget(m_text, 0, Qt::AlignVCenter);
}

void DoorLabel::setText(const QString& text) { m_text->setText(text); }

QString DoorLabel::text() const { return m_text->text(); }

} // namespace wexa
