#pragma once

#include <QWidget>

class QPainter;

namespace wexa {

// A window's background: a dark vertical gradient ending in obsidian.
class WexaBackground : public QWidget {
    Q_OBJECT

public:
    explicit WexaBackground(QWidget* parent = nullptr);

    // Fills area with the background, for widgets that paint their own.
    static void paint(QPainter& painter, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
