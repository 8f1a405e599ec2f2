#pragma once

#include "client/wexa_item.h"
#include "client/wexa_list.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

namespace wexa {

class Clock;
class CardGridLayout;
class ListCard;
class LoadFailure;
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

    QCoro::Task<> load();
    QCoro::Task<> complete(WexaItem item);
    QCoro::Task<> add(QString listId);
    QCoro::Task<> move(QString dragged, QString target, QString listId);
    QCoro::Task<> moveList(QString dragged, QString target);
    QCoro::Task<> createList();

    const QList<WexaList>& lists() const { return m_lists; }
    const QList<WexaItem>& items() const { return m_items; }
    bool isLoaded() const { return m_loaded; }
    QString message() const;
    ListCard* card(const QString& listId) const { return m_cards.value(listId); }
    QList<ListCard*> cardsInOrder() const;
    NewListCard* newListCard() const { return m_newList; }
    LoadFailure* loadFailure() const { return m_failure; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setLists(QList<WexaList> lists);
    void setItems(QList<WexaItem> items);
    void refreshCards();
    void announce();
    void say(const QString& text);

    Session& m_session;
    MainWindowBindings& m_bindings;
    QList<WexaList> m_lists;
    QList<WexaItem> m_items;
    bool m_loaded = false;
    quint64 m_loadGeneration = 0;
    QWidget* m_grid;
    CardGridLayout* m_gridLayout;
    QMap<QString, ListCard*> m_cards;
    NewListCard* m_newList;
    LoadFailure* m_failure;
    SectionMessage* m_message;
};

} // namespace wexa
