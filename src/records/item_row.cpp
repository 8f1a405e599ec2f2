/*
 * Shows one item and turns what the user does with it into signals, changing no data itself. A
 * click on the circle is passed on as tick, a long enough pull with the left button starts a drag
 * carrying the item's id, and a text drop is reported through droppedOn. One hover flag, kept by
 * the enter and leave events, drives both the row's background and the circle's colour.
 */
#include "records/item_row.h"
#include "ui/theme_label.h"

#include "client/wexa_money.h"
#include "records/drag_text.h"
#include "ui/hover_button.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The tick-off circle: bright gold while the pointer is over its row.
class TickButton : public HoverButton {
public:
    // The button is a child of its row, so the row pointer kept for painting stays valid as long
    // as the button lives.
    TickButton(ItemRow* row)
        : HoverButton(std::chrono::milliseconds(0), row)
        , m_row(row)
    {
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Takes the hover state from the row, not from itself, so the circle brightens wherever in
        // the row the pointer is.
        const QColor color = m_row->isHovering() ? WexaMacTheme::goldBright() : WexaMacTheme::secondary();
        const QPixmap icon = ThemeIcon::pixmap(QStringLiteral("circle"), 13, color, devicePixelRatioF());
        painter.drawPixmap(QPoint((width() - 13) / 2, (height() - 13) / 2), icon);
        // The painting is all done here, so keyboard focus needs its own mark; the outline is
        // pulled in by one pixel at the right and bottom to stay inside the widget.
        if (hasFocus()) {
            painter.setPen(WexaMacTheme::gold());
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    ItemRow* m_row;
};

} // namespace

ItemRow::ItemRow(const WexaItem& item, bool isBills, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    setAcceptDrops(true);
    setAccessibleName(item.title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(10);

    m_tick = new TickButton(this);
    m_tick->setText(QStringLiteral("Tick off"));
    m_tick->setToolTip(QStringLiteral("Tick off"));
    m_tick->setAccessibleName(QStringLiteral("Tick off %1").arg(item.title));
    // Joined signal to signal: the row's tick goes out without arguments, and the receiver asks
    // item() which one it was.
    connect(m_tick, &QAbstractButton::clicked, this, &ItemRow::tick);
    layout->addWidget(m_tick, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = themeLabel(item.title, WexaMacTheme::font(12.5), WexaMacTheme::ivory(), this);
    title->setWordWrap(true);
    text->addWidget(title);
    // Without a due text no label is made and m_due stays null, which dueText reports as an empty
    // string; the amount works the same way off the bills list.
    if (item.due) {
        m_due = themeLabel(
            QStringLiteral("due ") + *item.due, WexaMacTheme::font(10.5), WexaMacTheme::secondary(), this);
        text->addWidget(m_due);
    }
    layout->addLayout(text, 1);
    layout->addSpacing(8);
    if (isBills) {
        m_money = themeLabel(wexaMoney(item.currency, item.amount), WexaMacTheme::font(12.5, QFont::Medium),
            WexaMacTheme::ivory(), this);
        layout->addWidget(m_money, 0, Qt::AlignTop);
    }
}

QString ItemRow::dueText() const { return m_due ? m_due->text() : QString(); }

QString ItemRow::moneyText() const { return m_money ? m_money->text() : QString(); }

void ItemRow::paintEvent(QPaintEvent*)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, QColor(255, 255, 255, qRound(0.04 * 255)));
}

void ItemRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void ItemRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

// The circle reads this flag when it paints, so it is asked to repaint together with the row.
void ItemRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    update();
    m_tick->update();
}

void ItemRow::mousePressEvent(QMouseEvent* event)
{
    // Keeps the start point that mouseMoveEvent measures from; other buttons leave it alone.
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ItemRow::mouseMoveEvent(QMouseEvent* event)
{
    // Waits for the platform's drag distance so that a slightly shaky click doesn't become a drag.
    // The distance is the sum of both axes: with a limit of 10, a move of 6 across and 4 down is
    // enough.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressedAt).manhattanLength()
            >= QApplication::startDragDistance()) {
        DragText::start(this, m_item.id, DragText::preview(m_item.title, 12, false, 8, 6));
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ItemRow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later move and drop events only to a widget that accepted the enter event. Only
    // the presence of text is tested here; the string itself is read at the drop.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void ItemRow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void ItemRow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> dragged = DragText::firstString(event->mimeData());
    // Data that claimed to have text may still yield no string; the drop is then refused and no
    // signal goes out.
    if (!dragged) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT droppedOn(*dragged);
}

} // namespace wexa
