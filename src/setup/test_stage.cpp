/*
 * Asks the service repeatedly whether the test mail has come and shows the matching state.
 * waitForTest() starts a watch, attempt() makes one look and schedules the next through the clock,
 * and refresh() derives what is visible from m_arrived, m_waiting and m_slow. Each watch carries a
 * number, and a look whose number no longer equals m_watch stops without touching the state.
 */
#include "setup/test_stage.h"

#include "client/inbound_client.h"
#include "core/clock.h"
#include "setup/setup_blocks.h"
#include "setup/setup_looks.h"
#include "ui/card.h"
#include "ui/door.h"
#include "ui/gold_spinner.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace wexa {

namespace {
// The address the test mail comes from, as the texts name it: none was given.
const QString kSender = QStringLiteral("your own address");
} // namespace

TestStage::TestStage(const std::optional<QString>& address, Session& session, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_clock(clock)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(SetupBlocks::heading(QStringLiteral("Send Wexa an email"),
        QStringLiteral(
            "Anything at all \u2014 subject, message, whatever you like. It just has to come from ")
            + kSender + QLatin1Char('.'),
        this));
    Card* card = SetupBlocks::card(8, this);
    card->layout()->addWidget(SetupBlocks::row(QStringLiteral("From"), kSender, card));
    // Without a known address the row names it in words instead of staying empty.
    card->layout()->addWidget(
        SetupBlocks::row(QStringLiteral("To"), address.value_or(QStringLiteral("your Wexa address")), card));
    card->layout()->addWidget(SetupBlocks::row(QStringLiteral("Subject"), QStringLiteral("Anything"), card));
    column->addWidget(card);

    m_arrival = themeLabel(QString(), WexaMacTheme::font(13, QFont::Medium), WexaMacTheme::good(), this);
    column->addWidget(m_arrival);
    m_continue = SetupBlocks::primary(QStringLiteral("Continue"), this);
    column->addWidget(m_continue);
    connect(m_continue, &QAbstractButton::clicked, this, &TestStage::next);
    m_sent = SetupBlocks::primary(QStringLiteral("I've sent it"), this);
    column->addWidget(m_sent);
    connect(m_sent, &QAbstractButton::clicked, this, &TestStage::waitForTest);

    m_watching = new QWidget(this);
    auto* watching = new QHBoxLayout(m_watching);
    watching->setContentsMargins(0, 0, 0, 0);
    watching->setSpacing(9);
    watching->addWidget(new GoldSpinner(13, 2, false, m_watching));
    watching->addWidget(themeLabel(QStringLiteral("Watching for it\u2026"), WexaMacTheme::font(13),
                            WexaMacTheme::secondary(), m_watching),
        1);
    column->addWidget(m_watching);
    m_slowText = SetupBlocks::wrapped(
        QStringLiteral("Still nothing. It has to come from the address you gave \u2014 that "
                       "exact address. Some providers take a minute."),
        WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    column->addWidget(m_slowText);
    m_tryAgain = new TextButton(QStringLiteral("Try again"),
        SetupLooks::link(WexaMacTheme::font(12.5, QFont::DemiBold), WexaMacTheme::gold()), this);
    column->addWidget(m_tryAgain, 0, Qt::AlignLeft);
    connect(m_tryAgain, &QAbstractButton::clicked, this, &TestStage::waitForTest);
    refresh();
}

// A new watch replaces the one running: that one's next look never comes.
void TestStage::waitForTest()
{
    // Raising the number outdates the earlier watch. If watch 1 is waiting for a reply or its
    // timer when this makes m_watch 2, it finds 1 != 2 and ends.
    const quint64 watch = ++m_watch;
    m_waiting = true;
    m_slow = false;
    refresh();
    m_tasks.start(attempt(watch, 0));
}

ScopedTask TestStage::attempt(quint64 watch, int number)
{
    // The temporary client lives until the whole co_await expression is finished, so it outlasts
    // the request.
    const auto reply = co_await InboundClient(m_session).inboundHandshake();
    // Checked after the wait, since a new watch may have started meanwhile; even a found mail is
    // then left to the newer watch.
    if (watch != m_watch)
        co_return;
    // A failed request, a reply without a value and one that says not found all count as a look
    // without the mail, and the watch goes on.
    if (reply && reply.value() && reply.value()->found) {
        m_arrived = true;
        m_arrivedFrom = reply.value()->email;
        m_waiting = false;
        refresh();
        co_return;
    }
    // Number 6 is reached after six pauses of 5 seconds, so about 30 seconds plus the time the
    // replies took. m_slow then stays set until the next waitForTest().
    if (number == kSlowAttempt)
        m_slow = true;
    refresh();
    // The callback runs later, when the stage may be gone, so it tests this pointer before reading
    // any member.
    const QPointer<TestStage> self(this);
    m_clock.callAfter(kInterval, this, [self, watch, number] {
        if (!self || watch != self->m_watch)
            return;
        if (number + 1 < kAttempts) {
            self->m_tasks.start(self->attempt(watch, number + 1));
        } else {
            self->m_waiting = false;
            self->refresh();
        }
    });
}

// Shows one of three states: arrived, watching or not started. Arrival wins over the other flags,
// and the slow hint needs a running watch, so a leftover m_slow shows nothing once the watch has
// ended.
void TestStage::refresh()
{
    if (m_arrived) {
        // Arrived without a sender: the arrival still counts.
        m_arrival->setText(m_arrivedFrom ? QStringLiteral("\u2713 Got it \u2014 from ") + *m_arrivedFrom
                                         : QStringLiteral("\u2713 Got it"));
    }
    m_arrival->setVisible(m_arrived);
    m_continue->setVisible(m_arrived);
    m_sent->setVisible(!m_arrived && !m_waiting);
    m_watching->setVisible(!m_arrived && m_waiting);
    m_slowText->setVisible(!m_arrived && m_waiting && m_slow);
    m_tryAgain->setVisible(!m_arrived && m_waiting && m_slow);
}

} // namespace wexa
