/*
 * Shows one turn through a SelectableText and link widgets that it positions by hand, without a
 * layout. The role picks the path: a user turn is sized by bubbleWidth, any other by answerWidth,
 * and heightForWidth has to use the same widths and gaps as place() or the content would not fit.
 * setTurn swaps m_turn, updates or rebuilds the children and places them again. Measured heights
 * stay in m_textHeights until the text or the role changes. lineWidths and estimateHeight need no
 * view and work from font metrics.
 */
#include "ui/turn_view.h"

#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wexa {

namespace {

// Widths whose text heights a view keeps; a layout asks about a few at most.
constexpr int kKeptHeights = 8;
constexpr qreal kAvatarOpacity = 0.13;
constexpr qreal kAvatarLetterSize = 13;

SelectableText::Style styleFor(const Turn& turn, const TurnLook& look)
{
    if (TurnView::isUser(turn))
        return { look.userFont, WexaMacTheme::ivory(), 0 };
    return { look.answerFont, turn.failed ? WexaMacTheme::bad() : WexaMacTheme::ivory(),
        look.answerLineSpacing };
}

bool sameLinks(const Turn& one, const Turn& other)
{
    return one.links == other.links && one.files == other.files;
}

} // namespace

TurnView::TurnView(const Turn& turn, const TurnLook& look, QWidget* parent)
    : QWidget(parent)
    , m_turn(turn)
    , m_look(look)
{
    makeText();
    makeLinks();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool TurnView::isUser(const Turn& turn) { return turn.role == QLatin1String("user"); }

QString TurnView::shownText(const Turn& turn, const TurnLook& look)
{
    if (!isUser(turn) && turn.text.isEmpty())
        return look.emptyAnswer;
    return turn.text;
}

void TurnView::makeText()
{
    m_text = new SelectableText(shownText(), styleFor(m_turn, m_look), this);
    const QString& name = isUser() ? m_look.userName : m_look.answerName;
    if (!name.isEmpty())
        m_text->setAccessibleName(name);
}

void TurnView::makeLinks()
{
    if (isUser() || !m_look.makeLink)
        return;
    for (const AnswerLink& link : m_turn.links)
        m_links.append(m_look.makeLink(link.title, link.path, this));
    if (!m_look.showsFiles)
        return;
    // A file without a url still gets a view, with an empty path.
    for (const AnswerFile& file : m_turn.files)
        m_links.append(m_look.makeLink(file.name, file.url.value_or(QString()), this));
}

void TurnView::setTurn(const Turn& turn)
{
    // From here isUser() and shownText() answer for the new turn; before keeps the old one for the
    // comparisons.
    const Turn before = std::exchange(m_turn, turn);
    const bool restyle = isUser(turn) != isUser(before);
    // Heights depend on text, font and line spacing, so a turn that only changes to failed keeps
    // them.
    if (restyle || shownText(before, m_look) != shownText())
        m_textHeights.clear();
    if (restyle) {
        // Its font, line spacing and name belong to the role: only a new text takes them.
        delete m_text;
        makeText();
        // A child added to a parent already on screen stays hidden until it is shown; the new
        // links below need the same.
        m_text->show();
    } else {
        m_text->setText(shownText());
        if (const QColor color = styleFor(turn, m_look).color; color != m_text->style().color)
            m_text->setColor(color);
    }
    // Comparing first keeps the link views in place while only the text changes.
    if (restyle || !sameLinks(turn, before)) {
        qDeleteAll(m_links);
        m_links.clear();
        makeLinks();
        for (QWidget* link : std::as_const(m_links))
            link->show();
    }
    updateGeometry();
    // The size may stay the same, and then no resizeEvent would place the children.
    place();
}

int TurnView::textHeight(int width) const
{
    width = std::max(1, width);
    if (const auto known = m_textHeights.constFind(width); known != m_textHeights.cend())
        return *known;
    int height;
    const QSize natural = m_text->sizeHint();
    // The user's bubble is mostly as wide as its text unwrapped, whose
    // height the text view keeps.
    if (isUser() && width >= natural.width())
        height = natural.height();
    else
        height = SelectableText::heightFor(m_text->text(), m_text->style(), width);
    // Starting over when full keeps the table small; a dropped width is simply measured again.
    if (m_textHeights.size() >= kKeptHeights)
        m_textHeights.clear();
    m_textHeights.insert(width, height);
    return height;
}

// The pads, slack and text make the natural width, capped by the inset. With a width of 400, inset
// 60, padX 12 and slack 2, a text 100 wide gets a bubble of 126, and one 500 wide gets 340. The
// floor of pads + 1 leaves the text a pixel in a very narrow view.
int TurnView::bubbleWidth(int width) const
{
    const int pads = 2 * m_look.bubblePadX;
    const int natural = m_text->sizeHint().width() + pads + m_look.bubbleSlack;
    return std::max(pads + 1, std::min(natural, width - m_look.userInset));
}

int TurnView::answerLeft() const { return m_look.avatar > 0 ? m_look.avatar + m_look.avatarGap : 0; }

int TurnView::answerWidth(int width) const { return std::max(1, width - answerLeft()); }

int TurnView::linksHeight() const
{
    // The gap counts before each link, the first included, just as place() steps down.
    int height = 0;
    for (const QWidget* link : m_links)
        height += m_look.linkGap + link->sizeHint().height();
    return height;
}

int TurnView::heightForWidth(int width) const
{
    if (isUser())
        return textHeight(bubbleWidth(width) - 2 * m_look.bubblePadX) + 2 * m_look.bubblePadY;
    return std::max(m_look.avatar, textHeight(answerWidth(width))) + linksHeight();
}

QSize TurnView::sizeHint() const
{
    constexpr int kWidth = 400;
    return { kWidth, heightForWidth(kWidth) };
}

// The widths don't depend on the view's width, so one result serves estimates at several widths
// while the turn's text and the look stay the same.
QList<qreal> TurnView::lineWidths(const Turn& turn, const TurnLook& look)
{
    const QFontMetricsF metrics(styleFor(turn, look).font);
    QList<qreal> widths;
    const QString text = shownText(turn, look);
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        widths.append(metrics.horizontalAdvance(line.toString()));
    return widths;
}

int TurnView::estimateHeight(
    const Turn& turn, const TurnLook& look, const QList<qreal>& lineWidths, int width, int linkHeight)
{
    const bool user = isUser(turn);
    const SelectableText::Style style = styleFor(turn, look);
    const QFontMetricsF metrics(style.font);
    qreal textWidth = width;
    if (user) {
        const qreal widest
            = lineWidths.isEmpty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
        textWidth = std::min(widest + 1, qreal(width - look.userInset - 2 * look.bubblePadX));
    } else if (look.avatar > 0) {
        textWidth = width - look.avatar - look.avatarGap;
    }
    textWidth = std::max<qreal>(textWidth, 1);
    int lines = 0;
    // Each line counts as its width divided by the room, rounded up: at 400, lines of 250 and 900
    // make 1 + 3 = 4. An empty line still counts as one. Word wrap can break earlier than this, so
    // the result is an estimate.
    for (const qreal line : lineWidths)
        lines += std::max(1, int(std::ceil(line / textWidth)));
    const int text = int(std::ceil(std::max(lines, 1) * (metrics.height() + style.lineSpacing)));
    if (user)
        return text + 2 * look.bubblePadY;
    // Counts by the same conditions as makeLinks: none without a factory, files only when
    // showsFiles is set.
    int links = 0;
    if (look.makeLink)
        links = int(turn.links.size() + (look.showsFiles ? turn.files.size() : 0));
    return std::max(look.avatar, text) + links * (look.linkGap + linkHeight);
}

QRect TurnView::bubble() const
{
    if (!isUser())
        return {};
    const int bubble = bubbleWidth(width());
    return { width() - bubble, 0, bubble, height() };
}

void TurnView::resizeEvent(QResizeEvent*) { place(); }

void TurnView::place()
{
    if (isUser()) {
        const int padX = m_look.bubblePadX;
        const int padY = m_look.bubblePadY;
        m_text->setGeometry(bubble().adjusted(padX, padY, -padX, -padY));
        return;
    }
    const int textWidth = answerWidth(width());
    const int textHeight = this->textHeight(textWidth);
    m_text->setGeometry(answerLeft(), 0, textWidth, textHeight);
    // Links start below the avatar when it is taller than the text.
    int y = std::max(m_look.avatar, textHeight);
    for (QWidget* link : std::as_const(m_links)) {
        const QSize hint = link->sizeHint();
        y += m_look.linkGap;
        // Links begin at the view's left edge, under the avatar. Each is as wide as its hint, or
        // its minimum hint if larger, but no wider than the view.
        link->setGeometry(
            0, y, std::min(width(), std::max(hint.width(), link->minimumSizeHint().width())), hint.height());
        y += hint.height();
    }
}

void TurnView::paintEvent(QPaintEvent*)
{
    if (!isUser() && m_look.avatar <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor gold = WexaMacTheme::gold();
    if (isUser()) {
        gold.setAlphaF(float(m_look.bubbleOpacity));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(bubble()), m_look.bubbleRadius, m_look.bubbleRadius);
        painter.fillPath(shape, gold);
        return;
    }
    const QRect avatar(0, 0, m_look.avatar, m_look.avatar);
    gold.setAlphaF(float(kAvatarOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawEllipse(QRectF(avatar));
    // The fill's alpha was set on a local copy, so the letter takes the theme's gold afresh.
    painter.setPen(WexaMacTheme::gold());
    painter.setFont(WexaMacTheme::titleFont(kAvatarLetterSize));
    painter.drawText(avatar, Qt::AlignCenter, QStringLiteral("w"));
}

} // namespace wexa
