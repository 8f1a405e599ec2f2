#pragma once

#include "core/keyed_model.h"
#include "ui/keyed_model_follower.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractScrollArea;

namespace wexa {

// Cards in as many columns as fit the width, one per record of a keyed
// model, for sections that show their records as a grid of cards. A card is
// made only when it comes near the view of the scroll area the grid sits in,
// kept by the record's id while it stays near (across refreshes that insert,
// remove, move or change other records), and released when it is far away.
// Cards not made yet have an estimated height, replaced by the exact one when
// they are made.
//
//     grid->setCardFactory([this](int row, QWidget* parent) {
//         return new ListCard(m_model.record(row), parent);
//     });
//     grid->setModel(&m_model);
//
// A change to a record remakes its card, unless a card updater takes the
// change into the widget it has (returning true). The model's changes are
// laid out together once control returns to the event loop, or at once when
// a card is asked for, so that a refresh of n records costs work in n once.
// The grid keeps its minimum height at the height of its rows, so that it
// also takes its room in layouts that do not ask for a height for a width.
// With one column it is a lazy list that grows to show every record, inside
// a card of a section that scrolls: only the rows near the view are made.
class LazyCardGrid : public QWidget {
    Q_OBJECT

public:
    struct Columns {
        int least = 280; // a column's least width, unless the grid is narrower
        int most = 380; // a column's greatest width; the grid keeps to the left edge
        int spacing = 14; // between columns
        int rowSpacing = 14;
        // Every card of a row as high as the row's tallest; otherwise each card
        // keeps its own height, at the top of its row.
        bool cardsFillRow = false;
        int mostColumns = 0; // 0: as many as fit
    };
    using CardFactory = std::function<QWidget*(int row, QWidget* parent)>;
    using CardUpdater = std::function<bool(QWidget* card, int row)>;
    using HeightEstimate = std::function<int(int row, int width)>;
    using CardKeeper = std::function<bool(QWidget* card)>;

    explicit LazyCardGrid(Columns columns, QWidget* parent = nullptr);
    ~LazyCardGrid() override;

    // How many columns fit a width, how wide each is, and where a cell's
    // column starts.
    static int columnsFor(const Columns& columns, int width);
    static int columnWidth(const Columns& columns, int width);

    void setCardFactory(CardFactory factory);
    void setCardUpdater(CardUpdater updater);
    // A card the keeper says the user is still working in (text typed and
    // not yet sent) is kept when it is far from the view, as is a card that
    // holds the keyboard focus.
    void setCardKeeper(CardKeeper keeper);
    // Without an estimate, a card not made yet counts 120 pixels high.
    void setHeightEstimate(HeightEstimate estimate);
    const Columns& columns() const { return m_columns; }
    // Takes the model's records as they are and follows its changes.
    void setModel(KeyedModel* model);
    KeyedModel* model() const { return m_model; }
    // A card after the model's cards, always made, such as a card that makes
    // a new record; the grid owns it (null removes it).
    void setTrailingCard(QWidget* card);
    QWidget* trailingCard() const { return m_trailing; }

    int count() const { return int(m_cells.size()); }
    // The card of a record while it is made (nothing while it is far from view).
    QWidget* card(const QString& id);
    QWidget* cardAt(int row);
    int madeCards();
    // The cards made, in the model's order, as the factory's type.
    template <typename Card = QWidget> QList<Card*> madeCardWidgets()
    {
        layOutNow();
        QList<Card*> cards;
        for (const Cell& cell : m_cells) {
            if (cell.card)
                cards.append(static_cast<Card*>(cell.card.data()));
        }
        return cards;
    }
    // A cell's place in the grid (the trailing card's is count()).
    QRect cellRect(int index);
    // Lays out the model's changes now rather than from the event loop.
    void layOutNow();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell {
        QString id;
        int height = 0;
        int measuredWidth = -1; // the width height was measured exactly for
        QPointer<QWidget> card;
        QRect place; // as last laid out
    };

    Cell fresh(int row, int width) const;
    int estimate(int row, int width) const;
    static int exactHeight(QWidget* card, int width);
    void release(Cell& cell);
    // Whether a made card far from the view stays made.
    bool isKept(QWidget* card) const;
    void rebuildCells();
    void cellsInserted(int first, int last);
    void cellsRemoved(int first, int last);
    void cellsMoved(int first, int last, int destination);
    void cellsChanged(int first, int last);
    void reorder();
    // Lays the changes out from the event loop.
    void schedule();
    // Follows the scroll area the grid sits in, if any.
    void watchScrollArea();
    // The part of the grid in view, in the grid's coordinates (all of it
    // outside a scroll area).
    std::pair<int, int> span() const;
    // Makes, measures, places and releases cards for the width and the part
    // in view.
    void layOut();
    void chainFocus();

    Columns m_columns;
    QPointer<KeyedModel> m_model;
    KeyedModelFollower m_follower;
    CardFactory m_factory;
    CardUpdater m_updater;
    CardKeeper m_keeper;
    HeightEstimate m_estimate;
    std::vector<Cell> m_cells;
    QPointer<QWidget> m_trailing;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QPointer<QWidget> m_viewport; // the area's, watched for its size
    QMetaObject::Connection m_scrolled;
    int m_width = -1; // the column width the estimates were made for
    int m_laidHeight = 0;
    bool m_dirty = false;
    bool m_laying = false;
    bool m_focusDirty = true;
};

} // namespace wexa
