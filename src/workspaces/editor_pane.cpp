/*
 * Builds a column of toolbar, thin line and Markdown source editor, with a strip kept free at the
 * bottom. The tools come from one table, and a click runs the entry's action straight on the
 * editor, so the pane keeps no text of its own. An event filter on the toolbar shows or hides the
 * word at its end as the width changes.
 */
#include "workspaces/editor_pane.h"

#include "ui/dock_room.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/glyph_look.h"
#include "workspaces/markdown_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace wexa {

namespace {

// A line; width 0 stretches it across.
QFrame* rule(QWidget* parent, int width, int height)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(height);
    if (width > 0)
        line->setFixedWidth(width);
    // HexArgb keeps the border colour's alpha, which a plain name() would drop.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));
    return line;
}

} // namespace

EditorPane::EditorPane(QWidget* parent)
    : QWidget(parent)
    , m_editor(new MarkdownEditor(this))
    , m_toolbar(new QWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar->setFixedHeight(38);
    m_toolbar->setAttribute(Qt::WA_StyledBackground);
    m_toolbar->setObjectName(QStringLiteral("markdownToolbar"));
    // The selector limits the tint to the toolbar; a bare declaration would reach its child
    // widgets too.
    m_toolbar->setStyleSheet(QStringLiteral("#markdownToolbar { background: rgba(255,255,255,0.03); }"));
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(3);

    MarkdownEditor* editor = m_editor;
    struct Tool {
        QString icon;
        QString help;
        std::function<void()> action;
    };
    const QList<Tool> tools {
        { QStringLiteral("bold"), QStringLiteral("Bold  Ctrl+B"), [editor] { editor->bold(); } },
        { QStringLiteral("italic"), QStringLiteral("Italic  Ctrl+I"), [editor] { editor->italic(); } },
        { QStringLiteral("strikethrough"), QStringLiteral("Strikethrough"),
            [editor] { editor->wrap(QStringLiteral("~~"), std::nullopt, QStringLiteral("text")); } },
        { QStringLiteral("heading"), QStringLiteral("Heading"),
            [editor] { editor->linePrefix(QStringLiteral("## "), false); } },
        { QStringLiteral("subheading"), QStringLiteral("Subheading"),
            [editor] { editor->linePrefix(QStringLiteral("### "), false); } },
        { QStringLiteral("list-bullet"), QStringLiteral("Bullets"),
            [editor] { editor->linePrefix(QStringLiteral("- "), false); } },
        { QStringLiteral("list-number"), QStringLiteral("Numbered"),
            [editor] { editor->linePrefix(QStringLiteral("1. "), true); } },
        { QStringLiteral("quote"), QStringLiteral("Quote"),
            [editor] { editor->linePrefix(QStringLiteral("> "), false); } },
        { QStringLiteral("editor-link"), QStringLiteral("Link  Ctrl+K"), [editor] { editor->link(); } },
        { QStringLiteral("photo"), QStringLiteral("Image"),
            [editor] { editor->insert(MarkdownEdits::kImage, QStringLiteral("https://")); } },
        { QStringLiteral("code"), QStringLiteral("Code"),
            [editor] { editor->wrap(QStringLiteral("`"), std::nullopt, QStringLiteral("text")); } },
        { QStringLiteral("curlybraces"), QStringLiteral("Code block"),
            [editor] { editor->insert(MarkdownEdits::kCodeBlock, QStringLiteral("code")); } },
        { QStringLiteral("tablecells"), QStringLiteral("Table"),
            [editor] { editor->insert(MarkdownEdits::kTable, QStringLiteral("Column")); } },
        { QStringLiteral("minus"), QStringLiteral("Divider"),
            [editor] { editor->insert(MarkdownEdits::kRule, std::nullopt); } },
    };
    const IconButton::Look look = glyphLook({ 26, 24 }, 12);
    for (int index = 0; index < tools.size(); ++index) {
        const Tool& tool = tools.at(index);
        auto* button = new IconButton(tool.icon, tool.help, look, m_toolbar);
        // The connection keeps its own copy of the action, so the table may go when the
        // constructor ends.
        connect(button, &QAbstractButton::clicked, this, tool.action);
        row->addWidget(button);
        m_tools.append(button);
        // Dividers after indexes 2, 4 and 7 split the fourteen tools into groups of 3, 2, 3 and 6.
        // The numbers follow the table's order: a tool put in before the quote shifts the groups
        // unless they change too.
        if (index == 2 || index == 4 || index == 7) {
            row->addSpacing(4);
            row->addWidget(rule(m_toolbar, 1, 16));
            row->addSpacing(4);
        }
    }
    row->addStretch(1);
    QColor faint = WexaMacTheme::secondary();
    // Scales the theme's alpha instead of replacing it: 0.5 would become 0.35.
    faint.setAlphaF(faint.alphaF() * 0.7f);
    m_modeLabel = themeLabel(QStringLiteral("Markdown"), WexaMacTheme::font(10.5), faint, m_toolbar);
    row->addWidget(m_modeLabel);
    // The word shows whole or not at all: a narrow pane has room for the
    // tools only.
    m_fullWidth = row->minimumSize().width();
    // Installed once the label and the full width are set, since the filter uses both.
    m_toolbar->installEventFilter(this);

    column->addWidget(m_toolbar);
    column->addWidget(rule(this, 0, 1));
    // Only the editor stretches; the toolbar and the line keep their fixed heights.
    column->addWidget(m_editor, 1);
    // The pane lies along the room's right edge: the source ends above the
    // ask dock's launcher, on the pane's tint.
    column->addSpacing(DockRoom::kHeight);
}

IconButton* EditorPane::tool(const QString& help) const
{
    // The match is exact, spaces and case included, and the result is null when no button has that
    // text.
    for (IconButton* button : m_tools)
        if (button->text() == help)
            return button;
    return nullptr;
}

bool EditorPane::eventFilter(QObject* watched, QEvent* event)
{
    // Compares with the width measured while the label was part of the row. Measuring again here
    // would leave out a hidden label and give a smaller sum, so the word could come back too
    // early.
    if (watched == m_toolbar && event->type() == QEvent::Resize)
        m_modeLabel->setVisible(m_toolbar->width() >= m_fullWidth);
    return QWidget::eventFilter(watched, event);
}

void EditorPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // 39 is the toolbar's 38 plus the line's 1, so a change to either height has to be made here
    // too. The tint also covers the free strip at the bottom.
    painter.fillRect(rect().adjusted(0, 39, 0, 0), QColor::fromRgbF(0, 0, 0, 0.18f));
}

} // namespace wexa
