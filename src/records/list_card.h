#pragma once

#include "client/wexa_item.h"
#include "client/wexa_list.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace wexa {

class ItemRow;

// The card of one list: a header with its name, "<n> open" and the drag
// handle; its open items as rows; and the add row (with the amount field on
// the bills list). The header drags the list and takes dropped lists; the
// rows drag items and take dropped items. Every change goes out as a signal.
// The typed texts live in the card's fields, which stay while the card does.
class ListCard : public QFrame {
    Q_OBJECT

public:
    explicit ListCard(const WexaList& list, QWidget* parent = nullptr);

    const WexaList& list() const { return m_list; }
    bool isBills() const;
    void setList(const WexaList& list);
    // The open items in order; loaded tells "All clear." from "Loading…".
    void setItems(const QList<WexaItem>& items, bool loaded);

    QWidget* header() const { return m_header; }
    QString countText() const;
    QString emptyText() const; // empty while rows show
    QList<ItemRow*> rows() const { return m_rows; }
    QLineEdit* draftField() const { return m_draft; }
    QLineEdit* amountField() const { return m_amount; } // nullptr off the bills list

Q_SIGNALS:
    void complete(const WexaItem& item);
    void add();
    void moveItem(const QString& dragged, const QString& target);
    void moveList(const QString& dragged);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WexaList m_list;
    QWidget* m_header;
    QLabel* m_name;
    QLabel* m_count;
    QLabel* m_empty;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QList<ItemRow*> m_rows;
    QLineEdit* m_draft;
    QLineEdit* m_amount = nullptr;
    std::optional<QList<WexaItem>> m_shown;
    bool m_loaded = false;
};

} // namespace wexa
