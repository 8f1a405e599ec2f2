/*
 * Draws a clickable card with title, snippet and time, and lays a confirmation panel over it when
 * told to. The texts are painted straight from m_item, while the delete button and the panel are
 * child widgets. Deleting is a conversation with the owner: the card emits deleteAsked, the owner
 * calls setConfirming(true), and the panel answers with cancelled or deleteConfirmed.
 * heightForWidth() and paintEvent() add up the same lines and gaps and must be changed together.
 */
#include "workspaces/workspace_card.h"

#include "ui/capsule_button.h"
#include "ui/ghost_button.h"
#include "ui/outside_text.h"
#include "ui/relative_date_text.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/clamped_lines.h"
#include "workspaces/glyph_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr int kTop = 20;
constexpr int kLeading = 20;
constexpr int kBottom = 16;
// Wider than the leading padding, so that wrapped text keeps clear of the delete button in the top
// right corner.
constexpr int kTrailing = 44;
constexpr int kGap = 6;
constexpr qreal kRadius = 16;

QFont titleFont() { return WexaMacTheme::titleFont(19); }
QFont snippetFont() { return WexaMacTheme::font(12.5); }
QFont timeFont() { return WexaMacTheme::font(11); }
int titleLineHeight() { return QFontMetrics(titleFont()).lineSpacing(); }
// Two pixels of extra leading, used both for measuring and for painting.
int snippetLineHeight() { return QFontMetrics(snippetFont()).lineSpacing() + 2; }

QString snippetOf(const WorkspaceLite& item)
{
    return item.snippet.isEmpty() ? QStringLiteral("Empty — open to begin.") : item.snippet;
}

// The panel over the card that asks before a deletion.
class ConfirmPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half a pixel: the one-pixel edge is centred on the path, so it falls on whole
        // pixels and is not cut off at the widget's border.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.fillPath(shape, QColor::fromRgbF(0.047f, 0.043f, 0.059f, 0.9f));
        QColor edge = WexaMacTheme::bad();
        edge.setAlphaF(0.35f);
        painter.setPen(QPen(edge, 1));
        painter.drawPath(shape);
    }
};

} // namespace

WorkspaceCard::WorkspaceCard(const WorkspaceLite& item, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_item(item)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, &WorkspaceCard::openRequested);

    IconButton::Look trash = glyphLook({ 30, 30 }, 13);
    // Fades the icon relative to the alpha it already has, instead of setting a fixed one.
    trash.icon.setAlphaF(trash.icon.alphaF() * 0.55f);
    trash.fill = QColor::fromRgbF(0, 0, 0, 0.2f);
    trash.radius = 8;
    m_delete = new IconButton(QStringLiteral("trash"), QStringLiteral("Delete workspace"), trash, this);
    // Only asks; the panel does not open until setConfirming(true) is called.
    connect(m_delete, &QAbstractButton::clicked, this, &WorkspaceCard::deleteAsked);

    m_confirm = new ConfirmPanel(this);
    auto* column = new QVBoxLayout(m_confirm);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    // Together with the stretch at the end of the column this centres the texts and buttons
    // vertically, whatever the card's height. The button row does the same horizontally.
    column->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Empty here, as refreshTexts() puts the title into the question.
    m_question = themeLabel(QString(), WexaMacTheme::font(13.5), WexaMacTheme::ivory(), m_confirm);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setWordWrap(true);
    QLabel* warning = themeLabel(QStringLiteral("The discussion and the document are removed for good."),
        WexaMacTheme::font(12), WexaMacTheme::secondary(), m_confirm);
    warning->setAlignment(Qt::AlignCenter);
    warning->setWordWrap(true);
    texts->addWidget(m_question);
    texts->addWidget(warning);
    column->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new GhostButton(QStringLiteral("Cancel"), m_confirm);
    // The destructive button: dark red text on the failure colour.
    CapsuleButton::Look danger;
    danger.font = WexaMacTheme::font(13, QFont::DemiBold);
    danger.text = QColor::fromRgbF(0.16f, 0.06f, 0.06f);
    danger.fill = WexaMacTheme::bad();
    danger.fillHovered = WexaMacTheme::mix(WexaMacTheme::bad(), Qt::white, 0.12);
    danger.padding = { 16, 0, 16, 0 };
    danger.height = 30;
    m_remove = new CapsuleButton(QStringLiteral("Delete"), danger, m_confirm);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // Neither button closes the panel itself; it stays up until setConfirming(false).
    connect(m_cancel, &QAbstractButton::clicked, this, &WorkspaceCard::cancelled);
    connect(m_remove, &QAbstractButton::clicked, this, &WorkspaceCard::deleteConfirmed);
    // Matches m_confirming at the start, which setConfirming() relies on when it skips a repeated
    // value.
    m_confirm->hide();
    // Has to come after the panel is built, because it writes to m_question.
    refreshTexts();
}

// A new title or snippet can wrap to another number of lines, so the layout is told to ask for the
// height again. The repaint covers the snippet and time, which are drawn here and belong to no
// child that would refresh itself.
void WorkspaceCard::setItem(const WorkspaceLite& item)
{
    m_item = item;
    refreshTexts();
    updateGeometry();
    update();
}

// Shows the panel in place of the delete button, and raises it above the card's other children.
void WorkspaceCard::setConfirming(bool confirming)
{
    if (m_confirming == confirming)
        return;
    m_confirming = confirming;
    m_confirm->setVisible(confirming);
    m_delete->setVisible(!confirming);
    if (confirming)
        m_confirm->raise();
}

// Sets what the button base, assistive tools and the question use. The visible title does not come
// from text(): titleLines() reads m_item directly.
void WorkspaceCard::refreshTexts()
{
    setText(OutsideText::forButton(m_item.title));
    setAccessibleName(m_item.title);
    setAccessibleDescription(snippetOf(m_item));
    m_question->setText(QStringLiteral("Delete “%1”?").arg(m_item.title));
}

// Falls back to the creation time for an item without an update time. The current time is passed
// in, so the result depends on the arguments alone.
QString WorkspaceCard::timeText(const WorkspaceLite& item, const QDateTime& now)
{
    return relativeDateText(item.updatedAt.value_or(item.createdAt), now);
}

QString WorkspaceCard::shownSnippet() const { return snippetOf(m_item); }

// Worked out afresh on each call, so the painted time moves on only when the card repaints.
QString WorkspaceCard::shownTime() const { return timeText(m_item, QDateTime::currentDateTimeUtc()); }

// Wraps to at most two lines within the width less both paddings: a card 320 wide leaves 256 for
// text.
QStringList WorkspaceCard::titleLines() const
{
    return clampedLines(m_item.title, titleFont(), width() - kLeading - kTrailing, 2);
}

QStringList WorkspaceCard::snippetLines() const
{
    return clampedLines(snippetOf(m_item), snippetFont(), width() - kLeading - kTrailing, 3);
}

// Works for a width the card does not have yet, so it wraps the texts itself instead of calling
// titleLines() and snippetLines(), which use the current width. Paddings and gaps add up to 48;
// with one title line of 24, three snippet lines of 17 and a time of 13, the natural height would
// be 136.
int WorkspaceCard::heightForWidth(int width) const
{
    const int inner = width - kLeading - kTrailing;
    const int title = int(clampedLines(m_item.title, titleFont(), inner, 2).size());
    const int snippet = int(clampedLines(snippetOf(m_item), snippetFont(), inner, 3).size());
    const int natural = kTop + title * titleLineHeight() + kGap + snippet * snippetLineHeight() + kGap
        + QFontMetrics(timeFont()).height() + kBottom;
    // In a card taller than its content the surplus falls between snippet and time, since
    // paintEvent() places the time from the bottom.
    return std::max(kLeastHeight, natural);
}

QSize WorkspaceCard::sizeHint() const { return { 320, heightForWidth(320) }; }

void WorkspaceCard::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    // There is no layout on the card, so its children are placed here on each resize: the button
    // 12 pixels from the top and right edges, the panel over everything.
    m_delete->move(width() - 12 - m_delete->width(), 12);
    m_confirm->setGeometry(rect());
}

void WorkspaceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.05f));
    fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.014f));
    painter.fillPath(shape, fill);
    QColor edge = WexaMacTheme::gold();
    // Blends the edge's opacity with the hover animation: 0.16 at rest, 0.28 halfway, 0.40 when
    // fully hovered.
    edge.setAlphaF(float(0.16 + (0.40 - 0.16) * hoverProgress()));
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);

    const int inner = width() - kLeading - kTrailing;
    int y = kTop;
    painter.setPen(WexaMacTheme::ivory());
    painter.setFont(titleFont());
    const QFontMetrics titleMetrics(titleFont());
    for (const QString& line : titleLines()) {
        // drawText() with a point takes the baseline, so the ascent is added to the top of the
        // line.
        painter.drawText(kLeading, y + titleMetrics.ascent(), line);
        y += titleLineHeight();
    }
    y += kGap;
    painter.setPen(WexaMacTheme::secondary());
    painter.setFont(snippetFont());
    const QFontMetrics snippetMetrics(snippetFont());
    for (const QString& line : snippetLines()) {
        painter.drawText(kLeading, y + snippetMetrics.ascent(), line);
        y += snippetLineHeight();
    }
    QColor faint = WexaMacTheme::secondary();
    faint.setAlphaF(faint.alphaF() * 0.65f);
    painter.setPen(faint);
    painter.setFont(timeFont());
    const QFontMetrics timeMetrics(timeFont());
    // Anchored to the bottom padding and not to y, so the times of cards of equal height line up.
    painter.drawText(QRect(kLeading, height() - kBottom - timeMetrics.height(), inner, timeMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shownTime());
}

} // namespace wexa
