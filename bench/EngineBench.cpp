// The engine over the factory word list and a long pyramid.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "util/Cp1252.h"

namespace {

const std::vector<FString> &Words() {
    static const std::vector<FString> words = [] {
        std::vector<FString> w;
        std::ifstream in(WORDLIST);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                w.push_back(Cp1252::FromUtf8(line));
        return w;
    }();
    return words;
}

void WordListPass(benchmark::State &state) {
    const auto &words = Words();
    for (auto _ : state) {
        for (const FString &word : words) {
            TFormatedText t;
            t.SetText(word);
            benchmark::DoNotOptimize(NumberChain(word, true));
            benchmark::DoNotOptimize(NumberChain(word, false));
            benchmark::DoNotOptimize(GoldenTriangleOf(t.Digits()));
        }
    }
    state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(WordListPass)->Unit(benchmark::kMillisecond);

void Pyramid1000(benchmark::State &state) {
    std::string text;
    const auto &words = Words();
    for (size_t i = 0; text.size() < 1000; ++i)
        text += std::string(Cp1252::ToUtf8(words[i % words.size()]));
    FString source = Cp1252::FromUtf8(text);
    source = NormalizeText(source).SubStr(0, 1000);
    for (auto _ : state) {
        TDreiecke d;
        d.SetText(source);
        benchmark::DoNotOptimize(d.PairCounts().data());
    }
    state.counters["rows"] = 1000;
}
BENCHMARK(Pyramid1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
