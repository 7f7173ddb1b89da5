// The word store over the factory dictionary.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <string_view>
#include <vector>

#include "LargeWordStore.h"
#include "Yardstick.h"
#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"
#include "util/FileIO.h"

namespace {

// Wraps the embedded factory dictionary bytes, at their exact size, in an FString; every factory
// benchmark below starts from it.
FString Factory() {
    return FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize));
}

// One store object is reused across iterations, and its Count goes to DoNotOptimize so the load's
// result is used.
void LoadFromText(benchmark::State &state) {
    const FString text = Factory();
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    for (auto _ : state) {
        store.LoadFromText(text);
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(LoadFromText)->Unit(benchmark::kMillisecond);

// The minimal version: the same bytes cut into sections and entries as views, each entry's
// number chain worked out from its key with a letter table, its section's golden triangle
// taken from the section's place.
struct TPlainWord {
    // Both are views into the text handed to PlainLoad, so they stay valid only while that buffer
    // lives unchanged.
    std::string_view key, text;
    // Written by Yardstick::WriteChain; only the first chainLength characters count.
    char chain[48];
    int chainLength;
    // Three digit characters, with no terminator; compared as a view of length 3.
    char triangle[3];
};

void PlainLoad(std::string_view all, std::vector<TPlainWord> &words) {
    // Built on the first call: each character listed in groups[d] maps to d, and every byte not
    // listed keeps 0 and adds nothing to a key's total.
    static const std::array<unsigned char, 256> value = [] {
        std::array<unsigned char, 256> v{};
        const char *groups[10] = {"0", "AIJQY1", "BKR2", "CGLS3", "DMT4", "EHNX5", "UVW6", "OZ7", "PF8", "9"};
        for (int d = 0; d < 10; ++d)
            for (const char *p = groups[d]; *p; ++p)
                v[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(d);
        return v;
    }();
    // The vector is cleared, not replaced, so repeated calls reuse its capacity.
    words.clear();
    size_t p = 0;
    // Sections are runs ended by '#'. At most 81 are read; text after the 81st '#', or a last run
    // without '#', is ignored.
    for (int section = 0; section < 81; ++section) {
        const size_t end = all.find('#', p);
        if (end == std::string_view::npos)
            break;
        // The section index gives row a and column b, each 1 to 9; c is a+b, less 9 once it
        // reaches 10. Section 12 gives 2, 4, 6; section 80 gives 9, 9 and 18-9=9.
        const int a = 1 + section / 9, b = 1 + section % 9;
        const int c = a + b < 10 ? a + b : a + b - 9;
        for (size_t start = p; start < end;) {
            // A ';' beyond this section's '#' belongs to a later section, so the entry is cut at
            // the section's end.
            size_t semi = all.find(';', start);
            if (semi == std::string_view::npos || semi > end)
                semi = end;
            const std::string_view entry = all.substr(start, semi - start);
            // When semi is end, start becomes end+1 and the entry loop stops.
            start = semi + 1;
            const size_t eq = entry.find('=');
            // Skips pieces without '=' or with an empty key, such as the empty piece between ";;"
            // or after a final ';'.
            if (eq == std::string_view::npos || eq == 0)
                continue;
            TPlainWord &w = words.emplace_back();
            w.key = entry.substr(0, eq);
            w.text = entry.substr(eq + 1);
            // The key's total is the sum of its bytes' table values; its chain is then written
            // from that total.
            long total = 0;
            for (const char ch : w.key)
                total += value[static_cast<unsigned char>(ch)];
            char *out = Yardstick::WriteChain(total, w.chain, " / ");
            // WriteChain returns the position after its last character, so the difference is the
            // chain's length.
            w.chainLength = static_cast<int>(out - w.chain);
            w.triangle[0] = static_cast<char>('0' + a);
            w.triangle[1] = static_cast<char>('0' + b);
            w.triangle[2] = static_cast<char>('0' + c);
        }
        // The next section begins just past this section's '#'.
        p = end + 1;
    }
}

// The two readers are first checked for agreement word by word, so the timing compares work with
// the same result.
void LoadFromTextAgainstMinimal(benchmark::State &state) {
    const FString text = Factory();
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    std::vector<TPlainWord> plain;
    store.LoadFromText(text);
    PlainLoad(text.View(), plain);
    // same starts as the count check. Then every minimal entry must be found by key in the store's
    // Words, with equal chain, triangle and text.
    bool same = static_cast<int>(plain.size()) == store.Count();
    const auto words = store.Words();
    for (const TPlainWord &w : plain) {
        const auto it = words.find(FString(w.key.data(), static_cast<uint32_t>(w.key.size())));
        same = same && it != words.end() &&
               it->second.NumberChain.View() == std::string_view(w.chain, static_cast<size_t>(w.chainLength)) &&
               it->second.GoldenTriangle.View() == std::string_view(w.triangle, 3) && it->second.Text.View() == w.text;
    }
    // On any mismatch the benchmark reports an error and times nothing.
    if (!same) {
        state.SkipWithError("the minimal reader differs from the store");
        return;
    }
    // Compare gets the state and two callables: the store's load first, the minimal reader second.
    Yardstick::Compare(
        state, [&] { store.LoadFromText(text); }, [&] { PlainLoad(text.View(), plain); });
    state.counters["words"] = store.Count();
}
BENCHMARK(LoadFromTextAgainstMinimal)->Unit(benchmark::kMillisecond);

// Each iteration saves to the same file in the temporary folder; the file is removed after the
// loop.
void Save(benchmark::State &state) {
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("kalvora-bench.KVWB"));
    store.LoadFromText(Factory());
    for (auto _ : state)
        store.Save();
    std::filesystem::remove(store.FilePath());
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

// Runs once for each DenseRange argument 0 to 3, which is passed as SortedWords' third argument;
// the output vector is reused.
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

// One iteration times an Add followed by a Remove of the same word, hence the microsecond unit.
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

// A word store file at its bound, as Load reads it at start-up: time and heap.
void LoadLargeStore(benchmark::State &state) {
    const auto folder = std::filesystem::temp_directory_path();
    // The size given to LargeStore is range(0) MB less 4096 bytes; Arg(4) gives 4*1048576-4096 =
    // 4,190,208.
    const std::string bytes = LargeStore(static_cast<size_t>(state.range(0)) * 1024 * 1024 - 4096);
    TWoerterbuch store(folder, FString("kalvora-bench-large.KVWB"));
    // The file is written once; each iteration reads it back through Load, as at start-up.
    FileIO::WriteAtomically(store.FilePath(), bytes);
    double megabytes = 0;
    int words = 0;
    for (auto _ : state) {
        // Heap in use is glibc's uordblks (arena bytes allocated) plus hblkhd (mmapped blocks).
        // Trimming first and reading again while loaded still lives gives what the loaded store
        // holds.
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        TWoerterbuch loaded(folder, FString("kalvora-bench-large.KVWB"));
        loaded.Load();
        // A file that Load reports as damaged turns into a benchmark error carrying Damage's text.
        if (loaded.HoldsDamagedFile())
            state.SkipWithError(loaded.Damage().c_str());
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        megabytes = static_cast<double>(after - before) / 1e6;
        words = loaded.Count();
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["words"] = words;
    state.counters["heap_MB"] = megabytes;
    std::filesystem::remove(store.FilePath());
}
// Two iterations per size: each one writes nothing but reads a file of up to 16 MB.
BENCHMARK(LoadLargeStore)->Arg(1)->Arg(4)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond);

// Load's checked reading of the factory dictionary beside the plain LoadFromText above.
void LoadFromBytesFactory(benchmark::State &state) {
    const FString text = Factory();
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    for (auto _ : state) {
        store.LoadFromBytes(text.View());
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(LoadFromBytesFactory)->Unit(benchmark::kMillisecond);

// LoadFromText at 8,181, 81,810 and 818,100 words (the factory dictionary's count, ten and a
// hundred times it): time per word, which stays about the same as the store grows, and the
// heap the loaded store holds beside the size of its file.
void LoadFromTextPerWord(benchmark::State &state) {
    // Here LargeStore gets SIZE_MAX as its first argument and the word count from range(0).
    const std::string bytes = LargeStore(SIZE_MAX, static_cast<size_t>(state.range(0)));
    const FString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
    double megabytes = 0;
    int words = 0;
    for (auto _ : state) {
        // Pausing keeps malloc_trim and the heap readings out of the time. The store's destruction
        // at the end of the body falls after ResumeTiming, so it is timed.
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
        store.LoadFromText(text);
        state.PauseTiming();
        megabytes = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - before) / 1e6;
        words = store.Count();
        state.ResumeTiming();
    }
    state.counters["words"] = words;
    // kIsIterationInvariantRate multiplies words by iterations and divides by time; kInvert turns
    // that into seconds per word. For example, 8181 words in 8.181 ms per iteration gives 1 µs per
    // word.
    state.counters["s_per_word"] = benchmark::Counter(
        static_cast<double>(words), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    // Heap bytes held by the last loaded store per byte of file; megabytes*1e6 undoes the earlier
    // division.
    state.counters["heap_to_file"] = megabytes * 1e6 / static_cast<double>(bytes.size());
}
BENCHMARK(LoadFromTextPerWord)->Arg(8181)->Arg(81810)->Arg(818100)->Unit(benchmark::kMillisecond);

// The same for Load's checked reading of the bytes, as at start-up.
void LoadFromBytesPerWord(benchmark::State &state) {
    const std::string bytes = LargeStore(SIZE_MAX, static_cast<size_t>(state.range(0)));
    const FString text(bytes.data(), static_cast<uint32_t>(bytes.size()));
    double megabytes = 0;
    int words = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
        // The same measurement as above, with LoadFromBytes reading a view of the text.
        store.LoadFromBytes(text.View());
        state.PauseTiming();
        megabytes = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - before) / 1e6;
        words = store.Count();
        state.ResumeTiming();
    }
    state.counters["words"] = words;
    state.counters["s_per_word"] = benchmark::Counter(
        static_cast<double>(words), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["heap_to_file"] = megabytes * 1e6 / static_cast<double>(bytes.size());
}
BENCHMARK(LoadFromBytesPerWord)->Arg(8181)->Arg(81810)->Arg(818100)->Unit(benchmark::kMillisecond);

// The listing the dictionary browser opens with (all words, sorted by their text) over a store
// of 818,100 words.
void SortedWordsLarge(benchmark::State &state) {
    // The large store is built and loaded once, outside the loop, so each iteration times only the
    // sort.
    const std::string bytes = LargeStore(SIZE_MAX, 818100);
    TWoerterbuch store(std::filesystem::temp_directory_path(), FString("bench.KVWB"));
    store.LoadFromText(FString(bytes.data(), static_cast<uint32_t>(bytes.size())));
    std::vector<const TWoerterbuch::TWort *> sorted;
    for (auto _ : state) {
        store.SortedWords(sorted, false, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(SortedWordsLarge)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
