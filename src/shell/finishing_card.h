#pragma once

#include "ui/card.h"

namespace wexa {

// What the main window shows over its content while the client quits and
// waits for changes still on their way: a spinner and "Saving your changes…".
class FinishingCard : public Card {
    Q_OBJECT

public:
    static const QString kText;

    explicit FinishingCard(QWidget* parent = nullptr);
};

} // namespace wexa
