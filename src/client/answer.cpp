/*
 * Turns a service reply into an answer, by strict JSON decoding or by taking the body as text.
 */
#include "client/answer.h"

#include "client/json_decode.h"

#include <QStringDecoder>

namespace wexa {

std::optional<Answer> Answer::fromJson(const QJsonValue& json)
{
    Answer answer;
    StrictObject reader(json);
    reader.required("answer", answer.answer);
    reader.optional("links", answer.links);
    reader.optional("files", answer.files);
    reader.optional("needsConfirm", answer.needsConfirm);
    reader.optional("action", answer.action);
    reader.optional("open", answer.open);
    if (!reader.ok())
        return std::nullopt;
    return answer;
}

Answer Answer::fromReply(const QByteArray& contentType, const QByteArray& body)
{
    // A substring test, so "application/json; charset=utf-8" matches too. JSON that does not
    // decode falls through to the text path.
    if (contentType.contains("application/json")) {
        if (std::optional<Answer> decoded = decodeJson<Answer>(body))
            return *decoded;
    }
    // Stateless makes a character cut off at the end of the body an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    // Text that is not valid UTF-8 gives an empty answer, not a garbled one.
    if (utf8.hasError())
        text.clear();
    return Answer { text, {}, {}, {}, {}, {} };
}

} // namespace wexa
