#pragma once

#include "client/wexa_item.h"
#include "client/wexa_list.h"
#include "core/keyed_list_model.h"
#include "core/task_scope.h"
#include "ui/list_loader.h"
#include "ui/optimistic_change.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <map>
#include <memory>

namespace wexa {

class Clock;
class ListCard;
class LazyCardGrid;
class LoadStateView;
class MainWindowBindings;
class NewListCard;
class SectionMessage;
class Session;

// The Lists section: a grid of list cards and the new-list card. Items are
// added, ticked off and reordered, lists reordered and made, each change
// shown at once and taken back alone when the service refuses it.
class ListsView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kMessageTime { 4000 };

    ListsView(Session& session, MainWindowBindings& bindings, Clock& clock, QWidget* parent = nullptr);
    ~ListsView() override;

    void load();
    void complete(const WexaItem& item);
    void add(QString listId);
    void move(const QString& dragged, const QString& target, const QString& listId);
    void moveList(const QString& dragged, const QString& target);
    void createList();

    QList<WexaList> lists() const { return m_lists.records(); }
    // The open items, list by list.
    QList<WexaItem> items() const;
    // Whether a load has brought the lists.
    bool isLoaded() const;
    QString message() const;
    // The card of a list while it is made (cards are made as they come into view).
    ListCard* card(const QString& listId) const;
    QList<ListCard*> cardsInOrder() const;
    NewListCard* newListCard() const { return m_newList; }
    LoadStateView* loadState() const { return m_loadState; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A list's open items and the changes made to them.
    struct ListItems {
        explicit ListItems(ListsView* view);
        KeyedListModel<WexaItem> model;
        OptimisticChange<WexaItem> change;
    };

    void showAnswer(QList<WexaList> lists, const QList<WexaItem>& items);
    ListItems& itemsOf(const QString& listId);
    ListCard* makeCard(int row, QWidget* parent);
    void announce();
    void say(const QString& text);
    ScopedTask addTask(QString listId);
    ScopedTask createListTask();

    Session& m_session;
    MainWindowBindings& m_bindings;
    ListLoader m_loader;
    KeyedListModel<WexaList> m_lists { [](const WexaList& list) { return list.id; } };
    OptimisticChange<WexaList> m_listsChange;
    bool m_holdAnnounce = false; // while a load's answer goes into the models
    std::map<QString, std::unique_ptr<ListItems>> m_items;
    LazyCardGrid* m_grid;
    NewListCard* m_newList;
    LoadStateView* m_loadState;
    SectionMessage* m_message;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
