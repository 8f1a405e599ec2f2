// Pictures of the Diary and Book a meeting sections for a person to look at:
// the demo week, an open card, an empty day, the booking page with its setup
// cards, and the booking sheet.
//   tests/support/with-xvfb <build>/tests/diary/diary_screenshots <folder>

#include "diary/booking_sheet.h"
#include "diary/booking_view.h"
#include "diary/day_cell.h"
#include "diary/diary_view.h"
#include "diary/event_card.h"
#include "diary_doubles.h"
#include "fake_booking_service.h"
#include "fake_diary_service.h"
#include "screenshot.h"
#include "ui/flow_chips.h"
#include "ui/ghost_button.h"
#include "ui/lazy_row_list.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace wexa;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WexaMacTheme::registerFonts();
    WexaMacTheme::applyApplicationStyle();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/diary");
    QDir().mkpath(folder);

    test::SignedInService service;
    fake::FakeDiaryService diary(service.server);
    fake::FakeBookingService booking(service.server);
    diary.seedDemo();
    booking.seedDemo();
    MainWindowBindings bindings;
    test::RecordingOpener opener;
    test::ManualClock clock;

    {
        DiaryView view(service.session, bindings, opener, clock);
        view.resize(960, 720);
        view.show();
        if (!QTest::qWaitFor([&] { return !view.isLoading(); }, 10000))
            return 1;
        view.choose(view.cells().first()->date());
        test::save(&view, folder, QStringLiteral("diary-monday.png"));
        if (EventCard* card = view.card(QStringLiteral("ev-standup"))) {
            card->summary()->click();
            test::save(&view, folder, QStringLiteral("diary-open-card.png"));
        }
        view.choose(view.cells().at(2)->date());
        test::save(&view, folder, QStringLiteral("diary-wednesday.png"));
        view.shift(1);
        if (!QTest::qWaitFor([&] { return !view.isLoading(); }, 10000))
            return 1;
        view.choose(view.cells().at(3)->date());
        test::save(&view, folder, QStringLiteral("diary-empty-day.png"));
    }
    {
        BookingView view(service.session, bindings, opener, clock);
        view.resize(1040, 820);
        view.show();
        if (!QTest::qWaitFor([&] { return view.isLoaded(); }, 10000))
            return 1;
        test::save(&view, folder, QStringLiteral("booking.png"));
        view.setupButton()->click();
        view.resize(1040, 1500);
        test::save(&view, folder, QStringLiteral("booking-setup.png"));
        if (view.chips() && !view.chips()->items().isEmpty()) {
            view.chooseTime(view.chips()->items().first());
            if (BookingSheet* sheet = view.sheet()) {
                sheet->nameField()->setText(QStringLiteral("Grace Hopper"));
                sheet->emailField()->setText(QStringLiteral("grace@example"));
                test::save(sheet, folder, QStringLiteral("booking-sheet.png"));
            }
        }
    }
    // The section's share of the main window at its first size and at its
    // smallest (880 by 620), with the setup shown: as it shows, and the
    // whole page.
    for (const QSize size : { QSize(951, 820), QSize(651, 620) }) {
        BookingView view(service.session, bindings, opener, clock);
        view.resize(size);
        view.show();
        if (!QTest::qWaitFor([&] { return view.isLoaded(); }, 10000))
            return 1;
        view.setupButton()->click();
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        test::save(&view, folder, QStringLiteral("booking-section") + suffix);
        if (auto* scroll = view.findChild<QScrollArea*>())
            test::save(scroll->widget(), folder, QStringLiteral("booking-page") + suffix);
    }
    return 0;
}
