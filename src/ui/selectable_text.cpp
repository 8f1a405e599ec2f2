#include "ui/selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

namespace wexa {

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
    QTextDocument document;
    fill(document, text, style);
    return int(std::ceil(document.idealWidth()));
}

int SelectableText::heightForWidth(int width) const { return heightFor(m_text, m_style, width); }

QSize SelectableText::sizeHint() const
{
    const int width = naturalWidth(m_text, m_style);
    return { width, heightFor(m_text, m_style, width) };
}

QSize SelectableText::minimumSizeHint() const { return { 0, 0 }; }

void SelectableText::wheelEvent(QWheelEvent* event) { event->ignore(); }

} // namespace wexa
