/*
 * Edits one time and hands it on only when editing ends: on Return, Enter, Escape, loss of focus
 * or a commit request. m_editing tells text being typed from m_stored, the last value setStored
 * was given. The ways out meet in finish(), which restores the stored time, keeps the text or
 * emits committed.
 */
#include "diary/time_field.h"

#include "core/unfinished_work.h"
#include "diary/working_week_rules.h"
#include "ui/wexa_mac_theme.h"

#include <QKeyEvent>

namespace wexa {

TimeField::TimeField(const QString& name, QWidget* parent)
    : QLineEdit(parent)
{
    setAccessibleName(name);
    setPlaceholderText(QStringLiteral("09:00"));
    setFont(WexaMacTheme::font(13));
    // 18 is the style sheet's 9 pixel padding on both sides.
    setFixedWidth(58 + 18);
    setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 71); border: 1px solid %1;"
                                 " border-radius: 9px; padding: 6px 9px; color: %2; }")
                      .arg(WexaMacTheme::border().name(QColor::HexArgb), WexaMacTheme::ivory().name()));
    // textEdited fires for the user's changes and not for setText, so showing a stored time does
    // not start an edit.
    connect(this, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    // Quitting takes a time being typed as if editing had ended.
    connect(&UnfinishedWork::instance(), &UnfinishedWork::commitRequested, this, &TimeField::finish);
}

// During an edit the new value is only remembered, so a reply cannot overwrite what is being
// typed.
void TimeField::setStored(const QString& time)
{
    m_stored = time;
    if (!m_editing)
        setText(time);
}

void TimeField::keyPressEvent(QKeyEvent* event)
{
    // Escape finishes like Return and does not cancel. Accepting the key keeps it from the parent,
    // where it could close a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        finish();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TimeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    finish();
}

void TimeField::finish()
{
    if (!m_editing)
        return;
    // Cleared before the signal, so a setStored called in response shows its text, and the focus
    // loss after Return does not commit twice.
    m_editing = false;
    const QString typed = text();
    if (!WorkingWeekRules::isTime(typed)) {
        setText(m_stored);
        return;
    }
    // The typed time stays until the reply brings the stored one.
    if (typed != m_stored)
        Q_EMIT committed(typed);
}

} // namespace wexa
