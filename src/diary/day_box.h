#pragma once

#include "client/booking_day.h"
#include "ui/hover_button.h"

namespace wexa {

// One day of the booking preview's day picker: weekday, day number and
// month in a 66 by 74 box, outlined in gold when chosen.
class DayBox : public HoverButton {
    Q_OBJECT

public:
    DayBox(const BookingDay& day, bool selected, QWidget* parent = nullptr);

    const BookingDay& day() const { return m_day; }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return { 66, 74 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPainterPath focusRingShape() const override;

private:
    BookingDay m_day;
    bool m_selected;
};

} // namespace wexa
