#pragma once

#include <QDateTime>
#include <QString>

namespace wexa {

struct WexaDraft;

// The short texts a draft card derives from its draft.
namespace draft_texts {

// The first character, upper-cased, of the To text's first piece between at
// signs (the whole text when it is only at signs); "" for an empty To.
QString initial(const QString& to);
// To (or "no recipient"), then "cc " and the cc list when there is one,
// joined by " · ". Bcc never shows.
QString recipientLine(const WexaDraft& draft);
// How long ago it was sent, or else drafted.
QString when(const WexaDraft& draft, const QDateTime& now = QDateTime::currentDateTimeUtc());
// "Sent 4 Mar, 09:15" in the user's time zone, or "Sent" when the time is
// missing or not a whole-second internet date-time.
QString sentLine(const WexaDraft& draft);

} // namespace draft_texts

} // namespace wexa
