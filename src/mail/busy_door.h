#pragma once

#include "ui/door.h"

namespace wexa {

// A small gold door of the mail views, 32 pixels high and of a fixed width,
// whose label turns into a spinner while its request is in flight.
class BusyDoor : public Door {
    Q_OBJECT

public:
    static constexpr int kHeight = 32;

    BusyDoor(const QString& text, int width, qreal textSize, QWidget* parent = nullptr);

    void setWorking(bool working);
    bool isWorking() const { return content() != nullptr; }
};

} // namespace wexa
