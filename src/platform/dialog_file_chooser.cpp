#include "platform/dialog_file_chooser.h"

#include "core/later_deleter.h"
#include "platform/dialog_parent.h"

#include <QCoroSignal>
#include <QFileDialog>

#include <memory>

namespace wexa {

namespace {

// Without a parent widget, so nothing else can delete it while the caller
// waits for the answer; the desktop is told which window it belongs to.
std::unique_ptr<QFileDialog, LaterDeleter> newDialog(const QString& prompt)
{
    std::unique_ptr<QFileDialog, LaterDeleter> dialog(new QFileDialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    DialogParent::give(dialog.get());
    return dialog;
}

} // namespace

QCoro::Task<std::optional<QString>> DialogFileChooser::choose(Request request)
{
    auto dialog = newDialog(request.prompt);
    dialog->setWindowTitle(request.message);
    if (request.kind == Kind::Folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setMimeTypeFilters({ QStringLiteral("application/json") });
    }
    dialog->open();

    const std::optional<int> result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (!result || *result != QDialog::Accepted)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

QCoro::Task<QList<QUrl>> DialogFileChooser::chooseFiles(QString prompt)
{
    return chooseFilesWithMessage(std::move(prompt), QString());
}

QCoro::Task<QList<QUrl>> DialogFileChooser::chooseFilesWithMessage(QString prompt, QString message)
{
    auto dialog = newDialog(prompt);
    if (!message.isEmpty())
        dialog->setWindowTitle(message);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->open();
    const std::optional<int> result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (!result || *result != QDialog::Accepted)
        co_return QList<QUrl> {};
    co_return dialog->selectedUrls();
}

} // namespace wexa
