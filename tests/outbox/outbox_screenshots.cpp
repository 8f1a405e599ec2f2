// Draws the Outbox section against the local stand-in's demo data and saves
// it as PNG files, for a person to look at (not run by ctest):
//   tests/support/with-xvfb <build>/tests/outbox/outbox_screenshots <folder>

#include "fake_outbox_service.h"
#include "outbox/draft_card.h"
#include "outbox/outbox_view.h"
#include "outbox/segment.h"
#include "platform/url_opener.h"
#include "screenshot.h"
#include "shell_fixture.h"
#include "signed_in_service.h"
#include "ui/ghost_button.h"
#include "ui/main_window_bindings.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;
using wexa::test::save;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    test::SignedInService service;
    fake::FakeOutboxService outbox(service.server);
    outbox.seedDemo();
    test::ShellFixture shell(service, false);
    MainWindowBindings bindings;

    WexaBackground window;
    window.resize(1000, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new OutboxView(SectionContext {
        service.session, *shell.machine, bindings, UrlOpener::instance(), shell.chooser, shell.clock });
    layout->addWidget(view);
    window.show();
    if (!QTest::qWaitFor([view] { return view->isLoaded(); }, 10000))
        std::fprintf(stderr, "no drafts in time\n");
    save(&window, folder, QStringLiteral("outbox_drafts.png"));

    view->card(QStringLiteral("dr-4"))->toggleRequested();
    save(&window, folder, QStringLiteral("outbox_open.png"));

    DraftCard* card = view->card(QStringLiteral("dr-4"));
    card->reviseRequested();
    card->setInstruction(QStringLiteral("warmer, and mention the links come Monday"));
    card->setAttaching(true);
    card->sendRequested();
    save(&window, folder, QStringLiteral("outbox_busy.png"));
    QTest::qWait(500);

    view->card(QStringLiteral("dr-1"))->toggleRequested();
    view->card(QStringLiteral("dr-1"))->ccBccButton()->click();
    save(&window, folder, QStringLiteral("outbox_ccbcc.png"));

    view->setTab(OutboxView::Tab::Sent);
    save(&window, folder, QStringLiteral("outbox_sent.png"));
    view->searchField()->setText(QStringLiteral("nothing like this"));
    save(&window, folder, QStringLiteral("outbox_sent_empty.png"));
    return 0;
}
