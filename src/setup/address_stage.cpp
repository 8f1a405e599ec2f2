/*
 * Lets the user pick a mailbox name and claim it, driven by a small set of state fields that
 * refresh() turns into the status line and the button. Each edit is filtered, stored in m_local
 * and given a new generation number; after a pause a check runs, and its answer counts if the
 * number is still current. A check that finds the name free opens the way to claim(), which ends
 * in the claimed() signal or in a reason under the field.
 */
#include "setup/address_stage.h"

#include "client/inbound_client.h"
#include "core/clock.h"
#include "core/left_to_finish.h"
#include "setup/inbound_domain.h"
#include "setup/plain_line_edit.h"
#include "setup/setup_blocks.h"
#include "setup/setup_rules.h"
#include "ui/card.h"
#include "ui/door.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace wexa {

AddressStage::AddressStage(Session& session, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_clock(clock)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(SetupBlocks::heading(QStringLiteral("Choose your Wexa address"),
        QStringLiteral(
            "This is where you'll send your mail. Pick something you can say out loud, because you "
            "will."),
        this));

    auto* box = new Card(CardLook::card(12), this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(0);
    m_field = plainLineEdit(QStringLiteral("vado"), WexaMacTheme::font(17, QFont::Medium), box);
    m_field->setAccessibleName(QStringLiteral("Your Wexa address, before the @"));
    row->addWidget(m_field, 1);
    row->addWidget(themeLabel(
        QLatin1Char('@') + inboundDomain(), WexaMacTheme::font(17), WexaMacTheme::secondary(), box));
    column->addWidget(box);

    m_status = themeLabel(QString(), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    // A fixed height keeps the widgets below from shifting as the status text changes.
    m_status->setFixedHeight(16);
    m_status->setAccessibleName(QStringLiteral("Address check"));
    column->addWidget(m_status);
    column->addWidget(
        themeLabel(QStringLiteral("You only choose this once \u2014 it can't be changed later."),
            WexaMacTheme::font(12), WexaMacTheme::secondary(), this));
    m_claim = SetupBlocks::primary(QStringLiteral("Claim it"), this);
    column->addWidget(m_claim);

    connect(m_field, &QLineEdit::textChanged, this, &AddressStage::edited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // A claim under way is not asked for twice.
        if (m_available == true && !m_claiming)
            claim();
    });
    connect(m_claim, &QAbstractButton::clicked, this, &AddressStage::claim);
    refresh();
}

void AddressStage::edited(const QString& text)
{
    // The filter has to leave its own output unchanged, because the setText() below runs this
    // method again with the clean text, and that inner call stores it and schedules the check.
    const QString clean = SetupRules::filterLocalPart(text);
    if (clean != text) {
        // Read before setText(), which moves the cursor to the end. With 6 characters typed, the
        // cursor at 4 and 5 left after filtering, it goes back to 4 - 1 = 3.
        const int cursor = m_field->cursorPosition() - int(text.size() - clean.size());
        m_field->setText(clean); // comes back here with the clean text
        m_field->setCursorPosition(std::clamp(cursor, 0, int(clean.size())));
        return;
    }
    m_local = clean;
    scheduleCheck();
}

void AddressStage::scheduleCheck()
{
    // The number makes every earlier timer and reply stale, so neither can act on the text now in
    // the field.
    const quint64 generation = ++m_generation;
    // The old verdict goes at once, which disables the claim button until the new text has been
    // checked.
    m_available.reset();
    m_reason.reset();
    // Set before the delay starts, so "Checking…" shows during the pause as well as during the
    // request. An empty field is not checked and shows the hint.
    m_checking = !m_local.isEmpty();
    refresh();
    if (m_local.isEmpty())
        return;
    const QPointer<AddressStage> self(this);
    m_clock.callAfter(kCheckDelay, this, [self, generation] {
        if (self && generation == self->m_generation)
            self->m_tasks.start(self->check(self->m_local, generation));
    });
}

// The name is taken by value, so the coroutine holds its own copy while m_local may change during
// the wait.
ScopedTask AddressStage::check(QString local, quint64 generation)
{
    const auto reply = co_await InboundClient(m_session).checkWexaAddress(local);
    // A stale reply leaves without touching any state, including m_checking, which by now belongs
    // to the newer check.
    if (generation != m_generation || local != m_local)
        co_return;
    m_checking = false;
    // Without a usable reply both fields stay empty: the status line goes blank and the claim
    // stays disabled.
    if (reply && reply.value()) {
        m_available = reply.value()->available;
        m_reason = reply.value()->reason;
    }
    refresh();
}

void AddressStage::claim()
{
    // Checked here as well as through the disabled button, since claim() can also be called from
    // outside. An empty m_available means no verdict yet and doesn't equal true.
    if (m_available != true || m_claiming)
        return;
    m_tasks.start(claimLocal(m_local));
}

ScopedTask AddressStage::claimLocal(QString local)
{
    m_claiming = true;
    refresh();
    const auto reply
        = co_await leftToFinish([&] { return InboundClient(m_session).claimWexaAddress(local); });
    m_claiming = false;
    // Either kind of failure clears the verdict, so the same name can't be claimed again until an
    // edit has led to a new check.
    if (!reply || !reply.value()) {
        m_available = false;
        m_reason = QStringLiteral("Couldn't set that just now.");
    } else if (reply.value()->ok && reply.value()->address) {
        refresh();
        // Signalled last, with the state and the button already settled, and nothing here touches
        // the stage afterwards.
        Q_EMIT claimed(*reply.value()->address);
        co_return;
    } else {
        m_available = false;
        m_reason = reply.value()->reason.value_or(QStringLiteral("Try another."));
    }
    refresh();
}

// The order of the cases decides what shows: an empty field comes before a check, a check before
// its verdict, and a reason shows when the name isn't free. The text starts as a space for the
// case where none applies.
void AddressStage::refresh()
{
    QString text = QStringLiteral(" ");
    QColor color = WexaMacTheme::secondary();
    if (m_local.isEmpty()) {
        text = kHint;
    } else if (m_checking) {
        text = QStringLiteral("Checking\u2026");
    } else if (m_available == true) {
        text = QStringLiteral("\u2713 ") + m_local + QLatin1Char('@') + inboundDomain()
            + QStringLiteral(" is free");
        color = WexaMacTheme::good();
    } else if (m_reason) {
        text = *m_reason;
        color = WexaMacTheme::bad();
    }
    m_status->setText(text);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, color);
    m_status->setPalette(palette);
    m_claim->setText(m_claiming ? QStringLiteral("Setting\u2026") : QStringLiteral("Claim it"));
    m_claim->setEnabled(m_available == true && !m_claiming);
}

} // namespace wexa
