#pragma once

#include "ui/hover_button.h"

namespace wexa {

class GoldSpinner;

// The dock's send button: a gold circle 30 pixels across with an up arrow,
// or a spinner while a question is pending; drawn at 40 % opacity while
// disabled.
class DockSend : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kSide = 30;

    explicit DockSend(QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    qreal drawnOpacity() const { return isEnabled() ? 1.0 : 0.4; }

    QSize sizeHint() const override { return { kSide, kSide }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    bool m_busy = false;
    GoldSpinner* m_spinner;
};

} // namespace wexa
