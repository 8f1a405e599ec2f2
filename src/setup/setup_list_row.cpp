/*
 * Lays out an icon, two lines of text and a button that calls back to whoever built the row. The
 * row removes nothing itself: a click runs the function passed in, and the builder decides when
 * the row goes. Entering and leaving both go through setHovering, which keeps the flag and the
 * button's colour in step.
 */
#include "setup/setup_list_row.h"

#include "setup/setup_looks.h"
#include "ui/elided_label.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

SetupListRow::SetupListRow(const QString& icon, const QString& title, const QString& detail,
    std::function<void()> remove, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_detail(new ElidedLabel(this))
    , m_takeBack(new TextButton(QStringLiteral("Take back"),
          SetupLooks::plainText(WexaMacTheme::font(11), WexaMacTheme::secondary()), this))
{
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(10);

    auto* glyph = new QLabel(this);
    glyph->setFixedWidth(16);
    glyph->setAlignment(Qt::AlignCenter);
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = ThemeIcon::pixmap(icon, 12, WexaMacTheme::goldBright(), ratio);
    // Tagging the picture with the ratio makes Qt lay it out in logical pixels: 24 device pixels
    // at ratio 2 take up 12.
    picture.setDevicePixelRatio(ratio);
    glyph->setPixmap(picture);
    row->addWidget(glyph);

    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    QLabel* titleLabel = themeLabel(title, WexaMacTheme::font(13), WexaMacTheme::ivory(), this);
    titleLabel->setWordWrap(true);
    words->addWidget(titleLabel);
    m_detail->setFont(WexaMacTheme::font(11));
    // The HexArgb form keeps the colour's alpha, which the plain name would drop.
    m_detail->setStyleSheet(
        QStringLiteral("color: %1;").arg(WexaMacTheme::secondary().name(QColor::HexArgb)));
    m_detail->setFullText(detail);
    OutsideText::setToolTip(m_detail, detail);
    words->addWidget(m_detail);
    row->addLayout(words, 1);
    row->addSpacing(8);
    row->addWidget(m_takeBack);
    m_takeBack->setAccessibleName(QStringLiteral("Take back %1").arg(title));
    // The function must not be empty, as calling an empty std::function throws.
    connect(m_takeBack, &TextButton::clicked, this, [remove = std::move(remove)] { remove(); });
}

QString SetupListRow::detail() const { return m_detail->fullText(); }

void SetupListRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

// Qt sends the row no leave event when the pointer moves onto one of its children, so the colour
// holds while the pointer is on the button.
void SetupListRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void SetupListRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_takeBack->setColor(hovering ? WexaMacTheme::bad() : WexaMacTheme::secondary());
}

} // namespace wexa
