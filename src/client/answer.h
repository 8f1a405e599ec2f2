#pragma once

#include "client/action_payload.h"
#include "client/answer_file.h"
#include "client/answer_link.h"
#include "client/open_request.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace wexa {

// The assistant's reply to a question. Read strictly: one link or file that
// does not decode makes the whole answer undecodable.
struct Answer {
    QString answer;
    std::optional<QList<AnswerLink>> links;
    std::optional<QList<AnswerFile>> files;
    std::optional<bool> needsConfirm;
    std::optional<ActionPayload> action;
    std::optional<OpenRequest> open;

    static std::optional<Answer> fromJson(const QJsonValue& json);
    // The reply as an answer: JSON that decodes when the content type says
    // JSON, otherwise the whole body as the answer's text.
    static Answer fromReply(const QByteArray& contentType, const QByteArray& body);

    friend bool operator==(const Answer&, const Answer&) = default;
};

} // namespace wexa
