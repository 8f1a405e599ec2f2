#pragma once

// How every bench judges its figures: each figure is compared with its goal
// and printed as one line,
//
//     PASS | contacts: first show, 4000 -> 8000 | 2.03x | <= 2.50x
//
// and the bench's exit code says whether every figure met its goal
// (scripts/bench gathers the lines of all the benches into one table).
//
// WEXA_BENCH_GOAL_SCALE (a number, 1 by default) scales every goal, so that
// a bench can be shown failing on purpose: 0.5 halves each bound, 2 doubles it.
//
// A figure the bench could not measure (a wait that timed out, a step that
// measured nothing) fails and says so; it never passes as a zero:
//
//     FAIL | room: 1024 KB, last byte to drawn | not measured (not drawn within 60 s) | <= 500 ms

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wexa::test {

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The time from one moment to a later one, both read from one clock that
// starts at 0 (a moment not seen is negative); none when either was not
// seen or the second does not come after the first. A bench reports no time
// it did not measure, least of all a negative or zero one.
inline std::optional<double> timeAfter(double from, double to)
{
    if (from < 0 || to <= from)
        return std::nullopt;
    return to - from;
}

class BenchVerdict {
public:
    explicit BenchVerdict(std::string bench)
        : m_bench(std::move(bench))
    {
        bool given = false;
        const double scale = qEnvironmentVariable("WEXA_BENCH_GOAL_SCALE").toDouble(&given);
        if (given && scale > 0)
            m_scale = scale;
    }

    double scale() const { return m_scale; }

    // value <= goal (the goal scaled); unit follows each number ("ms", "x").
    void atMost(const std::string& figure, double value, double goal, const std::string& unit)
    {
        const double bound = goal * m_scale;
        report(value <= bound, figure, number(value, unit), "<= " + number(bound, unit));
    }

    // value < goal (the goal scaled).
    void below(const std::string& figure, double value, double goal, const std::string& unit)
    {
        const double bound = goal * m_scale;
        report(value < bound, figure, number(value, unit), "< " + number(bound, unit));
    }

    // The same for a figure that may not have been measured (empty): that
    // fails, with why it was not.
    void atMost(const std::string& figure, const std::optional<double>& value, double goal,
        const std::string& unit, const std::string& why)
    {
        if (value)
            atMost(figure, *value, goal, unit);
        else
            notMeasured(figure, why, "<= " + number(goal * m_scale, unit));
    }
    void below(const std::string& figure, const std::optional<double>& value, double goal,
        const std::string& unit, const std::string& why)
    {
        if (value)
            below(figure, *value, goal, unit);
        else
            notMeasured(figure, why, "< " + number(goal * m_scale, unit));
    }

    // A figure that is a yes or a no, such as "no web engine before first use".
    void holds(const std::string& figure, bool met, const std::string& shown, const std::string& goal)
    {
        report(met, figure, shown, goal);
    }

    // Each step from one size to the next (the sizes double) grows at most
    // goal times: one line per doubling. A size that measured nothing (0 or
    // less) leaves its steps unmeasured.
    void perDoubling(
        const std::string& figure, const std::vector<std::pair<int, double>>& bySize, double goal)
    {
        for (size_t at = 1; at < bySize.size(); ++at) {
            const auto& [fromSize, from] = bySize[at - 1];
            const auto& [toSize, to] = bySize[at];
            const std::string step
                = figure + ", " + std::to_string(fromSize) + " -> " + std::to_string(toSize);
            if (from > 0 && to > 0)
                atMost(step, to / from, goal, "x");
            else
                notMeasured(step, "nothing measured at " + std::to_string(from > 0 ? toSize : fromSize),
                    "<= " + number(goal * m_scale, "x"));
        }
    }

    // How the figure grows over all the sizes at once: the straight line
    // through log(figure) against log(size) that fits best (least squares),
    // read as a factor per doubling, is at most goal. One noisy size moves
    // it a little, where it can fail one step of perDoubling; a figure that
    // grows faster at every size fails as surely. A size that measured
    // nothing leaves the figure unmeasured.
    void growth(const std::string& figure, const std::vector<std::pair<int, double>>& bySize, double goal)
    {
        const std::string name = figure + ", " + std::to_string(bySize.empty() ? 0 : bySize.front().first)
            + " -> " + std::to_string(bySize.empty() ? 0 : bySize.back().first);
        const std::string bound = "<= " + number(goal * m_scale, "x") + " per doubling";
        for (const auto& [size, value] : bySize) {
            if (size <= 0 || value <= 0) {
                notMeasured(name, "nothing measured at " + std::to_string(size), bound);
                return;
            }
        }
        if (bySize.size() < 2) {
            notMeasured(name, "fewer than two sizes", bound);
            return;
        }
        double meanX = 0;
        double meanY = 0;
        for (const auto& [size, value] : bySize) {
            meanX += std::log2(double(size));
            meanY += std::log2(value);
        }
        meanX /= double(bySize.size());
        meanY /= double(bySize.size());
        double covariance = 0;
        double variance = 0;
        for (const auto& [size, value] : bySize) {
            const double x = std::log2(double(size)) - meanX;
            covariance += x * (std::log2(value) - meanY);
            variance += x * x;
        }
        if (variance <= 0) {
            notMeasured(name, "the sizes are all the same", bound);
            return;
        }
        const double perDoubling = std::exp2(covariance / variance);
        report(perDoubling <= goal * m_scale, name, number(perDoubling, "x") + " per doubling", bound);
    }

    bool met() const { return m_missed == 0 && m_judged > 0; }

    // Prints the summary line; 0 when every figure met its goal, 1 otherwise
    // (also when nothing was judged: a bench that measured nothing has failed).
    int exitCode() const
    {
        std::printf("%s: %d of %d figures met their goals%s\n", m_bench.c_str(), m_judged - m_missed,
            m_judged, m_scale != 1 ? (" (goals scaled by " + number(m_scale, "") + ")").c_str() : "");
        std::fflush(stdout);
        return met() ? 0 : 1;
    }

private:
    void notMeasured(const std::string& figure, const std::string& why, const std::string& goal)
    {
        report(false, figure, "not measured (" + why + ")", goal);
    }

    static std::string number(double value, const std::string& unit)
    {
        char text[64];
        const double magnitude = std::fabs(value);
        std::snprintf(text, sizeof text,
            magnitude >= 100      ? "%.0f"
                : magnitude >= 10 ? "%.1f"
                                  : "%.2f",
            value);
        return text + (unit.empty() || unit == "x" || unit == "%" ? unit : " " + unit);
    }

    void report(bool met, const std::string& figure, const std::string& value, const std::string& goal)
    {
        ++m_judged;
        if (!met)
            ++m_missed;
        std::printf("%s | %s: %s | %s | %s\n", met ? "PASS" : "FAIL", m_bench.c_str(), figure.c_str(),
            value.c_str(), goal.c_str());
        std::fflush(stdout);
    }

    std::string m_bench;
    double m_scale = 1;
    int m_judged = 0;
    int m_missed = 0;
};

} // namespace wexa::test
