#pragma once
// Timing helpers of the benchmarks. GUI timings are given as median and worst case: a frame
// that comes late is felt even when the median is fine, so every GUI driver prints both.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct TTimings {
    double median = 0;
    double worst = 0;
};

inline TTimings MedianAndWorst(std::vector<double> ms) {
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// "what   median  M ms   worst  W ms   (target T ms, N runs)"; no target when targetMs is 0.
inline void PrintTimings(const char *what, const std::vector<double> &ms, double targetMs = 0) {
    const TTimings t = MedianAndWorst(ms);
    std::printf("%-52s median %7.2f ms   worst %7.2f ms   (", what, t.median, t.worst);
    if (targetMs > 0)
        std::printf("target %.0f ms, ", targetMs);
    std::printf("%zu runs)\n", ms.size());
}
