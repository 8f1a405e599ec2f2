/*
 * Draws a growing prefix of the headline, m_typed, driven by two timers. play starts the blinking
 * and the first advance; advance adds one character and restarts the single-shot m_step until the
 * text is complete, waits once more for the tail and then calls finish. finishNow jumps to the
 * same end from any earlier state. Both painting and measuring go through layOut, and the line
 * breaks and the height are taken from the whole headline, so the wrapping stays put while the
 * text grows.
 */
#include "signin/typed_headline.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTextLayout>

#include <algorithm>

namespace wexa {

namespace {

constexpr qreal kFontSize = 30;
constexpr qreal kCaretWidth = 2;
constexpr qreal kCaretGap = 2;
constexpr qreal kCaretHeight = 30;

// Room kept at the end of every line for the caret.
constexpr qreal kCaretRoom = kCaretWidth + kCaretGap;

// The text in lines centred across width, with its gold word. breaks are
// where lines must start (those of the whole headline), so a word being
// typed never starts on one line and moves to the next.
void layOut(QTextLayout& layout, const QString& text, const QString& goldWord, qreal width,
    const QList<qsizetype>& breaks = {})
{
    QString shown = text;
    qsizetype inserted = 0;
    // Breaks are offsets into text in rising order, and each separator already inserted moves the
    // next one along. Breaks 6 and 12 in 17 characters put separators at 6 and 13. With only 12
    // characters typed the second is left out, so no empty line opens before its first letter.
    for (const qsizetype at : breaks) {
        if (at >= text.size())
            break;
        shown.insert(at + inserted++, QChar::LineSeparator);
    }
    layout.setText(shown);
    layout.setFont(WexaMacTheme::titleFont(kFontSize));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    if (const auto gold = TypedHeadline::goldRange(text, goldWord)) {
        // Turns a position in text into one in shown by counting the separators at or before it.
        // With a break at 6, a gold word at 6 to 10 moves to 7 to 11. Mapping its first and last
        // characters, not its length, lets a word that spans a break include the separator.
        const auto shift = [&](qsizetype position) {
            return position + std::count_if(breaks.begin(), breaks.end(), [&](qsizetype at) {
                return at <= position && at < text.size();
            });
        };
        QTextLayout::FormatRange range;
        range.start = int(shift(gold->first));
        range.length = int(shift(gold->first + gold->second - 1) - range.start + 1);
        range.format.setForeground(WexaMacTheme::gold());
        layout.setFormats({ range });
    }
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Room is kept on both sides, though the caret needs only one, so the text stays centred:
        // a width of 560 gives lines of 552 starting at 4. The minimum of 1 keeps very small
        // widths from going to zero or below.
        line.setLineWidth(qMax<qreal>(1, width - 2 * kCaretRoom));
        line.setPosition(QPointF(kCaretRoom, y));
        y += line.height();
    }
    layout.endLayout();
}

// Where the lines of text after the first start, laid out across width.
QList<qsizetype> lineStarts(const QString& text, const QString& goldWord, qreal width)
{
    // Laid out without breaks, so the line starts are plain offsets into text, as layOut expects
    // them.
    QTextLayout layout;
    layOut(layout, text, goldWord, width);
    QList<qsizetype> starts;
    for (int i = 1; i < layout.lineCount(); ++i)
        starts.append(layout.lineAt(i).textStart());
    return starts;
}

} // namespace

TypedHeadline::TypedHeadline(QString headline, QString goldWord, QWidget* parent)
    : QWidget(parent)
    , m_headline(std::move(headline))
    , m_goldWord(std::move(goldWord))
{
    // A screen reader gets the whole headline from the start, however much is typed.
    setAccessibleName(m_headline);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_step.setSingleShot(true);
    m_step.setTimerType(Qt::PreciseTimer);
    m_caret.setTimerType(Qt::PreciseTimer);
    connect(&m_step, &QTimer::timeout, this, &TypedHeadline::advance);
    connect(&m_caret, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        update();
    });
}

void TypedHeadline::setTiming(HeadlineTiming timing) { m_timing = std::move(timing); }

void TypedHeadline::play()
{
    // The second test covers finishNow being called before play: the headline is then complete and
    // must not start again.
    if (m_started || m_finished)
        return;
    m_started = true;
    m_caret.start(m_timing.caretBlink);
    advance();
}

void TypedHeadline::finishNow()
{
    if (m_finished)
        return;
    m_typed = m_headline;
    Q_EMIT typedChanged();
    finish();
}

// One step: the next character and the wait after it, or, once all are
// typed, the closing pause and then the end.
void TypedHeadline::advance()
{
    if (m_typed.size() < m_headline.size()) {
        const QChar next = m_headline.at(m_typed.size());
        m_typed.append(next);
        update();
        Q_EMIT typedChanged();
        // With the default timing a letter waits 62 to 88 milliseconds; a comma waits 340 with no
        // jitter.
        const int jitter = m_timing.jitter ? m_timing.jitter() : int(QRandomGenerator::global()->bounded(27));
        m_step.start(
            next == QLatin1Char(',') ? m_timing.comma : m_timing.letter + std::chrono::milliseconds(jitter));
        return;
    }
    // The first call with everything typed only starts the tail; the flag lets the next one
    // through to finish. An empty headline comes straight here.
    if (!m_inTail) {
        m_inTail = true;
        m_step.start(m_timing.tail);
        return;
    }
    finish();
}

void TypedHeadline::finish()
{
    // Stopping the step drops an advance still waiting when finishNow cuts in, which would
    // otherwise end the headline twice.
    m_step.stop();
    m_caret.stop();
    m_finished = true;
    update();
    Q_EMIT finished();
}

std::optional<std::pair<qsizetype, qsizetype>> TypedHeadline::goldRange(
    const QString& text, const QString& word)
{
    // indexOf finds an empty word at 0, so that case is ruled out separately.
    if (const qsizetype whole = text.indexOf(word); whole >= 0 && !word.isEmpty())
        return std::pair { whole, word.size() };
    if (word.size() < 2)
        return std::nullopt;
    // For the word "week", the text "Plan your w" fails at "wee" and "we" and matches "w" at 10.
    // In "two w" the first "w" is at 1, not at the end, so nothing is gold yet.
    for (qsizetype length = word.size() - 1; length >= 1; --length) {
        const qsizetype at = text.indexOf(word.left(length));
        if (at >= 0 && at + length == text.size())
            return std::pair { at, length };
    }
    return std::nullopt;
}

int TypedHeadline::heightForWidth(int width) const
{
    QTextLayout layout;
    layOut(layout, m_headline, m_goldWord, width);
    // Rounded up, as a fraction lost here would cut into the last line.
    return qCeil(layout.boundingRect().height());
}

QSize TypedHeadline::sizeHint() const
{
    const int width = 560;
    return { width, heightForWidth(width) };
}

QSize TypedHeadline::minimumSizeHint() const { return { 160, heightForWidth(160) }; }

void TypedHeadline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QTextLayout layout;
    // The breaks are worked out at each paint from the current width, so a resize in the middle of
    // typing wraps correctly.
    layOut(layout, m_typed, m_goldWord, width(), lineStarts(m_headline, m_goldWord, width()));
    painter.setPen(WexaMacTheme::ivory());
    layout.draw(&painter, QPointF(0, 0));

    if (m_finished || !m_caretOn)
        return;
    // The caret follows the last typed character and stands on its baseline.
    qreal x = width() / 2.0;
    // This position holds only when the layout has no line to follow.
    qreal baseline = QFontMetricsF(WexaMacTheme::titleFont(kFontSize)).ascent();
    if (layout.lineCount() > 0) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        x = last.cursorToX(last.textStart() + last.textLength()) + kCaretGap;
        baseline = last.y() + last.ascent();
    }
    painter.fillRect(QRectF(x, baseline - kCaretHeight, kCaretWidth, kCaretHeight), WexaMacTheme::gold());
}

} // namespace wexa
