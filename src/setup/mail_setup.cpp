/*
 * Runs the mail set-up as a sequence of stage widgets, one shown at a time at the top of the
 * column. The first time the widget is shown, load() fetches the address and guide, then moveTo()
 * opens the forward stage, or the address stage if there is no address yet. From there each
 * stage's signals call moveTo() again: address, forward, test, finished, with a mailbox connected
 * in the forward stage skipping the test. What must outlive a stage, such as the address, the
 * connected mailbox and whether the form is open, is kept in this class and passed to the next
 * stage's constructor.
 */
#include "setup/mail_setup.h"

#include "client/inbound_client.h"
#include "setup/address_stage.h"
#include "setup/finished_stage.h"
#include "setup/forward_stage.h"
#include "setup/setup_blocks.h"
#include "setup/test_stage.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wexa {

namespace {

// Gives the keyboard to the first text field the step shows, so that typing
// needs no click first.
void focusFirstField(QWidget* step)
{
    for (QLineEdit* field : step->findChildren<QLineEdit*>()) {
        // isVisibleTo() asks whether the field would show once the step does, so it works even if
        // the window itself is not on screen.
        if (field->isVisibleTo(step) && field->isEnabled()) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

MailSetup::MailSetup(
    Session& session, UrlOpener& opener, Clock& clock, std::function<void()> done, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_opener(opener)
    , m_clock(clock)
    , m_done(std::move(done))
{
    setFixedWidth(460);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(18);
    m_spinner = new GoldSpinner(18, 2, false, this);
    m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_failure = new QWidget(this);
    auto* failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(12);
    m_failureText = SetupBlocks::wrapped(QString(), WexaMacTheme::font(13), WexaMacTheme::bad(), m_failure);
    failure->addWidget(m_failureText);
    m_retry = new GhostButton(QStringLiteral("Try again"), m_failure);
    failure->addWidget(m_retry, 0, Qt::AlignLeft);
    // Retrying restores the starting picture, spinner on and failure off, before loading again;
    // load() itself only hides the spinner.
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        m_failure->hide();
        m_spinner->show();
        m_tasks.start(load());
    });
    m_failure->hide();
    m_column->addWidget(m_failure);
    m_column->addStretch(1);
}

void MailSetup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after being hidden, but the loading starts by
    // itself only once. Later attempts come from the retry button.
    if (!m_started) {
        m_started = true;
        m_tasks.start(load());
    }
}

ScopedTask MailSetup::load()
{
    const auto reply = co_await InboundClient(m_session).inboundAddress();
    m_spinner->hide();
    // There are two ways to fail: the request went wrong, and its own message is shown, or it
    // succeeded without carrying an address record, and a fixed sentence is shown. Either way no
    // stage is opened and the retry button stays available.
    if (!reply || !reply.value()) {
        m_failureText->setText(
            reply ? QStringLiteral("Couldn't read your Wexa address.") : reply.error().text());
        m_failure->show();
        co_return;
    }
    m_loaded = true;
    m_address = reply.value()->address;
    m_ready = reply.value()->ready;
    m_guide = reply.value()->guide;
    // A record may come without an address, in which case one has to be claimed first.
    moveTo(m_address ? Stage::forward : Stage::address);
    // An address that is already ready reports done at once, with the forward stage in place;
    // Continue on the last stage calls m_done as well.
    if (m_ready && m_done)
        m_done();
}

// isHidden() looks at the block's own flag, so a failure is reported even while the whole widget
// is not on screen.
QString MailSetup::loadFailure() const { return m_failure->isHidden() ? QString() : m_failureText->text(); }

// Each of these four gives null unless its stage is the current one, and all give null before the
// first moveTo().
AddressStage* MailSetup::addressStage() const { return qobject_cast<AddressStage*>(m_current); }
ForwardStage* MailSetup::forwardStage() const { return qobject_cast<ForwardStage*>(m_current); }
TestStage* MailSetup::testStage() const { return qobject_cast<TestStage*>(m_current); }
FinishedStage* MailSetup::finishedStage() const { return qobject_cast<FinishedStage*>(m_current); }

// Creates the new stage and wires its signals, then retires the old one and puts the new one in
// its place. A stage is made afresh on each visit, so it sees only the state held here at that
// moment.
void MailSetup::moveTo(Stage stage)
{
    m_stage = stage;
    QWidget* next = nullptr;
    switch (stage) {
    case Stage::address: {
        auto* view = new AddressStage(m_session, m_clock, this);
        connect(view, &AddressStage::claimed, this, [this](const QString& address) {
            // The address is stored before moving on because the forward stage takes it in its
            // constructor.
            m_address = address;
            moveTo(Stage::forward);
        });
        next = view;
        break;
    }
    case Stage::forward: {
        auto* view
            = new ForwardStage(m_address, m_guide, m_showingConnect, m_session, m_opener, m_clock, this);
        connect(view, &ForwardStage::next, this, [this] { moveTo(Stage::test); });
        // Connected here: the finished stage says so, with the form closed.
        connect(view, &ForwardStage::connected, this, [this](const QString& mailbox) {
            m_connectedMailbox = mailbox;
            m_showingConnect = false;
            moveTo(Stage::finished);
        });
        // The stage also emits this while it is being constructed, before the connection exists;
        // nothing is lost, as it was given m_showingConnect to begin with.
        connect(view, &ForwardStage::showingConnectChanged, this,
            [this](bool showing) { m_showingConnect = showing; });
        next = view;
        break;
    }
    case Stage::test: {
        auto* view = new TestStage(m_address, m_session, m_clock, this);
        connect(view, &TestStage::next, this, [this] { moveTo(Stage::finished); });
        next = view;
        break;
    }
    case Stage::finished: {
        auto* view = new FinishedStage(m_showingConnect, m_connectedMailbox, m_session, m_opener, this);
        connect(view, &FinishedStage::showingConnectChanged, this,
            [this](bool showing) { m_showingConnect = showing; });
        connect(view, &FinishedStage::finished, this, [this] {
            if (m_done)
                m_done();
        });
        next = view;
        break;
    }
    }
    if (m_current) {
        // The old stage may be the one whose signal brought us here.
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = next;
    // Position 0 keeps the stage above the spinner, the failure block and the stretch. The old
    // stage may still be in the column until it is deleted, but being hidden it takes no room.
    m_column->insertWidget(0, next);
    next->show();
    focusFirstField(next);
}

} // namespace wexa
