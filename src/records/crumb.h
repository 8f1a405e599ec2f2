#pragma once

#include "ui/hover_button.h"

namespace wexa {

// One step of the filing cabinet's breadcrumb bar; the step of the open
// place is ivory, semibold and not clickable.
class Crumb : public HoverButton {
    Q_OBJECT

public:
    Crumb(const QString& name, bool isHere, QWidget* parent = nullptr);

    bool isHere() const { return !isEnabled(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
