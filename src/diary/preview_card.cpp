/*
 * Places two columns side by side or one above the other, as the width allows, and paints the card
 * and the rule between them. isStackedAt makes that choice for sizing, placing and painting alike,
 * so heightForWidth agrees with what place() does. No QLayout is involved: the geometry is set by
 * hand on each resize and in setColumns.
 */
#include "diary/preview_card.h"

#include "ui/card_look.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

#include <algorithm>

namespace wexa {

namespace {

constexpr int kRule = 1;

// The height the column needs at this width.
int heightAt(const QWidget* column, int width)
{
    // Wrapped text grows taller as it gets narrower, so a column that supports it is asked for
    // this very width.
    const int needed
        = column->hasHeightForWidth() ? column->heightForWidth(width) : column->sizeHint().height();
    return std::max(needed, column->minimumSizeHint().height());
}

} // namespace

PreviewCard::PreviewCard(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Pass both columns, already children of the card: the other methods test only m_details before
// they use m_times, and nothing here sets a parent.
void PreviewCard::setColumns(QWidget* details, QWidget* times)
{
    m_details = details;
    m_times = times;
    updateGeometry();
    place();
}

bool PreviewCard::isStackedAt(int width) const
{
    // With times at least 300 wide, 320 + 1 + 300 = 621 is the narrowest width side by side; 620
    // stacks.
    return m_times && width < kDetailsWidth + kRule + m_times->minimumSizeHint().width();
}

QSize PreviewCard::sizeHint() const
{
    if (!m_details)
        return {};
    // Going no lower than the times' minimum keeps the preferred width on the side by side branch.
    const int width
        = kDetailsWidth + kRule + std::max(m_times->sizeHint().width(), m_times->minimumSizeHint().width());
    return { width, heightForWidth(width) };
}

// The width is the wider column's and not the sum, because the card can stack.
QSize PreviewCard::minimumSizeHint() const
{
    if (!m_details)
        return {};
    // The height side by side: taller when narrower goes by heightForWidth
    // (a stacked layout takes the larger of its pages' minimum heights).
    const int width = std::max(m_details->minimumSizeHint().width(), m_times->minimumSizeHint().width());
    return { width, sizeHint().height() };
}

int PreviewCard::heightForWidth(int width) const
{
    if (!m_details)
        return 0;
    // Stacked heights add up, with the rule; side by side the taller column decides.
    if (isStackedAt(width))
        return heightAt(m_details, width) + kRule + heightAt(m_times, width);
    return std::max(heightAt(m_details, kDetailsWidth), heightAt(m_times, width - kDetailsWidth - kRule));
}

void PreviewCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PreviewCard::place()
{
    if (!m_details)
        return;
    const int w = width();
    if (isStackedAt(w)) {
        // The details get the height they need and the times the remainder, which is held at 0
        // when the card is too short.
        const int top = heightAt(m_details, w);
        m_details->setGeometry(0, 0, w, top);
        m_times->setGeometry(0, top + kRule, w, std::max(0, height() - top - kRule));
    } else {
        m_details->setGeometry(0, 0, kDetailsWidth, height());
        m_times->setGeometry(kDetailsWidth + kRule, 0, w - kDetailsWidth - kRule, height());
    }
    // setColumns can move the rule without a resize, so a repaint is asked for here.
    update();
}

void PreviewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(),
        { 18, QColor::fromRgbF(1, 1, 1, 0.05f), WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.16),
            QColor::fromRgbF(1, 1, 1, 0.014f) });
    if (!m_details)
        return;
    // The rule fills the gap place() left between the columns, stopping one pixel short of the
    // card's edges to spare the outline.
    if (isStacked())
        painter.fillRect(QRect(1, m_times->y() - kRule, width() - 2, kRule), WexaMacTheme::border());
    else
        painter.fillRect(QRect(kDetailsWidth, 1, kRule, height() - 2), WexaMacTheme::border());
}

} // namespace wexa
