// Draws the Outbox section against the local stand-in's demo data, at the
// sizes it takes in the main window's first and smallest sizes, and saves
// it as PNG files, for a person to look at (not run by ctest):
//   tests/support/with-xvfb <build>/tests/outbox/outbox_screenshots <folder>

#include "fake_outbox_service.h"
#include "outbox/draft_card.h"
#include "outbox/draft_header.h"
#include "outbox/field_line.h"
#include "outbox/outbox_view.h"
#include "outbox/segment.h"
#include "platform/url_opener.h"
#include "shell_fixture.h"
#include "signed_in_service.h"
#include "ui/ghost_button.h"
#include "ui/main_window_bindings.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace wexa;

namespace {

// Saves what the screen shows of the window, as folder/name (a PNG file),
// and prints the path: the screen, not a fresh drawing of the window, so
// that a part left unpainted after a change shows as it does to a person.
void save(QWidget* window, const QString& folder, const QString& name)
{
    QTest::qWait(300);
    const QString path = QDir(folder).filePath(name);
    const QRect area = window->frameGeometry();
    window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
    std::printf("%s\n", qPrintable(path));
}

// The section at one size, its pictures named with it.
void draw(const QSize& size, const QString& folder, test::SignedInService& service,
    fake::FakeOutboxService& outbox, test::ShellFixture& shell)
{
    const QString suffix = QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height());
    outbox.clear();
    outbox.seedDemo();
    MainWindowBindings bindings;

    WexaBackground window;
    window.resize(size);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new OutboxView(SectionContext {
        service.session, *shell.machine, bindings, UrlOpener::instance(), shell.chooser, shell.clock });
    layout->addWidget(view);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    if (!QTest::qWaitFor([view] { return view->isLoaded(); }, 10000))
        std::fprintf(stderr, "no drafts in time\n");
    save(&window, folder, QStringLiteral("outbox_drafts") + suffix);

    // Opened as a person does: the pointer over the header, a click, and
    // the pointer on down over the lines.
    QWidget* header = view->card(QStringLiteral("dr-4"))->header();
    QTest::mouseMove(header, QPoint(60, 20));
    QTest::qWait(100);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(60, 20));
    QTest::mouseMove(view->card(QStringLiteral("dr-4"))->subjectLine(), QPoint(200, 10));
    save(&window, folder, QStringLiteral("outbox_open") + suffix);

    DraftCard* card = view->card(QStringLiteral("dr-4"));
    card->reviseRequested();
    card->setInstruction(QStringLiteral("warmer, and mention the links come Monday"));
    card->setAttaching(true);
    card->sendRequested();
    save(&window, folder, QStringLiteral("outbox_busy") + suffix);
    QTest::qWait(500);

    view->card(QStringLiteral("dr-1"))->toggleRequested();
    view->card(QStringLiteral("dr-1"))->ccBccButton()->click();
    save(&window, folder, QStringLiteral("outbox_ccbcc") + suffix);

    view->setTab(OutboxView::Tab::Sent);
    save(&window, folder, QStringLiteral("outbox_sent") + suffix);
    view->searchField()->setText(QStringLiteral("nothing like this"));
    save(&window, folder, QStringLiteral("outbox_sent_empty") + suffix);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    // The section beside the sidebar in the main window at its first size on
    // a 1440 by 900 screen (1180 by 820) and at its smallest (880 by 620).
    test::SignedInService service;
    fake::FakeOutboxService outbox(service.server);
    test::ShellFixture shell(service, false);
    for (const QSize size : { QSize(951, 820), QSize(651, 620) })
        draw(size, folder, service, outbox, shell);
    return 0;
}
