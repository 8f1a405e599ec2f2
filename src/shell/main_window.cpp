/*
 * Puts a sidebar beside a stack of sections and keeps the two on the same surface. switchTo is the
 * one path for a change after construction: sidebar rows, setSurface and goToRequested lead there,
 * and it builds a section on its first visit and keeps it. The hot key lesson and the dock lie
 * over the stack. The unread poll runs while the window is shown, and its count reaches the
 * notifications badge through m_bindings; session and agent signals refresh the footer.
 */
#include "shell/main_window.h"

#include "agent/machine_state.h"
#include "client/mail_client.h"
#include "client/session.h"
#include "shell/hotkey_lesson.h"
#include "shell/sidebar_row.h"
#include "shell/unread_poll.h"
#include "ui/dot.h"
#include "ui/elided_label.h"
#include "ui/section_placeholder.h"
#include "ui/split_pane.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The settings key that records the dismissal; under a changed name the lesson would come back for
// those who dismissed it.
const QString kTaughtHotkey = QStringLiteral("wexa.taught.hotkey");

template <typename Label = QLabel> Label* footerLabel(qreal pixelSize, const QColor& color, QWidget* parent)
{
    auto* label = new Label(parent);
    // The computer's name is the one the user typed on the web.
    label->setTextFormat(Qt::PlainText);
    label->setFont(WexaMacTheme::font(pixelSize));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    label->setMinimumWidth(0);
    // The label's wish for width is ignored, so a long email or computer name cannot force the
    // sidebar wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Until a section is built, its place shows its title.
MainWindow::SectionFactory placeholders()
{
    return [](Surface surface, SectionContext) -> QWidget* {
        return new SectionPlaceholder(surfaceTitle(surface));
    };
}

} // namespace

// An empty sections factory is replaced by placeholders(), so m_sections can be called without a
// check; an empty dock factory leaves m_dock null, which is why its uses test it. The footer
// widgets start without a parent and get theirs in buildSidebar.
MainWindow::MainWindow(Session& session, MachineState& machine, SectionServices services,
    SectionFactory sections, DockFactory dock, std::chrono::milliseconds unreadInterval, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_machine(machine)
    , m_services(services)
    , m_sections(sections ? std::move(sections) : placeholders())
    , m_stack(new QStackedWidget)
    , m_account(footerLabel<ElidedLabel>(11, WexaMacTheme::ivory(), nullptr))
    , m_machineName(footerLabel(10, WexaMacTheme::secondary(), nullptr))
    , m_dot(new Dot(7, WexaMacTheme::good(), nullptr))
{
    // A QPointer, because a poll may be due after the session has gone. No count, rather than 0,
    // is returned then and when the request fails: 0 would claim that nothing is unread.
    QPointer<Session> polled(&session);
    m_poll = new UnreadPoll(
        [polled](std::shared_ptr<UnreadPoll::Canceller> canceller) -> QCoro::Task<std::optional<int>> {
            if (!polled)
                co_return std::nullopt;
            const auto reply = co_await MailClient(*polled).notifications(canceller);
            if (!reply)
                co_return std::nullopt;
            co_return reply->unread;
        },
        unreadInterval, this);
    connect(m_poll, &UnreadPoll::unreadCount, &m_bindings, &MainWindowBindings::setUnread);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new SplitPane(Qt::Horizontal, this);
    layout->addWidget(split);

    // Comes before anything that uses m_rows: the badge, the first selection and switchTo look the
    // rows up there and use the result without a null check.
    split->addPane(buildSidebar(), { 228, 208, 280 });

    auto* detail = new WexaBackground;
    auto* grid = new QGridLayout(detail);
    grid->setContentsMargins(0, 0, 0, 0);
    // Stack, lesson and dock share cell (0, 0). The stack is the first child, so the two others
    // are drawn above it, and their alignment keeps them to an edge.
    grid->addWidget(m_stack, 0, 0);
    if (!QSettings().value(kTaughtHotkey, false).toBool()) {
        m_lesson = new HotkeyLesson(detail);
        grid->addWidget(m_lesson, 0, 0, Qt::AlignTop);
        connect(m_lesson, &HotkeyLesson::dismissed, this, &MainWindow::dismissLesson);
    }
    if (dock) {
        m_dock = dock(context(), detail);
        grid->addWidget(m_dock, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    }
    split->addPane(detail, { 900 }, 1);

    connect(&m_bindings, &MainWindowBindings::unreadChanged, this,
        [this](int count) { m_rows.value(Surface::notifications)->setBadge(count); });
    connect(&m_bindings, &MainWindowBindings::goToRequested, this,
        [this](Surface surface) { switchTo(surface, true); });
    connect(&m_session, &Session::emailChanged, this, &MainWindow::refreshAccount);
    for (auto signal : { &MachineState::credentialsChanged, &MachineState::workingChanged })
        connect(&m_machine, signal, this, &MainWindow::refreshAccount);
    refreshAccount();

    // The first section is shown without announcing it: nothing is being
    // looked at yet.
    m_rows.value(m_surface)->setSelected(true);
    m_views.insert(m_surface, m_sections(m_surface, context()));
    // A QStackedWidget makes its first page the current one by itself, so no setCurrentWidget is
    // needed here.
    m_stack->addWidget(m_views.value(m_surface));
    // The first section does not pass through switchTo, so the rule for the dock is applied here
    // too: hidden on ask, visible elsewhere.
    if (m_dock)
        m_dock->setVisible(m_surface != Surface::ask);
}

MainWindow::~MainWindow() = default;

SectionContext MainWindow::context()
{
    return { m_session, m_machine, m_bindings, m_services.opener, m_services.chooser, m_services.clock };
}

QWidget* MainWindow::buildSidebar()
{
    auto* sidebar = new WexaBackground;
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);

    auto* wordmark = new QLabel(QStringLiteral("wexa"), sidebar);
    wordmark->setFont(WexaMacTheme::titleFont(24));
    wordmark->setStyleSheet(
        QStringLiteral("color: %1; padding: 6px 16px 18px 16px;").arg(WexaMacTheme::gold().name()));
    column->addWidget(wordmark);

    for (Surface surface : allSurfaces()) {
        auto* row = new SidebarRow(surface, sidebar);
        m_rows.insert(surface, row);
        column->addWidget(row);
        // The surface is captured by value, one for each row. A click switches without the fade,
        // which is kept for goToRequested.
        connect(row, &SidebarRow::clicked, this, [this, surface] { switchTo(surface, false); });
    }
    column->addStretch();

    auto* line = new QFrame(sidebar);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(WexaMacTheme::border().name(QColor::HexArgb)));
    column->addWidget(line);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 0);
    footer->setSpacing(9);
    m_dot->setParent(sidebar);
    footer->addWidget(m_dot, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_account->setParent(sidebar);
    m_machineName->setParent(sidebar);
    lines->addWidget(m_account);
    lines->addWidget(m_machineName);
    footer->addLayout(lines, 1);
    column->addLayout(footer);
    return sidebar;
}

SidebarRow* MainWindow::row(Surface surface) const { return m_rows.value(surface); }

void MainWindow::setSurface(Surface surface) { switchTo(surface, false); }

void MainWindow::switchTo(Surface surface, bool animated)
{
    if (surface == m_surface)
        return;
    // The old row is found through m_surface, so it has to be deselected before m_surface moves
    // on.
    m_rows.value(m_surface)->setSelected(false);
    m_surface = surface;
    m_rows.value(surface)->setSelected(true);

    QWidget* view = m_views.value(surface);
    if (!view) {
        // The factory is given no parent; addWidget makes the stack the owner of the view.
        view = m_sections(surface, context());
        m_views.insert(surface, view);
        m_stack->addWidget(view);
    }
    // The section's title is what is looked at, unless the section, as it
    // comes on screen, says more; the one leaving stops first.
    if (QWidget* leaving = m_stack->currentWidget(); leaving && leaving != view)
        leaving->hide();
    m_bindings.setViewing(Viewing { surfaceTitle(surface), std::nullopt, std::nullopt });
    m_stack->setCurrentWidget(view);
    if (animated) {
        auto* fade = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(fade);
        auto* animation = new QPropertyAnimation(fade, "opacity", view);
        animation->setDuration(160);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        // Removing the effect deletes it and lets the view paint directly again once it is fully
        // opaque. The view is the receiver, so nothing runs if it is destroyed first.
        connect(animation, &QPropertyAnimation::finished, view, [view] { view->setGraphicsEffect(nullptr); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (m_dock)
        m_dock->setVisible(surface != Surface::ask);
    // title() reads m_surface, which was set above. The early return means no signal for a surface
    // that is already shown.
    Q_EMIT titleChanged(title());
}

QString MainWindow::title() const
{
    const QString section = m_surface == Surface::ask ? QStringLiteral("Ask") : surfaceTitle(m_surface);
    return section + QStringLiteral(" \u2014 Wexa");
}

// "Signed in" stands in when the session has no email; an empty email would be passed on as it is.
QString MainWindow::accountLine() const { return m_session.email().value_or(QStringLiteral("Signed in")); }

QString MainWindow::accountShown() const { return m_account->text(); }

QString MainWindow::machineLine() const
{
    return m_machine.credentials() ? m_machine.machineName()
                                   : QStringLiteral("This computer isn't connected");
}

void MainWindow::refreshAccount()
{
    m_account->setFullText(accountLine());
    m_machineName->setText(machineLine());
    // The footer's dot is good while the agent works, and says so in words.
    const bool working = m_machine.working();
    m_dot->setColor(working ? WexaMacTheme::good() : WexaMacTheme::faded(WexaMacTheme::secondary(), 0.5));
    m_dot->setAccessibleName(working ? QStringLiteral("Working") : QStringLiteral("Not working"));
}

void MainWindow::dismissLesson()
{
    // Stored before the animation, so that closing the window during it does not bring the lesson
    // back at the next start.
    QSettings().setValue(kTaughtHotkey, true);
    HotkeyLesson* lesson = std::exchange(m_lesson, nullptr);
    auto* fade = new QGraphicsOpacityEffect(lesson);
    lesson->setGraphicsEffect(fade);
    auto* out = new QPropertyAnimation(fade, "opacity", lesson);
    out->setDuration(250);
    out->setEndValue(0.0);
    auto* up = new QPropertyAnimation(lesson, "maximumHeight", lesson);
    up->setDuration(250);
    // Starts from the real height: maximumHeight is 16777215 unless set, and shrinking from there
    // would show nothing until the very end. A lesson 110 high goes from 110 to 0 in 250 ms.
    up->setStartValue(lesson->height());
    up->setEndValue(0);
    connect(up, &QPropertyAnimation::finished, lesson, &QObject::deleteLater);
    out->start(QAbstractAnimation::DeleteWhenStopped);
    up->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::showEvent(QShowEvent* event)
{
    m_poll->start();
    QWidget::showEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    m_poll->stop();
    QWidget::hideEvent(event);
}

} // namespace wexa
