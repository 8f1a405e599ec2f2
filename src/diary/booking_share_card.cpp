/*
 * Shows the booking link with its on/off switch, and lets the user pick another handle. Text in
 * the field is filtered by typed(), checked with the service after a pause by check(), and saved
 * by claim() once it is found free. The saved settings live in the shared BookingSettings, while
 * the card holds the state of the edit; render() draws the widgets from both, so code that changes
 * either has to end in a render(). The coroutines run in m_scope, which keeps them from resuming
 * into a destroyed card.
 */
#include "diary/booking_share_card.h"

#include "client/booking_client.h"
#include "core/clock.h"
#include "core/left_to_finish.h"
#include "core/web_address.h"
#include "diary/booking_rules.h"
#include "diary/booking_settings.h"
#include "diary/diary_faces.h"
#include "diary/handle_filter.h"
#include "diary/pill_look.h"
#include "diary/toggle_switch.h"
#include "diary/week_saves.h"
#include "platform/url_opener.h"
#include "ui/card_look.h"
#include "ui/elided_label.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wexa {

namespace {

const QString kSavedHint = QStringLiteral("Changing this breaks links you\u2019ve already sent.");
const QString kShapeHint = QStringLiteral("Letters, numbers and dashes in the middle.");

// The link box: a gold-tinted rounded rectangle.
class LinkBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(), CardLook::goldTinted(11));
    }
};

QString fieldStyle(int padX, int padY, int radius)
{
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers.
    // The style sheet's padding takes the vertical value first, which is why padY comes before
    // padX.
    return QStringLiteral(
        "QLineEdit { background: rgba(0, 0, 0, 71); border: 1px solid %1; border-radius: %2px;"
        " padding: %3px %4px; color: %5; }")
        .arg(WexaMacTheme::border().name(QColor::HexArgb))
        .arg(radius)
        .arg(padY)
        .arg(padX)
        .arg(WexaMacTheme::ivory().name());
}

} // namespace

BookingShareCard::BookingShareCard(Session& session, BookingSettings& settings, WeekSaves& saves,
    UrlOpener& opener, Clock& clock, const QUrl& site, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_settings(settings)
    , m_saves(saves)
    , m_opener(opener)
    , m_clock(clock)
    , m_site(site)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(18);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(themeLabel(
        QStringLiteral("Your booking link"), WexaMacTheme::titleFont(19), WexaMacTheme::ivory(), this));
    auto* blurb = themeLabel(QStringLiteral("Put it in your email signature. Anyone with it can pick a time "
                                            "you\u2019re free \u2014 and only a time you\u2019re free."),
        WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    blurb->setWordWrap(true);
    titles->addWidget(blurb);
    titleRow->addLayout(titles, 1);
    m_switch = new ToggleSwitch(QStringLiteral("Bookings through the link"), this);
    // A flip is a request to save; render() sets the switch from the settings.
    connect(m_switch, &ToggleSwitch::flipRequested, this,
        [this](bool on) { m_saves.saveSetting(QStringLiteral("enabled"), on, this); });
    // The saver reports the object each save was made for, and only those made for this card are
    // passed on.
    connect(&m_saves, &WeekSaves::saved, this, [this](const QObject* from, bool stored) {
        if (from == this)
            Q_EMIT changed(stored);
    });
    titleRow->addWidget(m_switch, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    column->addSpacing(14);
    m_linkBox = new LinkBox(this);
    auto* linkRow = new QHBoxLayout(m_linkBox);
    linkRow->setContentsMargins(13, 11, 13, 11);
    linkRow->setSpacing(10);
    m_link = new ElidedLabel(m_linkBox);
    m_link->setFont(WexaMacTheme::font(14.5, QFont::Medium));
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = m_link->palette();
    palette.setColor(QPalette::WindowText, WexaMacTheme::goldBright());
    m_link->setPalette(palette);
    linkRow->addWidget(m_link, 1);
    m_copy = new CapsuleButton(QStringLiteral("Copy"), pillLook(true), m_linkBox);
    m_open = new CapsuleButton(QStringLiteral("Open"), pillLook(false), m_linkBox);
    connect(m_copy, &QAbstractButton::clicked, this, &BookingShareCard::copy);
    connect(m_open, &QAbstractButton::clicked, this, &BookingShareCard::openLink);
    linkRow->addWidget(m_copy);
    linkRow->addWidget(m_open);
    column->addWidget(m_linkBox);
    m_off = themeLabel(
        QStringLiteral("The link is switched off. Anyone opening it is told bookings are closed."),
        WexaMacTheme::font(12), WexaMacTheme::bad(), this);
    m_off->setWordWrap(true);
    m_off->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_off);
    m_noLink = themeLabel(QStringLiteral("Choose a handle and the link is live."), WexaMacTheme::font(12.5),
        WexaMacTheme::secondary(), this);
    m_noLink->setContentsMargins(0, 12, 0, 0);
    column->addWidget(m_noLink);

    column->addSpacing(16);
    m_handleLabel
        = themeLabel(QString(), WexaMacTheme::font(11.5, QFont::DemiBold), WexaMacTheme::secondary(), this);
    column->addWidget(m_handleLabel);
    column->addSpacing(7);
    auto* handleRow = new QHBoxLayout;
    handleRow->setSpacing(8);
    handleRow->addWidget(themeLabel(BookingRules::siteWithoutScheme(site) + QStringLiteral("/book/"),
        WexaMacTheme::font(13), WexaMacTheme::secondary(), this));
    m_field = new QLineEdit(this);
    m_field->setFont(WexaMacTheme::font(14));
    m_field->setPlaceholderText(QStringLiteral("vado"));
    m_field->setAccessibleName(QStringLiteral("Handle"));
    m_field->setStyleSheet(fieldStyle(11, 9, 10));
    m_field->setMinimumWidth(160);
    // textChanged also fires when the code sets the text, so a refill from the saved handle runs
    // through typed() and updates m_slug like typing does.
    connect(m_field, &QLineEdit::textChanged, this, &BookingShareCard::typed);
    connect(m_field, &QLineEdit::returnPressed, this, &BookingShareCard::submit);
    handleRow->addWidget(m_field, 1);
    m_save = new CapsuleButton(QStringLiteral("Save"), pillLook(true), this);
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_scope.start(claim()); });
    handleRow->addWidget(m_save);
    column->addLayout(handleRow);
    column->addSpacing(7);
    m_status = themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::secondary(), this);
    m_status->setFixedHeight(16);
    column->addWidget(m_status);

    connect(&m_settings, &BookingSettings::changed, this, &BookingShareCard::settingsChanged);
    // No value means the settings have not loaded, which differs from loaded settings with an
    // empty handle. Recording it here lets settingsChanged() tell a new handle from other changes.
    m_lastSaved = m_settings.value() ? std::optional(m_settings.value()->slug) : std::nullopt;
    render();
}

BookingShareCard::~BookingShareCard() = default;

QString BookingShareCard::url() const { return BookingRules::bookingLink(m_site, m_settings.value()); }

QString BookingShareCard::savedHandle() const
{
    return m_settings.value() ? m_settings.value()->slug : QString();
}

QString BookingShareCard::statusText() const
{
    // The order decides which state wins: a running check hides any verdict, and a free handle
    // hides a reason. statusColor() tests in the same order and must stay in step with it.
    if (m_checking)
        return QStringLiteral("Checking\u2026");
    // Comparing with true is false both for a taken handle and for one with no verdict yet.
    if (m_free == true)
        return QStringLiteral("\u2713 Free");
    if (m_reason)
        return *m_reason;
    return !savedHandle().isEmpty() ? kSavedHint : kShapeHint;
}

QColor BookingShareCard::statusColor() const
{
    if (m_checking)
        return WexaMacTheme::secondary();
    if (m_free == true)
        return WexaMacTheme::good();
    if (m_reason)
        return WexaMacTheme::bad();
    return WexaMacTheme::secondary();
}

void BookingShareCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Skipping them keeps a half-typed handle; a show from the program starts again from
    // the saved one.
    if (!event->spontaneous())
        m_field->setText(savedHandle());
}

void BookingShareCard::settingsChanged()
{
    const std::optional<QString> saved
        = m_settings.value() ? std::optional(m_settings.value()->slug) : std::nullopt;
    // A change to another setting, such as the switch, leaves the handle equal and must not touch
    // the field.
    if (saved != m_lastSaved) {
        m_lastSaved = saved;
        // Only an empty field is filled, so text being typed is not overwritten. A hidden card
        // needs nothing here because showEvent() fills it.
        if (isVisible() && m_field->text().isEmpty())
            m_field->setText(saved.value_or(QString()));
    }
    render();
}

void BookingShareCard::typed(const QString& text)
{
    const QString filtered = filterHandle(text);
    if (filtered != text) {
        // Filtering just the part left of the cursor gives its new place: with the cursor at 5 and
        // one character before it dropped, it lands at 4. It is worked out before setText(), which
        // moves the cursor.
        const int cursor = int(filterHandle(text.left(m_field->cursorPosition())).size());
        m_field->setText(filtered); // comes back here with nothing to change
        m_field->setCursorPosition(cursor);
        // The nested call has already stored the filtered text and scheduled its check.
        return;
    }
    m_slug = text;
    scheduleCheck();
}

void BookingShareCard::scheduleCheck()
{
    // The new number makes earlier timers and answers stale, and the old verdict is cleared at
    // once so that Save cannot act on it for the new text.
    const quint64 generation = ++m_checkGeneration;
    m_free.reset();
    m_reason.reset();
    // An empty or already saved handle needs no check. With no verdict set, Save stays disabled
    // and the hint shows.
    if (m_slug.isEmpty() || m_slug == savedHandle()) {
        m_checking = false;
        render();
        return;
    }
    m_checking = true;
    render();
    const QString handle = m_slug;
    m_clock.callAfter(kCheckPause, this, [this, generation, handle] {
        // Only the last pause leads to a request: three quick keystrokes make generations 1, 2 and
        // 3, and when the timers fire only 3 still matches.
        if (generation == m_checkGeneration)
            m_scope.start(check(generation, handle));
    });
}

// The parameters are taken by value because they are read after the suspension, when the timer's
// callback that passed them may be gone.
ScopedTask BookingShareCard::check(quint64 generation, QString handle)
{
    const auto answer = co_await BookingClient(m_session).checkSlug(handle);
    // An answer for a handle no longer in the field is dropped.
    if (generation != m_checkGeneration || m_slug != handle)
        co_return;
    m_checking = false;
    // A failed or empty answer sets no verdict: the fields cleared by scheduleCheck() stay so, the
    // status falls back to the hint, and the handle cannot be claimed until a later check.
    if (answer && answer.value()) {
        m_free = answer.value()->available;
        m_reason = answer.value()->reason;
    }
    render();
}

void BookingShareCard::submit()
{
    // Return does nothing for a handle that is unchecked, still being checked or taken.
    if (m_free == true)
        m_scope.start(claim());
}

ScopedTask BookingShareCard::claim()
{
    m_claiming = true;
    render();
    // The field can change while the request is under way, so the handle is copied first. The copy
    // lives in the coroutine's frame, which lets the lambda capture it by reference.
    const QString handle = m_slug;
    const auto answer = co_await leftToFinish([&] { return BookingClient(m_session).claimSlug(handle); });
    if (!answer || !answer.value()) {
        // Marking the handle as not free disables Save and lets statusText() show the reason.
        m_free = false;
        m_reason = QStringLiteral("Couldn\u2019t save that just now.");
    } else if (const SlugClaim& claimed = *answer.value(); claimed.ok && claimed.slug) {
        // The verdict is cleared before setSlug(), whose signal runs settingsChanged() and
        // render() at once; the status then shows the hint for a saved handle.
        m_free.reset();
        m_reason.reset();
        m_settings.setSlug(*claimed.slug);
        // setSlug() writes nothing when no settings are loaded, and the signal then carries false.
        Q_EMIT changed(m_settings.value().has_value());
    } else {
        m_free = false;
        m_reason = claimed.reason.value_or(QStringLiteral("Try another."));
    }
    // Reached after success, refusal and failure alike, so the button leaves "Saving…" in each
    // case. The render() that setSlug() caused still saw the claim as running, so another is
    // needed.
    m_claiming = false;
    render();
}

void BookingShareCard::copy()
{
    QGuiApplication::clipboard()->setText(url());
    // The flag changes only the button's title, until the callback clears it.
    m_copied = true;
    render();
    m_clock.callAfter(kCopiedTime, this, [this] {
        m_copied = false;
        render();
    });
}

void BookingShareCard::openLink()
{
    // Without a saved handle url() is empty, which is no valid address, so nothing opens.
    const QUrl address(url(), QUrl::StrictMode);
    if (isWebAddress(address))
        m_opener.openAt(address, m_open);
}

// Works from the current state alone and can be called at any time. It does not write to the
// field, so it cannot set off typed() and another check.
void BookingShareCard::render()
{
    const std::optional<BookingConfig>& config = m_settings.value();
    const QString link = url();
    m_switch->setOn(config && config->enabled);
    m_linkBox->setVisible(!link.isEmpty());
    m_link->setFullText(link);
    m_copy->setTitle(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    // The warning needs a link as well as the switch being off; without a handle the m_noLink text
    // shows instead.
    m_off->setVisible(!link.isEmpty() && config && !config->enabled);
    m_noLink->setVisible(link.isEmpty());
    m_handleLabel->setText(
        link.isEmpty() ? QStringLiteral("Choose a handle") : QStringLiteral("Change the handle"));
    m_save->setTitle(m_claiming ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    // A running claim disables the button, so a second click cannot send the handle twice.
    m_save->setEnabled(m_free == true && !m_claiming);
    m_status->setText(statusText());
    // The palette is copied, changed in one colour and set again, which keeps the label's other
    // colours.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, statusColor());
    m_status->setPalette(palette);
}

void BookingShareCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), panelFace());
}

} // namespace wexa
