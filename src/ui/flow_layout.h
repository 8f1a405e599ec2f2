#pragma once

#include <QLayout>
#include <QList>

namespace wexa {

// Lays its items out left to right in rows, starting a new row when the next
// item would not fit, and centres every row. Each item takes its size hint;
// an item wider than the layout sits alone in its row and overhangs both
// edges equally. Nothing is cached: every pass measures afresh.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    static constexpr int kUnspecifiedWidth = 600;

    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The height the items take in the given width (the width the layout
    // reports is always the width it is given: 600 when it is not given).
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> m_items;
};

} // namespace wexa
