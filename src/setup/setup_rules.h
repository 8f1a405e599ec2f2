#pragma once

#include "client/wexa_settings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// The text rules of the mail set-up and the settings, apart from their views.
namespace SetupRules {

// A typed local part made usable: lower-cased, keeping only letters and
// numbers (any script), "." and "-".
QString filterLocalPart(const QString& typed);

// What a sender list's input adds: the draft trimmed of spaces and tabs and
// lower-cased; nothing when that is empty or already listed (exactly).
std::optional<QString> senderToAdd(const QStringList& values, const QString& draft);

// A context pair from the add row: the label trimmed, the value as typed;
// nothing when either is blank (spaces and tabs only).
std::optional<WexaSettings::ContextPair> contextPairToAdd(const QString& label, const QString& value);

// An address from the service that may be opened: a web address (see isWebAddress).
std::optional<QUrl> openableAddress(const std::optional<QString>& text);

} // namespace SetupRules

} // namespace wexa
