// Ctrl+B, Ctrl+I and Ctrl+K in the source editor on a real X server, where
// the platform binds Ctrl+K to "delete to the end of the line".

#include "workspaces/editor_pane.h"
#include "workspaces/markdown_editor.h"

#include <QApplication>
#include <QTest>

using namespace wexa;

class TestMarkdownShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theKeysFormatTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        // The key is a character code, not a Qt::Key value, because the test casts it back to char
        // for keyClick.
        QTest::newRow("Ctrl+B") << int('b') << int(Qt::ControlModifier) << "say **hello** there";
        QTest::newRow("Ctrl+I") << int('i') << int(Qt::ControlModifier) << "say *hello* there";
        QTest::newRow("Ctrl+K") << int('k') << int(Qt::ControlModifier) << "say [hello](https://) there";
        // An added Shift must not stop the formatting.
        QTest::newRow("Ctrl+Shift+B")
            << int('b') << int(Qt::ControlModifier | Qt::ShiftModifier) << "say **hello** there";
        // The counter-check: without Ctrl the key reaches the editor as typing and replaces the
        // selected "hello".
        QTest::newRow("B alone types") << int('b') << int(Qt::NoModifier) << "say b there";
    }

    void theKeysFormatTheSelection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        EditorPane pane;
        pane.resize(600, 300);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.activateWindow();
        MarkdownEditor* editor = pane.editor();
        editor->setText(QStringLiteral("say hello there"));
        editor->setFocus();
        // Activation and focus arrive through the window system some time after the request, so
        // this waits. Keys sent earlier might miss the shortcuts.
        QTRY_VERIFY(editor->hasFocus());
        // Selects "hello", which starts at 4 after "say ".
        editor->select({ 4, 5 });
        QTest::keyClick(editor, char(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(editor->text(), after);
        // One undo is enough in every row, for plain typing over the selection as well as for the
        // formatting.
        editor->undo();
        QCOMPARE(editor->text(), QStringLiteral("say hello there"));
    }
};

int main(int argc, char* argv[])
{
    // Must exist before the test creates its pane.
    QApplication app(argc, argv);
    TestMarkdownShortcuts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_markdown_shortcuts.moc"
