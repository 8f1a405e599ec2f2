#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

// Asks the user to pick a folder or files. Kept free of widgets so code
// without a user interface (the machine agent) can ask through it; the
// desktop's implementation is DialogFileChooser, tests record the requests.
class FileChooser {
public:
    enum class Kind {
        Folder, // one folder, no files
        JsonFile, // one file of the JSON type, no folders
    };

    struct Request {
        Kind kind;
        QString prompt; // the accepting button's text
        QString message; // why the user is asked
    };

    virtual ~FileChooser() = default;

    // The chosen path; nothing when the user cancelled. Suspends while the
    // (modal) chooser is open; the caller's thread stays free.
    virtual QCoro::Task<std::optional<QString>> choose(Request request) = 0;

    // Several files at once, files only, in the chooser's order; empty when
    // the user cancelled. prompt is the accepting button's text.
    virtual QCoro::Task<QList<QUrl>> chooseFiles(QString prompt) = 0;
    // The same with a line that tells the user what the files are for;
    // a chooser with no place for it asks without.
    virtual QCoro::Task<QList<QUrl>> chooseFilesWithMessage(QString prompt, QString /*message*/)
    {
        return chooseFiles(std::move(prompt));
    }
};

} // namespace wexa
