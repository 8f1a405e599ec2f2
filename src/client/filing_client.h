#pragma once

#include "client/service_client.h"
#include "client/wexa_filed_file.h"
#include "client/wexa_folder.h"

#include <QUrl>

#include <optional>

namespace wexa {

// The filing cabinet, its folders and filed documents. Folders or documents
// that do not read are left out; an unreadable reply gives none.
class FilingClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    Outcome<QList<WexaFolder>> folders();
    Outcome<QList<WexaFiledFile>> files(QString folderId, bool includingSuperseded);
    Outcome<void> newFolder(QString name, std::optional<QString> parent);
    // Files an email's attachment, named as in the email, into a folder.
    Outcome<void> fileAttachment(QString obsId, QString name, QString folderId);
    // Saves the document into the user's private "WexaFiling" folder under
    // the base name of its name and gives the file's address. Any refused
    // status is "Couldn't fetch that document."; a file that cannot be
    // written is a system failure with the system's reason.
    Outcome<QUrl> download(QString fileId, QString name);
};

} // namespace wexa
