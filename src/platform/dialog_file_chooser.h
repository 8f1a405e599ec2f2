#pragma once

#include "core/file_chooser.h"

namespace wexa {

// The desktop's file chooser: an application-modal QFileDialog, opened
// without a nested event loop.
class DialogFileChooser final : public FileChooser {
public:
    QCoro::Task<std::optional<QString>> choose(Request request) override;
    QCoro::Task<QList<QUrl>> chooseFiles(QString prompt) override;
    // The message is the dialog's title.
    QCoro::Task<QList<QUrl>> chooseFilesWithMessage(QString prompt, QString message) override;
};

} // namespace wexa
