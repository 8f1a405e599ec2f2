#pragma once

#include "client/diary_event.h"
#include "core/keyed_list_model.h"
#include "ui/list_loader.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;

namespace wexa {

class Clock;
class DayCell;
class Empty;
class EventCard;
class GhostButton;
class GoldSpinner;
class LazyRowList;
class MainWindowBindings;
class Session;
class Stepper2;
class UrlOpener;

// The Diary section: a week from Monday in the local time zone, with week
// paging and "Today", a strip of the seven days with a dot per event (three
// at most), and the chosen day's events as cards, at most one open. The
// events come from the service for the two weeks before the shown week to
// the two weeks after it; a load for a week that is no longer shown is
// dropped. What the user is looking at goes to the main window after every
// load and every change of day.
class DiaryView : public QWidget {
    Q_OBJECT

public:
    DiaryView(Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock,
        QWidget* parent = nullptr);
    ~DiaryView() override;

    QDateTime weekStart() const;
    QDate selectedDay() const;
    const QList<DiaryEvent>& events() const { return m_events; }
    std::optional<QString> expanded() const { return m_expanded; }
    bool isLoading() const { return m_loader.state() == ListLoader::State::Loading; }
    std::optional<QString> problem() const;
    // The events of the chosen day, in the order the cards show them.
    QList<DiaryEvent> dayEvents() const;

    // Moves the shown week (and the chosen day with it) by whole weeks.
    void shift(int weeks);
    // Shows the week of today and chooses today.
    void goToToday();
    void choose(QDate day);
    // Opens the event's card, closing any other; closes it when it is open.
    void toggle(const QString& id);

    // Parts, for tests.
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    GoldSpinner* spinner() const { return m_spinner; }
    Stepper2* stepper() const { return m_stepper; }
    GhostButton* todayButton() const { return m_today; }
    const QList<DayCell*>& cells() const { return m_cells; }
    Empty* emptyNotice() const { return m_empty; }
    LazyRowList* list() const { return m_list; }
    // The card of an event of the chosen day, when it is made.
    EventCard* card(const QString& id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct DayEntry {
        DiaryEvent event;
        bool expanded = false;
        friend bool operator==(const DayEntry&, const DayEntry&) = default;
    };

    void move(const QDateTime& anchor, const QDateTime& selected);
    void load();
    void loadEnded();
    void announce();
    void render();
    QDate today() const;

    Session& m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    Clock& m_clock;

    QDateTime m_anchor;
    QDateTime m_selected;
    QList<DiaryEvent> m_events;
    std::optional<QString> m_expanded;
    ListLoader m_loader;
    KeyedListModel<DayEntry> m_day;

    QLabel* m_title;
    QLabel* m_subtitle;
    GoldSpinner* m_spinner;
    Stepper2* m_stepper;
    GhostButton* m_today;
    QList<DayCell*> m_cells;
    QStackedWidget* m_body;
    LazyRowList* m_list;
    Empty* m_empty;
};

} // namespace wexa
