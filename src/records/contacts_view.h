#pragma once

#include "client/contact_type.h"
#include "client/wexa_contact.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace wexa {

class ContactDetail;
class GroupChip;
class HoverButton;
class LoadFailure;
class MainWindowBindings;
class PersonRow;
class Session;
class UrlOpener;

// The Contacts section: a searchable list narrowed by group chips made from
// the contacts' tags, beside the card of the chosen contact. It loads the
// schema and the contacts each time it is shown and never writes.
class ContactsView : public QWidget {
    Q_OBJECT

public:
    ContactsView(
        Session& session, MainWindowBindings& bindings, UrlOpener& opener, QWidget* parent = nullptr);

    QCoro::Task<> load();
    void choose(const WexaContact& contact);
    void setGroup(std::optional<QString> group);

    bool isLoaded() const { return m_loaded; }
    QLineEdit* searchField() const { return m_search; }
    HoverButton* clearButton() const { return m_clear; }
    QList<GroupChip*> chips() const { return m_chips; }
    QList<PersonRow*> rows() const { return m_rows; }
    QString emptyTitle() const; // empty unless the empty texts show
    QString emptyLine() const;
    ContactDetail* detail() const { return m_detail; }
    LoadFailure* loadFailure() const { return m_failure; }
    std::optional<QString> problem() const { return m_problem; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void showDetail();

    Session& m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    QList<ContactType> m_types;
    QList<WexaContact> m_contacts;
    std::optional<QString> m_group;
    std::optional<WexaContact> m_selected;
    bool m_loaded = false;
    std::optional<QString> m_problem;
    quint64 m_generation = 0;

    QLineEdit* m_search;
    HoverButton* m_clear;
    QWidget* m_chipsArea;
    QWidget* m_chipsRow;
    QList<GroupChip*> m_chips;
    QStackedWidget* m_listArea;
    QWidget* m_spinnerPage;
    QWidget* m_emptyPage;
    QLabel* m_emptyTitle;
    QLabel* m_emptyLine;
    QWidget* m_rowsPage;
    QVBoxLayout* m_rowsLayout;
    QList<PersonRow*> m_rows;
    LoadFailure* m_failure;
    QStackedWidget* m_detailArea;
    QWidget* m_noneChosen;
    ContactDetail* m_detail = nullptr;
};

} // namespace wexa
