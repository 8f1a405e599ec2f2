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
    setAccessibleName(text.left(200));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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
