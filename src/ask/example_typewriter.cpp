/*
 * Runs two chains of timed steps side by side: one checks, types, holds and erases, the other
 * blinks the caret. Each step does its work and then books the next through after(), so a chain
 * lives only as long as its steps keep booking. Both chains share m_generation, and stop() ends
 * them together by raising it.
 */
#include "ask/example_typewriter.h"

#include "core/clock.h"

#include <QRandomGenerator>

namespace wexa {

namespace {

// These times are all in milliseconds.
constexpr int kIdleCheck = 220;
constexpr int kPerCharacter = 34;
// The default source draws below kMostJitter + 1, since bounded() leaves out its upper end, so 24
// itself can come up.
constexpr int kMostJitter = 24;
constexpr int kHold = 1800;
constexpr int kPerErase = 12;
constexpr int kBlink = 520;

} // namespace

const QStringList& ExampleTypewriter::examples()
{
    static const QStringList list {
        QStringLiteral("Did I send the proof of address to KVMS last week?"),
        QStringLiteral("Draft a reply to Mallory saying I'll have it to him by Friday"),
        QStringLiteral("What's still unpaid this month, and what's due first?"),
        QStringLiteral("Find me a time with Tomas on Tuesday morning and send the invite"),
        QStringLiteral("File this ID document to the client's folder"),
        QStringLiteral("Who emailed me about the Fendaro launch, and what did they need?"),
        QStringLiteral("Put yesterday's meeting commitments on my to-do list"),
        QStringLiteral("Start a workspace to plan Monday's presentation"),
    };
    return list;
}

ExampleTypewriter::ExampleTypewriter(
    Clock& clock, std::function<bool()> conditions, std::function<int()> jitter, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_conditions(std::move(conditions))
    , m_jitter(jitter ? std::move(jitter)
                      : [] { return int(QRandomGenerator::global()->bounded(kMostJitter + 1)); })
{
}

void ExampleTypewriter::start()
{
    if (m_running)
        return;
    m_running = true;
    // The blink is only booked here, while the first check runs at once.
    after(kBlink, Step::Blink);
    run(Step::Idle);
}

void ExampleTypewriter::stop()
{
    if (!m_running)
        return;
    m_running = false;
    // Steps already booked still fire, but carry the older number and do nothing. Without this a
    // quick stop and start would leave two chains of each kind running.
    ++m_generation;
    // A prompt cut short counts as shown, so the next start moves on; a stop between prompts keeps
    // the index.
    if (m_busy) {
        m_busy = false;
        ++m_index;
    }
    setTyped(QString());
}

void ExampleTypewriter::after(int milliseconds, Step step)
{
    // The generation is copied when the step is booked and compared when it fires; passing this as
    // the context ties the wait to the object.
    m_clock.callAfter(std::chrono::milliseconds(milliseconds), this, [this, step, generation = m_generation] {
        if (generation == m_generation)
            run(step);
    });
}

void ExampleTypewriter::run(Step step)
{
    switch (step) {
    case Step::Idle:
        check();
        break;
    case Step::Type:
        typeNext();
        break;
    case Step::Erase:
        eraseNext();
        break;
    case Step::Blink:
        blink();
        break;
    }
}

void ExampleTypewriter::check()
{
    if (!m_conditions()) {
        setTyped(QString());
        after(kIdleCheck, Step::Idle);
        return;
    }
    m_busy = true;
    // The index only counts up and the remainder wraps it: with 8 examples, index 9 picks the
    // second.
    m_prompt = examples().at(m_index % examples().size());
    m_position = 0;
    typeNext();
}

void ExampleTypewriter::typeNext()
{
    // A finished prompt and lost conditions both lead to the hold. The last character gets its
    // usual wait first, so the hold begins one step after it.
    if (m_position < m_prompt.size() && m_conditions()) {
        setTyped(m_typed + m_prompt.at(m_position++));
        after(kPerCharacter + m_jitter(), Step::Type);
        return;
    }
    after(kHold, Step::Erase);
}

void ExampleTypewriter::eraseNext()
{
    if (!m_typed.isEmpty() && m_conditions()) {
        setTyped(m_typed.chopped(1));
        after(kPerErase, Step::Erase);
        return;
    }
    // Reached when the text is gone or the conditions no longer hold; check() then starts the next
    // prompt or clears what is left.
    m_busy = false;
    ++m_index;
    check();
}

void ExampleTypewriter::blink()
{
    m_caretOn = !m_caretOn;
    Q_EMIT caretChanged(m_caretOn);
    after(kBlink, Step::Blink);
}

void ExampleTypewriter::setTyped(const QString& typed)
{
    if (m_typed == typed)
        return;
    m_typed = typed;
    Q_EMIT typedChanged(m_typed);
}

} // namespace wexa
