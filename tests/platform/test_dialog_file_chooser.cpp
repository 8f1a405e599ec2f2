/*
 * Drives DialogFileChooser through the real QFileDialog it puts on screen, with the test acting as
 * the user. A test starts a request, polls openDialog() until a visible dialog turns up, checks
 * how it is set up, then accepts or rejects it and waits for the pending answer. Nearly all tests
 * share one chooser and one temporary folder, so each must close its dialog before it ends, or the
 * next openDialog() could find the wrong one.
 */
#include "pending.h"
#include "platform/dialog_file_chooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace wexa;
using Chosen = std::optional<QString>;

// Lets a Kind travel through QTest's data table, for addColumn and QFETCH below. The macro has to
// stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(wexa::FileChooser::Kind)

namespace {

// Finds the dialog among the application's top-level widgets, since the chooser hands out no
// pointer to it. Hidden dialogs are passed over, so one already answered but not yet deleted is
// not taken for the new one. Returns null while none is up, which lets callers poll.
QFileDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The desktop's chooser opens a modal dialog without blocking the caller and
// answers with what the user picked.
class TestDialogFileChooser : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    DialogFileChooser m_chooser;

private Q_SLOTS:
    void folderChosen()
    {
        test::Pending<Chosen> choosing(m_chooser.choose(
            { FileChooser::Kind::Folder, QStringLiteral("Give Wexa this folder"), QStringLiteral("Why") }));
        QVERIFY(!choosing.done());
        QFileDialog* dialog = nullptr;
        // The macro evaluates the assignment again until it yields a non-null pointer, so dialog
        // is set once this line passes. The inner parentheses mark the assignment as intended.
        QTRY_VERIFY((dialog = openDialog()));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Give Wexa this folder"));
        QVERIFY(dialog->isModal());

        dialog->setDirectory(m_dir.path());
        dialog->selectFile(m_dir.path());
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
        // going through the base still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the selection
        QTRY_VERIFY(choosing.done());
        QCOMPARE(choosing.value(), Chosen(m_dir.path()));
    }

    void fileChosenOrCancelled()
    {
        const QString path = m_dir.filePath(QStringLiteral("tool.json"));
        // The file has to exist on disk: in ExistingFile mode the dialog does not accept a name
        // that is missing.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        test::Pending<Chosen> choosing(m_chooser.choose(
            { FileChooser::Kind::JsonFile, QStringLiteral("Permit"), QStringLiteral("Why") }));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QVERIFY(dialog->nameFilters().join(QLatin1Char(' ')).contains(QLatin1String("*.json")));
        dialog->setDirectory(m_dir.path());
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the selection
        QTRY_VERIFY(choosing.done());
        QCOMPARE(choosing.value(), Chosen(path));

        test::Pending<Chosen> cancelled(m_chooser.choose(
            { FileChooser::Kind::JsonFile, QStringLiteral("Permit"), QStringLiteral("Why") }));
        QTRY_VERIFY((dialog = openDialog()));
        dialog->reject();
        QTRY_VERIFY(cancelled.done());
        // Cancelling gives an empty optional, which differs from an optional holding an empty
        // string.
        QCOMPARE(cancelled.value(), Chosen());
    }

    // The dialog belongs to the window it was asked from, so that a tiling
    // desktop floats it there: the active one, else the one shown, never a
    // tool window such as the ask panel.
    void theDialogBelongsToTheWindow_data()
    {
        QTest::addColumn<bool>("toolActive");
        QTest::newRow("the window active") << false;
        QTest::newRow("a tool window active") << true;
    }
    void theDialogBelongsToTheWindow()
    {
        QFETCH(bool, toolActive);
        QWidget window;
        window.resize(400, 300);
        window.show();
        // With no parent this is a top-level window like the other, so only its Qt::Tool type
        // tells the two apart. In the second row it is active, and the dialog must still attach to
        // the plain window.
        QWidget tool(nullptr, Qt::Tool);
        tool.resize(200, 60);
        if (toolActive) {
            tool.show();
            tool.activateWindow();
            // Activation arrives from the window system later than the call, so it has to settle
            // before the chooser is asked.
            QVERIFY(QTest::qWaitForWindowActive(&tool));
        } else {
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }

        test::Pending<Chosen> choosing(m_chooser.choose(
            { FileChooser::Kind::Folder, QStringLiteral("Give Wexa this folder"), QStringLiteral("Why") }));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        QVERIFY(dialog->windowHandle());
        QCOMPARE(dialog->windowHandle()->transientParent(), window.windowHandle());
        // Not its parent widget: closing the window cannot delete it under the caller.
        QCOMPARE(dialog->parentWidget(), nullptr);
        dialog->reject();
        QTRY_VERIFY(choosing.done());
    }

    // A chooser opens in the home folder, never in the folder the client was
    // started from; then where the last choice of its kind was made, while
    // that folder is there.
    void aChooserOpensAtHomeThenWhereTheLastChoiceWas_data()
    {
        QTest::addColumn<FileChooser::Kind>("kind");
        QTest::newRow("a folder") << FileChooser::Kind::Folder;
        QTest::newRow("a tool description") << FileChooser::Kind::JsonFile;
    }
    void aChooserOpensAtHomeThenWhereTheLastChoiceWas()
    {
        QFETCH(FileChooser::Kind, kind);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // QDir::homePath() reads HOME on Unix, so this moves the home folder for the test. The
        // guard puts the old value back even when a failing check returns early.
        qputenv("HOME", home.path().toUtf8());
        const auto restoreHome = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
        // Were both folders the same, opening in the current one would pass for opening at home.
        QVERIFY(QDir::currentPath() != home.path());
        // Held by pointer so that the folder can be removed halfway through the test, by deleting
        // the object.
        auto* picked = new QTemporaryDir(m_dir.filePath(QStringLiteral("pickedXXXXXX")));
        const QString folder = picked->path();
        const QString file = folder + QStringLiteral("/tool.json");
        QFile(file).open(QIODevice::WriteOnly);

        // A chooser of its own, because the shared one has already been given choices by earlier
        // tests.
        DialogFileChooser chooser;
        // Runs one whole round, from request to answer, and returns the folder the dialog first
        // showed. QVERIFY returns without a value, so it cannot be used in here; a missing dialog
        // comes back as a text that fails the caller's comparison.
        const auto openedIn = [&chooser, kind](const std::function<void(QFileDialog*)>& answer) {
            test::Pending<Chosen> choosing(chooser.choose({ kind, QStringLiteral("Choose"), QString() }));
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&dialog] { return (dialog = openDialog()) != nullptr; }))
                return QStringLiteral("no dialog");
            // Read before answering, since the answer may itself move the dialog to another
            // folder.
            const QString shown = dialog->directory().absolutePath();
            answer(dialog);
            (void)QTest::qWaitFor([&choosing] { return choosing.done(); });
            return shown;
        };
        QCOMPARE(openedIn([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            dialog->selectFile(kind == FileChooser::Kind::Folder ? folder : file);
            static_cast<QDialog*>(dialog)->accept();
        }),
            home.path());
        // Both kinds expect the same place: the picked folder itself for Folder, and the folder
        // holding tool.json for JsonFile.
        QCOMPARE(openedIn([](QFileDialog* dialog) { dialog->reject(); }), folder);
        delete picked;
        // The remembered folder is gone from disk by now, so the chooser falls back to home.
        QCOMPARE(openedIn([](QFileDialog* dialog) { dialog->reject(); }), home.path());
    }

    // Several files, with what they are for as the dialog's title.
    void filesAskedWithAMessage()
    {
        test::Pending<QList<QUrl>> choosing(
            m_chooser.chooseFilesWithMessage(QStringLiteral("Attach"), QStringLiteral("Choose files")));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Attach"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose files"));
        dialog->reject();
        QTRY_VERIFY(choosing.done());
        // Cancelling here gives an empty list, with no optional around it.
        QVERIFY(choosing.value().isEmpty());
    }
};

QTEST_MAIN(TestDialogFileChooser)
#include "test_dialog_file_chooser.moc"
