#pragma once

#include "core/file_chooser.h"

namespace wexa {

// The desktop's file chooser: an application-modal QFileDialog, opened
// without a nested event loop. It opens in the home folder, never in the
// folder the client was started from; after a choice, the next dialog of the
// same kind opens where that choice was made (the chosen folder, or the
// folder of the chosen files) while it still exists.
class DialogFileChooser final : public FileChooser {
public:
    QCoro::Task<std::optional<QString>> choose(Request request) override;
    QCoro::Task<QList<QUrl>> chooseFiles(QString prompt) override;
    // The message is the dialog's title.
    QCoro::Task<QList<QUrl>> chooseFilesWithMessage(QString prompt, QString message) override;

private:
    // Where the last choice of each kind was made; empty before the first.
    QString m_lastFolder;
    QString m_lastFileFolder;
};

} // namespace wexa
