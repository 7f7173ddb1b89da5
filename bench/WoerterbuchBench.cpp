// The word store over the factory dictionary.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"

namespace {

FString Factory() {
    return FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize));
}

void LoadFromText(benchmark::State &state) {
    const FString text = Factory();
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    for (auto _ : state) {
        store.LoadFromText(text);
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(LoadFromText)->Unit(benchmark::kMillisecond);

void Save(benchmark::State &state) {
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("kalvora-bench.KVWB"));
    store.LoadFromText(Factory());
    for (auto _ : state)
        store.Save();
    std::filesystem::remove(store.FilePath());
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

void SortedWords(benchmark::State &state) {
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    store.LoadFromText(Factory());
    std::vector<const TWoerterbuch::TWort *> sorted;
    for (auto _ : state) {
        store.SortedWords(sorted, false, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(SortedWords)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void AddRemove(benchmark::State &state) {
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    store.LoadFromText(Factory());
    const FString word("Kalvorawort");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Add(word));
        benchmark::DoNotOptimize(store.Remove(word));
    }
}
BENCHMARK(AddRemove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
