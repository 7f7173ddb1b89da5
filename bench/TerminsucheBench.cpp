// The date search over 100 years (36,525 days), with and without a wish; the figure to meet
// is 20 ms for the whole range.

#include <benchmark/benchmark.h>

#include "engine/Terminsuche.h"

namespace {

void Search100Years(benchmark::State &state, TTerminWunsch wish) {
    TDatum from, to;
    Datum::Parse("01.01.2000", from);
    Datum::Parse("31.12.2099", to);
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<TTermin> dates = Terminsuche::Search(from, to, wish);
        found = dates.size();
        benchmark::DoNotOptimize(dates.data());
    }
    state.counters["dates"] = static_cast<double>(found);
}

void EveryDay(benchmark::State &state) {
    Search100Years(state, {});
}
void ChainEnd(benchmark::State &state) {
    Search100Years(state, {2, "", 0x7F});
}
void ChainEndTriangleWeekdays(benchmark::State &state) {
    Search100Years(state, {2, "494", 0x01 | 0x10 | 0x20});
}
// The texts of every day, as the list and the calculator show them.
void EveryDayWithTexts(benchmark::State &state) {
    TDatum from, to;
    Datum::Parse("01.01.2000", from);
    Datum::Parse("31.12.2099", to);
    for (auto _ : state) {
        size_t bytes = 0;
        for (const TTermin &t : Terminsuche::Search(from, to, {}))
            bytes += t.numbers.Chain().size() + t.numbers.GoldenTriangle().size() + Datum::Format(t.date).size();
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

BENCHMARK(EveryDay)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainEndTriangleWeekdays)->Unit(benchmark::kMillisecond);
BENCHMARK(EveryDayWithTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
