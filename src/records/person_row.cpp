/*
 * Draws a contact as a clickable row, an initials badge beside its text. lines gives the text to
 * both sizeHint and paintEvent, so the height asked for fits what is painted. The contact is
 * copied and never replaced; only the selection changes.
 */
#include "records/person_row.h"

#include "records/initials.h"
#include "records/two_lines.h"
#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

PersonRow::PersonRow(const WexaContact& person, bool selected, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
    , m_person(person)
    , m_selected(selected)
{
    setText(OutsideText::forButton(nameText()));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* badge = new Initials(person.name, 1, this);
    // Lets clicks on the badge through to the row beneath it.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred by sizeHint because no layout has sized the row yet.
    badge->move(10, (sizeHint().height() - badge->height()) / 2);
    if (!addressText().isEmpty())
        setAccessibleDescription(addressText());
}

void PersonRow::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QString PersonRow::nameText() const
{
    return m_person.name.isEmpty() ? QStringLiteral("(no name)") : m_person.name;
}

QString PersonRow::addressText() const
{
    return m_person.emails.isEmpty() ? QString() : m_person.emails.first();
}

// At least the badge's 26, plus 14 of padding: text 30 high gives 44, and text lower than 26 gives
// 40.
QSize PersonRow::sizeHint() const { return QSize(200, std::max(26, lines().height()) + 14); }

void PersonRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // Selection wins over hover and focus, so a selected row looks the same with either.
    if (m_selected) {
        painter.fillPath(shape, WexaMacTheme::goldWash());
    } else if (isHovering() || hasFocus()) {
        painter.fillPath(shape, QColor(255, 255, 255, qRound(0.05 * 255)));
    }
    // Margin, badge and gap make 46; a row 200 wide leaves 144 for text after the right margin.
    const int textLeft = 10 + 26 + 10;
    lines().paint(painter, QRect(textLeft, 0, width() - textLeft - 10, height()));
}

TwoLines PersonRow::lines() const
{
    return { nameText(), WexaMacTheme::font(12.5, QFont::Medium), addressText(), WexaMacTheme::font(11) };
}

} // namespace wexa
