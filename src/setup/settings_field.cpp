/*
 * Puts a caption above a one-line text field in a rounded box and passes text in and out with no
 * trimming or checks of its own.
 */
#include "setup/settings_field.h"

#include "setup/plain_line_edit.h"
#include "ui/card.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

SettingsField::SettingsField(const QString& label, const QString& placeholder, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(themeLabel(label, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), this));
    auto* box = new Card(CardLook { 9, QColor::fromRgbF(0, 0, 0, 0.22f), WexaMacTheme::border() }, this);
    // The width of the box follows the layout; its height stays the same.
    box->setFixedHeight(36);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 12, 0);
    m_field = plainLineEdit(placeholder, WexaMacTheme::font(13), box);
    // The caption is a separate label, so the field carries the same text as its own name for a
    // screen reader.
    m_field->setAccessibleName(label);
    row->addWidget(m_field);
    column->addWidget(box);
}

QString SettingsField::text() const { return m_field->text(); }

void SettingsField::setText(const QString& text)
{
    m_field->setText(text);
    // A value wider than its field shows from its start.
    m_field->setCursorPosition(0);
}

} // namespace wexa
