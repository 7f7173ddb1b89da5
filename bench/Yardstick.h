#pragma once

// Times a job of the core against a minimal version of the same job, alternately and in the
// same run, so that the machine's load of the moment falls on both. The counters are the
// medians of the thread's CPU time and their ratio.

#include <benchmark/benchmark.h>

#include <charconv>
#include <vector>

#include "Timings.h"

namespace Yardstick {

template <typename Job> double Time(Job &&job) {
    const double start = ThreadSeconds();
    job();
    return ThreadSeconds() - start;
}

template <typename Core, typename Minimal> void Compare(benchmark::State &state, Core &&core, Minimal &&minimal) {
    std::vector<double> coreTimes, minimalTimes;
    for (auto _ : state) {
        coreTimes.push_back(Time(core));
        minimalTimes.push_back(Time(minimal));
    }
    const double c = MedianAndWorst(coreTimes).median, m = MedianAndWorst(minimalTimes).median;
    state.counters["core_ms"] = c * 1e3;
    state.counters["minimal_ms"] = m * 1e3;
    state.counters["ratio"] = m > 0 ? c / m : 0;
}

// The minimal versions' number chain: the sum and each reduction, written at out with
// separator between the steps (" / " or nothing); returns the end.
inline char *WriteChain(long total, char *out, const char *separator) {
    for (long step = total;;) {
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, step).ptr;
        for (char *p = number; p < end; ++p)
            *out++ = *p;
        if (step < 10)
            return out;
        long sum = 0;
        for (char *p = number; p < end; ++p)
            sum += *p - '0';
        step = sum;
        for (const char *s = separator; *s; ++s)
            *out++ = *s;
    }
}

} // namespace Yardstick
