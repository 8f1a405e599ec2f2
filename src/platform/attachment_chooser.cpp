/*
 * Asks for files through a dialog that the coroutine owns until its finished signal resumes it.
 * Callers reach the chooser through instance(), which prefers an installed one over the built-in
 * one.
 */
#include "platform/attachment_chooser.h"

#include <QCoroSignal>
#include <QFileDialog>

#include <memory>

namespace wexa {

namespace {

struct LaterDeleter {
    // The coroutine can resume while the dialog is still emitting finished, so the deletion waits
    // for the event loop.
    void operator()(QObject* object) const { object->deleteLater(); }
};

class DialogAttachmentChooser final : public AttachmentChooser {
public:
    QCoro::Task<QList<QUrl>> choose(QString prompt) override
    {
        // Without a parent window, so nothing else can delete it while this
        // waits for the answer.
        std::unique_ptr<QFileDialog, LaterDeleter> dialog(new QFileDialog);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setLabelText(QFileDialog::Accept, prompt);
        dialog->open();
        const std::optional<int> result = co_await qCoro(dialog.get(), &QDialog::finished);
        // A missing result counts as a cancel.
        if (!result || *result != QDialog::Accepted)
            co_return QList<QUrl> {};
        co_return dialog->selectedUrls();
    }
};

AttachmentChooser* installedChooser = nullptr;

} // namespace

AttachmentChooser& AttachmentChooser::instance()
{
    static DialogAttachmentChooser desktop;
    return installedChooser ? *installedChooser : desktop;
}

// The pointer is only borrowed: the chooser must stay alive while it is installed.
void AttachmentChooser::setInstance(AttachmentChooser* chooser) { installedChooser = chooser; }

} // namespace wexa
