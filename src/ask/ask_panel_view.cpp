/*
 * Runs a small question panel that shows one reply at a time. Return in the input goes through
 * ask() to the Conversation, which calls the function given to it at construction; that reads the
 * toggle and starts askWithScreen(). Results come back as the Conversation's signals: a turn that
 * isn't the user's makes showAnswer() rebuild the answer area, and a change of thinking makes
 * refresh() set the spinner and the text colour. The panel's height is fixed, so new content has
 * to be followed by fitHeight(); the resize this causes leads to fitShape(), which keeps the
 * window's mask in step.
 */
#include "ask/ask_panel_view.h"

#include "ask/conversation.h"
#include "ask/link_address.h"
#include "ask/link_row.h"
#include "ask/screen_toggle.h"
#include "client/ask_client.h"
#include "client/session.h"
#include "platform/desktop_compositor.h"
#include "platform/screen_context.h"
#include "ui/gold_spinner.h"
#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace wexa {

namespace {

// Shared by paintEvent() and fitShape(), so that the painted corners and the mask agree.
constexpr qreal kRadius = 16;

} // namespace

const QString AskPanelView::kEmptyAnswer = QStringLiteral("Done \u2014 but I can't tell you what changed.");
const QString AskPanelView::kPlaceholder = QStringLiteral("Ask Wexa to do something\u2026");
const QString AskPanelView::kHint = QStringLiteral("\u23ce ask again \u00b7 esc to close");

AskPanelView::AskPanelView(
    Session& session, UrlOpener& opener, std::function<void()> dismiss, Capture capture, QWidget* parent)
    : QWidget(parent)
    , m_opener(opener)
    , m_dismiss(std::move(dismiss))
    , m_capture(capture ? std::move(capture) : Capture(&ScreenContext::capture))
    , m_input(new QLineEdit(this))
    , m_toggle(new ScreenToggle(this))
    , m_spinner(new GoldSpinner(17, 2, false, this))
    , m_divider(new QWidget(this))
    , m_answerArea(new QScrollArea(this))
    , m_answerContent(new QWidget)
    , m_answerLayout(new QVBoxLayout(m_answerContent))
{
    // Lets the desktop show through the rounded corners and the slightly transparent fill of
    // paintEvent().
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    // Told apart from the main window's "Ask — Wexa" in a task switcher.
    setWindowTitle(QStringLiteral("Ask panel \u2014 Wexa"));

    // A history of 0 turns: the function below also ignores the turns it is handed. The session is
    // held in a QPointer because it may be destroyed while a question is under way.
    m_conversation = new Conversation(
        { 0, kEmptyAnswer, false },
        [this, session = QPointer<Session>(&session)](QString question, QList<Turn>) {
            // The toggle and the list of panels are read now, as the question is put, so switching
            // the toggle later doesn't change a question already pending.
            return askWithScreen(session, question, m_capture, m_toggle->isOn(), applicationPanels());
        },
        opener, this);

    auto* mark = new QLabel(QStringLiteral("w"), this);
    mark->setFont(WexaMacTheme::titleFont(24));
    mark->setFixedWidth(20);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::gold().name()));

    m_input->setPlaceholderText(kPlaceholder);
    m_input->setAccessibleName(QStringLiteral("Question for Wexa"));
    m_input->setFrame(false);
    m_input->setFont(WexaMacTheme::font(16));
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                               .arg(WexaMacTheme::ivory().name()));
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::PlaceholderText, WexaMacTheme::secondary());
    m_input->setPalette(palette);

    auto* inputRow = new QWidget(this);
    inputRow->setFixedHeight(kInputHeight);
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    row->addWidget(mark);
    row->addWidget(m_input, 1);
    row->addWidget(m_toggle);
    row->addWidget(m_spinner);
    m_spinner->hide();

    m_divider->setFixedHeight(1);
    m_divider->setAttribute(Qt::WA_StyledBackground);
    // The name includes the alpha, which the plain form of name() would drop.
    m_divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));

    m_answerLayout->setContentsMargins(20, 16, 20, 16);
    m_answerLayout->setSpacing(10);
    m_answerArea->setFrameShape(QFrame::NoFrame);
    m_answerArea->setWidgetResizable(true);
    m_answerArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_answerArea->viewport()->setAutoFillBackground(false);
    // The content was made without a parent; the scroll area takes ownership of it here. Its
    // layout is already set, as setWidget() needs.
    m_answerArea->setWidget(m_answerContent);
    // The panel's own background shows through.
    m_answerContent->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(inputRow);
    column->addWidget(m_divider);
    column->addWidget(m_answerArea);
    // An explicit hide keeps these two hidden when the panel itself is shown. showAnswer() reveals
    // them with the first reply.
    m_divider->hide();
    m_answerArea->hide();

    connect(m_input, &QLineEdit::returnPressed, this, &AskPanelView::ask);
    connect(m_conversation, &Conversation::questionAccepted, m_input, &QLineEdit::clear);
    connect(m_conversation, &Conversation::thinkingChanged, this, &AskPanelView::refresh);
    // The user's own question is appended as a turn too, but the panel shows replies only.
    connect(m_conversation, &Conversation::turnAppended, this, [this](int index) {
        if (m_conversation->turns().at(index).role != QLatin1String("user"))
            showAnswer();
    });
    connect(m_conversation, &Conversation::questionReturned, this,
        [this](const QString& question) { m_input->setText(question); });
    // m_closing is not reset: from here ask() ignores Return and refresh() keeps the spinner on
    // even when nothing is pending. The timer has the panel as its context, so it doesn't fire
    // once the panel is destroyed.
    connect(m_conversation, &Conversation::pageOpened, this, [this] {
        m_closing = true;
        QTimer::singleShot(kCloseDelay, this, [this] {
            if (m_dismiss)
                m_dismiss();
        });
    });
    setFocusProxy(m_input);
    // With the answer area still hidden this gives the bare input line, 60 pixels.
    fitHeight();
}

// Ordinary windows such as a main window are not listed, so they stay in the picture.
QList<QWidget*> AskPanelView::applicationPanels()
{
    QList<QWidget*> panels;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // The types share bits (Qt::Tool contains those of Qt::Popup), so they are compared whole
        // and not tested as flags.
        if (window->isVisible() && (type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip))
            panels.append(window);
    }
    return panels;
}

// While a next question is pending this still gives the previous reply, since the text widget is
// replaced only when a new one arrives.
std::optional<QString> AskPanelView::answer() const
{
    if (!m_answerText)
        return std::nullopt;
    return m_answerText->text();
}

// False while a question is pending, even if the reply still on display was a failure; refresh()
// relies on this to return that text to its ordinary colour.
bool AskPanelView::answerFailed() const
{
    const QList<Turn>& turns = m_conversation->turns();
    return !m_conversation->isThinking() && !turns.isEmpty() && turns.last().failed;
}

void AskPanelView::ask()
{
    if (m_closing)
        return;
    // The input isn't cleared here but on questionAccepted, so a question the conversation doesn't
    // take stays in the field.
    m_conversation->send(m_input->text());
}

// Static, with its parameters taken by value: they live in the coroutine's frame, so nothing here
// depends on the panel still existing after a wait.
QCoro::Task<Result<Answer, ServiceFailure>> AskPanelView::askWithScreen(
    QPointer<Session> session, QString question, Capture capture, bool useScreen, QList<QWidget*> panels)
{
    // Stays empty when the toggle is off or the capture yields nothing; the question is then sent
    // without a picture.
    std::optional<QByteArray> screenshot;
    if (useScreen)
        screenshot = co_await capture(panels);
    // Checked after the capture, because the session may have gone during that wait.
    if (!session)
        co_return fail(ServiceFailure::signedOut());
    co_return co_await AskClient(*session).ask(question, {}, screenshot, std::nullopt);
}

// Runs while the reply is the newest turn, which is why last() is the one to show. Nothing of the
// previous reply's widgets is reused.
void AskPanelView::showAnswer()
{
    const Turn& turn = m_conversation->turns().last();
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget goes later, from the event loop.
    while (QLayoutItem* item = m_answerLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The list points at the rows just scheduled for deletion, so it is emptied before new ones
    // are added.
    m_links.clear();

    const QColor color = turn.failed ? WexaMacTheme::bad() : WexaMacTheme::ivory();
    m_answerText = new SelectableText(turn.text, { WexaMacTheme::font(13), color, 3 }, m_answerContent);
    m_answerLayout->addWidget(m_answerText);
    for (const AnswerLink& link : turn.links) {
        auto* row = new LinkRow(link.title, link.path, 11, 7, m_answerContent);
        LinkAddress::openOnClick(*row, link.path, m_opener);
        m_links.append(row);
        m_answerLayout->addWidget(row, 0, Qt::AlignLeft);
    }
    auto* hint = new QLabel(kHint, m_answerContent);
    hint->setFont(WexaMacTheme::font(10));
    hint->setStyleSheet(
        QStringLiteral("color: %1; padding-top: 2px;").arg(WexaMacTheme::faint().name(QColor::HexArgb)));
    m_answerLayout->addWidget(hint);
    // Children added to a shown widget stay hidden until the event loop shows
    // them, and a hidden one has no height: the height is fitted to them now.
    for (QWidget* widget : m_answerContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Widgets of the previous reply are still children until their deferred deletion runs, but
        // they have left the layout; this test keeps them from being counted or shown again.
        if (m_answerLayout->indexOf(widget) >= 0)
            widget->show();
    }
    // Both must be shown before fitHeight(), which leaves out an answer area that is hidden.
    m_divider->show();
    m_answerArea->show();
    fitHeight();
}

void AskPanelView::refresh()
{
    const bool thinking = m_conversation->isThinking() || m_closing;
    m_spinner->setVisible(thinking);
    // A failure shown from the question before reads as ordinary text while
    // the next question is pending.
    if (m_answerText)
        m_answerText->setColor(answerFailed() ? WexaMacTheme::bad() : WexaMacTheme::ivory());
}

// Gives the panel the input line's 60 pixels plus, once there is a reply, the 1-pixel divider and
// the answer area. Content 100 pixels high gives 60 + 1 + 100 = 161.
void AskPanelView::fitHeight()
{
    int height = kInputHeight;
    if (m_answerArea->isVisibleTo(this)) {
        // A layout none of whose items wraps has no height for a width (-1):
        // then its preferred height is the one.
        int content = m_answerLayout->totalHeightForWidth(kWidth);
        if (content < 0)
            content = m_answerLayout->totalSizeHint().height();
        // Taller content scrolls: 400 pixels are cut to 260, so the panel is never higher than 60
        // + 1 + 260 = 321.
        const int area = std::clamp(content, 0, kMaxAnswerHeight);
        m_answerArea->setFixedHeight(area);
        height += 1 + area;
    }
    setFixedHeight(height);
}

void AskPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the centre of the 1-pixel outline in the middle of the edge
    // pixels, from 0.5 to 619.5 across, so that it isn't clipped or blurred.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, WexaMacTheme::withAlpha(WexaMacTheme::obsidian(), 0.93));
    QLinearGradient sheen(0, 0, 0, height());
    sheen.setColorAt(0, WexaMacTheme::withAlpha(Qt::white, 0.05));
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, sheen);
    painter.setPen(QPen(WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.25), 1));
    painter.drawPath(shape);
}

// Only a top-level panel is ever cut to shape; one embedded in another widget keeps its full
// rectangle. The mask is set before the base class handles the event.
void AskPanelView::showEvent(QShowEvent* event)
{
    // Asked at every showing: a compositing manager may have started or stopped.
    m_cutToShape = isWindow() && !DesktopCompositor::running();
    fitShape();
    QWidget::showEvent(event);
}

// A mask belongs to one size, so it is rebuilt whenever fitHeight() changes the height.
void AskPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitShape();
}

void AskPanelView::fitShape()
{
    // Also removes a mask left from an earlier showing, when no compositing manager was running.
    if (!m_cutToShape) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

// There may be no window handle, and startSystemMove() returns false where the platform can't do
// it; the press then gets the default handling.
void AskPanelView::mousePressEvent(QMouseEvent* event)
{
    // Dragging the background moves the panel.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace wexa
