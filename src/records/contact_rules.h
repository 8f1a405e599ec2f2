#pragma once

#include "client/contact_type.h"
#include "client/viewing.h"
#include "client/wexa_contact.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace wexa {

// The rules of the Contacts section apart from any widget: the group chips,
// search and order of the list, the initials, the masks of sensitive values,
// the details shown and the mail links. Texts that are canonically
// equivalent (NFC) count as equal; names and tags are ordered by the user's
// locale, ignoring case.
namespace ContactRules {

// Every tag once, in the locale's order ignoring case (a stable sort).
QStringList groups(const QList<WexaContact>& contacts, const QLocale& locale = QLocale());
// The contacts carrying group (exactly), whose name, addresses, values or
// tags hold the query (spaces and tabs around it ignored, any case), by name.
QList<WexaContact> shown(const QList<WexaContact>& contacts, const QString& query,
    const std::optional<QString>& group, const QLocale& locale = QLocale());
// "Contacts", the name (or first address, or "a contact") and the first address.
Viewing viewing(const WexaContact& contact);

// The first characters of the first two words (split at spaces), upper-cased; "?" for none.
QString initials(const QString& name);
// The number of characters as a reader counts them (grapheme clusters).
int graphemes(const QString& text);
// Bullets for a hidden value: one per character, at least 6 and at most 16.
QString mask(const QString& value);
// The fields of the type that hold a value for the contact, in schema order.
QList<ContactField> detailFields(const WexaContact& contact, const std::optional<ContactType>& type);
// A mailto: address for a plain address (local part "@" domain, nothing
// more), percent-encoded; nothing for anything else.
std::optional<QUrl> mailLink(const QString& address);

} // namespace ContactRules

} // namespace wexa
