#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace wexa {

// Paces how often a streamed document is taken from its turn. The document
// grows line by line, and each take merges the whole of it, so takes happen
// only when the view is ready: never while a render runs, and not before a
// wait that grows with what the previous take cost (kWaitPerCost times it,
// kMinimumWait at least), counted from the end of that take. Taking then
// costs a bounded share of the thread's time however long the document
// grows, and a document that grows in many small pieces is not merged after
// each of them. pull() takes the document and shows it, and says whether
// that started a render. While behind() says that more of the stream has
// come than has been read (a burst read a slice at a time), nothing is taken:
// the document would be out of date at once.
class DocumentPacer : public QObject {
    Q_OBJECT

public:
    static constexpr int kWaitPerCost = 32;
    static constexpr std::chrono::nanoseconds kMinimumWait = std::chrono::milliseconds(1);
    static constexpr std::chrono::nanoseconds kMaximumWait = std::chrono::seconds(1);

    DocumentPacer(std::function<bool()> pull, std::function<bool()> behind, QObject* parent = nullptr);

    // The document grew.
    void grew();
    // The render under way finished.
    void renderFinished();
    // Takes what waits now, whatever the pace (the turn ended).
    void settle();
    bool isWaiting() const { return m_dirty; }
    int pulls() const { return m_pulls; }

private:
    void schedule();
    void run();
    void take();

    std::function<bool()> m_pull;
    std::function<bool()> m_behind;
    QTimer m_timer;
    QElapsedTimer m_sinceTake; // from the end of the last take
    std::chrono::nanoseconds m_wait { 0 }; // after the last take
    bool m_dirty = false;
    bool m_rendering = false;
    int m_pulls = 0;
};

} // namespace wexa
