#include "client/off_thread_pool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace wexa {

namespace {

using Job = OffThreadPool::Job;

std::atomic<bool> stoppingNow = false;

// Shared with the pool's threads: where ended jobs are sent back, until the
// application object goes.
std::mutex deliveryMutex;
QCoreApplication* deliveryTarget = nullptr; // alive while delivering
bool delivering = false;

// Owned by the waiting thread: the jobs started and not yet handed back.
std::set<std::shared_ptr<Job>>& running()
{
    static std::set<std::shared_ptr<Job>> jobs;
    return jobs;
}

// Jobs still running when the application object went: never resumed, and
// never freed either. Their coroutines' frames go with the process, where
// a leak check still finds them (this list itself is never freed).
std::vector<std::shared_ptr<Job>>* const abandoned = new std::vector<std::shared_ptr<Job>>;

void resume(const std::shared_ptr<Job>& job)
{
    if (running().erase(job) == 0)
        return;
    if (const std::coroutine_handle<> waiting = std::exchange(job->waiting, {}))
        waiting.resume();
}

// The first thing the application object does as it goes, before any of it
// is taken down.
void closeDown()
{
    // Delivery ends first: work that sees it should stop is never handed back
    // with what it had read so far.
    {
        const std::lock_guard lock(deliveryMutex);
        delivering = false;
        deliveryTarget = nullptr;
    }
    stoppingNow = true;
    for (const std::shared_ptr<Job>& job : running())
        abandoned->push_back(job);
    running().clear();
}

} // namespace

bool OffThreadPool::stopping() { return stoppingNow; }

bool OffThreadPool::start(std::shared_ptr<Job> job, std::function<void()> run)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QCoreApplication::closingDown() || QThread::currentThread() != application->thread())
        return false;
    {
        const std::lock_guard lock(deliveryMutex);
        if (!delivering) {
            // Once for each application object.
            deliveryTarget = application;
            delivering = true;
            stoppingNow = false;
            qAddPostRoutine(closeDown);
        }
    }
    running().insert(job);
    QThreadPool::globalInstance()->start([job, run = std::move(run)] {
        if (!stoppingNow)
            run();
        const std::lock_guard lock(deliveryMutex);
        if (delivering) {
            QMetaObject::invokeMethod(
                deliveryTarget, [job] { resume(job); }, Qt::QueuedConnection);
        }
    });
    return true;
}

} // namespace wexa
