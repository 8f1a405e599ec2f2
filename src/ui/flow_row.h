#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

namespace wexa {

// Lays its items out left to right from the left edge, starting a new row
// when the next item would cross the right edge; spacing goes both between
// items and between rows. Each item takes its size hint; an item wider than
// the layout starts a row of its own and overhangs on the right. Nothing is
// cached: every pass measures afresh.
class FlowRow : public QLayout {
    Q_OBJECT

public:
    // Where items of the given sizes go, and the size they take, within a
    // width limit (none: one row). With a limit the size's width is the
    // limit; without one it is the sum of the widths plus one spacing after
    // every item, the last included.
    struct Arrangement {
        QSize size;
        QList<QPoint> positions;
    };
    static Arrangement arrange(const QList<QSize>& sizes, int spacing, std::optional<int> width);

    explicit FlowRow(int spacing, QWidget* parent = nullptr);
    ~FlowRow() override;

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    // The unbounded single row.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    void setGeometry(const QRect& rect) override;

private:
    // The size hints of the items that show, in order.
    QList<QSize> itemSizes() const;

    QList<QLayoutItem*> m_items;
};

} // namespace wexa
