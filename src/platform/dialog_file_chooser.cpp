#include "platform/dialog_file_chooser.h"

#include <QCoroSignal>
#include <QFileDialog>

#include <memory>

namespace wexa {

namespace {

struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

QCoro::Task<std::optional<QString>> DialogFileChooser::choose(Request request)
{
    // Without a parent window, so nothing else can delete it while this
    // waits for the answer.
    std::unique_ptr<QFileDialog, LaterDeleter> dialog(new QFileDialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(request.message);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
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

} // namespace wexa
