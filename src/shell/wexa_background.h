#pragma once

#include <QWidget>

namespace wexa {

// A window's background: a dark vertical gradient ending in obsidian.
class WexaBackground : public QWidget {
    Q_OBJECT

public:
    explicit WexaBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wexa
