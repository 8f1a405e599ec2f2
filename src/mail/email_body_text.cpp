#include "mail/email_body_text.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace wexa {

namespace {

// What a text cursor would make a paragraph break of: each is shown as one
// and copied as written.
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0)
        || c == QChar(0xfdd1);
}

// Where a piece of a long paragraph that starts at start ends: after the
// last space in its last quarter, else at the last character boundary in
// it, else (one character longer than that quarter: a long tag sequence)
// between two code points, never inside one.
qsizetype cutAt(const QString& text, qsizetype start)
{
    const qsizetype limit = start + EmailBodyText::kPiece;
    const qsizetype from = limit - EmailBodyText::kPiece / 4;
    for (qsizetype at = limit; at > from; --at) {
        if (text.at(at - 1).isSpace())
            return at;
    }
    // A few units past the limit tell whether the limit is a boundary itself.
    constexpr qsizetype kAfter = 32;
    const QStringView quarter = QStringView(text).mid(from, limit - from + kAfter);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, quarter);
    graphemes.setPosition(limit - from);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    // The start of the quarter counts as a boundary only to the finder.
    if (graphemes.position() > 0)
        return from + graphemes.position();
    const bool insidePair = text.at(limit - 1).isHighSurrogate() && text.at(limit).isLowSurrogate();
    return insidePair ? limit - 1 : limit;
}

} // namespace

EmailBodyText::EmailBodyText(const QString& text, const Style& style, QWidget* parent)
    : QTextEdit(parent)
    , m_text(text)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, style.color);
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Highlight, QColor(198, 166, 103, 110));
    colors.setColor(QPalette::HighlightedText, style.color);
    setPalette(colors);
    setFont(style.font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    fill(style);
}

void EmailBodyText::fill(const Style& style)
{
    for (qsizetype at = 0, position = 0;;) {
        qsizetype end = at;
        while (end < m_text.size() && !isBreak(m_text.at(end)))
            ++end;
        while (end - at > kPiece) {
            const qsizetype cut = cutAt(m_text, at);
            m_pieces.push_back({ int(position), int(at), int(cut - at), 0 });
            position += cut - at + 1;
            at = cut;
        }
        const bool crlf = end + 1 < m_text.size() && m_text.at(end) == u'\r' && m_text.at(end + 1) == u'\n';
        const int gap = end == m_text.size() ? 0 : crlf ? 2 : 1;
        m_pieces.push_back({ int(position), int(at), int(end - at), gap });
        position += end - at + 1;
        if (end == m_text.size())
            break;
        at = end + gap;
    }

    // Filled before the editor has it: without a layout yet, nothing is laid
    // out now. The editor then lays it out a step at a time.
    auto* document = new QTextDocument(this);
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(style.font);
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    QTextBlockFormat format;
    if (style.lineSpacing > 0)
        format.setLineHeight(style.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(document);
    cursor.setBlockFormat(format);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(format);
        cursor.insertText(m_text.mid(m_pieces[i].start, m_pieces[i].length));
    }
    // A document without a width would be laid out whole, unwrapped, when
    // it gets its layout; with one, a step at a time.
    document->setTextWidth(std::max(1, viewport()->width()));
    // The widget is as high as what is laid out so far.
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this](const QSizeF& size) { setFixedHeight(int(std::ceil(size.height()))); });
    setDocument(document);
}

int EmailBodyText::bodyOffset(int position) const
{
    const auto after = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position,
        [](int at, const Piece& piece) { return at < piece.position; });
    const Piece& piece = *std::prev(after);
    return piece.start + std::min(position - piece.position, piece.length);
}

QString EmailBodyText::textBetween(int from, int to) const
{
    const int start = bodyOffset(std::min(from, to));
    return m_text.mid(start, bodyOffset(std::max(from, to)) - start);
}

bool EmailBodyText::isLaidOut() const
{
    const QTextLayout* last = document()->lastBlock().layout();
    return last && last->lineCount() > 0;
}

QSize EmailBodyText::sizeHint() const { return { 0, height() }; }

QSize EmailBodyText::minimumSizeHint() const { return { 0, height() }; }

QMimeData* EmailBodyText::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(textBetween(textCursor().anchor(), textCursor().position()));
    return data;
}

void EmailBodyText::wheelEvent(QWheelEvent* event) { event->ignore(); }

void EmailBodyText::resizeEvent(QResizeEvent* event)
{
    // The editor would wrap at once as much of the document as the widget
    // is high, all of it here: it is wrapped to a new width a step at a
    // time instead, and the editor hears of no change of width.
    if (event->size().width() != event->oldSize().width())
        document()->setTextWidth(std::max(1, viewport()->width()));
    QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QTextEdit::resizeEvent(&sameWidth);
}

} // namespace wexa
