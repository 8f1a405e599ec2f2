#pragma once

#include "client/availability.h"
#include "client/made_booking.h"
#include "core/task_scope.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace wexa {

class BookedNotice;
class BookingSettings;
class BookingShareCard;
class BookingSheet;
class Clock;
class DayBox;
class Fact;
class FlowChips;
class GhostButton;
class GoldSpinner;
class MainWindowBindings;
class Session;
class UrlOpener;
class WeekSaves;
class WorkingWeekCard;

// The Book a meeting section: a preview of the public booking page as
// clients see it (the meeting's facts, a day picker of the first four open
// days and the chosen day's times), the booking link card and, on request,
// the working-week card. Choosing a time opens the booking sheet; a made
// booking is confirmed in a "Booked in" alert. Every change in a setup card
// and every booking reloads the page and chooses its first day again; a
// load started later always wins over one started earlier. Both cards save
// the settings through one WeekSaves; a change whose reply brought the
// settings reloads only the page.
class BookingView : public QWidget {
    Q_OBJECT

public:
    BookingView(Session& session, MainWindowBindings& bindings, UrlOpener& opener, Clock& clock,
        QWidget* parent = nullptr);
    ~BookingView() override;

    const std::optional<Availability>& availability() const { return m_avail; }
    BookingSettings& settings() const { return *m_settings; }
    std::optional<QString> chosenDate() const { return m_day; }
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> problem() const { return m_problem; }
    bool showsSetup() const { return m_showSetup; }
    const std::optional<MadeBooking>& made() const { return m_made; }
    QString stripLink() const;

    // Asks the service for the page and the settings again.
    void reload();
    // Chooses a day of the picker by its date.
    void chooseDay(const QString& date);
    // Opens the sheet for the chosen day's first time with this label.
    void chooseTime(const QString& label);

    // Parts, for tests.
    QLabel* stripLinkLabel() const { return m_stripText; }
    GhostButton* setupButton() const { return m_setupButton; }
    BookingShareCard* shareCard() const { return m_shareCard; }
    WorkingWeekCard* weekCard() const { return m_weekCard; }
    GoldSpinner* spinner() const { return m_spinner; }
    QLabel* problemLabel() const { return m_problemLabel; }
    QWidget* previewCard() const { return m_preview; }
    QList<DayBox*> dayBoxes() const { return m_boxes; }
    QList<Fact*> facts() const { return m_facts; }
    QLabel* meetingTitle() const { return m_meetingTitle; }
    QLabel* blurb() const { return m_blurb; }
    QLabel* noDaysLabel() const { return m_noDays; }
    QLabel* dayHeader() const { return m_dayHeader; }
    FlowChips* chips() const { return m_chips; }
    BookingSheet* sheet() const;
    BookedNotice* alert() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Back to what a new surface shows: nothing loaded, the setup hidden, no
    // sheet or confirmation.
    void startOver();
    ScopedTask load(bool withSettings);
    void cardChanged(bool stored);
    void render();
    void renderSetup();
    void renderPreview();
    void dropPreview();
    QWidget* details(const Availability& page, QWidget* parent);
    QWidget* times(const Availability& page, QWidget* parent);
    void openSheet(const BookingSlot& slot, const QString& dayLabel);
    void closeSheet();
    void booked(const MadeBooking& booking);

    Session& m_session;
    MainWindowBindings& m_bindings;
    QUrl m_site;

    std::optional<Availability> m_avail;
    BookingSettings* m_settings;
    WeekSaves* m_saves;
    std::optional<QString> m_day;
    bool m_loaded = false;
    std::optional<QString> m_problem;
    bool m_showSetup = false;
    std::optional<MadeBooking> m_made;
    quint64 m_loadGeneration = 0;

    QLabel* m_stripText;
    GhostButton* m_setupButton;
    BookingShareCard* m_shareCard;
    WorkingWeekCard* m_weekCard;
    QStackedWidget* m_previewArea;
    GoldSpinner* m_spinner;
    QLabel* m_problemLabel;
    QWidget* m_previewPage;
    QVBoxLayout* m_previewPageLayout;
    QWidget* m_preview = nullptr;
    QList<DayBox*> m_boxes;
    QList<Fact*> m_facts;
    QLabel* m_meetingTitle = nullptr;
    QLabel* m_blurb = nullptr;
    QLabel* m_noDays = nullptr;
    QLabel* m_dayHeader = nullptr;
    FlowChips* m_chips = nullptr;
    QPointer<BookingSheet> m_sheet;
    QPointer<BookedNotice> m_alert;
    TaskScope m_scope;
};

} // namespace wexa
