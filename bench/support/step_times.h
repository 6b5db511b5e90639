#pragma once

// Per-step timing of UI frames in both wall time and the UI thread's own CPU time. On a virtual
// machine whose host takes the processors away, a stretch of wall time also holds the host's
// pauses and other processes' turns; the thread's CPU time is what the frame itself cost.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace bench_support {

// The calling thread's CPU time in nanoseconds.
inline qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct StepSample {
    double wallMs = 0;
    double cpuMs = 0;
};

// Times one step on the calling thread.
class StepTimer {
public:
    StepTimer() { restart(); }
    void restart() {
        m_wall.start();
        m_cpu = threadCpuNs();
    }
    StepSample elapsed() const { return {m_wall.nsecsElapsed() / 1e6, (threadCpuNs() - m_cpu) / 1e6}; }

private:
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

// Collects the steps of a run and reports their median, 99th percentile and worst as counters in
// wall time, and the same names with `cpu_` before them in UI-thread CPU time.
class StepTimes {
public:
    void add(StepSample sample) {
        m_wall.push_back(sample.wallMs);
        m_cpu.push_back(sample.cpuMs);
    }
    // Adds the step and feeds its CPU time to a benchmark that uses manual time.
    void addIteration(benchmark::State &state, StepSample sample) {
        add(sample);
        state.SetIterationTime(sample.cpuMs / 1e3);
    }
    bool empty() const { return m_wall.empty(); }
    // The names of the median and the worst counters are those each benchmark already reports.
    void report(benchmark::State &state, const char *medianName = "median_ms",
                const char *worstName = "max_ms", const char *p99Name = "p99_ms") {
        if (m_wall.empty()) return;
        put(state, m_wall, {}, medianName, worstName, p99Name);
        put(state, m_cpu, "cpu_", medianName, worstName, p99Name);
    }

private:
    static double at(const std::vector<double> &sorted, double q) {
        return sorted[std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())))];
    }
    static void put(benchmark::State &state, std::vector<double> samples, const std::string &prefix,
                    const char *medianName, const char *worstName, const char *p99Name) {
        std::sort(samples.begin(), samples.end());
        state.counters[prefix + medianName] = at(samples, 0.5);
        state.counters[prefix + p99Name] = at(samples, 0.99);
        state.counters[prefix + worstName] = samples.back();
    }

    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

} // namespace bench_support
