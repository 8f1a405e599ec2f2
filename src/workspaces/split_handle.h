#pragma once

#include <QWidget>

namespace wexa {

// The divider between the conversation and the document: a 1-pixel line in
// the middle of a strip that reaches a few pixels past it on each side. A
// drag (from 10 pixels of movement on) reports its horizontal translation
// since it began; Left and Right nudge it from the keyboard.
class SplitHandle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlot = 6; // the width it takes between the panes
    static constexpr int kReach = 4; // how far its hit area reaches past the slot
    static constexpr int kDragStart = 10;

    explicit SplitHandle(QWidget* parent = nullptr);

    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    void dragStarted();
    void dragged(double translation);
    void nudged(double step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double m_pressX = 0;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace wexa
