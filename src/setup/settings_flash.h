#pragma once

#include <QWidget>

namespace wexa {

class Clock;

// The settings' message: dark text on a gold capsule, 12 pixels below the
// top centre of its parent. say() clears it 2.5 seconds later unless another
// text replaced it meanwhile (the same text shown twice goes with the first
// timer).
class SettingsFlash : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShownFor { 2500 };

    SettingsFlash(Clock& clock, QWidget* parent);

    void say(const QString& text);
    // The text shown; empty when none is.
    QString shown() const { return isHidden() ? QString() : m_text; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    Clock& m_clock;
    QString m_text;
};

} // namespace wexa
