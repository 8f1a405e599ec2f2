#pragma once

#include "ui/hover_button.h"

class QHBoxLayout;

namespace wexa {

// The diary's pair of week arrows, back and forward.
class Stepper2 : public QWidget {
    Q_OBJECT

public:
    // One arrow: a chevron in a 30 by 30 rounded square.
    class Arrow : public HoverButton {
    public:
        Arrow(const QString& icon, const QString& name, QWidget* parent = nullptr);
        QSize sizeHint() const override { return { 30, 30 }; }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QString m_icon;
    };

    explicit Stepper2(QWidget* parent = nullptr);

    Arrow* backArrow() const { return m_back; }
    Arrow* forwardArrow() const { return m_forward; }

Q_SIGNALS:
    void back();
    void forward();

private:
    Arrow* m_back;
    Arrow* m_forward;
};

} // namespace wexa
