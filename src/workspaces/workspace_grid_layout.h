#pragma once

#include <QLayout>
#include <QList>

namespace wexa {

// The workspaces' grid: as many columns as fit the width at least kLeast
// wide, each at most kMost, kSpacing apart, set against the leading edge;
// every row as high as its tallest card.
class WorkspaceGridLayout : public QLayout {
public:
    static constexpr int kLeast = 280;
    static constexpr int kMost = 380;
    static constexpr int kSpacing = 14;

    explicit WorkspaceGridLayout(QWidget* parent = nullptr);
    ~WorkspaceGridLayout() override;

    // The columns for a width, and their width.
    static int columnsFor(int width);
    static int columnWidth(int width);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};

} // namespace wexa
