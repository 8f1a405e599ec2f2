// Draws the Workspaces section against the local stand-in with its demo data
// (the list, a confirmation, a room while a turn streams and after, the
// source editor, the presentation) and saves them as PNG files, for a person
// to look at (not run by ctest):
//   QT_QPA_PLATFORM=offscreen <build>/tests/workspaces/workspaces_screenshots <folder>
// (offscreen: the web view needs OpenGL under xcb, which the X test server lacks)

#include "fake_workspaces_service.h"
#include "recording_url_opener.h"
#include "screenshot.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"
#include "web/web_document_view.h"
#include "workspaces/document_side.h"
#include "workspaces/editor_pane.h"
#include "workspaces/markdown_editor.h"
#include "workspaces/presentation_window.h"
#include "workspaces/room_conversation.h"
#include "workspaces/workspace_card.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace wexa;
using wexa::test::save;

namespace {

// Runs the event loop until the condition holds or ms milliseconds pass. A timeout only prints to
// stderr and the run goes on, so a picture saved after it may show an unfinished state.
template <typename Condition> void waitUntil(Condition condition, int ms = 10000)
{
    if (!QTest::qWaitFor(condition, ms))
        std::fprintf(stderr, "not ready in time\n");
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt reads this attribute when the application object is built, so it has to be set before the
    // QApplication below.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    // Without an argument the pictures go to the current directory. mkpath also creates missing
    // parent folders and accepts a folder that already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    test::SignedInService service;
    fake::FakeWorkspacesService workspaces(service.server);
    workspaces.seedDemo();
    workspaces.add(QStringLiteral("ws-empty"), QStringLiteral("Board deck for the spring meeting"), QString(),
        {}, QStringLiteral("2025-01-05T10:00:00Z"), std::nullopt);
    // Slows the reply so that the turn is still running when its picture is taken: at 40 ms a
    // line, about 17 lines fit into the 700 ms wait after send().
    workspaces.setLinePause(std::chrono::milliseconds(40));
    MainWindowBindings bindings;
    test::RecordingUrlOpener opener;

    // Declared after the service, bindings and opener, so it is destroyed first, together with its
    // child view, which was given references to them.
    WexaBackground window;
    window.resize(1100, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new WorkspacesView(service.session, bindings, opener,
        [&opener](QWidget* parent) { return new WebDocumentView(opener, parent); });
    layout->addWidget(view);
    window.show();
    waitUntil([view] { return view->loader().state() == ListLoader::State::Loaded; });
    save(&window, folder, QStringLiteral("workspaces-list.png"));

    view->askDelete(QStringLiteral("ws-porto"));
    save(&window, folder, QStringLiteral("workspaces-confirm.png"));
    view->askDelete(QStringLiteral("ws-kitchen"));
    // Takes the confirmation back on the card itself, so the workspace is still there to be
    // entered below.
    if (WorkspaceCard* card = view->card(QStringLiteral("ws-kitchen")))
        card->setConfirming(false);

    view->enter(QStringLiteral("ws-kitchen"));
    waitUntil([view] { return view->room() != nullptr; });
    WorkspaceRoom* room = view->room();
    // The document view can still be null at this point, so it is tested before its render count.
    // A count above zero means the document has been drawn at least once.
    waitUntil(
        [room] { return room->documentSide()->view() && room->documentSide()->view()->rendersRun() > 0; });
    save(&window, folder, QStringLiteral("workspaces-room.png"));

    room->conversation()->field()->setText(QStringLiteral("We need to decide whether to move the sink."));
    room->send();
    // A fixed wait, since the picture has to fall in the middle of the turn and not at its end.
    QTest::qWait(700);
    save(&window, folder, QStringLiteral("workspaces-room-streaming.png"));
    waitUntil([room] { return !room->isStreaming(); }, 20000);
    QTest::qWait(500);
    save(&window, folder, QStringLiteral("workspaces-room-after-turn.png"));

    room->startEditing();
    room->documentSide()->editorPane()->editor()->select({ 2, 7 });
    save(&window, folder, QStringLiteral("workspaces-editor.png"));
    // Ends the edit before the presentation is opened from the same room.
    room->saveEdit();

    room->present();
    // With no presentation window, this picture is skipped and the run continues.
    if (PresentationWindow* stage = room->presentation()) {
        waitUntil([stage] { return stage->view() && stage->view()->rendersRun() > 0; });
        save(stage, folder, QStringLiteral("workspaces-presentation.png"));
        stage->close();
    }

    view->room()->closeRequested();
    // There is no app.exec(), so events are handled only inside waits like this one. It lets the
    // closing work run before the locals are destroyed.
    QTest::qWait(300);
    return 0;
}
