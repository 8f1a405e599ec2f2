#pragma once

#include "ui/hover_button.h"

#include <QDate>

namespace wexa {

// One day of the diary's week strip: its short weekday, its day of the month
// and a dot for each of its first three events; gold when chosen, outlined
// in gold when it is today.
class DayCell : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kMostDots = 3;

    explicit DayCell(QWidget* parent = nullptr);

    void setDay(QDate date, int count, bool isToday, bool isSelected);
    QDate date() const { return m_date; }
    int count() const { return m_count; }
    int dots() const { return qMin(m_count, kMostDots); }
    bool isToday() const { return m_today; }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;
    bool hitButton(const QPoint& position) const override;

private:
    QDate m_date;
    int m_count = 0;
    bool m_today = false;
    bool m_selected = false;
};

} // namespace wexa
