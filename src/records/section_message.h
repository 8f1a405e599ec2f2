#pragma once

#include <QLabel>
#include <QPointer>

#include <chrono>

namespace wexa {

class Clock;

// A section's message: bad-coloured text on a card capsule floating at the
// top centre of its parent. say() clears it after the delay unless another
// text replaced it meanwhile; stand() keeps it until it is replaced.
class SectionMessage : public QLabel {
    Q_OBJECT

public:
    SectionMessage(Clock& clock, std::chrono::milliseconds delay, int top, QWidget* parent);

    void say(const QString& text);
    void stand(const QString& text);
    // Controls the message must not cover (a row in the way of the top
    // centre): when it would meet one, it goes just below the lowest.
    void keepClearOf(const QList<QWidget*>& controls);
    // The text shown, empty when none is.
    QString shown() const { return isHidden() ? QString() : text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    Clock& m_clock;
    std::chrono::milliseconds m_delay;
    int m_top;
    QList<QPointer<QWidget>> m_clearOf;
};

} // namespace wexa
