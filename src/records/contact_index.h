#pragma once

#include "client/wexa_contact.h"

#include <QList>
#include <QLocale>
#include <QStringList>

#include <optional>
#include <vector>

namespace wexa {

// The contacts as the Contacts section narrows them, prepared once per load
// so that a search keystroke or a chosen group costs one pass over the
// contacts: in the list's order (by name, in the locale's order ignoring
// case, a stable sort), each with the lower-cased text a search looks in, and
// the groups (every tag once, in the same order). Texts that are canonically
// equivalent (NFC) count as equal.
class ContactIndex {
public:
    explicit ContactIndex(const QList<WexaContact>& contacts = {}, const QLocale& locale = QLocale());

    bool isEmpty() const { return m_byName.empty(); }
    const QStringList& groups() const { return m_groups; }
    // The contacts carrying group (exactly), whose name, addresses, values or
    // tags hold the query (spaces and tabs around it ignored, any case), by name.
    QList<WexaContact> shown(const QString& query, const std::optional<QString>& group) const;

private:
    struct Entry {
        WexaContact contact;
        QString haystack; // NFC, lower case
        QStringList tags; // NFC
    };

    std::vector<Entry> m_byName;
    QStringList m_groups;
};

} // namespace wexa
