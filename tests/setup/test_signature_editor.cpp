// The signature editor on its bundled page, with the real web engine: what is
// sent to the page and when, what comes back, and that nothing in a signature
// runs or navigates.

#include "web/web_signature_editor.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace wexa;

namespace {

QVariant run(WebSignatureEditor& editor, const QString& script)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    editor.view()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

QString shown(WebSignatureEditor& editor)
{
    return run(editor, QStringLiteral("document.getElementById('signature').innerHTML")).toString();
}

} // namespace

class TestSignatureEditor : public QObject {
    Q_OBJECT

    QStringList m_edits;

    std::unique_ptr<WebSignatureEditor> makeEditor()
    {
        m_edits.clear();
        auto editor
            = std::make_unique<WebSignatureEditor>([this](const QString& html) { m_edits.append(html); });
        editor->setAttribute(Qt::WA_DontShowOnScreen);
        editor->resize(560, 200);
        editor->show();
        return editor;
    }

private Q_SLOTS:
    void whatArrivesBeforeTheLoadIsSentOnceItEnds()
    {
        auto editor = makeEditor();
        editor->setHtml(QStringLiteral("<p>first</p>"));
        editor->setHtml(QStringLiteral("<p>Ada</p>"));
        QCOMPARE(editor->pushes(), 0);
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        QCOMPARE(editor->pushes(), 1);
        QCOMPARE(shown(*editor), QStringLiteral("<p>Ada</p>"));
        editor->setHtml(QStringLiteral("<p>Ada</p>"));
        QCOMPARE(editor->pushes(), 1);
        editor->setHtml(QString());
        QCOMPARE(shown(*editor), QString());
        QCOMPARE(editor->pushes(), 2);
    }

    void textTravelsUnchanged()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        const QString html = QStringLiteral("<p>\"quoted\" \\ back\nline \u00e9\u4e2d\u0635</p>");
        editor->setHtml(html);
        QCOMPARE(shown(*editor), html);
    }

    void anEditInThePageComesBackAndIsNotSentAgain()
    {
        auto editor = makeEditor();
        editor->setHtml(QStringLiteral("<p>Ada</p>"));
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        run(*editor,
            QStringLiteral(
                "const e = document.getElementById('signature'); e.innerHTML = '<p>Ada <b>L</b></p>';"
                "e.dispatchEvent(new Event('input'));"));
        QVERIFY(QTest::qWaitFor([this] { return !m_edits.isEmpty(); }));
        QCOMPARE(m_edits.last(), QStringLiteral("<p>Ada <b>L</b></p>"));
        editor->setHtml(QStringLiteral("<p>Ada <b>L</b></p>"));
        QCOMPARE(editor->pushes(), 1);
        editor->setHtml(QStringLiteral("<p>other</p>"));
        QCOMPARE(editor->pushes(), 2);
    }

    void messagesThatAreNotASignatureAreIgnored()
    {
        auto editor = makeEditor();
        editor->receive(QJsonValue(QStringLiteral("<p>text</p>")));
        editor->receive(QJsonObject { { QStringLiteral("other"), QStringLiteral("x") } });
        editor->receive(QJsonObject { { QStringLiteral("signature"), 3 } });
        QVERIFY(m_edits.isEmpty());
        editor->receive(QJsonObject { { QStringLiteral("signature"), QStringLiteral("<p>ok</p>") } });
        QCOMPARE(m_edits, QStringList { QStringLiteral("<p>ok</p>") });
    }

    void nothingInASignatureRunsOrNavigates()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        editor->setHtml(QStringLiteral(
            "<p onclick=\"window.ran = 1\">a</p><script>window.ran = 2</script>"
            "<a href=\" javascript:window.ran = 3\">link</a><img src=\"data:,x\" onerror=\"window.ran = 4\">"
            "<iframe srcdoc=\"<script>parent.ran = 5</script>\"></iframe><a "
            "href=\"https://example.com/\">ok</a>"));
        QTest::qWait(300);
        const QString html = shown(*editor);
        QVERIFY2(!html.contains(QStringLiteral("script")), qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("onclick")) && !html.contains(QStringLiteral("onerror")),
            qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("javascript")), qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("iframe")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("https://example.com/")));
        run(*editor,
            QStringLiteral("document.querySelector('a').click(); document.querySelector('p').click();"));
        QTest::qWait(300);
        QCOMPARE(run(*editor, QStringLiteral("String(window.ran)")).toString(), QStringLiteral("undefined"));

        // A paste is cleaned the same way.
        run(*editor,
            QStringLiteral(
                "const d = new DataTransfer(); d.setData('text/html', '<b onmouseover=\"window.ran=6\">p</b>"
                "<script>window.ran=7</script>');"
                "const e = document.getElementById('signature'); e.focus();"
                "e.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d, bubbles: true, cancelable: "
                "true}));"));
        QTest::qWait(200);
        QVERIFY(!shown(*editor).contains(QStringLiteral("onmouseover")));
        QVERIFY(!shown(*editor).contains(QStringLiteral("script")));

        // The page stays where it is.
        run(*editor, QStringLiteral("location.href = 'https://example.com/'"));
        QTest::qWait(500);
        QCOMPARE(editor->view()->page()->url(), WebSignatureEditor::kPage);
    }
};

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSignatureEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_signature_editor.moc"
