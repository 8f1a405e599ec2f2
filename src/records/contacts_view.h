#pragma once

#include "client/contact_type.h"
#include "client/wexa_contact.h"
#include "core/keyed_list_model.h"
#include "records/contact_index.h"
#include "ui/list_loader.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace wexa {

class ContactDetail;
class GroupChip;
class GroupChipRow;
class HoverButton;
class LazyRowList;
class LoadStateView;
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

    void load();
    void choose(const WexaContact& contact);
    void setGroup(std::optional<QString> group);

    // Whether the first load has answered, with the contacts or a failure.
    bool isLoaded() const;
    QLineEdit* searchField() const { return m_search; }
    HoverButton* clearButton() const { return m_clear; }
    QList<GroupChip*> chips() const;
    // The rows made for the view, in order.
    QList<PersonRow*> rows() const;
    QString emptyTitle() const; // empty unless the empty texts show
    QString emptyLine() const;
    ContactDetail* detail() const { return m_detail; }
    LoadStateView* loadState() const { return m_loadState; }
    std::optional<QString> problem() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The chips and the list, after the contacts changed.
    void refresh();
    // The list alone: the search changes what is shown, not the groups.
    void refreshList();
    void showChips();
    // The rows already made take the choice; new ones are made with it.
    void markSelected();
    bool emptyShown() const;
    void showDetail();
    QWidget* makeRow(int row, QWidget* parent);

    Session& m_session;
    MainWindowBindings& m_bindings;
    UrlOpener& m_opener;
    QList<ContactType> m_types;
    // Every contact, in the list's order, ready for the search and the groups.
    ContactIndex m_index;
    // The contacts the search and the group leave, in the list's order.
    KeyedListModel<WexaContact> m_shown { [](const WexaContact& contact) { return contact.id; } };
    ListLoader m_loader;
    std::optional<QString> m_group;
    std::optional<WexaContact> m_selected;

    QLineEdit* m_search;
    HoverButton* m_clear;
    QWidget* m_chipsArea;
    GroupChipRow* m_chipRow;
    QStackedWidget* m_listArea;
    QWidget* m_emptyPage;
    QLabel* m_emptyTitle;
    QLabel* m_emptyLine;
    LazyRowList* m_rows;
    LoadStateView* m_loadState;
    QStackedWidget* m_detailArea;
    QWidget* m_noneChosen;
    ContactDetail* m_detail = nullptr;
};

} // namespace wexa
