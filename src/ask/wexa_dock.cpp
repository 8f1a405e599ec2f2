/*
 * Shows a launcher button that opens a small conversation panel above it. Typed questions go from
 * the input through Conversation to AskClient; its signals come back as new turn rows and as calls
 * to refresh, which derives what is visible from the conversation, the input and what is being
 * viewed. m_open says where the panel is heading and m_shown, from 0 to 1, how far it has come.
 * place turns m_shown into position, opacity and the window mask. The constructor builds the panel
 * before it starts the conversation, since the conversation's signals and refresh use the panel's
 * widgets.
 */
#include "ask/wexa_dock.h"

#include "ask/conversation.h"
#include "ask/dock_button.h"
#include "ask/dock_send.h"
#include "ask/turn_looks.h"
#include "client/ask_client.h"
#include "client/session.h"
#include "ui/card_look.h"
#include "ui/gold_spinner.h"
#include "ui/icon_button.h"
#include "ui/main_window_bindings.h"
#include "ui/soft_shadow.h"
#include "ui/theme_icon.h"
#include "ui/turn_view.h"
#include "ui/wexa_mac_theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace wexa {

namespace {

constexpr int kHeaderHeight = 46;
constexpr int kInputHeight = 54;
// The two ones are the dividers, so the fixed parts add 46 + 1 + 1 + 54 = 102 to the
// conversation's height.
constexpr int kPanelHeight = kHeaderHeight + 1 + WexaDock::kConversationHeight + 1 + kInputHeight;
constexpr int kGap = 12;
constexpr int kSlide = 16; // how far the panel travels as it comes and goes
constexpr qreal kRadius = 16;
constexpr int kTransition = 180;

// Quick at first and slowing towards the end.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the colour's alpha, which a plain name() would drop.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));
    return line;
}

// The header's close button: a small cross that does not change under the
// pointer.
IconButton::Look closeLook()
{
    IconButton::Look look;
    look.size = { 22, 22 };
    look.iconSide = 11;
    look.icon = WexaMacTheme::secondary();
    return look;
}

// The panel's own drawing: the dark rounded card with its gold outline,
// opaque like the sheets over a section, so that the section's text never
// shows through the conversation's empty area.
class PanelCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(),
            { kRadius, WexaMacTheme::obsidian(), WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.28) });
    }
};

// "Wexa can see: …" in a gold capsule.
class SightChip : public QWidget {
public:
    // Takes the label over: it is reparented to the chip and goes with it, while the caller may
    // keep a pointer to change its text.
    SightChip(QLabel* text, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(9, 5, 9, 5);
        row->setSpacing(6);
        auto* eye = new QLabel(this);
        eye->setPixmap(
            ThemeIcon::pixmap(QStringLiteral("eye"), 11, WexaMacTheme::gold(), devicePixelRatioF()));
        row->addWidget(eye);
        text->setParent(this);
        text->setFont(WexaMacTheme::font(11, QFont::Medium));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::gold().name()));
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half the height as radius makes both ends full half circles at whatever height the font
        // gives.
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(shape, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.10));
    }
};

} // namespace

const QString WexaDock::kEmptyAnswer = QStringLiteral("Done \u2014 but I can't tell you what changed.");
const QString WexaDock::kIntro = QStringLiteral("Wexa acts right here \u2014 add to a list, draft a reply, "
                                                "set up a meeting, or ask anything about your world.");
const QString WexaDock::kPlaceholder = QStringLiteral("Ask Wexa, or tell it to do something\u2026");

WexaDock::WexaDock(Session& session, UrlOpener& opener, std::optional<Viewing> viewing, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
    , m_viewing(std::move(viewing))
    , m_transition(new QVariantAnimation(this))
    , m_launcher(new DockButton(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_panel = buildPanel();
    m_panel->hide();
    m_transition->setDuration(kTransition);
    m_transition->setEasingCurve(easeOut());
    // Each step of the animation moves and fades the panel through place, so m_shown is the one
    // value that describes a half-open panel.
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toReal();
        place();
    });
    // Comes only when the animation runs to its end, not on stop(). Closing therefore hides the
    // panel after it has faded out, and reopening it midway never hides it. The geometry is
    // updated because sizeHint shrinks to the launcher once the panel is hidden.
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        if (!m_open) {
            m_panel->hide();
            updateGeometry();
        }
        place();
    });
    connect(m_launcher, &DockButton::clicked, this, [this] { setOpen(!m_open); });
    startConversation();
    place();
}

WexaDock::~WexaDock() = default;

// Builds header, conversation and input from top to bottom and fills the members that point into
// them. The panel itself is returned, and m_panel is not set until the caller stores it, so
// nothing in here may use m_panel.
QWidget* WexaDock::buildPanel()
{
    auto* panel = new PanelCard(this);
    panel->setFixedSize(kPanelWidth, kPanelHeight);
    auto* column = new QVBoxLayout(panel);
    // Clear of the outline at the sides (a scroll bar would cover it).
    column->setContentsMargins(1, 0, 1, 0);
    column->setSpacing(0);

    auto* header = new QWidget(panel);
    header->setFixedHeight(kHeaderHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(9);
    auto* mark = new QLabel(QStringLiteral("w"), header);
    mark->setFont(WexaMacTheme::titleFont(15));
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(26, 26);
    mark->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 13px;")
                            .arg(WexaMacTheme::gold().name(),
                                WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.14).name(QColor::HexArgb)));
    auto* title = new QLabel(QStringLiteral("Ask Wexa"), header);
    title->setFont(WexaMacTheme::font(14, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::ivory().name()));
    m_close = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"), closeLook(), header);
    connect(m_close, &QAbstractButton::clicked, this, [this] { setOpen(false); });
    headerRow->addWidget(mark);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(divider(panel));

    m_scroll = new QScrollArea(panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedHeight(kConversationHeight);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent; the scroll area becomes its owner in setWidget below.
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(14, 14, 14, 14);
    m_rowsLayout->setSpacing(14);
    m_intro = new QLabel(kIntro, m_rows);
    m_intro->setWordWrap(true);
    m_intro->setFont(WexaMacTheme::font(13));
    m_intro->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::secondary().name(QColor::HexArgb)));
    m_rowsLayout->addWidget(m_intro);
    m_sightText = new QLabel;
    // The label of what is being viewed is shown letter by letter, so markup in it is not
    // interpreted.
    m_sightText->setTextFormat(Qt::PlainText);
    m_sight = new SightChip(m_sightText, m_rows);
    m_rowsLayout->addWidget(m_sight, 0, Qt::AlignLeft);

    m_working = new QWidget(m_rows);
    auto* working = new QHBoxLayout(m_working);
    working->setContentsMargins(0, 0, 0, 0);
    working->setSpacing(7);
    working->addWidget(new GoldSpinner(13, 2, false, m_working));
    auto* workingText = new QLabel(QStringLiteral("Working"), m_working);
    workingText->setFont(WexaMacTheme::font(12));
    workingText->setStyleSheet(
        QStringLiteral("color: %1;").arg(WexaMacTheme::secondary().name(QColor::HexArgb)));
    working->addWidget(workingText);
    working->addStretch(1);
    m_rowsLayout->addWidget(m_working);
    m_working->hide();
    // Takes up the spare height, so a short conversation stays at the top instead of spreading
    // out.
    m_rowsLayout->addStretch(1);
    // setWidget switches the widget's background filling on, so turning it off has to come after
    // this call.
    m_scroll->setWidget(m_rows);
    // The panel's own background shows through.
    m_rows->setAutoFillBackground(false);
    column->addWidget(m_scroll);
    column->addWidget(divider(panel));

    auto* input = new QWidget(panel);
    input->setFixedHeight(kInputHeight);
    auto* inputRow = new QHBoxLayout(input);
    inputRow->setContentsMargins(14, 0, 14, 0);
    inputRow->setSpacing(9);
    m_input = new QLineEdit(input);
    m_input->setPlaceholderText(kPlaceholder);
    m_input->setAccessibleName(QStringLiteral("Question for Wexa"));
    m_input->setFrame(false);
    m_input->setFont(WexaMacTheme::font(12.5));
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                               .arg(WexaMacTheme::ivory().name()));
    m_send = new DockSend(input);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_send);
    column->addWidget(input);

    connect(m_input, &QLineEdit::returnPressed, this, &WexaDock::send);
    connect(m_input, &QLineEdit::textChanged, this, &WexaDock::refresh);
    connect(m_send, &DockSend::clicked, this, &WexaDock::send);

    // place casts the panel's graphics effect to this type without a check, so the panel must keep
    // this effect. It starts disabled and is used only while the panel is partly shown.
    auto* fade = new QGraphicsOpacityEffect(panel);
    fade->setEnabled(false);
    panel->setGraphicsEffect(fade);
    return panel;
}

// The signal reports only later changes, so the current value is taken once at the end. The
// guarded pointer keeps the handler from reading bindings that are gone.
void WexaDock::follow(MainWindowBindings& bindings)
{
    QPointer<MainWindowBindings> source(&bindings);
    connect(&bindings, &MainWindowBindings::viewingChanged, this, [this, source] {
        if (source)
            setViewing(source->viewing());
    });
    setViewing(bindings.viewing());
}

void WexaDock::setViewing(std::optional<Viewing> viewing)
{
    m_viewing = std::move(viewing);
    refresh();
}

void WexaDock::startConversation()
{
    // m_viewing is read when a question is asked, not when the conversation is made, so each
    // question carries what is being viewed at that moment. The session is held through a guarded
    // pointer because it may end before the conversation does.
    m_conversation = new Conversation(
        { kHistory, kEmptyAnswer, false },
        [this, session = QPointer<Session>(&m_session)](
            QString question, QList<Turn> history) { return ask(session, question, history, m_viewing); },
        m_opener, this);
    // The input is emptied only once a question is accepted, and a returned question is put back,
    // so the text can be sent again.
    connect(m_conversation, &Conversation::questionAccepted, m_input, &QLineEdit::clear);
    connect(m_conversation, &Conversation::turnAppended, this, &WexaDock::turnAppended);
    connect(m_conversation, &Conversation::thinkingChanged, this, &WexaDock::refresh);
    connect(m_conversation, &Conversation::questionReturned, this,
        [this](const QString& question) { m_input->setText(question); });
    refresh();
}

// The parameters are taken by value on purpose: the coroutine outlives the call that starts it,
// and references to the caller's variables could dangle after the first suspension.
QCoro::Task<Result<Answer, ServiceFailure>> WexaDock::ask(
    QPointer<Session> session, QString question, QList<Turn> history, std::optional<Viewing> viewing)
{
    // A session that is already gone ends the question as signed out instead of being
    // dereferenced.
    if (!session)
        co_return fail(ServiceFailure::signedOut());
    co_return co_await AskClient(*session).ask(question, history, std::nullopt, viewing);
}

void WexaDock::forget()
{
    // A question still pending belongs to the old conversation: its answer
    // (a page to open aside) changes nothing here.
    delete m_conversation;
    qDeleteAll(turnViews());
    m_input->clear();
    // stop() does not run the finished handler, so the closed state is set by hand here: nothing
    // shown, launcher reset and panel hidden, without an animation.
    m_transition->stop();
    m_open = false;
    m_shown = 0;
    m_launcher->setOpen(false);
    m_panel->hide();
    startConversation();
    updateGeometry();
    place();
}

void WexaDock::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden on its own (the main window shows Ask), not with its window.
    if (isHidden())
        forget();
}

// Starts the move and leaves the rest to the animation's handlers. When opening, the panel is
// shown first, because sizeHint and place leave a hidden panel out; when closing, it stays visible
// until the animation has finished.
void WexaDock::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    m_launcher->setOpen(open);
    if (open) {
        m_panel->show();
        updateGeometry();
    }
    m_transition->stop();
    // Starting from m_shown lets a change of mind midway continue from there: closing at 0.4 runs
    // from 0.4 to 0 rather than jumping to 1 first.
    m_transition->setStartValue(m_shown);
    m_transition->setEndValue(open ? 1.0 : 0.0);
    m_transition->start();
    place();
    if (open)
        m_input->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* WexaDock::closeButton() const { return m_close; }

std::optional<QString> WexaDock::sightText() const
{
    // isHidden looks at the chip's own state, so the answer is the same while the panel around it
    // is closed; isVisible would be false then.
    if (m_sight->isHidden())
        return std::nullopt;
    return m_sightText->text();
}

QList<TurnView*> WexaDock::turnViews() const
{
    // The rows' own children, in the order the turns came.
    return m_rows->findChildren<TurnView*>(QString(), Qt::FindDirectChildrenOnly);
}

bool WexaDock::showsWorking() const { return !m_working->isHidden(); }

// Spaces alone do not count as a question, and only one question is pending at a time.
bool WexaDock::isReady() const
{
    return !m_input->text().trimmed().isEmpty() && !m_conversation->isThinking();
}

// The return key and the send button both end here, and the text is passed on untrimmed.
void WexaDock::send() { m_conversation->send(m_input->text()); }

void WexaDock::turnAppended(int index)
{
    auto* view = new TurnView(m_conversation->turns().at(index), dockTurnLook(m_opener), m_rows);
    // Before the working row and the closing stretch.
    m_rowsLayout->insertWidget(m_rowsLayout->indexOf(m_working), view);
    // Refreshing before scrolling matters: the first turn hides the introduction and the chip,
    // which moves the rows up.
    refresh();
    scrollToLastTurn();
}

void WexaDock::scrollToLastTurn()
{
    const QList<TurnView*> turns = turnViews();
    if (turns.isEmpty())
        return;
    // Applies the pending layout now; without it the new row would not have its final geometry yet
    // and the target would be computed from old positions.
    m_rowsLayout->activate();
    QWidget* last = turns.last();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int bottom = last->geometry().bottom() + 1;
    // Brings the last turn's bottom edge to the bottom of the view: at 500 in a view 300 high the
    // target is 200, while at 250 it would be -50 and becomes 0.
    const int target = std::clamp(bottom - m_scroll->viewport()->height(), 0, bar->maximum());
    // No start value is given, so the glide begins wherever the bar stands. The animation deletes
    // itself when it ends.
    auto* glide = new QPropertyAnimation(bar, "value", this);
    glide->setDuration(200);
    glide->setEasingCurve(QEasingCurve::InOutQuad);
    glide->setEndValue(target);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void WexaDock::refresh()
{
    const bool empty = m_conversation->turns().isEmpty();
    m_intro->setVisible(empty);
    // The chip needs both a label and a conversation without turns, so it goes away with the
    // introduction at the first turn.
    const bool sight = empty && m_viewing && m_viewing->label;
    if (sight)
        m_sightText->setText(QStringLiteral("Wexa can see: ") + *m_viewing->label);
    m_sight->setVisible(sight);
    m_working->setVisible(m_conversation->isThinking());
    m_send->setBusy(m_conversation->isThinking());
    m_send->setEnabled(isReady());
}

// The size depends on whether the panel is hidden, so whoever shows or hides it has to call
// updateGeometry afterwards for the layout to ask again.
QSize WexaDock::sizeHint() const
{
    const int launcher = DockButton::kDiameter + 2 * DockButton::kMargin;
    if (m_panel->isHidden())
        return { launcher, launcher };
    return { kPadding + kPanelWidth + kPadding,
        kPadding + kPanelHeight + kGap + DockButton::kDiameter + kPadding };
}

// Measured from the bottom right corner, like the launcher, so the panel stays above it when the
// dock is larger than its hint. This is the resting place, without the slide.
QRect WexaDock::panelRect() const
{
    const int bottom = height() - kPadding - DockButton::kDiameter - kGap;
    return { width() - kPadding - kPanelWidth, bottom - kPanelHeight, kPanelWidth, kPanelHeight };
}

void WexaDock::place()
{
    const QSize launcher = m_launcher->size();
    m_launcher->move(width() - launcher.width(), height() - launcher.height());
    QRegion mask(m_launcher->geometry());
    if (!m_panel->isHidden()) {
        // At 0.25 shown the panel sits 0.75 * 16 = 12 pixels below its resting place, and at 1
        // exactly on it.
        const int slide = int((1 - m_shown) * kSlide);
        m_panel->setGeometry(panelRect().translated(0, slide));
        auto* fade = static_cast<QGraphicsOpacityEffect*>(m_panel->graphicsEffect());
        fade->setOpacity(m_shown);
        // A fully open panel is drawn directly, without the detour through the effect.
        fade->setEnabled(m_shown < 1);
        // The margins leave room for the shadow in paintEvent: 24 on each side, and 24 + 10 = 34
        // below because it is shifted down by 10. Changing the shadow means changing these too.
        mask += panelRect().adjusted(-24, -24, 24, 34);
    }
    // Only the launcher and the panel (with their shadows) take the pointer;
    // the section shows through the rest.
    setMask(mask);
    update();
}

void WexaDock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void WexaDock::paintEvent(QPaintEvent*)
{
    if (m_panel->isHidden() || m_shown <= 0)
        return;
    QPainter painter(this);
    // The shadow is painted by the dock, behind the panel, so the panel's opacity effect does not
    // reach it. Its alpha is scaled by m_shown to fade along.
    SoftShadow::paint(painter, QRectF(m_panel->geometry()), kRadius,
        WexaMacTheme::withAlpha(Qt::black, 0.45 * m_shown), 24, QPointF(0, 10));
}

} // namespace wexa
