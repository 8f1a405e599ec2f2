#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

namespace wexa {

// Asks the user for files to give to the assistant: several at once, files
// only. The desktop's chooser is a QFileDialog opened without a nested event
// loop; tests install one that answers at once.
class AttachmentChooser {
public:
    virtual ~AttachmentChooser() = default;

    // The chosen files in the chooser's order; empty when the user cancelled.
    // prompt is the accepting button's text.
    virtual QCoro::Task<QList<QUrl>> choose(QString prompt) = 0;

    // The chooser the application uses; the desktop's by default.
    static AttachmentChooser& instance();
    // Replaces the application's chooser (tests); nullptr restores the desktop's.
    static void setInstance(AttachmentChooser* chooser);
};

} // namespace wexa
