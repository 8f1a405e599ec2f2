/*
 * Runs the file and folder dialogs as coroutines: each call configures a dialog, opens it,
 * suspends until it finishes, then turns the selection into the result. Two remembered folders are
 * shared state: one for folder choices, the other for both single-file and multi-file choices.
 * They are read before the wait and written after it, so the chooser has to outlive a dialog that
 * is still open.
 */
#include "platform/dialog_file_chooser.h"

#include "core/later_deleter.h"
#include "platform/dialog_parent.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace wexa {

namespace {

// Without a parent widget, so nothing else can delete it while the caller
// waits for the answer; the desktop is told which window it belongs to. It
// opens in start when that folder exists, else in the home folder.
std::unique_ptr<QFileDialog, LaterDeleter> newDialog(const QString& prompt, const QString& start)
{
    std::unique_ptr<QFileDialog, LaterDeleter> dialog(new QFileDialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    DialogParent::give(dialog.get());
    // A remembered folder may have been deleted since the last choice, so it is checked anew for
    // each dialog.
    dialog->setDirectory(!start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath());
    return dialog;
}

} // namespace

QCoro::Task<std::optional<QString>> DialogFileChooser::choose(Request request)
{
    const bool folder = request.kind == Kind::Folder;
    auto dialog = newDialog(request.prompt, folder ? m_lastFolder : m_lastFileFolder);
    dialog->setWindowTitle(request.message);
    if (folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setMimeTypeFilters({ QStringLiteral("application/json") });
    }
    dialog->open();

    // The dialog pointer lives in the coroutine's frame, so the dialog survives the suspension. An
    // empty result is handled like a cancel, and neither changes a remembered folder.
    const std::optional<int> result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (!result || *result != QDialog::Accepted)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    // A chosen folder is kept as it is, a chosen file by its parent: "/data/in/a.json" leaves
    // "/data/in" for the next file dialog.
    if (folder)
        m_lastFolder = chosen.first();
    else
        m_lastFileFolder = QFileInfo(chosen.first()).absolutePath();
    co_return chosen.first();
}

QCoro::Task<QList<QUrl>> DialogFileChooser::chooseFiles(QString prompt)
{
    return chooseFilesWithMessage(std::move(prompt), QString());
}

QCoro::Task<QList<QUrl>> DialogFileChooser::chooseFilesWithMessage(QString prompt, QString message)
{
    auto dialog = newDialog(prompt, m_lastFileFolder);
    if (!message.isEmpty())
        dialog->setWindowTitle(message);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->open();
    const std::optional<int> result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (!result || *result != QDialog::Accepted)
        co_return QList<QUrl> {};
    const QList<QUrl> chosen = dialog->selectedUrls();
    // Only the first selection sets the folder. A remote URL has no local path, so it leaves the
    // remembered folder unchanged but is still returned.
    if (!chosen.isEmpty() && chosen.first().isLocalFile())
        m_lastFileFolder = QFileInfo(chosen.first().toLocalFile()).absolutePath();
    co_return chosen;
}

} // namespace wexa
