#pragma once

#include <QWidget>

namespace wexa {

class Clock;

// The row shown while a question is with the service: three gold dots that
// pulse out of step, then "Wexa is working". The pulse advances every 0.09
// seconds while the row is on screen.
class Thinking : public QWidget {
    Q_OBJECT

public:
    explicit Thinking(Clock& clock, QWidget* parent = nullptr);

    qreal phase() const { return m_phase; }
    // The opacity of dot 0, 1 or 2 at a phase: between 0.3 and 1.
    static qreal dotOpacity(int dot, qreal phase);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick(quint64 generation);

    Clock& m_clock;
    qreal m_phase = 0;
    quint64 m_generation = 0;
};

} // namespace wexa
