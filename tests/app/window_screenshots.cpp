// Draws the main window as a person meets it, at the first size the window
// takes on a 1440 by 900 screen and at its smallest size, with the email
// reader open over the notifications, with the booking sheet and the
// booking confirmation over the booking page, and with the filing cabinet
// saying a document could not be opened, and saves PNG files of the screen
// there, for a person to look at (not run by ctest):
//   tests/support/with-xvfb <build>/tests/app/window_screenshots <folder>
// The screen is captured rather than the window, so that whatever opens as
// a window of its own shows where it opens.

#include "shell_fixture.h"

#include "app/app_delegate.h"
#include "app/section_table.h"
#include "ask/ask_section.h"
#include "diary/booking_sheet.h"
#include "diary/booking_view.h"
#include "fake_booking_service.h"
#include "fake_filing_service.h"
#include "fake_mail_service.h"
#include "mail/email_reader.h"
#include "mail/notifications_view.h"
#include "records/file_row.h"
#include "records/filing_view.h"
#include "shell/main_window.h"
#include "ui/door.h"
#include "ui/flow_chips.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace wexa;

namespace {

void saveScreen(QWidget* window, const QString& folder, const QString& name)
{
    QTest::qWait(400);
    const QString path = QDir(folder).filePath(name);
    const QRect area = window->frameGeometry().adjusted(-20, -20, 20, 20);
    window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
    std::printf("%s\n", qPrintable(path));
}

template <typename T> T* shown(MainWindow& main, Surface surface)
{
    main.setSurface(surface);
    T* view = qobject_cast<T*>(main.sectionView(surface));
    (void)QTest::qWaitFor([view] { return view && view->isLoaded(); }, 10000);
    return view;
}

} // namespace

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("window_screenshots"));
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    QSettings().setValue(QStringLiteral("wexa.taught.hotkey"), true);

    test::SignedInService service;
    fake::FakeMailService mail(service.server);
    fake::FakeFilingService filing(service.server);
    fake::FakeBookingService booking(service.server);
    mail.seedDemo();
    filing.seedDemo();
    booking.seedDemo();
    // A folder with subfolders and a document of its own, whose download fails.
    QString household;
    for (const QJsonValue& folder : filing.folders()) {
        if (folder[QStringLiteral("name")].toString() == QLatin1String("Household"))
            household = folder[QStringLiteral("id")].toString();
    }
    filing.addFile({ { QStringLiteral("folderId"), household },
                       { QStringLiteral("name"), QStringLiteral("Council rates 2026.pdf") },
                       { QStringLiteral("contentType"), QStringLiteral("application/pdf") },
                       { QStringLiteral("from"), QStringLiteral("rates@city.test") } },
        "%PDF");
    service.server.script("GET", QStringLiteral("/api/filing/download"),
        fake::FakeReply::json(
            404, QJsonObject { { QStringLiteral("error"), QStringLiteral("Not found.") } }));
    test::ShellFixture f(service, true);

    const QSize first = AppDelegate::initialWindowSize(QGuiApplication::primaryScreen()->availableGeometry());
    for (const QSize size : { first, QSize(880, 620) }) {
        const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* main = new MainWindow(
            service.session, *f.machine, f.sectionServices(), &SectionTable::make, &makeAskDock);
        layout->addWidget(main);
        frame.resize(size);
        frame.move(QGuiApplication::primaryScreen()->availableGeometry().center() - frame.rect().center());
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);

        auto* notifications = shown<NotificationsView>(*main, Surface::notifications);
        for (const WexaNotification& item : notifications->items()) {
            if (item.id == QLatin1String("n-3"))
                notifications->open(item);
        }
        if (EmailReader* reader = notifications->reader()) {
            (void)QTest::qWaitFor([reader] { return !reader->isLoading(); }, 10000);
            saveScreen(&frame, folder, QStringLiteral("reader") + suffix);
            reader->close();
        }

        auto* page = shown<BookingView>(*main, Surface::booking);
        if (page && !page->chips()->items().isEmpty()) {
            page->chooseTime(page->chips()->items().first());
            if (BookingSheet* sheet = page->sheet()) {
                sheet->nameField()->setText(QStringLiteral("Grace Hopper"));
                sheet->emailField()->setText(QStringLiteral("grace@example.com"));
                saveScreen(&frame, folder, QStringLiteral("booking_sheet") + suffix);
                sheet->confirmButton()->click();
                (void)QTest::qWaitFor([page] { return page->made().has_value(); }, 10000);
                saveScreen(&frame, folder, QStringLiteral("booked") + suffix);
            }
        }

        auto* cabinet = shown<FilingView>(*main, Surface::filing);
        if (cabinet) {
            cabinet->setCurrent(household);
            (void)QTest::qWaitFor([cabinet] { return !cabinet->rows().isEmpty(); }, 10000);
            if (!cabinet->rows().isEmpty()) {
                FileRow* row = cabinet->rows().first();
                QCursor::setPos(row->mapToGlobal(row->rect().center()));
                row->click();
                (void)QTest::qWaitFor([cabinet] { return !cabinet->message().isEmpty(); }, 10000);
                saveScreen(&frame, folder, QStringLiteral("filing_not_opened") + suffix);
            }
        }
        frame.hide();
    }
    return 0;
}
