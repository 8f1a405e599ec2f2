#pragma once

#include "client/ask_client.h"

#include <QUrl>

#include <optional>

namespace wexa {

// A file the user gives to the assistant with a question, read for the form
// that carries it.
class Attachment {
public:
    // The file's base name, the type registered for its extension
    // ("application/octet-stream" when none is) and its bytes; nothing when it
    // is not a local file or cannot be read.
    static std::optional<AskClient::Upload> read(const QUrl& file);
};

} // namespace wexa
