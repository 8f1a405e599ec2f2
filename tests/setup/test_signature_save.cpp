// The Signature section with the real signature page against the settings'
// stand-in: a signature edited in the page is saved with every part the
// page shows, and one the page could show only cleaned is never edited there
// (it says why), so Save sends it exactly as it was.

#include "core/unfinished_work.h"
#include "page_script.h"
#include "setup/settings_sidebar_row.h"
#include "setup/settings_view.h"
#include "setup/signature_section.h"
#include "setup_doubles.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "web/web_signature_editor.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace wexa;
using namespace wexa::test;

namespace {

// The scripted GET answer and the recorded PATCH bodies are both looked up under this one path.
const QString kPath = QStringLiteral("/api/settings");

// Runs a script in the editor's page and hands back its result as a QVariant, which the test turns
// into text or ignores. The editor must already exist, because the page is reached through its
// view.
QVariant run(WebSignatureEditor& editor, const QString& script)
{
    return test::runPageScript(editor.view()->page(), script, 5000);
}

} // namespace

class TestSignatureSave : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;

private Q_SLOTS:
    void initTestCase() { m_stand = new SetupStandIn; }
    void cleanupTestCase() { delete m_stand; }

    void typedInThePageThenSaved_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("saved");
        // An editable row expects its signature plus the typed x; the other rows expect Save to
        // send the very string that was loaded.
        QTest::addColumn<bool>("editable");
        const QString tel = QStringLiteral("<p><a href=\"tel:+27215550100\">021 555 0100</a></p>");
        QTest::newRow("a telephone link")
            << tel << QStringLiteral("<p><a href=\"tel:+27215550100\">021 555 0100</a>x</p>") << true;
        // The same telephone paragraph follows the style sheet, so the wait for its text and the
        // search for a first paragraph work in this row too.
        const QString styled = QStringLiteral("<style>p { color: #8a6d2f; }</style>") + tel;
        QTest::newRow("a style sheet") << styled << styled << false;
        const QString scripted = tel + QStringLiteral("<a href=\"javascript:void(0)\">x</a>");
        QTest::newRow("a script address") << scripted << scripted << false;
    }
    void typedInThePageThenSaved()
    {
        QFETCH(QString, signature);
        QFETCH(QString, saved);
        QFETCH(bool, editable);
        m_stand->service.reset();
        const QJsonObject settings { { QStringLiteral("signature"), signature },
            { QStringLiteral("mutedSenders"), QJsonArray() }, { QStringLiteral("vipSenders"), QJsonArray() },
            { QStringLiteral("myContext"), QJsonArray() } };
        // The answer is scripted before the view exists, so it is ready whenever the view asks.
        m_stand->service.answer("GET", kPath,
            QJsonDocument(QJsonObject { { QStringLiteral("settings"), settings } })
                .toJson(QJsonDocument::Compact));
        // Stays null until the view calls the factory, which captures this variable by reference.
        // The check after the row is clicked shows that the factory has run by then.
        WebSignatureEditor* editor = nullptr;
        SettingsView view(
            m_stand->context(), [&editor](std::function<void(const QString&)> edited, QWidget* parent) {
                editor = new WebSignatureEditor(std::move(edited), parent);
                return editor;
            });
        // Lets the widgets count as shown, so that isVisible() means something below, without
        // putting a window on the screen.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(1000, 760);
        view.show();
        QVERIFY(QTest::qWaitFor([&view] { return view.isLoaded(); }));
        click(view.row(SettingsPage::signature));
        QVERIFY(editor);
        // The web engine has to start before the page is ready, so this wait gets 20 seconds
        // instead of the usual five.
        QVERIFY(QTest::qWaitFor([editor] { return editor->isReady(); }, 20000));
        // The signature must be in the page before anything is typed. Without a first paragraph,
        // querySelector gives null and the typing script stops with an error.
        QTRY_VERIFY(run(*editor, QStringLiteral("document.getElementById('signature').innerHTML"))
                        .toString()
                        .contains(QStringLiteral("021 555 0100")));
        QTRY_COMPARE(editor->isReadOnly(), !editable);
        QCOMPARE(view.signatureSection()->readOnlyNote()->isVisible(), !editable);

        // A character typed at the end of the signature's first paragraph.
        run(*editor,
            QStringLiteral("const e = document.getElementById('signature'); e.focus();"
                           "const r = document.createRange(); r.selectNodeContents(e.querySelector('p')); "
                           "r.collapse(false);"
                           "const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                           "document.execCommand('insertText', false, 'x'); 'ok'"));
        // The typed character reaches the section some time after the script has run, so an
        // editable row polls for it: the caret sits at the paragraph's end, after the link, which
        // turns "</a></p>" into "</a>x</p>". A read-only row has no change to wait for, so a fixed
        // pause gives an unwanted edit time to show up before Save.
        if (editable)
            QTRY_COMPARE(view.signatureSection()->signature(), saved);
        else
            QTest::qWait(300);
        click(view.saveButton(SettingsPage::signature));
        // Save sends one request even when nothing could be edited. The count is checked first
        // because constFirst() needs a list that isn't empty.
        QTRY_COMPARE(m_stand->bodies("PATCH", kPath).size(), 1);
        QCOMPARE(m_stand->bodies("PATCH", kPath).constFirst().value(QStringLiteral("signature")).toString(),
            saved);

        // The HTML stays the way to change it.
        QVERIFY(view.signatureSection()->switchButton()->isEnabled());
        click(view.signatureSection()->switchButton());
        QVERIFY(view.signatureSection()->isEditingSource());
        QVERIFY(!view.signatureSection()->readOnlyNote()->isVisible());
        // The save's answer is read before the test ends.
        QTRY_COMPARE(UnfinishedWork::instance().count(), 0);
    }
};

int main(int argc, char* argv[])
{
    // The web engine refuses to run as root with its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Written out instead of using QTEST_MAIN because Qt requires this attribute to be set before
    // the application object is made, and the environment variable must be in place before the web
    // engine starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSignatureSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_signature_save.moc"
