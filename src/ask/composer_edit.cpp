/*
 * Keeps a plain text editor as tall as its document, within fixed limits, and paints a hint over
 * it while it is empty. Text changes and resizes both lead to fitHeight, since a new width wraps
 * the lines anew. The example comes in through setExample and is only painted, so it never becomes
 * part of draft(). Return and focus changes go out as signals for the owner to act on.
 */
#include "ask/composer_edit.h"

#include "ui/wexa_mac_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace wexa {

namespace {

constexpr qreal kDocumentMargin = 2;
constexpr qreal kCaretWidth = 1.5;
constexpr qreal kCaretHeight = 15;

} // namespace

const QString ComposerEdit::kPlaceholder
    = QStringLiteral("Ask Wexa, drop a document, or tell it to do something\u2026");

ComposerEdit::ComposerEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    setFont(WexaMacTheme::font(13.5));
    document()->setDocumentMargin(kDocumentMargin);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: %1; }")
                      .arg(WexaMacTheme::ivory().name(QColor::HexArgb)));
    setAccessibleName(QStringLiteral("Question for Wexa"));
    setAccessibleDescription(kPlaceholder);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The whole viewport is repainted because the hint spans the line, while an edit may refresh
    // only the part around the new character.
    connect(this, &QTextEdit::textChanged, this, [this] {
        fitHeight();
        viewport()->update();
    });
    fitHeight();
}

void ComposerEdit::setExample(bool shown, const QString& typed, bool caretOn)
{
    if (m_exampleShown == shown && m_typed == typed && m_caretOn == caretOn)
        return;
    m_exampleShown = shown;
    m_typed = typed;
    m_caretOn = caretOn;
    viewport()->update();
}

QSize ComposerEdit::sizeHint() const { return { 200, height() }; }

QSize ComposerEdit::minimumSizeHint() const { return { 40, kMinHeight }; }

void ComposerEdit::fitHeight()
{
    // Rounding up keeps the last line from losing a fraction of a pixel. A document 37.2 high
    // gives 38, one of 10 gives 22, and one of 140 gives 90 with the scroll bar taking over.
    const int content = int(std::ceil(document()->size().height()));
    const int wanted = std::clamp(content, kMinHeight, kMaxHeight);
    // A new height causes a resize, which calls this method again; the comparison ends that round.
    if (wanted != height())
        setFixedHeight(wanted);
}

void ComposerEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void ComposerEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier) {
            insertPlainText(QStringLiteral("\n"));
        } else {
            // The signal carries no text and the draft stays in place; the receiver reads it and
            // decides whether to clear it.
            Q_EMIT submitted();
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ComposerEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void ComposerEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void ComposerEdit::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the hint lands on top. The painter below must be opened
    // on the viewport, which is where a scroll area shows its content.
    QTextEdit::paintEvent(event);
    if (!document()->isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const QRectF line(
        kDocumentMargin, kDocumentMargin, viewport()->width() - 2 * kDocumentMargin, metrics.height());
    if (m_exampleShown) {
        painter.setPen(WexaMacTheme::gold());
        // Eliding on the left keeps the newest characters in sight; the 4 pixels held back leave
        // room for the caret.
        const QString shown = metrics.elidedText(m_typed, Qt::ElideLeft, line.width() - 4);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (m_caretOn) {
            // Measured from the elided text, since the full one may be wider than the line and
            // would put the caret out of view.
            const qreal x = line.left() + metrics.horizontalAdvance(shown);
            painter.fillRect(QRectF(x, line.center().y() - kCaretHeight / 2, kCaretWidth, kCaretHeight),
                WexaMacTheme::gold());
        }
        return;
    }
    painter.setPen(WexaMacTheme::secondary());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(kPlaceholder, Qt::ElideRight, line.width()));
}

} // namespace wexa
