/*
 * Lays out the signed-out screen in stages and keeps it in step with the chosen mode and the
 * session's state. The constructor makes the headline and empty places; buildLower adds the
 * capability lines and two doors after the first paint, and ensureForm adds the form when it is
 * first needed. Clicks and edits change m_mode, m_showEmail or m_problemDismissed and then call
 * refresh, which derives texts and visibility from them. Sign-in itself is handed to SignInFlows,
 * and its results come back as signals. Code that touches the form's members needs m_form to be
 * set first.
 */
#include "signin/landing.h"

#include "client/service_address.h"
#include "client/session.h"
#include "client/wexa_mac_config.h"
#include "platform/url_opener.h"
#include "signin/apple_auth.h"
#include "signin/apple_door.h"
#include "signin/capability.h"
#include "signin/google_auth.h"
#include "signin/google_mark.h"
#include "signin/password_rule.h"
#include "signin/password_rules.h"
#include "signin/sign_in_field.h"
#include "signin/sign_in_flows.h"
#include "ui/door.h"
#include "ui/door_label.h"
#include "ui/ghost_button.h"
#include "ui/gold_link.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QClipboard>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace wexa {

namespace {

// Room kept under the submit door when the screen scrolls to it.
constexpr int kSubmitMargin = 24;

const QStringList kCapabilities {
    QStringLiteral("Reads your mail and acts on it \u2014 drafts, files, diaries, chases"),
    QStringLiteral("Reaches the documents that only exist on this computer"),
    QStringLiteral("Uses the tools you give it, and only those"),
    QStringLiteral("Nothing leaves without your word"),
};

// The colour goes in through a copy of the label's palette, so its other colour roles stay as they
// were.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

// A row that gives the widget all the width it may take, up to maxWidth, and
// centres it in the rest.
QWidget* centred(QWidget* widget, int maxWidth, QMargins margins, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    widget->setMaximumWidth(maxWidth);
    // The 1 : 1000 : 1 stretches give the widget nearly all the room until it reaches its maximum;
    // what is left over is split between the sides. With a maximum of 360 and no margins, a row
    // 800 wide leaves 220 on each side, while a row 300 wide goes almost wholly to the widget.
    layout->addStretch(1);
    layout->addWidget(widget, 1000);
    layout->addStretch(1);
    return row;
}

// Gives the colour as #rrggbb, without its alpha, for the inline style of the links in the legal
// line.
QString colourName(const QColor& colour) { return colour.name(QColor::HexRgb); }

// A curve that starts fast and slows into its end. The segment runs from the implied start (0, 0)
// to (1, 1), and the end point has to be (1, 1) for the easing to finish at the full value.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

Landing::Landing(SignInFlows& flows, QWidget* parent)
    : QWidget(parent)
    , m_session(flows.session())
    , m_flows(flows)
{
    auto* background = new WexaBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto* scroll = m_scroll = new QScrollArea(background);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the scroll area and its viewport must leave their background unfilled, or they would
    // cover the WexaBackground beneath them.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    backgroundLayout->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 56, 0, 0);
    column->setSpacing(0);

    m_glyph = label(QStringLiteral("w"), WexaMacTheme::titleFont(58), WexaMacTheme::gold(), content);
    m_glyph->setAlignment(Qt::AlignHCenter);
    m_glyph->setAccessibleName(QStringLiteral("Wexa"));
    column->addWidget(m_glyph);
    column->addSpacing(20);

    // Made without a parent: the layout inside centred adopts it.
    m_headline = new TypedHeadline(kHeadline, kGoldWord);
    column->addWidget(centred(m_headline, 560, QMargins(40, 0, 40, 0), content));

    // What stands under the headline is made just after the first frame (see
    // buildLower): it is invisible until the headline is typed, and sizing its
    // wrapped lines would only delay that frame. The column is anchored at the
    // top, so nothing above it moves when it arrives.
    m_lower = new QWidget(content);
    m_lowerLayout = new QVBoxLayout(m_lower);
    m_lowerLayout->setContentsMargins(0, 0, 0, 0);
    m_lowerLayout->setSpacing(0);
    column->addWidget(m_lower);
    column->addSpacing(24);
    column->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on

    // Until the headline is typed, only the headline shows.
    for (QWidget* hidden : { static_cast<QWidget*>(m_glyph), m_lower }) {
        // An effect can belong to one widget only, so each gets its own. reveal looks these up
        // again through graphicsEffect() and animates their opacity, so they have to stay
        // installed until then.
        auto* fade = new QGraphicsOpacityEffect(hidden);
        fade->setOpacity(0);
        hidden->setGraphicsEffect(fade);
    }
    connect(m_headline, &TypedHeadline::finished, this, &Landing::reveal);
    // The filter waits for the background's first paint, which is the cue to build the lower part.
    background->installEventFilter(this);
    connect(&m_flows.google(), &GoogleAuth::pageNotOpened, this, &Landing::offerGoogleAddress);
    connect(&m_flows, &SignInFlows::providerProblem, this, &Landing::showProviderProblem);
    connect(&m_session, &Session::busyChanged, this, &Landing::refreshSubmit);
    // A change of the session's problem lifts an earlier dismissal, so a new failure shows even
    // after the last one was put away. The flag is lowered before refresh because refresh reads
    // it.
    connect(&m_session, &Session::problemChanged, this, [this] {
        m_problemDismissed = false;
        refresh();
    });
    refresh();
}

Landing::~Landing() = default;

bool Landing::eventFilter(QObject* watched, QEvent* event)
{
    // Once the first frame is painted, the rest is made on the next turn of
    // the event loop, after the frame has gone to the display.
    if (event->type() == QEvent::Paint) {
        // Removed at the first paint, so later repaints do not schedule the build again. The event
        // itself is passed on, and the background still paints.
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &Landing::buildLower);
    }
    return QWidget::eventFilter(watched, event);
}

// Reached from the paint filter, from ensureForm and from reveal, whichever comes first; a set
// m_choices makes the later calls return at once. It must be set before the refresh at the end,
// which does nothing without it.
void Landing::buildLower()
{
    if (m_choices)
        return;
    auto* capabilities = new QWidget(m_lower);
    auto* capabilityColumn = new QVBoxLayout(capabilities);
    capabilityColumn->setContentsMargins(0, 30, 0, 0);
    capabilityColumn->setSpacing(9);
    for (const QString& text : kCapabilities)
        capabilityColumn->addWidget(new Capability(text, capabilities));
    // As wide as its longest line, centred; narrower windows wrap the lines.
    QWidget* capabilityRow
        = centred(capabilities, capabilities->sizeHint().width(), QMargins(24, 0, 24, 0), m_lower);
    m_lowerLayout->addWidget(capabilityRow);

    m_choices = buildChoices();
    auto* doors = new QWidget(m_lower);
    m_doorStack = new QVBoxLayout(doors);
    m_doorStack->setContentsMargins(0, 26, 0, 0);
    m_doorStack->setSpacing(0);
    m_doorStack->addWidget(m_choices);
    QWidget* doorRow = centred(doors, 360, QMargins(), m_lower);
    m_lowerLayout->addWidget(doorRow);
    // Shown now rather than on the layout's next turn, so that they are there
    // as soon as this returns.
    capabilityRow->show();
    doorRow->show();
    refresh();
}

// The two doors only choose a mode; the refresh inside setMode then hides them and brings in the
// form. The widget is returned without a parent, and m_doorStack adopts it in buildLower.
QWidget* Landing::buildChoices()
{
    auto* choices = new QWidget;
    auto* stack = new QVBoxLayout(choices);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* getStarted = new Door(Door::Look::Gold, QStringLiteral("Get started"), choices);
    getStarted->setObjectName(QStringLiteral("getStartedDoor"));
    getStarted->setLabelFont(WexaMacTheme::font(14, QFont::DemiBold));
    auto* logIn = new Door(Door::Look::Outline, QStringLiteral("Log in"), choices);
    logIn->setObjectName(QStringLiteral("logInDoor"));
    connect(getStarted, &Door::clicked, this, [this] { setMode(LandingMode::SignUp); });
    connect(logIn, &Door::clicked, this, [this] { setMode(LandingMode::SignIn); });
    stack->addWidget(getStarted);
    stack->addWidget(logIn);
    return choices;
}

// Makes the form's widgets and connections and fills the member pointers that have no value before
// this runs. Texts that depend on the mode are left empty here for refresh to set. The caller puts
// the returned widget into m_doorStack, which gives it a parent.
QWidget* Landing::buildForm()
{
    auto* form = new QWidget;
    auto* stack = new QVBoxLayout(form);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    auto* titleBlock = new QWidget(form);
    auto* titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 6);
    titles->setSpacing(3);
    m_title = label({}, WexaMacTheme::titleFont(21), WexaMacTheme::ivory(), titleBlock);
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_subtitle = label(QStringLiteral("Sign in the way you signed up."), WexaMacTheme::font(12),
        WexaMacTheme::secondary(), titleBlock);
    m_subtitle->setObjectName(QStringLiteral("formSubtitle"));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    stack->addWidget(titleBlock);

    // The mode given here is only a starting value; refresh passes the current one on.
    m_appleDoor = new AppleDoor(LandingMode::SignIn, form);
    m_appleDoor->setObjectName(QStringLiteral("appleDoor"));
    connect(m_appleDoor, &Door::clicked, this, &Landing::signInWithApple);
    stack->addWidget(m_appleDoor);

    const QColor googleInk = QColor::fromRgbF(0.15f, 0.15f, 0.16f);
    m_googleDoor = new Door(Door::Look::White, QString(), form);
    m_googleDoor->setObjectName(QStringLiteral("googleDoor"));
    m_googleDoor->setLabelColor(googleInk);
    m_googleLabel
        = new DoorLabel(new GoogleMark, QString(), WexaMacTheme::font(14, QFont::Medium), googleInk, 9);
    m_googleDoor->setContent(m_googleLabel);
    connect(m_googleDoor, &Door::clicked, this, &Landing::signInWithGoogle);
    stack->addWidget(m_googleDoor);

    m_emailDoor = new Door(Door::Look::Outline, QString(), form);
    m_emailDoor->setObjectName(QStringLiteral("emailDoor"));
    connect(m_emailDoor, &Door::clicked, this, &Landing::openEmailForm);
    stack->addWidget(m_emailDoor);

    m_emailField = new SignInField(QStringLiteral("Email"), false, form);
    m_emailField->setObjectName(QStringLiteral("emailField"));
    m_passwordField = new SignInField(QStringLiteral("Password"), true, form);
    m_passwordField->setObjectName(QStringLiteral("passwordField"));
    m_rules = new PasswordRules(form);
    m_rules->setObjectName(QStringLiteral("passwordRules"));
    m_submitDoor = new Door(Door::Look::Gold, QString(), form);
    m_submitDoor->setObjectName(QStringLiteral("submitDoor"));
    m_submitDoor->setLabelFont(WexaMacTheme::font(14, QFont::DemiBold));
    // textChanged also fires when code sets the text, so the submit door follows the fields
    // however they were filled. The connection below uses textEdited, which fires only for the
    // person's own edits.
    connect(m_emailField, &QLineEdit::textChanged, this, &Landing::refresh);
    // Going on with the email form leaves a provider's failure behind.
    for (SignInField* field : { m_emailField, m_passwordField })
        connect(field, &QLineEdit::textEdited, this, [this] {
            // isHidden tells whether the label itself was hidden, whatever its parents' state.
            // Clearing the message also takes away an offered Google address, since
            // showProviderProblem hides both.
            if (!m_providerProblem->isHidden())
                showProviderProblem(std::nullopt);
        });
    connect(m_passwordField, &QLineEdit::textChanged, this, [this](const QString& password) {
        // The rules take the new password before refresh decides whether to show them, so they
        // never appear with the previous text's result.
        m_rules->setPassword(password);
        refresh();
    });
    connect(m_submitDoor, &Door::clicked, this, &Landing::submit);
    // Return in either field presses the default door: nothing while it is
    // disabled, which it is while the form is not ready or the session busy.
    for (SignInField* field : { m_emailField, m_passwordField })
        connect(field, &QLineEdit::returnPressed, m_submitDoor, &QAbstractButton::click);
    stack->addWidget(m_emailField);
    stack->addWidget(m_passwordField);
    stack->addWidget(m_rules);
    stack->addWidget(m_submitDoor);

    m_problem = label({}, WexaMacTheme::font(12), WexaMacTheme::bad(), form);
    // Plain text keeps a message that contains markup from being rendered as rich text, which
    // QLabel would otherwise detect by itself.
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setObjectName(QStringLiteral("problemText"));
    m_problem->setAlignment(Qt::AlignHCenter);
    m_problem->setWordWrap(true);
    stack->addWidget(m_problem);

    // A provider step that failed, and the Google page to open by hand when
    // the browser could not be started.
    m_providerProblem = label({}, WexaMacTheme::font(12), WexaMacTheme::bad(), form);
    m_providerProblem->setTextFormat(Qt::PlainText);
    m_providerProblem->setObjectName(QStringLiteral("providerProblem"));
    m_providerProblem->setAlignment(Qt::AlignHCenter);
    m_providerProblem->setWordWrap(true);
    m_providerProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_providerProblem->hide();
    stack->addWidget(m_providerProblem);
    m_addressRow = new QWidget(form);
    m_addressRow->setObjectName(QStringLiteral("signInAddressRow"));
    auto* addressLayout = new QHBoxLayout(m_addressRow);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->setSpacing(8);
    m_address = new QLineEdit(m_addressRow);
    m_address->setObjectName(QStringLiteral("signInAddress"));
    m_address->setReadOnly(true);
    m_address->setAccessibleName(QStringLiteral("Google sign-in address"));
    auto* copy = new GhostButton(QStringLiteral("Copy address"), m_addressRow);
    copy->setObjectName(QStringLiteral("copyAddress"));
    connect(copy, &GhostButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(m_address->text());
        // Selecting the text shows what was copied, and leaves it ready for the keyboard's copy
        // command too.
        m_address->selectAll();
    });
    addressLayout->addWidget(m_address, 1);
    addressLayout->addWidget(copy);
    m_addressRow->hide();
    stack->addWidget(m_addressRow);

    m_switch = new GoldLink(QString(), form);
    m_switch->setObjectName(QStringLiteral("modeSwitch"));
    connect(m_switch, &GoldLink::clicked, this, &Landing::switchMode);
    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(0, 2, 0, 0);
    switchRow->addWidget(m_switch, 0, Qt::AlignHCenter);
    stack->addLayout(switchRow);

    // The three values are filled in by one arg call, which replaces them in a single pass. With
    // chained calls, an encoded space in the address, "%20", could be taken for a place marker.
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>");
    const QString gold = colourName(WexaMacTheme::goldBright());
    m_legal = label(QStringLiteral("By continuing you agree to our %1 and %2")
                        .arg(link.arg(ServiceAddress::join(WexaMacConfig::site(), QStringLiteral("/terms"))
                                          .toString(QUrl::FullyEncoded),
                                 gold, QStringLiteral("Terms")),
                            link.arg(ServiceAddress::join(WexaMacConfig::site(), QStringLiteral("/privacy"))
                                         .toString(QUrl::FullyEncoded),
                                gold, QStringLiteral("Privacy Policy"))),
        WexaMacTheme::font(10.5), WexaMacTheme::secondary(), form);
    m_legal->setObjectName(QStringLiteral("legalLine"));
    m_legal->setTextFormat(Qt::RichText);
    m_legal->setAlignment(Qt::AlignHCenter);
    m_legal->setWordWrap(true);
    m_legal->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open links itself, so a click or key press arrives here and goes through
    // UrlOpener. Strict parsing turns a malformed address into an invalid QUrl instead of
    // repairing it.
    connect(m_legal, &QLabel::linkActivated, this, [this](const QString& address) {
        UrlOpener::instance().openAt(QUrl(address, QUrl::StrictMode), m_legal);
    });
    auto* legalRow = new QVBoxLayout;
    legalRow->setContentsMargins(0, 6, 0, 0);
    legalRow->addWidget(m_legal);
    stack->addLayout(legalRow);
    return form;
}

// The timing also holds the length of the fade that reveal runs, so shortening it here shortens
// both.
void Landing::setHeadlineTiming(HeadlineTiming timing) { m_headline->setTiming(std::move(timing)); }

// The address only needs an "@" and the password must not be empty; the password rules count only
// outside sign-in. So "a@b" with the password "x" may be sent to log in, but to create an account
// "x" would have to meet PasswordRule::allMet. Without a form there are no fields to read, and the
// answer is false.
bool Landing::isReady() const
{
    if (!m_form)
        return false;
    const QString email = m_emailField->text();
    const QString password = m_passwordField->text();
    return email.contains(QLatin1Char('@')) && !password.isEmpty()
        && (m_mode == LandingMode::SignIn || PasswordRule::allMet(password));
}

// Choosing the current mode again does nothing and emits nothing. The signal comes after refresh,
// so listeners find the screen already changed. No caller passes Closed, so once a way in is
// chosen the two first doors do not come back.
void Landing::setMode(LandingMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    refresh();
    Q_EMIT modeChanged(mode);
}

void Landing::openEmailForm()
{
    // Set first, because the refresh inside startWayIn uses it to show the fields; only then can
    // the email field usefully take the focus. Nothing sets it back, so the fields stay open when
    // the person switches between sign-in and sign-up.
    m_showEmail = true;
    startWayIn();
    m_emailField->setFocus();
}

// A way in is started: what the last one said no longer holds.
void Landing::startWayIn()
{
    showProviderProblem(std::nullopt);
    // This hides the session's message without changing the session; the next problemChanged
    // lowers the flag again.
    m_problemDismissed = true;
    refresh();
}

// The form's link: sign-up goes to sign-in, anything else to sign-up, and the
// last message goes away.
void Landing::switchMode()
{
    setMode(m_mode == LandingMode::SignUp ? LandingMode::SignIn : LandingMode::SignUp);
    m_problemDismissed = true;
    // The refresh inside setMode ran before the flag was raised, so this second one is what hides
    // the message.
    refresh();
}

// The form is made when a way in is first chosen: until then the screen
// shows only the two doors, and the form's fields, pictures and style sheets
// would cost every signed-out launch time and memory for nothing.
void Landing::ensureForm()
{
    if (m_form)
        return;
    // The form goes into m_doorStack, which buildLower makes. A provider's message can ask for the
    // form before the first paint has led to that.
    buildLower();
    m_form = buildForm();
    m_doorStack->addWidget(m_form);
}

// Sets the screen from m_mode, m_showEmail, m_problemDismissed, the fields and the session. It can
// be called at any time and repeatedly; whoever changes one of these calls it afterwards.
void Landing::refresh()
{
    // Before the doors exist there is nothing to set; buildLower calls refresh again once it has
    // made them.
    if (!m_choices)
        return;
    const bool signUp = m_mode == LandingMode::SignUp;
    m_choices->setVisible(m_mode == LandingMode::Closed);
    // Returning here keeps the form unbuilt while no way in is chosen. Past this point ensureForm
    // would make it.
    if (m_mode == LandingMode::Closed && !m_form)
        return;
    ensureForm();
    m_form->setVisible(m_mode != LandingMode::Closed);

    m_title->setText(signUp ? QStringLiteral("Create your account") : QStringLiteral("Welcome back"));
    m_subtitle->setVisible(m_mode == LandingMode::SignIn);
    m_appleDoor->setMode(m_mode);
    const QString google
        = signUp ? QStringLiteral("Sign up with Google") : QStringLiteral("Continue with Google");
    // The door and the label inside it each hold the wording, so both are set from one string.
    m_googleDoor->setText(google);
    m_googleLabel->setText(google);
    m_emailDoor->setText(
        signUp ? QStringLiteral("Sign up with email") : QStringLiteral("Continue with email"));

    // The email door and the email fields take each other's place: opening the form hides the door
    // that opened it.
    m_emailDoor->setVisible(!m_showEmail);
    m_emailField->setVisible(m_showEmail);
    m_passwordField->setVisible(m_showEmail);
    // The rules matter only for a new password, and stay away until something has been typed.
    m_rules->setVisible(m_showEmail && signUp && !m_passwordField->text().isEmpty());
    m_submitDoor->setVisible(m_showEmail);
    refreshSubmit();
    if (m_showEmail && m_mode != LandingMode::Closed)
        keepSubmitInView();

    const std::optional<QString>& problem = m_session.problem();
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value() && !m_problemDismissed);
    m_switch->setText(signUp ? QStringLiteral("I already have an account") : QStringLiteral("I'm new here"));
    // The two wordings differ in length, so the layout is told to ask for the link's size again.
    m_switch->updateGeometry();
}

// Also connected directly to busyChanged, which can fire before there is a form; hence its own
// check. The door is enabled only when the fields are ready and no session work is running.
void Landing::refreshSubmit()
{
    if (!m_form)
        return;
    const bool busy = m_session.busy();
    m_submitDoor->setText(
        m_mode == LandingMode::SignUp ? QStringLiteral("Create account") : QStringLiteral("Log in"));
    m_submitDoor->setEnabled(isReady() && !busy);
    // The door's content doubles as the record of whether the spinner is up. Checking it keeps
    // repeated calls, such as one for each typed character, from making a new spinner every time.
    if (busy && !m_submitDoor->content())
        m_submitDoor->setContent(new GoldSpinner(17, 2, true));
    else if (!busy && m_submitDoor->content())
        m_submitDoor->setContent(nullptr);
}

// The screen shows no scroll bar: in a small window the form's submit door
// would sit below the fold with no sign of it. Once the layout has taken the
// form's new height, the screen scrolls just far enough to show the door.
void Landing::keepSubmitInView()
{
    // With this as the timer's context, the call is dropped if the screen is destroyed first.
    // Visibility is checked when the timer fires, because the form may have changed since it was
    // set.
    QTimer::singleShot(0, this, [this] {
        if (m_submitDoor && m_submitDoor->isVisibleTo(this))
            m_scroll->ensureWidgetVisible(m_submitDoor, 0, kSubmitMargin);
    });
}

void Landing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The headline plays on the first show only; coming back from being minimised or hidden does
    // not start it again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_headline->play();
    }
}

// Taken away (not minimised): the typing is cut short and finishes at once.
void Landing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide before the first show is left alone, so the headline can still play when the screen
    // does appear.
    if (!event->spontaneous() && m_shownOnce)
        m_headline->finishNow();
}

void Landing::reveal()
{
    // The typing may end before the deferred build has run, for instance when it is cut short, so
    // the lower part is made now if it is not there yet.
    buildLower();
    auto* together = new QParallelAnimationGroup(this);
    for (QWidget* widget : { static_cast<QWidget*>(m_glyph), m_lower }) {
        // No start value is given, so each animation starts from the effect's present opacity, the
        // 0 set in the constructor. The group owns both animations and deletes them with itself
        // when it stops.
        auto* animation = new QPropertyAnimation(widget->graphicsEffect(), "opacity", together);
        animation->setDuration(int(m_headline->timing().reveal.count()));
        animation->setEasingCurve(easeOut());
        animation->setEndValue(1.0);
        together->addAnimation(animation);
    }
    // Fully shown, the two drop their effects: they no longer need them.
    connect(together, &QAbstractAnimation::finished, this, [this] {
        // Setting null deletes the effect, so reveal cannot fade these widgets a second time.
        m_glyph->setGraphicsEffect(nullptr);
        m_lower->setGraphicsEffect(nullptr);
        // Set before the signal, so that a listener asking isRevealed() already gets true.
        m_revealed = true;
        Q_EMIT revealed();
    });
    together->start(QAbstractAnimation::DeleteWhenStopped);
}

// Checks the same conditions that enable the door, so a call by another route sends nothing early
// or twice. The mode is read at this moment: true as the last argument stands for sign-up.
void Landing::submit()
{
    if (!isReady() || m_session.busy())
        return;
    startWayIn();
    m_flows.signInWithEmail(m_emailField->text(), m_passwordField->text(), m_mode == LandingMode::SignUp);
}

void Landing::signInWithApple()
{
    // The old message is cleared before the flow starts; the other way round, a failure reported
    // during the start would be wiped at once.
    startWayIn();
    m_flows.signInWithApple();
}

void Landing::signInWithGoogle()
{
    // The same order matters here, for an offered address as well as for a message.
    startWayIn();
    m_flows.signInWithGoogle();
}

// Replaces whatever stood under the provider doors. No message hides the label, and an offered
// address is withdrawn in either case, so the last address cannot linger beside a new failure.
void Landing::showProviderProblem(const std::optional<QString>& message)
{
    ensureForm();
    m_providerProblem->setText(message.value_or(QString()));
    m_providerProblem->setVisible(message.has_value());
    m_addressRow->hide();
    m_address->clear();
}

// Uses the provider message's label for the instruction, so the two cannot show together. The
// offer stays until showProviderProblem is next called, by a flow's report, a newly started way in
// or an edit in the email form.
void Landing::offerGoogleAddress(const QUrl& page)
{
    ensureForm();
    m_providerProblem->setText(QStringLiteral("Your browser didn't open. Open this address in any browser on "
                                              "this computer to continue with Google:"));
    m_providerProblem->show();
    // Fully encoded, the address contains no raw spaces or other characters that could break when
    // it is pasted elsewhere.
    m_address->setText(page.toString(QUrl::FullyEncoded));
    // A long address would otherwise be scrolled to its end; this shows its beginning.
    m_address->setCursorPosition(0);
    m_addressRow->show();
}

// Empty when there is no form or the label is hidden. While a Google address is on offer, this
// returns the instruction that goes with it.
QString Landing::providerProblem() const
{
    return !m_form || m_providerProblem->isHidden() ? QString() : m_providerProblem->text();
}

// The form is checked first because m_addressRow has no value before buildForm has run.
QString Landing::offeredAddress() const
{
    return !m_form || m_addressRow->isHidden() ? QString() : m_address->text();
}

} // namespace wexa
