// Draws the signature editor's bundled page with a signature in it and saves
// it as a PNG file, for a person to look at (not run by ctest):
//   <build>/tests/setup/signature_screenshot <folder>

#include "screenshot.h"
#include "web/web_signature_editor.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

using namespace wexa;

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    // The editing area of the settings: white behind the page.
    QWidget area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.setStyleSheet(QStringLiteral("background: white;"));
    area.resize(640, 200);
    auto* layout = new QVBoxLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new WebSignatureEditor({}, &area);
    layout->addWidget(editor);
    editor->setHtml(
        QStringLiteral("<p>Best wishes,<br><b>Ada Lovelace</b><br><span style=\"color:#8a6d2f\">Analytical "
                       "Engines Ltd</span> \u00b7 <a href=\"https://example.com\">example.com</a></p>"));
    area.show();
    (void)QTest::qWaitFor([editor] { return editor->isReady(); }, 20000);
    QTest::qWait(1500);
    test::save(&area, folder, QStringLiteral("signature-editor.png"));
    return 0;
}
