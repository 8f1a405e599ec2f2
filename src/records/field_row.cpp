/*
 * Lays out one labelled value and, for a sensitive one, keeps it masked until the user asks for
 * it. The constructor fills the value side with either the mask row or the plain value, and
 * reveal() swaps the first for the second, a change in one direction only. m_masked tells which of
 * the two exists, so the other methods test it before they touch m_shown.
 */
#include "records/field_row.h"
#include "ui/theme_label.h"

#include "records/contact_rules.h"
#include "ui/hover_button.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace wexa {

namespace {

// "Show": a plain gold text button.
class ShowButton : public HoverButton {
public:
    explicit ShowButton(QWidget* parent)
        : HoverButton(std::chrono::milliseconds(0), parent)
    {
        setText(QStringLiteral("Show"));
        // Focus comes by Tab and not by a click, so a click does not leave the text in its bright
        // focus colour.
        setFocusPolicy(Qt::TabFocus);
        setFont(WexaMacTheme::font(11, QFont::Medium));
    }
    QSize sizeHint() const override { return QFontMetrics(font()).size(0, text()) + QSize(4, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(isHovering() || hasFocus() ? WexaMacTheme::goldBright() : WexaMacTheme::gold());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

FieldRow::FieldRow(const QString& labelText, const QString& value, bool sensitive, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_masked(sensitive)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* labelPart = new QWidget(this);
    // A fixed label width lines up the values of rows set one above another: each starts at 128 +
    // 12 = 140 pixels.
    labelPart->setFixedWidth(128);
    auto* labelRow = new QHBoxLayout(labelPart);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(5);
    labelRow->addWidget(
        themeLabel(labelText, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), labelPart));
    if (sensitive) {
        auto* lock = new QLabel(labelPart);
        QColor color = WexaMacTheme::gold();
        color.setAlphaF(0.8);
        lock->setPixmap(ThemeIcon::pixmap(QStringLiteral("lock-fill"), 9, color, devicePixelRatioF()));
        lock->setAccessibleName(QStringLiteral("Sensitive"));
        labelRow->addWidget(lock);
    }
    labelRow->addStretch(1);
    layout->addWidget(labelPart, 0, Qt::AlignTop);

    m_valuePart = new QHBoxLayout;
    m_valuePart->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_valuePart, 1);
    if (sensitive) {
        m_maskRow = new QWidget(this);
        auto* maskRow = new QHBoxLayout(m_maskRow);
        maskRow->setContentsMargins(0, 0, 0, 0);
        maskRow->setSpacing(8);
        auto* bullets = themeLabel(
            ContactRules::mask(value), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), m_maskRow);
        // Gives assistive tools "Passport, hidden", for example, in place of a run of bullets.
        bullets->setAccessibleName(QStringLiteral("%1, hidden").arg(labelText));
        maskRow->addWidget(bullets);
        auto* show = new ShowButton(m_maskRow);
        show->setAccessibleName(QStringLiteral("Show %1").arg(labelText));
        connect(show, &QAbstractButton::clicked, this, &FieldRow::reveal);
        m_show = show;
        maskRow->addWidget(show);
        maskRow->addStretch(1);
        m_valuePart->addWidget(m_maskRow);
    } else {
        showValue();
    }
}

// m_shown is null while masked, so the mask is worked out again here instead of read from a label.
QString FieldRow::shownValue() const { return m_masked ? ContactRules::mask(m_value) : m_shown->text(); }

void FieldRow::reveal()
{
    if (!m_masked)
        return;
    m_masked = false;
    m_show = nullptr;
    m_maskRow->hide();
    // The click that calls this comes from a button inside the mask row, so the row must outlive
    // the signal. It is hidden first because deletion waits for the event loop.
    m_maskRow->deleteLater();
    m_maskRow = nullptr;
    showValue();
}

// Needs m_valuePart in place and runs once in a row's life; a second call would add a second
// label.
void FieldRow::showValue()
{
    m_shown = themeLabel(m_value, WexaMacTheme::font(12.5), WexaMacTheme::ivory(), this);
    m_shown->setWordWrap(true);
    m_shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_valuePart->addWidget(m_shown, 1);
}

} // namespace wexa
