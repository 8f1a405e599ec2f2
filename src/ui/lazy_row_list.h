#pragma once

#include "core/keyed_model.h"
#include "ui/dock_room.h"
#include "ui/keyed_model_follower.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>

#include <functional>
#include <set>
#include <vector>

class QPropertyAnimation;

namespace wexa {

// A scrolling column of rows, one per record of a keyed model, for lists of
// rows or cards of any kind. A row's widget is made only when the row comes
// near the view, kept by the record's id while it stays near (across
// refreshes that insert, remove, move or change other records), and released
// when it is far away. Rows not made yet have an estimated height, replaced
// by the exact one when they are made, keeping the rows in view still.
//
//     list->setRowFactory([this](int row, QWidget* parent) {
//         return new ListCard(m_model.record(row), parent);
//     });
//     list->setModel(&m_model);
//
// A change to a record remakes its row, unless a row updater takes the change
// into the widget it has (returning true). A row widget whose size hint
// changes on its own (a part shown or hidden) is measured again: a row with a
// layout when that layout asks for a new layout, alone; a row without one at
// every layout request the list gets, as it cannot tell which row asked.
class LazyRowList : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct Column {
        int maxWidth = QWIDGETSIZE_MAX; // wider views centre the column
        int paddingX = 0;
        int paddingY = 0;
        int spacing = 0; // between rows
        bool centred = true; // false: the column keeps to the left edge
        // More room under the last row: the ask dock's, so that the end
        // scrolls clear of its launcher; 0 for a list the dock does not float over.
        int endRoom = DockRoom::kHeight;
    };
    using RowFactory = std::function<QWidget*(int row, QWidget* parent)>;
    using RowUpdater = std::function<bool(QWidget* widget, int row)>;
    using HeightEstimate = std::function<int(int row, int width)>;

    explicit LazyRowList(QWidget* parent = nullptr);
    ~LazyRowList() override;

    void setRowFactory(RowFactory factory);
    void setRowUpdater(RowUpdater updater);
    // Without an estimate, a row not made yet counts 48 pixels high.
    void setHeightEstimate(HeightEstimate estimate);
    void setColumn(Column column);
    // Whether a resize keeps the end in view while it is (as a conversation
    // does; the default), or keeps the top rows where they are (as a list read
    // from the top does).
    void setFollowsEnd(bool follows) { m_followsEnd = follows; }
    const Column& column() const { return m_column; }
    // Takes the model's rows as they are and follows its changes.
    void setModel(KeyedModel* model);
    KeyedModel* model() const { return m_model; }
    // A widget after the last row, such as a "thinking" row; the list owns
    // it (null removes it). Unless it expands horizontally it keeps its
    // preferred width.
    void setFooter(QWidget* footer);
    QWidget* footer() const { return m_footer; }
    // A widget before the first row, as wide as the column, such as the
    // fields and tiles above a list of documents; the list owns it (null
    // removes it). It is always made, and the rows follow its height.
    void setHeader(QWidget* header);
    QWidget* header() const { return m_header; }

    int count() const { return int(m_rows.size()); }
    // The widget of a row while it is made (nothing while it is far from view).
    QWidget* rowWidget(const QString& id) const;
    QWidget* rowWidgetAt(int row) const;
    int madeRows() const { return int(m_made.size()); }
    // The widgets of the rows made, in the model's order, as the factory's type.
    template <typename Widget = QWidget> QList<Widget*> madeRowWidgets() const
    {
        QList<Widget*> widgets;
        for (const int row : m_made) {
            if (QWidget* view = m_rows[row].view)
                widgets.append(static_cast<Widget*>(view));
        }
        return widgets;
    }
    // A row's place in the column, in content coordinates.
    QRect rowRect(int row);

    // Scrolls, over 0.22 seconds, until the footer (or else the last row) has
    // its bottom at the bottom of the view, above the column's end room.
    void scrollToEnd();
    bool isScrolling() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        QString id;
        int height = 0;
        int measuredWidth = -1; // the width height was measured exactly for
        QPointer<QWidget> view;
    };

    // Puts widget in held's place (as the header or footer), deleting the one there.
    void own(QPointer<QWidget>& held, QWidget* widget);
    int rowWidth() const;
    int columnLeft() const;
    int estimate(int row, int width) const;
    int exactHeight(QWidget* widget, int width) const;
    int footerHeight() const;
    // The space the header takes above the first row, spacing included.
    int headerSpace() const;
    int top(int index);
    int footerTop();
    int contentHeight();
    int endTarget();
    void invalidateFrom(int index);
    void release(Row& row);
    void rebuildRows();
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsMoved(int first, int last, int destination);
    void rowsChanged(int first, int last);
    void reorder();
    // Makes, measures, places and releases rows for the current scroll
    // position; keepEnd holds the end in view (after a resize at the end).
    void relayout(bool keepEnd = false);

    QPointer<KeyedModel> m_model;
    KeyedModelFollower m_follower;
    RowFactory m_factory;
    RowUpdater m_updater;
    HeightEstimate m_estimate;
    Column m_column;
    std::vector<Row> m_rows;
    std::set<int> m_made; // the rows that have a view
    std::vector<int> m_tops; // valid for the first m_validTops rows
    int m_validTops = 0;
    int m_width = -1; // the row width the estimates were made for
    bool m_laying = false;
    bool m_atEnd = true; // keep the end in view when sizes change
    bool m_followsEnd = true;
    QPointer<QWidget> m_footer;
    QPointer<QWidget> m_header;
    int m_headerHeight = 0; // as the rows' tops were counted with
    // Row widgets whose layout asked for a new layout since the list last
    // measured: their size hint may have changed.
    QSet<const QObject*> m_relaidRows;
    QPropertyAnimation* m_scroll;
};

} // namespace wexa
