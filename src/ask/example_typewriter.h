#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace wexa {

class Clock;

// Types example prompts into an empty composer: one character at a time, a
// hold, then erased one character at a time, and on to the next prompt, as
// long as its conditions hold (an empty composer, no conversation, no focus);
// while they do not, it shows nothing and looks again every 0.22 seconds.
// Beside it a caret blinks every 0.52 seconds. Both run from start() until
// stop() or destruction; their waits go through the given clock and the
// per-character jitter comes from the given source.
class ExampleTypewriter : public QObject {
    Q_OBJECT

public:
    static const QStringList& examples();

    // jitter gives the extra milliseconds after each typed character (0 to 24
    // drawn at random when empty); conditions says whether to type.
    ExampleTypewriter(Clock& clock, std::function<bool()> conditions, std::function<int()> jitter = {},
        QObject* parent = nullptr);

    void start();
    // Stops at once; what was typed is cleared and the next start begins with
    // the next prompt when one was under way.
    void stop();
    bool isRunning() const { return m_running; }

    QString typed() const { return m_typed; }
    int exampleIndex() const { return m_index; }
    bool caretOn() const { return m_caretOn; }

Q_SIGNALS:
    void typedChanged(const QString& typed);
    void caretChanged(bool on);

private:
    enum class Step { Idle, Type, Erase, Blink };
    void after(int milliseconds, Step step);
    void run(Step step);
    void check();
    void typeNext();
    void eraseNext();
    void blink();
    void setTyped(const QString& typed);

    Clock& m_clock;
    std::function<bool()> m_conditions;
    std::function<int()> m_jitter;
    bool m_running = false;
    bool m_busy = false; // a prompt is being typed, held or erased
    quint64 m_generation = 0; // waits of an earlier run are dropped
    QString m_typed;
    QString m_prompt;
    qsizetype m_position = 0;
    int m_index = 0;
    bool m_caretOn = true;
};

} // namespace wexa
