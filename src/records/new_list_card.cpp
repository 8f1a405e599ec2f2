/*
 * Switches between a dashed button and a name form that share one layout, with setCreating as the
 * one place that shows and hides them. Return and "Create" only emit create, so whoever handles it
 * reads the name field, clears it and closes the form. "Cancel" clears and closes by itself.
 */
#include "records/new_list_card.h"

#include "ui/card_look.h"
#include "ui/ghost_button.h"
#include "ui/hover_button.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wexa {

namespace {

// "+ New list" in a dashed rounded rectangle.
class DashedButton : public HoverButton {
public:
    explicit DashedButton(QWidget* parent)
        : HoverButton(std::chrono::milliseconds(0), parent)
    {
        setText(QStringLiteral("New list"));
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(52);
    }

protected:
    // The base class's painting is not called, so the outline, icon, text and sign of focus all
    // have to be drawn here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(hasFocus() ? WexaMacTheme::gold() : WexaMacTheme::border(), 1);
        // Dashes are measured in pen widths; with a pen of 1 they are 4 long with gaps of 4.
        pen.setDashPattern({ 4, 4 });
        painter.setPen(pen);
        QPainterPath shape;
        // The line is centred on its path, so moving the path in by half a pixel keeps it whole
        // inside the widget. At a width of 100 it runs from 0.5 to 99.5.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.drawPath(shape);
        const QFont font = WexaMacTheme::font(13, QFont::Medium);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        // Icon, gap and text are centred as one block. With a text of 60 in a width of 200 the
        // total is 80, so the icon starts at 60 and the text at 80.
        const int total = 12 + 8 + textWidth;
        const int x = (width() - total) / 2;
        painter.drawPixmap(QPoint(x, (height() - 12) / 2),
            ThemeIcon::pixmap(QStringLiteral("plus"), 12, WexaMacTheme::secondary(), devicePixelRatioF()));
        painter.setFont(font);
        painter.setPen(WexaMacTheme::secondary());
        painter.drawText(QRect(x + 20, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

NewListCard::NewListCard(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_open = new DashedButton(this);
    layout->addWidget(m_open);
    connect(m_open, &QAbstractButton::clicked, this, [this] { setCreating(true); });

    m_form = new QWidget(this);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(10);
    m_name = new QLineEdit(m_form);
    m_name->setFrame(false);
    m_name->setPlaceholderText(QStringLiteral("List name…"));
    m_name->setAccessibleName(QStringLiteral("List name"));
    m_name->setFont(WexaMacTheme::font(13));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                              .arg(WexaMacTheme::ivory().name()));
    form->addWidget(m_name);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_create = new GhostButton(QStringLiteral("Create"), m_form);
    m_cancel = new GhostButton(QStringLiteral("Cancel"), m_form);
    m_create->setFocusPolicy(Qt::TabFocus);
    m_cancel->setFocusPolicy(Qt::TabFocus);
    buttons->addWidget(m_create);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    form->addLayout(buttons);
    layout->addWidget(m_form);
    connect(m_name, &QLineEdit::returnPressed, this, &NewListCard::create);
    connect(m_create, &QAbstractButton::clicked, this, &NewListCard::create);
    // The name is cleared here so that the form opens empty the next time.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        m_name->clear();
        setCreating(false);
    });
    // Starts with the form hidden. It has to come after the button, form and name field are made,
    // since setCreating uses them.
    setCreating(false);
}

void NewListCard::setCreating(bool creating)
{
    m_creating = creating;
    m_open->setVisible(!creating);
    m_form->setVisible(creating);
    if (creating)
        m_name->setFocus(Qt::OtherFocusReason);
    // The card behind the form is painted by this widget itself, so a switch needs a repaint here
    // too.
    update();
}

void NewListCard::paintEvent(QPaintEvent*)
{
    // While the form is closed, the dashed button draws its own outline and no card belongs behind
    // it.
    if (!m_creating)
        return;
    QPainter painter(this);
    paintCard(painter, rect(), CardLook::card(14));
}

} // namespace wexa
