/*
 * Keeps a shown week and a chosen day, fetches the events around them and draws the result.
 * m_anchor is a moment in the shown week and m_selected one in the chosen day; user actions change
 * them through move, which calls render and, when needed, announce and load. render works from
 * these two, m_events, m_expanded and the loader's state. Showing the view goes back to now and
 * loads; hiding it cancels the load and clears what the main window was told.
 */
#include "diary/diary_view.h"

#include "client/diary_client.h"
#include "core/clock.h"
#include "diary/day_cell.h"
#include "diary/diary_rules.h"
#include "diary/empty.h"
#include "diary/event_card.h"
#include "diary/stepper2.h"
#include "ui/divider_line.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/lazy_row_list.h"
#include "ui/main_window_bindings.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr int kCardsWidth = 720;
constexpr int kSides = 24;

} // namespace

// m_selected is initialised from m_anchor, so m_anchor must stay declared before it; one reading
// of the clock then puts both in the same week.
DiaryView::DiaryView(
    Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
    , m_opener(opener)
    , m_clock(clock)
    , m_anchor(clock.now())
    , m_selected(m_anchor)
    , m_day([](const DayEntry& entry) { return entry.event.id; })
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(kSides, 20, kSides, 14);
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = themeLabel(QString(), WexaMacTheme::titleFont(22), WexaMacTheme::ivory(), this);
    m_subtitle = themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::secondary(), this);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch(1);
    m_spinner = new GoldSpinner(16, 2, false, this);
    header->addWidget(m_spinner);
    m_stepper = new Stepper2(this);
    connect(m_stepper, &Stepper2::back, this, [this] { shift(-1); });
    connect(m_stepper, &Stepper2::forward, this, [this] { shift(1); });
    header->addWidget(m_stepper);
    m_today = new GhostButton(QStringLiteral("Today"), this);
    connect(m_today, &QAbstractButton::clicked, this, &DiaryView::goToToday);
    header->addWidget(m_today);
    stack->addLayout(header);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(kSides, 0, kSides, 16);
    strip->setSpacing(8);
    for (int i = 0; i < 7; ++i) {
        auto* cell = new DayCell(this);
        // The date is read at the click, because render gives the same seven cells new dates when
        // the week changes.
        connect(cell, &QAbstractButton::clicked, this, [this, cell] { choose(cell->date()); });
        strip->addWidget(cell);
        m_cells.append(cell);
    }
    stack->addLayout(strip);

    stack->addWidget(dividerLine(this));

    m_body = new QStackedWidget(this);
    m_list = new LazyRowList(m_body);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setColumn({ kCardsWidth + 2 * kSides, kSides, 18, 10 });
    m_list->setHeightEstimate([](int, int) { return 72; });
    m_list->setRowFactory([this](int row, QWidget* parent) {
        const DayEntry& entry = m_day.record(row);
        auto* card = new EventCard(entry.event, entry.expanded, m_opener, parent);
        // The card reports by event id, not by row, since the rows are replaced when the day or
        // its events change.
        const QString id = entry.event.id;
        connect(card, &EventCard::toggleRequested, this, [this, id] { toggle(id); });
        return card;
    });
    m_list->setRowUpdater([this](QWidget* widget, int row) {
        auto* card = qobject_cast<EventCard*>(widget);
        const DayEntry& entry = m_day.record(row);
        if (!card || !(card->event() == entry.event))
            return false;
        card->setExpanded(entry.expanded);
        return true;
    });
    m_list->setModel(&m_day);
    // The cards keep to the leading side of a wide window.
    auto* listPage = new QWidget(m_body);
    auto* listRow = new QHBoxLayout(listPage);
    listRow->setContentsMargins(0, 0, 0, 0);
    m_list->setMaximumWidth(kCardsWidth + 2 * kSides);
    listRow->addWidget(m_list, 1);
    listRow->addStretch(0);
    m_body->addWidget(listPage);

    auto* emptyPage = new QWidget(m_body);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(0, 60, 0, 0);
    m_empty = new Empty(QStringLiteral("today"), emptyPage);
    emptyColumn->addWidget(m_empty, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_body->addWidget(emptyPage);
    stack->addWidget(m_body, 1);

    connect(&m_loader, &ListLoader::stateChanged, this, [this](ListLoader::State state) {
        render();
        // A load that failed is announced too, with the events held from before.
        if (state != ListLoader::State::Loading && state != ListLoader::State::Idle)
            loadEnded();
    });
    render();
}

DiaryView::~DiaryView() = default;

QDateTime DiaryView::weekStart() const { return DiaryRules::weekStart(m_anchor); }

QDate DiaryView::selectedDay() const { return m_selected.toLocalTime().date(); }

QDate DiaryView::today() const { return m_clock.now().toLocalTime().date(); }

std::optional<QString> DiaryView::problem() const
{
    if (m_loader.state() == ListLoader::State::Failed)
        return m_loader.failure();
    return std::nullopt;
}

QList<DiaryEvent> DiaryView::dayEvents() const { return DiaryRules::eventsOn(m_events, selectedDay()); }

EventCard* DiaryView::card(const QString& id) const
{
    return qobject_cast<EventCard*>(m_list->rowWidget(id));
}

void DiaryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not throw away the user's week and day.
    if (event->spontaneous())
        return;
    // Each visit starts at today, as a freshly opened section does.
    const QDateTime now = m_clock.now();
    m_anchor = now;
    m_selected = now;
    m_expanded.reset();
    render();
    load();
}

void DiaryView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // The load is stopped before the viewing is cleared, because a load that ends announces the
    // day again.
    m_loader.cancel();
    m_bindings.setViewing(std::nullopt);
}

void DiaryView::shift(int weeks)
{
    // Both moments move by the same number of days, so the weekday stays: Thursday 12 March 2026
    // goes to Thursday 19 March.
    move(DiaryRules::shifted(m_anchor, weeks), DiaryRules::shifted(m_selected, weeks));
}

void DiaryView::goToToday()
{
    const QDateTime now = m_clock.now();
    move(now, now);
}

// The anchor stays as it is, so choosing a day never starts a load.
void DiaryView::choose(QDate day) { move(m_anchor, day.startOfDay()); }

void DiaryView::move(const QDateTime& anchor, const QDateTime& selected)
{
    // The old week and day are taken before the fields they are worked out from change. Another
    // day of the same week is announced without a load; paging by a week does both, and the new
    // week is first drawn from the events already held, as the window reaches two weeks to each
    // side. A hidden view does not load here, since showing it does.
    const QDateTime shownWeek = weekStart();
    const QDate shownDay = selectedDay();
    m_anchor = anchor;
    m_selected = selected;
    render();
    if (selectedDay() != shownDay)
        announce();
    if (weekStart() != shownWeek && isVisible())
        load();
}

void DiaryView::toggle(const QString& id)
{
    // One id stands for all days, so opening a card closes the one before, even on another day.
    // Changing the day keeps the id, and the card is open again on return.
    m_expanded = m_expanded == id ? std::nullopt : std::optional(id);
    render();
}

void DiaryView::load()
{
    const DiaryRules::LoadWindow window = DiaryRules::loadWindow(weekStart());
    // The request and the cancel step share one canceller, and the shared pointer keeps it alive
    // for whichever lasts longer. m_events is replaced only when events arrive, so the old ones
    // stay on screen while a load runs or after it fails.
    auto canceller = std::make_shared<ServiceTransport::Canceller>();
    m_loader.load([session = &m_session, window,
                      canceller] { return DiaryClient(*session).events(window.from, window.to, canceller); },
        [this](QList<DiaryEvent> events) { m_events = std::move(events); },
        [canceller] { canceller->cancel(); });
}

void DiaryView::loadEnded() { announce(); }

void DiaryView::announce() { m_bindings.setViewing(DiaryRules::announcement(selectedDay(), dayEvents())); }

void DiaryView::render()
{
    const QDateTime monday = weekStart();
    const QDate chosen = selectedDay();
    // Read once, so the subtitle and the strip agree on today even when midnight passes during the
    // drawing.
    const QDate now = today();
    const QList<DiaryEvent> shown = dayEvents();
    const QString word = DiaryRules::dayWord(chosen, now);

    m_title->setText(DiaryRules::title(monday));
    m_subtitle->setText(DiaryRules::subtitle(shown.size(), word, problem()));
    m_spinner->setVisible(isLoading());

    const QList<QDate> days = DiaryRules::weekDays(monday);
    for (int i = 0; i < m_cells.size(); ++i) {
        const QDate day = days.value(i);
        m_cells[i]->setDay(day, int(DiaryRules::eventsOn(m_events, day).size()), day == now, day == chosen);
    }

    QList<DayEntry> entries;
    for (const DiaryEvent& event : shown)
        entries.append({ event, m_expanded == event.id });
    m_day.replace(entries);
    m_empty->setDay(word);
    // Page 0 is the list and page 1 the empty notice, in the order the constructor added them;
    // without events the notice also stands during a load or after a failure.
    m_body->setCurrentIndex(shown.isEmpty() ? 1 : 0);
}

} // namespace wexa
