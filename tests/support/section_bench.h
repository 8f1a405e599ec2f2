#pragma once

// What the sections' size benchmarks share: the interface thread's own time
// (its CPU time, which the stand-in service's thread and a loaded machine
// touch less than the wall clock) and the wall time of a step, waiting for a
// condition while the event loop runs, letting the posted layout and paint
// work run out, and a table of medians with the growth per doubling, judged
// against the goal that first show and one edit grow at most 2.5x per
// doubling of the records.

#include "bench_verdict.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wexa::test {

inline double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct StepTime {
    double cpuMs = 0;
    double wallMs = 0;
};

class StepWatch {
public:
    StepWatch()
        : m_cpu(threadCpuMs())
    {
        m_wall.start();
    }
    StepTime stop() const { return { threadCpuMs() - m_cpu, double(m_wall.nsecsElapsed()) / 1e6 }; }

private:
    double m_cpu;
    QElapsedTimer m_wall;
};

// Runs the event loop until done() holds; false after the timeout. The
// thread sleeps while it waits: whatever done() looks at changes only when
// an event comes, and a slow tick only brings the timeout round, so waiting
// for the stand-in's answer costs the interface thread next to nothing.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 120000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(100);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the posted work (layout requests, deferred deletes) run out, then
// paints the window once, as the screen would.
inline void layOutAndPaint(QWidget* window)
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    (void)window->grab();
}

// Medians of the runs of each step at each size, and the growth of each
// step from one size to the next (the sizes double).
class SizeTable {
public:
    void add(const std::string& step, int size, StepTime time) { m_runs[step][size].push_back(time); }

    void print() const
    {
        for (const auto& [step, bySize] : m_runs) {
            std::printf("%s\n", step.c_str());
            std::printf("  %8s %11s %11s %9s %9s\n", "records", "cpu ms", "wall ms", "cpu x", "wall x");
            double lastCpu = 0;
            double lastWall = 0;
            for (const auto& [size, runs] : bySize) {
                const double cpu = median(runs, &StepTime::cpuMs);
                const double wall = median(runs, &StepTime::wallMs);
                if (lastCpu > 0)
                    std::printf(
                        "  %8d %11.2f %11.2f %9.2f %9.2f\n", size, cpu, wall, cpu / lastCpu, wall / lastWall);
                else
                    std::printf("  %8d %11.2f %11.2f %9s %9s\n", size, cpu, wall, "", "");
                lastCpu = cpu;
                lastWall = wall;
            }
        }
        std::fflush(stdout);
    }

    // Each step's interface-thread time grows at most goal times per
    // doubling (the wall time, which the machine's load moves, is shown only).
    void judge(BenchVerdict& verdict, const std::string& prefix, double goal = 2.5) const
    {
        for (const auto& [step, bySize] : m_runs) {
            std::vector<std::pair<int, double>> cpu;
            for (const auto& [size, runs] : bySize)
                cpu.emplace_back(size, median(runs, &StepTime::cpuMs));
            verdict.perDoubling(prefix + step, cpu, goal);
        }
    }

    // The median interface-thread time of a step at a size (0 if not run).
    double cpuMedian(const std::string& step, int size) const
    {
        const auto found = m_runs.find(step);
        if (found == m_runs.end() || !found->second.contains(size))
            return 0;
        return median(found->second.at(size), &StepTime::cpuMs);
    }

private:
    static double median(const std::vector<StepTime>& runs, double StepTime::*field)
    {
        std::vector<double> values;
        for (const StepTime& run : runs)
            values.push_back(run.*field);
        return test::median(std::move(values));
    }

    std::map<std::string, std::map<int, std::vector<StepTime>>> m_runs;
};

// The sizes and the runs per size from the command line: [runs] [sizes...],
// by default 5 runs of 1000, 2000, 4000 and 8000 records.
struct BenchPlan {
    int runs = 5;
    std::vector<int> sizes { 1000, 2000, 4000, 8000 };

    static BenchPlan from(const QStringList& arguments)
    {
        BenchPlan plan;
        if (arguments.size() > 1)
            plan.runs = std::max(1, arguments.at(1).toInt());
        if (arguments.size() > 2) {
            plan.sizes.clear();
            for (qsizetype at = 2; at < arguments.size(); ++at)
                plan.sizes.push_back(arguments.at(at).toInt());
        }
        return plan;
    }
};

} // namespace wexa::test
