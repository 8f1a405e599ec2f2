#pragma once

#include "client/wexa_item.h"
#include "client/wexa_list.h"
#include "core/keyed_list_model.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace wexa {

class ItemRow;
class LazyCardGrid;

// The card of one list: a header with its name, "<n> open" and the drag
// handle; its open items as rows; and the add row (with the amount field on
// the bills list). The header drags the list and takes dropped lists; the
// rows drag items and take dropped items. Every change goes out as a signal.
// The typed texts live in the card's fields, which stay while the card does.
// The rows follow a model of the list's open items that the view keeps; the
// card grows to show every one of them, and the section scrolls (rows are
// made as they come near its view).
class ListCard : public QFrame {
    Q_OBJECT

public:
    ListCard(const WexaList& list, KeyedListModel<WexaItem>& items, QWidget* parent = nullptr);

    const WexaList& list() const { return m_list; }
    bool isBills() const;
    void setList(const WexaList& list);
    // Whether the items have come: tells "All clear." from "Loading…".
    void setLoaded(bool loaded);

    QWidget* header() const { return m_header; }
    QString countText() const;
    QString emptyText() const; // empty while rows show
    // The rows made for the view, in order.
    QList<ItemRow*> rows() const;
    QLineEdit* draftField() const { return m_draft; }
    QLineEdit* amountField() const { return m_amount; } // nullptr off the bills list
    // Whether an item is being typed (text in the item or amount field).
    bool hasTypedItem() const;

Q_SIGNALS:
    void complete(const WexaItem& item);
    void add();
    void moveItem(const QString& dragged, const QString& target);
    void moveList(const QString& dragged);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeRow(int row, QWidget* parent);
    void itemsChanged();

    WexaList m_list;
    QPointer<KeyedListModel<WexaItem>> m_items;
    QWidget* m_header;
    QLabel* m_name;
    QLabel* m_count;
    QLabel* m_empty;
    LazyCardGrid* m_rows;
    QLineEdit* m_draft;
    QLineEdit* m_amount = nullptr;
    bool m_loaded = false;
};

} // namespace wexa
