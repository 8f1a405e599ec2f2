// Draws the three ask surfaces against the local stand-in and saves them as
// PNG files, for a person to look at (not run by ctest):
//   tests/support/with-xvfb <build>/tests/ask/ask_screenshots <folder>

#include "ask/ask_panel_view.h"
#include "ask/ask_view.h"
#include "ask/composer_edit.h"
#include "ask/conversation.h"
#include "ask/example_typewriter.h"
#include "ask/wexa_dock.h"
#include "ask_doubles.h"
#include "fake_ask_service.h"
#include "manual_clock.h"
#include "screenshot.h"
#include "signed_in_service.h"
#include "ui/section_placeholder.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;
using wexa::test::save;

namespace {

// Runs the event loop until the conversation stops thinking, for at most ten seconds. A timeout is
// reported on stderr and nothing more, so the run goes on and the next picture shows whatever
// state the surface has reached.
void waitIdle(Conversation* conversation)
{
    if (!QTest::qWaitFor([conversation] { return !conversation->isThinking(); }, 10000))
        std::fprintf(stderr, "no answer in time\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    // Without an argument the pictures go to the current directory. A folder that is missing is
    // created below, with its parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    // The service, opener, clock and chooser are declared ahead of the blocks below, so they
    // outlive each surface that is given them; a block's window goes at its closing brace, with
    // the widgets it owns.
    test::SignedInService service;
    // Answers questions while no reply is scripted for their path, which is why the blocks clear
    // their scripts when they are done.
    fake::FakeAskService stand(service.server);
    test::RecordingOpener opener;
    test::ManualClock clock;
    test::RecordingChooser chooser;

    {
        WexaBackground window;
        window.resize(1000, 700);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Has no parent yet: adding it to the layout makes it a child of the window, which then
        // deletes it.
        auto* view
            = new AskView(service.session, opener, AskView::Options { &clock, [] { return 0; }, &chooser });
        layout->addWidget(view);
        window.show();
        QTest::qWait(200);
        // Moves the manual clock by 34 * 20 = 680 ms in one step, without waiting for that time to
        // pass.
        clock.advance(std::chrono::milliseconds(34 * 20));
        save(&window, folder, QStringLiteral("ask_opening.png"));

        view->composer()->setPlainText(QStringLiteral("Where is my lease agreement?"));
        view->send();
        waitIdle(view->conversation());
        service.server.script("POST", QStringLiteral("/api/ask"),
            fake::FakeReply::json(
                400, QJsonObject { { QStringLiteral("error"), QStringLiteral("Nothing by that name.") } }));
        view->composer()->setPlainText(QStringLiteral("And the one from 2019?\nThe signed one."));
        view->send();
        waitIdle(view->conversation());
        service.server.clearScripts();
        // The lambda is called on the spot to build one reply that takes 3 seconds. The
        // conversation picture is taken 400 ms after sending, while this question is still
        // pending.
        service.server.script("POST", QStringLiteral("/api/ask"), [] {
            fake::FakeReply reply = test::answerReply(QStringLiteral("Still looking."));
            reply.delay = std::chrono::milliseconds(3000);
            return reply;
        }());
        // One choice of two files, queued before attach() asks for it: the chooser reads an empty
        // queue as a cancelled choice.
        chooser.answers.enqueue({ QUrl::fromLocalFile(QStringLiteral("/tmp/Proof of address.pdf")),
            QUrl::fromLocalFile(QStringLiteral("/tmp/Passport scan, both pages.jpeg")) });
        view->attach();
        QTest::qWait(100);
        view->composer()->setPlainText(QStringLiteral("File these to the client's folder"));
        save(&window, folder, QStringLiteral("ask_attachments.png"));
        // Replaces the text that was only there for the attachments picture; this one is sent.
        view->composer()->setPlainText(QStringLiteral("And the one from 2019?\nThe signed one."));
        view->send();
        QTest::qWait(400);
        save(&window, folder, QStringLiteral("ask_conversation.png"));
        // Lets the delayed answer arrive before the window is destroyed and the script is cleared.
        waitIdle(view->conversation());
        service.server.clearScripts();
    }

    {
        WexaBackground window;
        window.resize(1000, 700);
        auto* grid = new QGridLayout(&window);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(new SectionPlaceholder(QStringLiteral("Diary")), 0, 0);
        // Made after the placeholder has joined the window, so it is the later child and is
        // stacked above it in the grid cell they share.
        auto* dock = new WexaDock(service.session, opener,
            Viewing { QStringLiteral("Diary"), QStringLiteral("Tuesday 4 March"), std::nullopt }, &window);
        grid->addWidget(dock, 0, 0, Qt::AlignBottom | Qt::AlignRight);
        window.show();
        QTest::qWait(200);
        save(&window, folder, QStringLiteral("dock_closed.png"));
        dock->setOpen(true);
        QTest::qWait(400);
        save(&window, folder, QStringLiteral("dock_open.png"));
        dock->input()->setText(QStringLiteral("What's on Tuesday?"));
        dock->send();
        waitIdle(dock->conversation());
        // An empty object gives the dock no error text to show, unlike the 400 scripted for the
        // view above.
        service.server.script("POST", QStringLiteral("/api/ask"), fake::FakeReply::json(500, QJsonObject {}));
        dock->input()->setText(QStringLiteral("Move the 10:00 to Wednesday"));
        dock->send();
        waitIdle(dock->conversation());
        service.server.clearScripts();
        save(&window, folder, QStringLiteral("dock_conversation.png"));
    }

    {
        WexaBackground backdrop;
        backdrop.resize(760, 520);
        auto* panel = new AskPanelView(service.session, opener, [] {});
        // Makes the panel, otherwise a window of its own, a child of the backdrop, which draws it
        // in its picture and deletes it.
        panel->setParent(&backdrop);
        panel->move(70, 60);
        backdrop.show();
        panel->show();
        QTest::qWait(200);
        save(&backdrop, folder, QStringLiteral("panel_empty.png"));
        // One link has a path and the other a full address, so the picture shows a row of each
        // kind.
        service.server.script("POST", QStringLiteral("/api/ask"),
            test::answerReply(
                QStringLiteral("You have three invoices due this week; the largest is from Fendaro "
                               "(\u00a31,240, due Thursday)."),
                QJsonObject { { QStringLiteral("links"),
                    QJsonArray {
                        QJsonObject { { QStringLiteral("title"), QStringLiteral("Open the invoices list") },
                            { QStringLiteral("path"), QStringLiteral("/lists/invoices") } },
                        QJsonObject { { QStringLiteral("title"), QStringLiteral("Fendaro invoice 0412") },
                            { QStringLiteral("path"),
                                QStringLiteral("https://files.wexa.test/0412") } } } } }));
        panel->input()->setText(QStringLiteral("What's due this week?"));
        panel->ask();
        waitIdle(panel->conversation());
        save(&backdrop, folder, QStringLiteral("panel_answer.png"));
    }
    return 0;
}
