/*
 * Shows the booking page inside the main window: a strip with the public link, the two settings
 * cards, and a live preview where a time can be booked. Each visit starts in showEvent(), which
 * clears the last visit's state and calls load(); load() fills m_avail, m_settings and m_day, and
 * render() draws from them. Picking a time opens a BookingSheet, whose done() leads to booked(),
 * an alert and a new load. The cards share m_settings and m_saves, and their changes also reload.
 * m_loadGeneration ties all loads together: only the newest may write its results.
 */
#include "diary/booking_view.h"

#include "client/booking_client.h"
#include "client/wexa_mac_config.h"
#include "diary/booked_notice.h"
#include "diary/booking_rules.h"
#include "diary/booking_settings.h"
#include "diary/booking_share_card.h"
#include "diary/booking_sheet.h"
#include "diary/day_box.h"
#include "diary/fact.h"
#include "diary/preview_card.h"
#include "diary/week_saves.h"
#include "diary/working_week_card.h"
#include "ui/card_look.h"
#include "ui/flow_chips.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/main_window_bindings.h"
#include "ui/scroll_page.h"
#include "ui/sheet_overlay.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr int kPageWidth = 980;

// The explanation strip: a faint gold panel.
class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(),
            { 14, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.06),
                WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.22) });
    }
};

} // namespace

// m_saves is built on *m_settings, so m_settings has to be declared before it in the class:
// members are initialised in the order of declaration, not of this list.
BookingView::BookingView(
    Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
    , m_site(WexaMacConfig::site())
    , m_settings(new BookingSettings(this))
    , m_saves(new WeekSaves(session, *m_settings, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollPage(this);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // The page's bottom margin, which the dock's room counts.
    row->setContentsMargins(0, 0, 0, 24);
    auto* page = new QWidget(content);
    // Caps the column at 980 pixels; on a wider window the stretch after it in the row holds what
    // is left.
    page->setMaximumWidth(kPageWidth);
    row->addWidget(page, 1);
    row->addStretch(0);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(18);
    scroll->setPage(content);

    auto* strip = new Strip(page);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 16, 16, 16);
    stripRow->setSpacing(14);
    auto* stripTexts = new QVBoxLayout;
    stripTexts->setSpacing(4);
    stripTexts->addWidget(themeLabel(QStringLiteral("This is the page your clients will see"),
        WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::goldBright(), strip));
    m_stripText = new QLabel(strip);
    m_stripText->setFont(WexaMacTheme::font(12));
    // Rich text lets one label wrap as a single sentence in two colours. Anything put into it must
    // be HTML-escaped first, as renderSetup() does with the link.
    m_stripText->setTextFormat(Qt::RichText);
    m_stripText->setWordWrap(true);
    stripTexts->addWidget(m_stripText);
    stripRow->addLayout(stripTexts, 1);
    m_setupButton = new GhostButton(QStringLiteral("Your working week"), strip);
    // Showing or hiding the setup is local state: it needs no load and leaves the preview card as
    // it is.
    connect(m_setupButton, &QAbstractButton::clicked, this, [this] {
        m_showSetup = !m_showSetup;
        renderSetup();
    });
    stripRow->addWidget(m_setupButton, 0, Qt::AlignTop);
    column->addWidget(strip);

    m_shareCard = new BookingShareCard(session, *m_settings, *m_saves, opener, clock, m_site, page);
    connect(m_shareCard, &BookingShareCard::changed, this, &BookingView::cardChanged);
    column->addWidget(m_shareCard);
    m_weekCard = new WorkingWeekCard(*m_settings, *m_saves, page);
    connect(m_weekCard, &WorkingWeekCard::changed, this, &BookingView::cardChanged);
    column->addWidget(m_weekCard);

    // renderPreview() picks a page by its index, which is the order of the addWidget() calls: 0
    // the spinner, 1 the preview, 2 the problem, 3 an empty page. A page added between them shifts
    // those numbers.
    m_previewArea = new QStackedWidget(page);
    auto* spinnerPage = new QWidget(m_previewArea);
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->setContentsMargins(0, 30, 0, 0);
    m_spinner = new GoldSpinner(20, 2, false, spinnerPage);
    spinnerColumn->addWidget(m_spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    spinnerColumn->addStretch(1);
    m_previewArea->addWidget(spinnerPage);
    m_previewPage = new QWidget(m_previewArea);
    m_previewPageLayout = new QVBoxLayout(m_previewPage);
    m_previewPageLayout->setContentsMargins(0, 0, 0, 0);
    m_previewArea->addWidget(m_previewPage);
    auto* problemPage = new QWidget(m_previewArea);
    auto* problemColumn = new QVBoxLayout(problemPage);
    problemColumn->setContentsMargins(0, 0, 0, 0);
    m_problemLabel = themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::bad(), problemPage);
    m_problemLabel->setWordWrap(true);
    problemColumn->addWidget(m_problemLabel);
    problemColumn->addStretch(1);
    m_previewArea->addWidget(problemPage);
    m_previewArea->addWidget(new QWidget(m_previewArea)); // nothing
    column->addWidget(m_previewArea);
    column->addStretch(1);

    // The preview shows the page, not the settings.
    connect(m_settings, &BookingSettings::changed, this, &BookingView::renderSetup);
    render();
}

// Deleting both here, in the destructor's body, ends them while the view's own members still
// exist; left to the parent's clean-up of its children, they would go only after those members.
BookingView::~BookingView()
{
    // The sheet and the alert are windows of their own.
    delete m_sheet;
    delete m_alert;
}

BookingSheet* BookingView::sheet() const { return m_sheet; }

BookedNotice* BookingView::alert() const { return m_alert; }

// Worked out anew at each renderSetup(), since the settings can change at any time. They are empty
// at the start of a visit and after a failed read.
QString BookingView::stripLink() const { return BookingRules::stripLink(m_site, m_settings->value()); }

void BookingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is restored
    // after being minimised. Those must not wipe the chosen day or an open sheet; only a show from
    // within the application starts a new visit.
    if (event->spontaneous())
        return;
    startOver();
    m_bindings.setViewing(Viewing { QStringLiteral("Book a meeting"), std::nullopt, std::nullopt });
    reload();
}

void BookingView::startOver()
{
    // Makes a load left from the last visit stale before its state is cleared, so a late reply
    // cannot fill the page again.
    ++m_loadGeneration;
    // A booking the last visit sent still reaches the service; its
    // confirmation no longer shows.
    if (m_sheet)
        m_sheet->disconnect(this);
    // Runs after the disconnect, so a sheet still busy gets no further calls into this view.
    // closeSheet() ties the sheet's deletion to its own finished(), which the disconnect does not
    // touch.
    closeSheet();
    delete m_alert;
    m_made.reset();
    m_avail.reset();
    m_day.reset();
    m_loaded = false;
    m_problem.reset();
    m_showSetup = false;
    // Both cards read this same object, so the last visit's settings are cleared for them as well.
    m_settings->set(std::nullopt);
    // Needed here because renderPreview() returns early while m_loaded is false and would leave
    // the old card and the pointers into it in place.
    dropPreview();
    render();
}

void BookingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Mirrors showEvent(): minimising the window neither drops a running load nor clears what the
    // window is told is being viewed.
    if (event->spontaneous())
        return;
    ++m_loadGeneration; // what is under way no longer shows
    m_bindings.setViewing(std::nullopt);
}

void BookingView::reload() { m_scope.start(load(true)); }

// When the card's change is already in m_settings, only the open times are read again; otherwise
// the settings are fetched too.
void BookingView::cardChanged(bool stored) { m_scope.start(load(!stored)); }

// Reads the open times, then the settings if asked, and draws only once both steps are over. After
// every co_await the generation is compared again, because the page may have been hidden,
// restarted or reloaded during the wait.
ScopedTask BookingView::load(bool withSettings)
{
    // For example, load A takes 5 and waits; a card change starts load B, which takes 6. When A
    // resumes, 5 no longer equals 6 and it leaves without touching any state, whichever reply came
    // first.
    const quint64 generation = ++m_loadGeneration;
    const auto page = co_await BookingClient(m_session).availability();
    if (generation != m_loadGeneration)
        co_return;
    // m_avail is left alone here, so a failed reload keeps the preview from the earlier load. The
    // problem text shows only when there is no page to show.
    if (!page) {
        m_problem = page.error().text();
        m_loaded = true;
        render();
        co_return;
    }
    m_avail = page.value();
    // A save that ends meanwhile starts a newer load, so settings read here
    // never land over that save's reply.
    if (withSettings) {
        const auto config = co_await BookingClient(m_session).bookingSettings();
        if (generation != m_loadGeneration)
            co_return;
        // A failed read counts as having no settings: the preview still appears and no problem
        // text is set.
        m_settings->set(config ? config.value() : std::nullopt);
    }
    // Every load that succeeds puts the choice back on the first open day, since the day chosen
    // before may no longer be in the new list. Without open days there is no choice.
    m_day = m_avail->days.isEmpty() ? std::nullopt : std::optional(m_avail->days.first().date);
    m_loaded = true;
    render();
}

void BookingView::chooseDay(const QString& date)
{
    m_day = date;
    render();
}

// The chips report only their label, so the slot is looked up again in the day now chosen. A label
// that matches nothing opens no sheet.
void BookingView::chooseTime(const QString& label)
{
    if (!m_avail)
        return;
    const std::optional<BookingDay> day = BookingRules::chosenDay(*m_avail, m_day);
    if (!day)
        return;
    if (const std::optional<BookingSlot> slot = BookingRules::slotLabelled(*day, label))
        openSheet(*slot, BookingRules::dayLabel(*day));
}

void BookingView::openSheet(const BookingSlot& slot, const QString& dayLabel)
{
    // Keeps at most one sheet in m_sheet. An earlier one that is still sending lives on, hidden,
    // until its request ends.
    closeSheet();
    m_sheet = new BookingSheet(m_session, slot, dayLabel, this);
    connect(m_sheet, &BookingSheet::cancelled, this, &BookingView::closeSheet);
    connect(m_sheet, &BookingSheet::done, this, &BookingView::booked);
    SheetOverlay::present(m_sheet, this);
    // open() returns at once, unlike exec(), so the answer arrives through the signals connected
    // above.
    m_sheet->open();
}

// Lets go of the sheet without cutting off a booking. It can be called from the sheet's own
// signals, so deletion is always left to the event loop.
void BookingView::closeSheet()
{
    if (!m_sheet)
        return;
    BookingSheet* sheet = m_sheet;
    // Cleared before hide(), so anything that runs because of the hiding already finds no current
    // sheet.
    m_sheet.clear();
    sheet->hide();
    // A booking under way still reports when it ends.
    if (sheet->isBusy())
        connect(sheet, &BookingSheet::finished, sheet, &QObject::deleteLater);
    else
        sheet->deleteLater();
}

// Called for a sheet that is still open or for one cancelled while its request ran, since
// closeSheet() leaves done() connected.
void BookingView::booked(const MadeBooking& booking)
{
    // If sheet A was cancelled while sending and sheet B is open when A reports, the sender is A
    // and B stays open with what was typed into it.
    if (m_sheet == sender())
        closeSheet();
    m_made = booking;
    // A second booking can end while the first alert is still up; the newer message replaces it.
    delete m_alert;
    m_alert = new BookedNotice(BookingRules::bookedMessage(booking), this);
    SheetOverlay::present(m_alert, this);
    // The alert is emitting this very signal, so it is released with deleteLater() rather than
    // deleted on the spot.
    connect(m_alert, &QDialog::finished, this, [this] {
        m_made.reset();
        if (m_alert)
            m_alert->deleteLater();
    });
    m_alert->open();
    // The booking has changed which times are open, so the preview is read again behind the alert.
    reload();
}

void BookingView::render()
{
    renderSetup();
    renderPreview();
}

void BookingView::renderSetup()
{
    // The label shows rich text, so characters such as & or < in the link would otherwise be read
    // as markup.
    const QString link = stripLink().toHtmlEscaped();
    // The three values go into one arg() call on purpose: it fills all places in a single pass, so
    // a percent sign followed by a digit in the link is not taken for a placeholder. %1 occurs
    // twice and gets the same colour both times.
    m_stripText->setText(
        QStringLiteral(
            "<span style=\"color:%1\">Live on your real diary \u2014 a booking here books for real. Your "
            "clients open it at </span><span style=\"color:%2\">%3</span><span style=\"color:%1\">, "
            "with no sign-in.</span>")
            .arg(WexaMacTheme::secondary().name(QColor::HexArgb), WexaMacTheme::goldBright().name(), link));
    m_setupButton->setText(m_showSetup ? QStringLiteral("Hide setup") : QStringLiteral("Your working week"));
    // The two captions differ in width, so the layout has to ask for the button's size again.
    m_setupButton->updateGeometry();
    m_shareCard->setVisible(m_loaded);
    // Setup can be switched on before the load ends; the button's text changes at once, but the
    // card waits for m_loaded.
    m_weekCard->setVisible(m_loaded && m_showSetup);
}

// Checks in order: not loaded shows the spinner, loaded without a page shows the problem or
// nothing, and a page gets a newly built card. The card is never updated in place, so choosing a
// day also comes through here.
void BookingView::renderPreview()
{
    if (!m_loaded) {
        m_previewArea->setCurrentIndex(0);
        return;
    }
    if (!m_avail) {
        m_problemLabel->setText(m_problem.value_or(QString()));
        m_previewArea->setCurrentIndex(m_problem ? 2 : 3);
        return;
    }
    dropPreview();
    auto* card = new PreviewCard(m_previewPage);
    // C++ does not fix which of the two calls runs first. That is harmless as long as details()
    // and times() write different members, as they do now.
    card->setColumns(details(*m_avail, card), times(*m_avail, card));
    m_preview = card;
    m_previewPageLayout->addWidget(card);
    m_previewArea->setCurrentIndex(1);
}

void BookingView::dropPreview()
{
    // The old card may be delivering the click that got here.
    if (m_preview) {
        // deleteLater() acts only once control is back in the event loop; hiding the card first
        // keeps it from showing beside its replacement until then.
        m_preview->hide();
        m_preview->deleteLater();
        m_preview = nullptr;
    }
    // These all point at widgets inside the old card. They are cleared with it so that none is
    // left dangling, and so that parts the next card lacks, such as the blurb, read as null.
    m_boxes.clear();
    m_facts.clear();
    m_meetingTitle = nullptr;
    m_blurb = nullptr;
    m_noDays = nullptr;
    m_dayHeader = nullptr;
    m_chips = nullptr;
}

QWidget* BookingView::details(const Availability& page, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);
    column->addWidget(
        themeLabel(QStringLiteral("wexa"), WexaMacTheme::titleFont(20), WexaMacTheme::gold(), box));
    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(themeLabel(QStringLiteral("BOOK A MEETING WITH"),
        WexaMacTheme::font(10, QFont::DemiBold), WexaMacTheme::gold(), box));
    m_meetingTitle = themeLabel(page.title.isEmpty() ? QStringLiteral("Meeting") : page.title,
        WexaMacTheme::titleFont(26), WexaMacTheme::ivory(), box);
    m_meetingTitle->setWordWrap(true);
    heading->addWidget(m_meetingTitle);
    m_blurb = nullptr;
    if (!page.blurb.isEmpty()) {
        m_blurb = themeLabel(page.blurb, WexaMacTheme::font(12.5), WexaMacTheme::secondary(), box);
        m_blurb->setWordWrap(true);
        heading->addWidget(m_blurb);
    }
    column->addLayout(heading);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(0);
    const QList<QPair<QString, QString>> rows {
        { QStringLiteral("Length"), QString::number(page.durationMins) + QStringLiteral(" minutes") },
        { QStringLiteral("Where"), BookingRules::where(page.location, page.locationDetail) },
        { QStringLiteral("Times in"), page.timezone.isEmpty() ? QStringLiteral("\u2014") : page.timezone },
    };
    for (const auto& [key, value] : rows) {
        auto* fact = new Fact(key, value, box);
        facts->addWidget(fact);
        m_facts.append(fact);
    }
    column->addLayout(facts);
    column->addStretch(1);
    return box;
}

// Builds the right column. With no open days it ends early with a hint, leaving m_boxes empty and
// m_dayHeader and m_chips null.
QWidget* BookingView::times(const Availability& page, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    column->addWidget(themeLabel(QStringLiteral("PICK A DAY"), WexaMacTheme::font(10, QFont::DemiBold),
        WexaMacTheme::secondary(), box));
    if (page.days.isEmpty()) {
        m_noDays
            = themeLabel(QStringLiteral("No times are open in the next few weeks. Open \u201cYour working "
                                        "week\u201d above to widen your hours."),
                WexaMacTheme::font(12.5), WexaMacTheme::secondary(), box);
        m_noDays->setWordWrap(true);
        column->addWidget(m_noDays);
        column->addStretch(1);
        return box;
    }
    const std::optional<QString> key = BookingRules::chosenKey(page, m_day);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(9);
    // Shows the first four days at most: six open days give four boxes, two give two. When key is
    // empty the comparison is false for each day, so no box is marked as chosen.
    for (const BookingDay& day : page.days.mid(0, 4)) {
        auto* dayBox = new DayBox(day, day.date == key, box);
        // The click comes long after this loop has ended, so the handler keeps its own copy of the
        // date instead of a reference to the loop's day.
        const QString date = day.date;
        connect(dayBox, &QAbstractButton::clicked, this, [this, date] { chooseDay(date); });
        boxes->addWidget(dayBox);
        m_boxes.append(dayBox);
    }
    boxes->addStretch(1);
    column->addLayout(boxes);
    // The header and the chips appear only when a day can be found for m_day; otherwise the column
    // ends after the boxes.
    if (const std::optional<BookingDay> chosen = BookingRules::chosenDay(page, m_day)) {
        m_dayHeader = themeLabel(BookingRules::dayHeader(*chosen), WexaMacTheme::font(10, QFont::DemiBold),
            WexaMacTheme::secondary(), box);
        m_dayHeader->setContentsMargins(0, 12, 0, 0);
        column->addWidget(m_dayHeader);
        QStringList labels;
        for (const BookingSlot& slot : chosen->slots)
            labels.append(slot.label);
        m_chips = new FlowChips(labels, box);
        connect(m_chips, &FlowChips::chosen, this, &BookingView::chooseTime);
        column->addWidget(m_chips);
    }
    column->addStretch(1);
    return box;
}

} // namespace wexa
