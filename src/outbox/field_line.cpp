/*
 * Keeps one text and shows it through two widgets in the same row, an edit field and a label, of
 * which one is visible at a time. Typing flows from the field into the stored text, then the
 * label, then out as edited(); the owner's text goes through setText() to both widgets. The hidden
 * one is kept current too, so switching only changes visibility.
 */
#include "outbox/field_line.h"

#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace wexa {

namespace {
constexpr int kLabelWidth = 52;
constexpr qreal kValueSize = 12.5;
} // namespace

FieldLine::FieldLine(const QString& label, bool bold, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_field(new QLineEdit(this))
    , m_value(new QLabel(this))
{
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);

    auto* caption = new QLabel(label, this);
    caption->setFont(WexaMacTheme::font(11));
    caption->setFixedWidth(kLabelWidth);
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, WexaMacTheme::secondary());
    caption->setPalette(captionPalette);
    row->addWidget(caption);

    const QFont valueFont = WexaMacTheme::font(kValueSize, bold ? QFont::DemiBold : QFont::Normal);
    m_field->setFont(valueFont);
    m_field->setFrame(false);
    m_field->setPlaceholderText(placeholderFor(label));
    m_field->setAccessibleName(label);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                               .arg(WexaMacTheme::ivory().name()));
    row->addWidget(m_field, 1);

    // A value that looks like markup must show as typed, not be rendered as rich text.
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(valueFont);
    m_value->setAccessibleName(label);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored lets the label be narrower than its text, so a long value cannot widen the row.
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette valuePalette = m_value->palette();
    valuePalette.setColor(QPalette::WindowText, WexaMacTheme::ivory());
    m_value->setPalette(valuePalette);
    // Matches m_editable, which starts true: setEditable(true) on a new line returns early and
    // would not hide it.
    m_value->hide();
    m_value->setText(shownText());
    row->addWidget(m_value, 1);

    // textEdited fires for the user's typing only; textChanged would report the owner's setText()
    // as an edit.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_text = text;
        m_value->setText(shownText());
        Q_EMIT edited(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &FieldLine::committed);
}

QString FieldLine::placeholderFor(const QString& label)
{
    return label == QLatin1String("Subject") ? QStringLiteral("(no subject)")
                                             : QStringLiteral("Name or email\u2026");
}

QString FieldLine::shownText() const { return m_text.isEmpty() ? QStringLiteral("\u2014") : m_text; }

void FieldLine::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Writing the same text again would move the cursor to the end while the user types.
    if (m_field->text() != text)
        m_field->setText(text);
    m_value->setText(shownText());
}

void FieldLine::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    m_field->setVisible(editable);
    m_value->setVisible(!editable);
}

} // namespace wexa
