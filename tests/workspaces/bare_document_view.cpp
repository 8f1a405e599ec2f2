// The yardstick for bench_room_memory: a bare QWebEngineView showing the
// bundled Markdown page with the document read from the file given, the way
// any Qt program would show it, at the size of the room's document side. It
// prints "shown" once the document has rendered and the page had time to
// draw, then runs until it is ended.
//   bare_document_view <markdown file>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char* argv[])
{
    // What the web engine asks of a program that shows pages.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Where the display offers no OpenGL, a view drawn through OpenGL has no
    // surface: the page is drawn in software, as the client does there.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("usage: bare_document_view <markdown file>\n", stderr);
        return 2;
    }
    const QString markdown = QString::fromUtf8(file.readAll());

    QWebEngineView view;
    // The page starts its channel when the engine offers one.
    QWebChannel channel;
    view.page()->setWebChannel(&channel);
    view.resize(590, 760);
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool ok) {
        if (!ok) {
            std::fputs("the page did not load\n", stderr);
            QCoreApplication::exit(1);
            return;
        }
        const QString text
            = QString::fromUtf8(QJsonDocument(QJsonArray { markdown }).toJson(QJsonDocument::Compact));
        view.page()->runJavaScript(
            QStringLiteral("render(%1[0]);setScale(1.0);").arg(text), [](const QVariant&) {
                QTimer::singleShot(1000, [] {
                    std::fputs("shown\n", stdout);
                    std::fflush(stdout);
                });
            });
    });
    view.load(QUrl(QStringLiteral("qrc:/doc/document.html")));
    view.show();
    return app.exec();
}
