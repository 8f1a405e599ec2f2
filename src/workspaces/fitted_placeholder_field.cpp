/*
 * Picks the first placeholder form that fits the field's width, and picks again on new forms, a
 * resize, or a font or style change. The forms are tried in order, so longer ones belong first.
 */
#include "workspaces/fitted_placeholder_field.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace wexa {

namespace {

// QLineEdit keeps this much free on each side of its text.
constexpr int kInnerMargin = 2;

} // namespace

FittedPlaceholderField::FittedPlaceholderField(QWidget* parent)
    : QLineEdit(parent)
{
}

void FittedPlaceholderField::setPlaceholders(const QStringList& forms)
{
    m_forms = forms;
    fit();
}

int FittedPlaceholderField::placeholderRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // A contents width of 200 without text margins leaves 196.
    return contents.marginsRemoved(textMargins()).width() - 2 * kInnerMargin;
}

void FittedPlaceholderField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fit();
}

void FittedPlaceholderField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

void FittedPlaceholderField::fit()
{
    // Without forms, the placeholder already set stays.
    if (m_forms.isEmpty())
        return;
    const int room = placeholderRoom();
    for (const QString& form : m_forms) {
        if (fontMetrics().horizontalAdvance(form) <= room) {
            setPlaceholderText(form);
            return;
        }
    }
    // Nothing fits, so the last form is shown although it is too wide.
    setPlaceholderText(m_forms.last());
}

} // namespace wexa
