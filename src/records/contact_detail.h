#pragma once

#include "client/contact_type.h"
#include "client/wexa_contact.h"
#include "ui/scroll_page.h"

#include <optional>

namespace wexa {

class ActionRow;
class FieldRow;
class Initials;
class MainWindowBindings;
class UrlOpener;

// The card of the chosen contact, laid out by its type: initials, name and
// type; tags; addresses as mail links; details in schema order with
// sensitive values masked; the note; and "Open their folder", which switches
// the main window to the filing cabinet. It only shows: it never calls the service.
class ContactDetail : public ScrollPage {
    Q_OBJECT

public:
    ContactDetail(const WexaContact& person, const std::optional<ContactType>& type,
        MainWindowBindings& bindings, UrlOpener& opener, QWidget* parent = nullptr);

    const WexaContact& person() const { return m_person; }
    QString title() const;
    QString typeLine() const; // empty without a type
    QStringList tags() const;
    QStringList sectionTitles() const;
    QList<ActionRow*> emailRows() const { return m_emails; }
    QList<FieldRow*> fieldRows() const { return m_fields; }
    ActionRow* folderRow() const { return m_folder; }

private:
    QWidget* section(const QString& title, QWidget* content);

    WexaContact m_person;
    QWidget* m_column;
    QString m_title;
    QString m_typeLine;
    QStringList m_sections;
    QList<ActionRow*> m_emails;
    QList<FieldRow*> m_fields;
    ActionRow* m_folder = nullptr;
};

} // namespace wexa
