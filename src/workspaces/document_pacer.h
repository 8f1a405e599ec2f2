#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace wexa {

// Paces how often a streamed document is taken from its turn. The document
// grows line by line, and each take merges the whole of it, so takes happen
// only when the view is ready: never while a render runs, and at least as
// long after the previous take as that take cost, so that merging never
// takes more than about half of the thread's time. pull() takes the
// document and shows it, and says whether that started a render.
class DocumentPacer : public QObject {
    Q_OBJECT

public:
    explicit DocumentPacer(std::function<bool()> pull, QObject* parent = nullptr);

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

    std::function<bool()> m_pull;
    QTimer m_timer;
    bool m_dirty = false;
    bool m_rendering = false;
    qint64 m_lastCost = 0;
    int m_pulls = 0;
};

} // namespace wexa
