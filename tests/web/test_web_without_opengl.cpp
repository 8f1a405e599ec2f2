// The web pages on an X server without OpenGL (tests/support/with-xvfb), as
// the client makes them: through the plug-in, with no shared OpenGL context
// asked for at start-up. A workspace room with its rendered document and the
// signature editor come on screen and draw their pages.

#include "fake_workspaces_service.h"
#include "platform/document_view.h"
#include "platform/signature_editor.h"
#include "platform/web_components.h"
#include "recording_url_opener.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"
#include "workspaces/document_side.h"
#include "workspaces/workspace_room.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QTest>

using namespace wexa;

namespace {

// Whether the widget, grabbed, shows more than one colour: a page drawn.
bool drawsSomething(QWidget* widget)
{
    const QImage picture = widget->grab().toImage();
    if (picture.isNull())
        return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            if (picture.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace

class TestWebWithoutOpenGL : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // What this test is about: a display where no OpenGL context can be made.
        QVERIFY2(!QOpenGLContext::supportsThreadedOpenGL(),
            "run under tests/support/with-xvfb (QT_XCB_GL_INTEGRATION=none)");
        QVERIFY(WebComponents::load());
    }

    void theRoomShowsItsDocument()
    {
        test::SignedInService service;
        fake::FakeWorkspacesService standIn(service.server);
        MainWindowBindings bindings;
        test::RecordingUrlOpener opener;
        const QString document = QStringLiteral("# Kitchen\n\nThe sink **stays** where it is.");
        standIn.add(QStringLiteral("ws-1"), QStringLiteral("Kitchen"), document);
        QObject turns;
        WorkspaceRoom room(
            service.session,
            WorkspaceFull { QStringLiteral("ws-1"), QStringLiteral("Kitchen"), document, {} }, bindings,
            opener, [&opener](QWidget* parent) { return DocumentView::create(opener, parent); }, turns);
        room.resize(1006, 700);
        room.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room));
        QVERIFY(QTest::qWaitFor([&room] { return room.documentSide()->view() != nullptr; }, 10000));
        DocumentView* paper = room.documentSide()->view();
        QVERIFY(QTest::qWaitFor([paper] { return paper->rendersRun() > 0 && !paper->isBusy(); }, 30000));
        QVERIFY(QTest::qWaitFor([paper] { return drawsSomething(paper); }, 10000));
    }

    void theSignatureEditorShowsItsPage()
    {
        QWidget window;
        window.resize(560, 200);
        QStringList edits;
        SignatureEditor* editor = WebComponents::load()->createSignatureEditor(
            [&edits](const QString& html) { edits.append(html); }, &window);
        editor->widget()->resize(window.size());
        editor->setHtml(QStringLiteral("<p><b>Ada Lovelace</b></p>"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitFor([&window] { return drawsSomething(&window); }, 30000));
        QVERIFY(edits.isEmpty());
    }
};

int main(int argc, char* argv[])
{
    // As the client starts: no shared OpenGL context asked for here.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestWebWithoutOpenGL test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_without_opengl.moc"
