// The chart calculation and the chart file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <string>
#include <string_view>
#include <vector>

#include "BenchCharts.h"
#include "Yardstick.h"
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"

namespace {

// Builds the whole grid from scratch in every iteration. DoNotOptimize on RowCount keeps the
// compiler from dropping the calculation.
void WholeGridWithFiveTitles(benchmark::State &state) {
    const TNumeroskop chart = Chart(0, 5);
    for (auto _ : state) {
        const TNumeroskopRechnung grid = TNumeroskopRechnung::Of(chart);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(WholeGridWithFiveTitles)->Unit(benchmark::kMicrosecond);

// A title of 1,000 and of 2,000 letters: the extra time is linear in the text's length.
void WholeGridWithALongTitle(benchmark::State &state) {
    TNumeroskop chart = Chart(0, 5);
    std::string letters;
    while (letters.size() < static_cast<size_t>(state.range(0)))
        letters += "Anna Maria ";
    // The loop repeats the 11 letters of "Anna Maria " past the target, and resize trims the
    // result exactly. For 1000, 91 repeats give 1001 letters, which are cut to 1000.
    letters.resize(static_cast<size_t>(state.range(0)));
    chart.AddOrUpdateTitle({FString("Lang"), FString(letters.c_str()), TTitleType::Text});
    for (auto _ : state) {
        const TNumeroskopRechnung grid = TNumeroskopRechnung::Of(chart);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(WholeGridWithALongTitle)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void LoadAndSave10000Charts(benchmark::State &state) {
    TNumeroskopList list;
    list.FileName = std::filesystem::temp_directory_path() / "kalvora-bench.kvsk";
    for (int i = 0; i < 10000; ++i)
        list.Store(Chart(i, 3));
    // One save before the loop ensures the first Load finds a file. Each iteration is then a full
    // disk round trip of Load followed by Save.
    list.Save();
    for (auto _ : state) {
        list.Load();
        list.Save();
    }
    // The number of charts held after the last load.
    state.counters["charts"] = list.Count();
    std::filesystem::remove(list.FileName);
}
BENCHMARK(LoadAndSave10000Charts)->Unit(benchmark::kMillisecond);

// The same without the disk: what is left is the store's own work.
void LoadAndSave10000ChartsInMemory(benchmark::State &state) {
    TNumeroskopList list;
    for (int i = 0; i < 10000; ++i)
        list.Store(Chart(i, 3));
    std::string bytes = list.SaveToBytes();
    for (auto _ : state) {
        list.LoadFromBytes(bytes);
        // Each load reads the bytes the previous save produced, so any drift between load and save
        // carries through the iterations.
        bytes = list.SaveToBytes();
    }
}
BENCHMARK(LoadAndSave10000ChartsInMemory)->Unit(benchmark::kMillisecond);

// The minimal version of the in-memory load and save: the records cut out of the bytes as views
// and written back, nothing kept beyond them.
struct TPlainChart {
    // Ten zero-ended texts per chart, in the order PlainRead cuts them.
    std::string_view texts[10];
    std::vector<std::string_view> titles;
};

// Layout: a 4-byte little-endian chart count, then for each chart ten zero-ended texts, a 4-byte
// count, and that many zero-ended texts. The views point into bytes, so bytes must outlive charts.
// Returns false on a short count or a missing zero; charts may then be partly filled.
bool PlainRead(std::string_view bytes, std::vector<TPlainChart> &charts) {
    size_t pos = 0;
    const auto int32 = [&](uint32_t &v) {
        // pos never passes the size: text sets it at most one past a zero that exists, and this
        // lambda adds 4 only when 4 bytes remain. The subtraction therefore cannot wrap.
        if (bytes.size() - pos < 4)
            return false;
        v = 0;
        // Reads the highest byte first and shifts it up. The bytes 10 27 00 00 give 0x2710 =
        // 10,000.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[pos + static_cast<size_t>(i)]);
        pos += 4;
        return true;
    };
    const auto text = [&](std::string_view &t) {
        const size_t zero = bytes.find('\0', pos);
        if (zero == std::string_view::npos)
            return false;
        t = bytes.substr(pos, zero - pos);
        pos = zero + 1;
        return true;
    };
    uint32_t count = 0;
    if (!int32(count))
        return false;
    // resize keeps existing elements, so later iterations reuse the vectors' capacity and allocate
    // little.
    charts.resize(count);
    for (TPlainChart &chart : charts) {
        for (std::string_view &t : chart.texts)
            if (!text(t))
                return false;
        uint32_t titles = 0;
        if (!int32(titles))
            return false;
        chart.titles.resize(titles);
        for (std::string_view &t : chart.titles)
            if (!text(t))
                return false;
    }
    return true;
}

void PlainWrite(const std::vector<TPlainChart> &charts, std::string &out) {
    // clear keeps the string's capacity, so writes after the first allocate little.
    out.clear();
    const auto int32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    int32(static_cast<uint32_t>(charts.size()));
    for (const TPlainChart &chart : charts) {
        for (std::string_view t : chart.texts)
            out.append(t), out += '\0';
        int32(static_cast<uint32_t>(chart.titles.size()));
        for (std::string_view t : chart.titles)
            out.append(t), out += '\0';
    }
}

void LoadAndSave10000ChartsAgainstMinimal(benchmark::State &state) {
    TNumeroskopList list;
    for (int i = 0; i < 10000; ++i)
        list.Store(Chart(i, 3));
    const std::string bytes = list.SaveToBytes();
    std::vector<TPlainChart> plain;
    std::string written;
    // The comma expression writes before comparing. A minimal reader that does not rebuild the
    // same bytes would measure different work, so the benchmark stops instead.
    if (!PlainRead(bytes, plain) || (PlainWrite(plain, written), written != bytes)) {
        state.SkipWithError("the minimal reader does not give the same bytes");
        return;
    }
    std::string saved;
    Yardstick::Compare(
        state,
        [&] {
            list.LoadFromBytes(bytes);
            saved = list.SaveToBytes();
        },
        [&] {
            PlainRead(bytes, plain);
            PlainWrite(plain, written);
        });
    // saved holds the store's last round trip, checked only after the timed runs.
    if (saved != bytes)
        state.SkipWithError("the store did not give the same bytes");
}
BENCHMARK(LoadAndSave10000ChartsAgainstMinimal)->Unit(benchmark::kMillisecond);

// Linear in the number of charts: the cost per chart at 100,000 as at 1,000.
void LoadAndSaveCharts(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    TNumeroskopList list;
    list.FileName = std::filesystem::temp_directory_path() / "kalvora-bench-scale.kvsk";
    for (int i = 0; i < count; ++i)
        list.Store(Chart(i, 3));
    list.Save();
    for (auto _ : state) {
        list.Load();
        list.Save();
    }
    // kIsIterationInvariantRate gives charts times iterations over time, and kInvert turns that
    // into time per chart. For example, 100,000 charts at 200 ms per iteration show 2 µs.
    state.counters["per_chart"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove(list.FileName);
}
BENCHMARK(LoadAndSaveCharts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What 100,000 charts cost in memory once loaded: the heap in use after Load less before.
void Memory100000Charts(benchmark::State &state) {
    const auto file = std::filesystem::temp_directory_path() / "kalvora-bench-memory.kvsk";
    {
        TNumeroskopList list;
        list.FileName = file;
        for (int i = 0; i < 100000; ++i)
            list.Store(Chart(i, 3));
        list.Save();
    }
    double megabytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        // Bytes in use from ordinary allocations (uordblks) plus those served by mmap (hblkhd).
        // The previous iteration's list is destroyed at the end of its body, so before excludes
        // it.
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        TNumeroskopList list;
        list.FileName = file;
        list.Load();
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        // Counted in decimal megabytes (1e6 bytes).
        megabytes = static_cast<double>(after - before) / 1e6;
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["heap_MB"] = megabytes;
    std::filesystem::remove(file);
}
BENCHMARK(Memory100000Charts)->Iterations(3)->Unit(benchmark::kMillisecond);

// The two halves on their own.
void Load10000Charts(benchmark::State &state) {
    TNumeroskopList list;
    list.FileName = std::filesystem::temp_directory_path() / "kalvora-bench-load.kvsk";
    for (int i = 0; i < 10000; ++i)
        list.Store(Chart(i, 3));
    list.Save();
    for (auto _ : state)
        list.Load();
    std::filesystem::remove(list.FileName);
}
BENCHMARK(Load10000Charts)->Unit(benchmark::kMillisecond);

void Save10000Charts(benchmark::State &state) {
    TNumeroskopList list;
    list.FileName = std::filesystem::temp_directory_path() / "kalvora-bench-save.kvsk";
    for (int i = 0; i < 10000; ++i)
        list.Store(Chart(i, 3));
    // No save precedes the loop, so the first iteration creates the file.
    for (auto _ : state)
        list.Save();
    std::filesystem::remove(list.FileName);
}
BENCHMARK(Save10000Charts)->Unit(benchmark::kMillisecond);

// One chart with many titles: linear in the titles, the cost per title at 1,000,000 as at 10,000.
void LoadChartWithManyTitles(benchmark::State &state) {
    const int titles = static_cast<int>(state.range(0));
    TNumeroskopList list;
    list.FileName = std::filesystem::temp_directory_path() / "kalvora-bench-titles.kvsk";
    TNumeroskop chart = Chart(0, 0);
    // Titles "Titel0", "Titel1", and so on, so each adds a new title rather than updating one.
    for (int t = 0; t < titles; ++t)
        chart.AddOrUpdateTitle(
            {FString(("Titel" + std::to_string(t)).c_str()), FString("12.06.1985"), TTitleType::Date});
    list.Store(chart);
    list.Save();
    for (auto _ : state) {
        // A failed load marks the benchmark skipped but still counts toward the timing.
        if (list.Load() != TNumeroskopList::TLoadResult::Ok)
            state.SkipWithError("the chart file did not load as sound");
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["per_title"] = benchmark::Counter(
        static_cast<double>(titles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove(list.FileName);
}
BENCHMARK(LoadChartWithManyTitles)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

// A header click on 400,000 charts: by first name (German order) and by birth date.
void Sort400000Charts(benchmark::State &state) {
    TNumeroskopList list;
    for (int i = 0; i < 400000; ++i) {
        TNumeroskop chart = Chart(i, 0);
        chart.Vorname += FString(std::to_string(i).c_str()); // distinct keys
        list.Store(chart);
    }
    bool descending = false;
    for (auto _ : state) {
        list.Sort(static_cast<int>(state.range(0)), descending);
        // Alternating the direction makes each sort reverse the previous order, instead of
        // re-sorting data that is already in order.
        descending = !descending;
        benchmark::DoNotOptimize(list.Item(0));
    }
}
// The two arguments are the column numbers passed to Sort.
BENCHMARK(Sort400000Charts)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
