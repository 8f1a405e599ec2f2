#pragma once

#include "client/answer.h"
#include "client/service_client.h"
#include "client/turn.h"
#include "client/viewing.h"

#include <optional>

namespace wexa {

// Asking the assistant.
class AskClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    // A file that goes with a question as one "files" part of its form.
    struct Upload {
        QString fileName;
        QByteArray type;
        QByteArray bytes;
    };

    // With a screenshot or files the question goes as a multipart form (the
    // screenshot as "screen.png", then one "files" part per file), otherwise
    // as JSON. A reply that is not a JSON answer becomes an answer whose text
    // is the reply body.
    Outcome<Answer> ask(QString question, QList<Turn> history, std::optional<QByteArray> screenshot,
        std::optional<Viewing> viewing, QList<Upload> files = {});
};

} // namespace wexa
