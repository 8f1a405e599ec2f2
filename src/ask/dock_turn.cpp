/*
 * Builds the widgets of one turn, once, in the constructor, and keeps a copy of the turn beside
 * them. A user's turn becomes a bubble pushed to the right; any other becomes a column of text and
 * link rows. The turn and the bubble both mark their height as depending on their width, because
 * wrapped text grows taller as it narrows.
 */
#include "ask/dock_turn.h"

#include "ask/link_row.h"
#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The user's text in its rounded gold bubble.
class Bubble : public QWidget {
public:
    // The text arrives without a parent; adding it to the layout makes the bubble its owner.
    explicit Bubble(SelectableText* text, QWidget* parent)
        : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(11, 8, 11, 8);
        layout->addWidget(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = WexaMacTheme::gold();
        fill.setAlphaF(0.15f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 11, 11);
        painter.fillPath(shape, fill);
    }
};

} // namespace

DockTurn::DockTurn(const Turn& turn, QWidget* parent)
    : QWidget(parent)
    , m_turn(turn)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Reads the role from m_turn, which the initialiser list has already set.
    if (isUser()) {
        m_text = new SelectableText(turn.text, { WexaMacTheme::font(12.5), WexaMacTheme::ivory(), 0 });
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The expanding spacer takes the width the bubble does not ask for, which puts the bubble
        // at the right edge.
        row->addSpacerItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->addWidget(new Bubble(m_text, this));
        // A user's turn ends here, so its links and its failed flag have no effect and linkRows()
        // stays empty.
        return;
    }
    const QColor color = turn.failed ? WexaMacTheme::bad() : WexaMacTheme::ivory();
    m_text = new SelectableText(turn.text, { WexaMacTheme::font(12.5), color, 2.5 }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_text);
    for (const AnswerLink& link : turn.links) {
        auto* row = new LinkRow(link.title, link.path, 11, 6, this);
        m_links.append(row);
        // The alignment keeps a row at its own width; without it the layout would stretch the row
        // across the column.
        column->addWidget(row, 0, Qt::AlignLeft);
    }
}

} // namespace wexa
