// The signature editor on its bundled page, with the real web engine: what is
// sent to the page and when, what comes back, and that nothing in a signature
// runs or navigates.

#include "page_script.h"
#include "recorded_messages.h"
#include "web/web_signature_editor.h"

#include <QApplication>
#include <QColor>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>

using namespace wexa;

namespace {

// Some scripts passed here end in 'ok' so that their last expression is a plain string, not
// whatever the call before it returned.
QVariant run(WebSignatureEditor& editor, const QString& script)
{
    return test::runPageScript(editor.view()->page(), script, 5000);
}

// The engine writes innerHTML out from the parsed document, so this is what the page made of a
// signature, not the string that was sent.
QString shown(WebSignatureEditor& editor)
{
    return run(editor, QStringLiteral("document.getElementById('signature').innerHTML")).toString();
}

} // namespace

// Each test works on a fresh editor with its own page. The edits the editor reports through its
// callback gather in m_edits, the one thing the tests share.
class TestSignatureEditor : public QObject {
    Q_OBJECT

    QStringList m_edits;

    std::unique_ptr<WebSignatureEditor> makeEditor()
    {
        // Cleared here because the same test object serves all the tests, and edits left from the
        // last one would be taken for new ones.
        m_edits.clear();
        auto editor
            = std::make_unique<WebSignatureEditor>([this](const QString& html) { m_edits.append(html); });
        // The widget counts as shown and is laid out, but no window appears on the screen.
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
        // Nothing can be sent before the page has loaded. The two calls above leave a single push
        // with the later text, so "first" does not reach the page.
        QCOMPARE(editor->pushes(), 0);
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        QCOMPARE(editor->pushes(), 1);
        QCOMPARE(shown(*editor), QStringLiteral("<p>Ada</p>"));
        // Text the page already has is not sent again, so the count stays at 1.
        editor->setHtml(QStringLiteral("<p>Ada</p>"));
        QCOMPARE(editor->pushes(), 1);
        // An empty signature is a value like another and must be pushed, or the page would go on
        // showing Ada.
        editor->setHtml(QString());
        QCOMPARE(shown(*editor), QString());
        QCOMPARE(editor->pushes(), 2);
    }

    void textTravelsUnchanged()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        // Quotes, a backslash and a line break would end or change a script string they were
        // pasted into, and the letters lie outside ASCII. None of them is escaped in HTML text, so
        // innerHTML must give back exactly this string.
        const QString html = QStringLiteral("<p>\"quoted\" \\ back\nline \u00e9\u4e2d\u0635</p>");
        editor->setHtml(html);
        QCOMPARE(shown(*editor), html);
    }

    void anEditInThePageComesBackAndIsNotSentAgain()
    {
        auto editor = makeEditor();
        editor->setHtml(QStringLiteral("<p>Ada</p>"));
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        // Changing innerHTML from a script raises no input event, so the script dispatches one as
        // typing would.
        run(*editor,
            QStringLiteral(
                "const e = document.getElementById('signature'); e.innerHTML = '<p>Ada <b>L</b></p>';"
                "e.dispatchEvent(new Event('input'));"));
        QVERIFY(QTest::qWaitFor([this] { return !m_edits.isEmpty(); }));
        QCOMPARE(m_edits.last(), QStringLiteral("<p>Ada <b>L</b></p>"));
        // The page already holds this text because the edit came from there. Handing it back
        // leaves the count at 1, while different text raises it to 2.
        editor->setHtml(QStringLiteral("<p>Ada <b>L</b></p>"));
        QCOMPARE(editor->pushes(), 1);
        editor->setHtml(QStringLiteral("<p>other</p>"));
        QCOMPARE(editor->pushes(), 2);
    }

    void onlyTheBundledPageIsHeard()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        // The braces give e a scope of its own. Without them the second run in the same page would
        // fail, because a const cannot be declared twice.
        const QString edit
            = QStringLiteral("{ const e = document.getElementById('signature'); e.innerHTML = '<p>%1</p>';"
                             "e.dispatchEvent(new Event('input')); } 'ok'");
        // The page's address changes without a navigation: what it says
        // then is not heard.
        run(*editor, QStringLiteral("history.pushState(null, '', 'elsewhere.html'); 'ok'"));
        // The new address reaches the view a little after the script has run, so the edit has to
        // wait for it.
        QTRY_VERIFY(editor->view()->page()->url() != WebSignatureEditor::kPage);
        run(*editor, edit.arg(QStringLiteral("elsewhere")));
        QTest::qWait(300);
        QVERIFY2(m_edits.isEmpty(), qPrintable(m_edits.join(u'|')));
        // Back on the bundled page it is.
        run(*editor, QStringLiteral("history.pushState(null, '', 'signature.html'); 'ok'"));
        QTRY_COMPARE(editor->view()->page()->url(), WebSignatureEditor::kPage);
        run(*editor, edit.arg(QStringLiteral("home")));
        // The list is compared whole, so it would also show the edit made elsewhere if that had
        // just been late.
        QTRY_COMPARE(m_edits, QStringList { QStringLiteral("<p>home</p>") });
    }

    void styleSheetsPositionsAndUnsafeLinksAreDropped()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        // The mix is deliberate: style sheets in HTML and in SVG, a positioned box with one
        // harmless declaration, and seven links with different schemes.
        editor->setHtml(QStringLiteral(
            "<style>body { display: none }</style><p>Ada</p>"
            "<div id=\"over\" style=\"position: fixed; top: 0; left: 0; color: red; "
            "background-image: url(https://example.com/x.png)\">type your app password</div>"
            "<svg><style>p { display: none }</style></svg>"
            "<a href=\"file:///etc/passwd\">file</a><a href=\"qrc:/doc/signature.html\">own</a>"
            "<a href=\"mailto:ada@example.com\">mail</a><a href=\"https://example.com/\">web</a>"
            "<a href=\"tel:+27215550100\">call</a><a href=\" data:text/plain,x\">data</a>"
            "<a href=\"JavaScript:void(0)\">script</a>"));
        QTest::qWait(300);
        const QString html = shown(*editor);
        QVERIFY2(!html.contains(QStringLiteral("<style")), qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("position")), qPrintable(html));
        QVERIFY2(!html.contains(QStringLiteral("url(")), qPrintable(html));
        // Styles are cleaned one declaration at a time: color stays although position and the
        // image beside it in the same attribute are gone.
        QVERIFY2(html.contains(QStringLiteral("color: red")), qPrintable(html));
        // The first style sheet would have made this "none".
        QCOMPARE(run(*editor, QStringLiteral("getComputedStyle(document.body).display")).toString(),
            QStringLiteral("block"));
        QCOMPARE(run(*editor, QStringLiteral("getComputedStyle(document.getElementById('over')).position"))
                     .toString(),
            QStringLiteral("static"));
        // getAttribute() gives the address as written, not resolved. The data and script links
        // have lost theirs, and join() turns a missing value into an empty string, hence the two
        // spaces at the end of the expected text.
        QCOMPARE(run(*editor,
                     QStringLiteral("Array.from(document.querySelectorAll('a')).map(a => "
                                    "a.getAttribute('href')).join(' ')"))
                     .toString(),
            QStringLiteral("file:///etc/passwd qrc:/doc/signature.html mailto:ada@example.com "
                           "https://example.com/ tel:+27215550100  "));
        // A kept link does nothing when clicked, whatever its address.
        for (int link = 0; link < 5; ++link) {
            // Indexes 0 to 4 are the links that kept an address; the last two have none to follow.
            run(*editor, QStringLiteral("document.querySelectorAll('a')[%1].click(); 'ok'").arg(link));
            QTest::qWait(200);
            QCOMPARE(editor->view()->page()->url(), WebSignatureEditor::kPage);
        }
        // What the cleaning took out would be lost to an edit: the page
        // shows such a signature, but nobody edits it there.
        QVERIFY(editor->isReadOnly());
        // The editor's flag and the page must agree, so the element itself is asked as well.
        QCOMPARE(
            run(*editor, QStringLiteral("document.getElementById('signature').isContentEditable")).toBool(),
            false);
        // Nothing has to be taken out of this signature, so editing it loses nothing and becomes
        // possible again.
        editor->setHtml(QStringLiteral("<p><a href=\"tel:+27215550100\">call</a></p>"));
        QTRY_VERIFY(!editor->isReadOnly());
        QCOMPARE(
            run(*editor, QStringLiteral("document.getElementById('signature').isContentEditable")).toBool(),
            true);
    }

    // The page draws on the view's white: the placeholder of an empty
    // signature and the signature's own text read on it at 4.5 to 1 or more.
    void textReadsOnTheWhiteBehindThePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("pseudo");
        // The placeholder is drawn by the ::before pseudo-element, so its colour has to be read
        // there. The other row passes an empty name to read the element itself.
        QTest::newRow("the placeholder") << QString() << QStringLiteral("::before");
        QTest::newRow("a signature") << QStringLiteral("<p>Ada</p>") << QString();
    }
    void textReadsOnTheWhiteBehindThePage()
    {
        QFETCH(QString, html);
        QFETCH(QString, pseudo);
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        editor->setHtml(html);
        QCOMPARE(editor->view()->page()->backgroundColor(), QColor(Qt::white));
        // The body must be transparent, or the white behind it would not be the colour the text is
        // read against.
        QCOMPARE(run(*editor, QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
            QStringLiteral("rgba(0, 0, 0, 0)"));
        const QString color = run(*editor,
            QStringLiteral("getComputedStyle(document.getElementById('signature'), '%1').color").arg(pseudo))
                                  .toString();
        // A colour with transparency is reported as rgba(...), which this pattern refuses. The
        // ratio below holds for opaque text alone.
        const QRegularExpressionMatch rgb
            = QRegularExpression(QStringLiteral("\\Argb\\((\\d+), (\\d+), (\\d+)\\)\\z")).match(color);
        QVERIFY2(rgb.hasMatch(), qPrintable(color)); // opaque
        const QColor text(rgb.captured(1).toInt(), rgb.captured(2).toInt(), rgb.captured(3).toInt());
        // Relative luminance as WCAG defines it: each channel is made linear, then weighted,
        // giving 0 for black and 1 for white.
        const auto luminance = [](const QColor& c) {
            const auto channel
                = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        // White has luminance 1, so the upper term is 1 + 0.05. Black text gives 1.05 / 0.05 = 21,
        // while a grey of 118 in each channel has luminance of about 0.181 and just passes at
        // about 4.54.
        const double ratio = 1.05 / (luminance(text) + 0.05);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on white is %2 to 1").arg(color).arg(ratio)));
    }

    void pageConsoleMessagesAreEscapedDebugLines()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        QList<test::RecordedMessages::Message> messages;
        {
            // The rule turns the category's debug lines on while the recorder lives. The messages
            // are copied out before the block ends, so the checks run without it.
            const test::RecordedMessages recorded(QStringLiteral("wexa.web.debug=true"));
            // The page logs a real line break, carriage return and direction mark. The check below
            // expects them spelled out as backslash sequences, which keeps the message on one log
            // line.
            run(*editor, QStringLiteral("console.warn('x\\n[wexa-agent] done\\r\\u202e'); 'ok'"));
            QTest::qWait(300);
            messages = recorded.messages();
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().category, QStringLiteral("wexa.web"));
        // The page warned, yet the line is a debug one: the page does not choose the level.
        QCOMPARE(messages.first().type, QtDebugMsg);
        QVERIFY2(messages.first().text.endsWith(QStringLiteral("x\\n[wexa-agent] done\\r\\u202e")),
            qPrintable(messages.first().text));
    }

    void messagesThatAreNotASignatureAreIgnored()
    {
        auto editor = makeEditor();
        // receive() is called directly, so the page need not load. The three refused shapes are a
        // bare string, an object without the key and a key whose value is not a string.
        editor->receive(QJsonValue(QStringLiteral("<p>text</p>")));
        editor->receive(QJsonObject { { QStringLiteral("other"), QStringLiteral("x") } });
        editor->receive(QJsonObject { { QStringLiteral("signature"), 3 } });
        QVERIFY(m_edits.isEmpty());
        // A proper message shows that the silence above came from the shapes and not from
        // receive() being deaf.
        editor->receive(QJsonObject { { QStringLiteral("signature"), QStringLiteral("<p>ok</p>") } });
        QCOMPARE(m_edits, QStringList { QStringLiteral("<p>ok</p>") });
    }

    void nothingInASignatureRunsOrNavigates()
    {
        auto editor = makeEditor();
        QVERIFY(QTest::qWaitFor([&editor] { return editor->isReady(); }, 20000));
        // Each way of running code would set window.ran to a number of its own, so a failure tells
        // which one got through.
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
        // The first link is the one whose address was a script, and the paragraph is the one that
        // had a click handler.
        run(*editor,
            QStringLiteral("document.querySelector('a').click(); document.querySelector('p').click();"));
        QTest::qWait(300);
        // String() turns an unset variable into text that can be compared; any of the scripts
        // would have left a digit here.
        QCOMPARE(run(*editor, QStringLiteral("String(window.ran)")).toString(), QStringLiteral("undefined"));
        // What the cleaning would miss the page's policy stops: an inline
        // handler put in past the cleaning does not run either.
        run(*editor,
            QStringLiteral("document.body.insertAdjacentHTML('beforeend', "
                           "'<img src=\"data:,x\" onerror=\"window.ran = 8\">'); 'ok'"));
        // The data is not an image, so loading it fails and raises the error event, but only some
        // time after the insertion.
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
        // A paste event made by a script has no default action in the browser, so whatever text
        // appears was put in by the page's own handler.
        QTest::qWait(200);
        QVERIFY(!shown(*editor).contains(QStringLiteral("onmouseover")));
        QVERIFY(!shown(*editor).contains(QStringLiteral("script")));

        // The page stays where it is.
        run(*editor, QStringLiteral("location.href = 'https://example.com/'"));
        // Navigation starts after the script returns, so it gets time to happen before the address
        // is checked.
        QTest::qWait(500);
        QCOMPARE(editor->view()->page()->url(), WebSignatureEditor::kPage);
    }
};

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt reads this attribute when the application object is created, and the web engine needs the
    // shared contexts, so it has to be set first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSignatureEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_signature_editor.moc"
