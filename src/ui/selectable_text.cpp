#include "ui/selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace wexa {

namespace {

// Widths whose heights a widget keeps; a layout asks about a few at most.
constexpr int kKeptHeights = 8;

// No screen is this wide: a line is measured only until it is known to be
// wider, which spares shaping the rest of a very long line (a mail body
// written on one line) that is always shown wrapped.
constexpr qreal kWidest = 16384;
// How much of a long paragraph is measured first.
constexpr int kProbe = 4096;

// Stacks a paragraph's unwrapped lines below height, as a document does: it
// moves down a line's rounded height with its leading, and ends a paragraph
// no higher than its last line reaches. width grows to the widest line.
void stackLines(const QString& paragraph, const SelectableText::Style& style, const QTextOption& option,
    qreal& width, qreal& height)
{
    QTextLayout layout(paragraph, style.font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal bottom = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0);
        width = std::max(width, line.naturalTextWidth());
        bottom = height + line.height() + style.lineSpacing;
        height += std::ceil(line.ascent() + line.descent() + line.leading()) + style.lineSpacing;
    }
    height = std::max(height, bottom);
    layout.endLayout();
}

// The size of text laid out without wrapping: as wide as its widest line (at
// most kWidest), and as high as a document stacks its lines. Laying out the
// lines alone spares building and laying out a document, which a long text
// feels.
QSize unwrappedSize(const QString& text, const SelectableText::Style& style)
{
    QTextDocument paragraphs;
    paragraphs.setPlainText(text);
    QTextOption option = paragraphs.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    qreal width = 0;
    qreal height = 0;
    for (QTextBlock block = paragraphs.begin(); block.isValid(); block = block.next()) {
        const QString paragraph = block.text();
        // One line, whose start is already past the widest: the rest of it
        // changes nothing that is used.
        if (paragraph.size() > kProbe && paragraph.indexOf(QChar::LineSeparator) < 0) {
            qreal probeWidth = width;
            qreal probeHeight = height;
            stackLines(paragraph.left(kProbe), style, option, probeWidth, probeHeight);
            if (probeWidth >= kWidest) {
                width = probeWidth;
                height = probeHeight;
                continue;
            }
        }
        stackLines(paragraph, style, option, width, height);
    }
    return { int(std::ceil(std::min(width, kWidest))), int(std::ceil(height)) };
}

} // namespace

SelectableText::SelectableText(const QString& text, const Style& style, QWidget* parent)
    : QTextEdit(parent)
    , m_text(text)
    , m_style(style)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setColor(style.color);
    setFont(style.font);
    fill(*document(), text, style);
    m_nameFromText = text.left(200);
    setAccessibleName(m_nameFromText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableText::setText(const QString& text)
{
    if (text == m_text)
        return;
    // Plain numbers: a cursor would move along with the new text.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    const QString selected = textCursor().selectedText();
    m_text = text;
    m_natural.reset();
    m_heights.clear();
    fill(*document(), text, m_style);

    const int end = document()->characterCount() - 1;
    QTextCursor after(document());
    if (anchor <= end && position <= end) {
        after.setPosition(anchor);
        after.setPosition(position, QTextCursor::KeepAnchor);
        if (after.selectedText() != selected)
            after.setPosition(0);
    }
    setTextCursor(after);
    if (accessibleName() == m_nameFromText) {
        m_nameFromText = text.left(200);
        setAccessibleName(m_nameFromText);
    }
    updateGeometry();
}

void SelectableText::setColor(const QColor& color)
{
    m_style.color = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color);
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Highlight, QColor(198, 166, 103, 110));
    colors.setColor(QPalette::HighlightedText, color);
    setPalette(colors);
}

void SelectableText::fill(QTextDocument& document, const QString& text, const Style& style)
{
    document.setDefaultFont(style.font);
    document.setDocumentMargin(0);
    // A word wider than the line breaks where it must, as the text edit
    // draws it by default; measured otherwise it would overflow its line.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    if (style.lineSpacing > 0) {
        QTextBlockFormat format;
        format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(format);
    }
}

int SelectableText::heightFor(const QString& text, const Style& style, int width)
{
    QTextDocument document;
    fill(document, text, style);
    document.setTextWidth(std::max(1, width));
    return int(std::ceil(document.size().height()));
}

int SelectableText::naturalWidth(const QString& text, const Style& style)
{
    return unwrappedSize(text, style).width();
}

int SelectableText::heightForWidth(int width) const
{
    width = std::max(1, width);
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    // No line wraps at the unwrapped width or wider. Else the shown document
    // is wrapped to the width: a layout asks last about the width it then
    // gives, so the document is painted as it was measured, not laid out
    // once more.
    const QSize natural = sizeHint();
    int height = natural.height();
    if (width < natural.width()) {
        // The text edit is not told: it would wrap the document to its own
        // width at once, before a layout has given it one. It is wrapped to
        // that width when painted.
        const QSignalBlocker quiet(document()->documentLayout());
        document()->setTextWidth(width);
        height = int(std::ceil(document()->size().height()));
        if (isVisible())
            viewport()->update();
    }
    if (m_heights.size() >= kKeptHeights)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

QSize SelectableText::sizeHint() const
{
    if (!m_natural)
        m_natural = unwrappedSize(m_text, m_style);
    return *m_natural;
}

QSize SelectableText::minimumSizeHint() const { return { 0, 0 }; }

void SelectableText::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    // The text edit has drawn its document in the new font since.
    if (event->type() == QEvent::FontChange && font() != m_style.font) {
        m_style.font = font();
        m_natural.reset();
        m_heights.clear();
        updateGeometry();
    }
}

void SelectableText::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SelectableText::resizeEvent(QResizeEvent* event)
{
    // A text edit wraps its document again whenever its width changes, and
    // a layout may resize it a few times in a row: it is wrapped once, when
    // it is painted.
    QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QTextEdit::resizeEvent(&sameWidth);
}

void SelectableText::paintEvent(QPaintEvent* event)
{
    if (document()->textWidth() != viewport()->width()) {
        QResizeEvent rewrap(size(), QSize(-1, -1));
        QTextEdit::resizeEvent(&rewrap);
    }
    QTextEdit::paintEvent(event);
}

} // namespace wexa
