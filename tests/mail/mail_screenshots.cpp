// Draws the notifications section and the email reader against the local
// stand-in with its demo data and saves them as PNG files, for a person to
// look at (not run by ctest):
//   tests/support/with-xvfb <build>/tests/mail/mail_screenshots <folder>

#include "mail/email_reader.h"
#include "mail/notifications_view.h"
#include "mail/reader_actions.h"
#include "mail_fixture.h"
#include "screenshot.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;
using wexa::test::save;

// Takes one window and the readers opened from it through a fixed series of states and saves a
// picture of each. The steps build on one another: the list loads, an email is opened, filed,
// acted on and replied to, a second email fails to load, and at last the list is cleared. Between
// steps the event loop runs until the loading or filing is over, or ten seconds have passed; the
// result of that wait is dropped, so a picture is saved either way.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Style and fonts are set before the first widget is made, so the layouts are measured with
    // them.
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    test::MailFixture f;
    f.mail.seedDemo();
    f.filing.seedDemo();

    // Declared after the fixture and so destroyed before it: the view inside refers to the
    // fixture's session, bindings, opener and clock.
    WexaBackground window;
    window.resize(900, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new NotificationsView(f.service.session, f.bindings, f.opener, f.clock);
    layout->addWidget(view);
    window.show();
    (void)QTest::qWaitFor([view] { return view->isLoaded(); }, 10000);
    save(&window, folder, QStringLiteral("notifications.png"));
    view->say(QStringLiteral("Ticked off \u2014 your word is the record."));
    save(&window, folder, QStringLiteral("notifications_flash.png"));

    for (const WexaNotification& item : view->items()) {
        if (item.id == QLatin1String("n-3"))
            view->open(item);
    }
    EmailReader* reader = view->reader();
    (void)QTest::qWaitFor([reader] { return !reader->isLoading(); }, 10000);
    save(reader, folder, QStringLiteral("reader.png"));
    reader->attachmentRows();
    // The name must match an attachment of the opened email; filing() stays set until the service
    // has answered.
    reader->file(QStringLiteral("Lease agreement.pdf"));
    (void)QTest::qWaitFor([reader] { return !reader->filing(); }, 10000);
    reader->toggleActing();
    reader->actions()->instruction->setText(QStringLiteral("Add the renewal date to my diary"));
    save(reader, folder, QStringLiteral("reader_acting.png"));
    reader->file(QStringLiteral("Inventory.txt"));
    (void)QTest::qWaitFor([reader] { return !reader->filing(); }, 10000);
    reader->toggleReplying();
    reader->actions()->reply->setPlainText(QStringLiteral("Thank you, received."));
    reader->proposeKind();
    reader->askMuteSender();
    save(reader, folder, QStringLiteral("reader_replying.png"));
    reader->close();

    // Scripted before the email is opened, because opening it sends the request. The picture shows
    // a failure only as long as n-5 leads to em-4.
    f.service.server.script("GET", QStringLiteral("/api/message/em-4"), fake::FakeReply::dropped());
    for (const WexaNotification& item : view->items()) {
        if (item.id == QLatin1String("n-5"))
            view->open(item);
    }
    reader = view->reader();
    (void)QTest::qWaitFor([reader] { return !reader->isLoading(); }, 10000);
    save(reader, folder, QStringLiteral("reader_failed.png"));
    reader->close();

    view->clearAll();
    // A fixed time for the cleared list to settle, with no condition to wait on.
    QTest::qWait(300);
    save(&window, folder, QStringLiteral("notifications_empty.png"));
    return 0;
}
