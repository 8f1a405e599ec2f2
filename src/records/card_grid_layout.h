#pragma once

#include <QLayout>
#include <QList>

namespace wexa {

// An adaptive grid: as many columns as fit, each between the least and the
// most width, a gap between columns and rows, cells top-aligned at the
// leading edge. Each cell takes its height for the column's width.
class CardGridLayout : public QLayout {
    Q_OBJECT

public:
    CardGridLayout(int minimumColumn, int maximumColumn, int spacing, QWidget* parent = nullptr);
    ~CardGridLayout() override;

    int columnsFor(int width) const;
    int columnWidthFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }

private:
    int arrange(const QRect& rect, bool apply) const;

    int m_minimum;
    int m_maximum;
    QList<QLayoutItem*> m_items;
};

} // namespace wexa
