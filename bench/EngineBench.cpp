// The engine over the factory word list and a long pyramid, each against a minimal version
// of the same job written for speed alone (checked to give the same results).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Yardstick.h"
#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "engine/Rechenweg.h"
#include "dictionary/FactoryFirstNames.h"
#include "util/Cp1252.h"

namespace {

// Reads the file named by WORDLIST once, on first use, and converts each non-empty UTF-8 line to
// code page 1252; a file that cannot be opened gives an empty list.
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

// Any difference between the core and the minimal version stops the whole run with exit code 1, so
// no timing is reported for differing results.
[[noreturn]] void Mismatch(const char *what, std::string_view text) {
    std::fprintf(stderr, "minimal version differs from the core (%s) for \"%.*s\"\n", what,
                 static_cast<int>(text.size()), text.data());
    std::exit(1);
}

// ---- the minimal versions ----

// Per byte: the key characters it stands for (none, one, or two for Ä, Ö, Ü and ß) and per
// key character its letter value.
struct TTables {
    // key holds up to two key characters per byte, keyLength how many of them count, and value the
    // digit of each key character.
    std::array<std::array<char, 2>, 256> key{};
    std::array<unsigned char, 256> keyLength{};
    std::array<unsigned char, 256> value{};
    TTables() {
        // A character's value is the index of the group that lists it: 'B' is in group 2, so
        // value['B'] = 2; characters in no group keep 0.
        const char *groups[10] = {"0", "AIJQY1", "BKR2", "CGLS3", "DMT4", "EHNX5", "UVW6", "OZ7", "PF8", "9"};
        for (int v = 0; v < 10; ++v)
            for (const char *p = groups[v]; *p; ++p)
                value[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(v);
        // Lower-case ASCII letters are upper-cased, capitals and digits kept, the listed bytes
        // expanded to two letters, and every other byte keeps length 0, so it is left out of the
        // key.
        for (int c = 0; c < 256; ++c) {
            const auto set = [&](char a, char b, int n) {
                key[static_cast<size_t>(c)] = {a, b};
                keyLength[static_cast<size_t>(c)] = static_cast<unsigned char>(n);
            };
            if (c >= 'a' && c <= 'z')
                set(static_cast<char>(c - 32), 0, 1);
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                set(static_cast<char>(c), 0, 1);
            else if (c == 0xC4 || c == 0xE4)
                set('A', 'E', 2);
            else if (c == 0xD6 || c == 0xF6)
                set('O', 'E', 2);
            else if (c == 0xDC || c == 0xFC)
                set('U', 'E', 2);
            else if (c == 0xDF)
                set('S', 'S', 2);
        }
    }
};
const TTables kTables;

// Adds two digits and folds the sum back to one: 4 + 3 = 7, 7 + 8 = 15 - 9 = 6; inputs from 0 to 9
// keep the result between 0 and 9.
inline int Reduce(int a, int b) {
    const int s = a + b;
    return s < 10 ? s : s - 9;
}

struct TMinimalWord {
    char key[512];
    int keyLength = 0;
    char chain[64];
    int chainLength = 0;
    char slashChain[96];
    int slashChainLength = 0;
    char triangle[3];
    int triangleLength = 0;
};

// Key, both number chains and the golden triangle of one word, on integers and one buffer.
void MinimalWord(std::string_view word, TMinimalWord &out) {
    // digits holds one value per key character, in the same order as the key, and is later reduced
    // in place.
    unsigned char digits[512];
    int n = 0;
    long total = 0;
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        // n < 512 keeps key and digits inside their buffers; longer words are cut to 512 key
        // characters.
        for (int k = 0; k < kTables.keyLength[c] && n < 512; ++k) {
            const char keyChar = kTables.key[c][static_cast<size_t>(k)];
            out.key[n] = keyChar;
            digits[n] = kTables.value[static_cast<unsigned char>(keyChar)];
            total += digits[n++];
        }
    }
    out.keyLength = n;
    char *chain = out.chain;
    char *slash = out.slashChain;
    // Writes the total, then cross sums of the last number until one digit is left: a total of 47
    // gives chain "47112" and slash chain "47 / 11 / 2".
    for (long step = total;;) {
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, step).ptr;
        for (char *p = number; p < end; ++p)
            *chain++ = *slash++ = *p;
        if (step < 10)
            break;
        long sum = 0;
        for (char *p = number; p < end; ++p)
            sum += *p - '0';
        step = sum;
        *slash++ = ' ', *slash++ = '/', *slash++ = ' ';
    }
    out.chainLength = static_cast<int>(chain - out.chain);
    out.slashChainLength = static_cast<int>(slash - out.slashChain);
    // An empty key still yields chain "0", but no triangle.
    if (n == 0) {
        out.triangleLength = 0;
        return;
    }
    // With one key character the triangle is that digit twice and has no third place.
    if (n == 1) {
        out.triangle[0] = out.triangle[1] = static_cast<char>('0' + digits[0]);
        out.triangleLength = 2;
        return;
    }
    // Each pass overwrites digits[i] with Reduce of it and its right neighbour, which this pass
    // has not yet changed, until two digits remain.
    for (int length = n; length > 2; --length)
        for (int i = 0; i + 1 < length; ++i)
            digits[i] = static_cast<unsigned char>(Reduce(digits[i], digits[i + 1]));
    out.triangle[0] = static_cast<char>('0' + digits[0]);
    out.triangle[1] = static_cast<char>('0' + digits[1]);
    // The third character reduces the last two: digits 3 and 8 give "382".
    out.triangle[2] = static_cast<char>('0' + Reduce(digits[0], digits[1]));
    out.triangleLength = 3;
}

struct TMinimalPyramid {
    std::vector<unsigned char> cells; // all rows, one after the other
    // Indexed by a * 100 + b * 10 + c, so 1000 slots cover every triple of digits.
    std::array<int, 1000> counts{};
    std::vector<std::pair<int, int>> sorted; // code, count
    char triangle[3];
    std::string quersumme;
};

// The pyramid of a key in one flat buffer, its small triangles counted by code.
void MinimalPyramid(std::string_view key, TMinimalPyramid &out) {
    const size_t n = key.size();
    // n rows, each one shorter than the one above, give n(n+1)/2 cells: a key of 4 needs 10.
    out.cells.resize(n * (n + 1) / 2);
    out.counts.fill(0);
    unsigned char *row = out.cells.data();
    long total = 0;
    for (size_t i = 0; i < n; ++i) {
        row[i] = kTables.value[static_cast<unsigned char>(key[i])];
        total += row[i];
    }
    // Each pair a, b gives c below it, and the small triangle is counted under a * 100 + b * 10 +
    // c: 7 and 8 give 6 and code 786.
    for (size_t length = n; length > 1; --length) {
        unsigned char *below = row + length;
        for (size_t i = 0; i + 1 < length; ++i) {
            const int a = row[i], b = row[i + 1];
            const int c = Reduce(a, b);
            below[i] = static_cast<unsigned char>(c);
            ++out.counts[static_cast<size_t>(a * 100 + b * 10 + c)];
        }
        // The row just written becomes the top of the next, shorter pass.
        row = below;
    }
    out.sorted.clear();
    for (int code = 0; code < 1000; ++code)
        if (out.counts[static_cast<size_t>(code)])
            out.sorted.emplace_back(code, out.counts[static_cast<size_t>(code)]);
    // Most frequent codes first, ties broken by the lower code.
    std::sort(out.sorted.begin(), out.sorted.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // For a key of two or more characters the last three cells are the two-cell row and the single
    // cell below it.
    const unsigned char *last = out.cells.data() + out.cells.size() - 3;
    out.triangle[0] = static_cast<char>('0' + last[0]);
    out.triangle[1] = static_cast<char>('0' + last[1]);
    out.triangle[2] = static_cast<char>('0' + last[2]);
    out.quersumme = std::to_string(total);
    // The same cross-sum chain as in MinimalWord, computed by division instead of text: 47 gives
    // "47 / 11 / 2".
    for (long step = total; step >= 10;) {
        long sum = 0;
        for (long rest = step; rest; rest /= 10)
            sum += rest % 10;
        step = sum;
        out.quersumme += " / " + std::to_string(step);
    }
}

// ---- the benchmarks ----

void CoreWord(const FString &word, TFormatedText &t, FString results[2]) {
    t.SetText(word);
    // true yields the chain with " / " between the numbers, false the plain digits, as the checks
    // below compare them.
    results[0] = NumberChain(word, true);
    results[1] = NumberChain(word, false);
}

// Per word what the dictionary needs: key, both number chains and the golden triangle.
void WordListPass(benchmark::State &state) {
    const auto &words = Words();
    TMinimalWord minimal;
    // Every word is checked once before timing, so a difference ends the run before any time is
    // taken.
    for (const FString &word : words) {
        TFormatedText t;
        FString chains[2];
        CoreWord(word, t, chains);
        MinimalWord(word.View(), minimal);
        if (t.Key().View() != std::string_view(minimal.key, static_cast<size_t>(minimal.keyLength)))
            Mismatch("key", word.View());
        if (chains[0].View() != std::string_view(minimal.slashChain, static_cast<size_t>(minimal.slashChainLength)) ||
            chains[1].View() != std::string_view(minimal.chain, static_cast<size_t>(minimal.chainLength)))
            Mismatch("chain", word.View());
        if (t.GoldenTriangle().View() !=
            std::string_view(minimal.triangle, static_cast<size_t>(minimal.triangleLength)))
            Mismatch("golden triangle", word.View());
    }
    // The first lambda runs the core and the second the minimal version; in the core lambda one
    // TFormatedText is reused for all words, while the check above used a fresh one per word.
    Yardstick::Compare(
        state,
        [&] {
            TFormatedText t;
            FString chains[2];
            for (const FString &word : words) {
                CoreWord(word, t, chains);
                // DoNotOptimize keeps the compiler from dropping work whose results are otherwise
                // unused.
                benchmark::DoNotOptimize(chains);
            }
        },
        [&] {
            for (const FString &word : words) {
                MinimalWord(word.View(), minimal);
                benchmark::DoNotOptimize(minimal);
            }
        });
    state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(WordListPass)->Unit(benchmark::kMillisecond);

// Appends whole words in UTF-8 until the text is 200 bytes longer than asked, normalizes it and
// cuts it to the given number of characters.
FString LongText(size_t letters) {
    std::string text;
    const auto &words = Words();
    for (size_t i = 0; text.size() < letters + 200; ++i)
        text += std::string(Cp1252::ToUtf8(words[i % words.size()]));
    return NormalizeText(Cp1252::FromUtf8(text)).SubStr(0, static_cast<uint32_t>(letters));
}

// A 1,000-letter pyramid with its triangle counts, its Quersumme and its golden triangle.
void Pyramid1000(benchmark::State &state) {
    const FString source = LongText(1000);
    TMinimalPyramid minimal;
    {
        TDreiecke d;
        d.SetText(source);
        MinimalPyramid(source.View(), minimal);
        // Pairs are compared in order, so the core's counts have to be sorted as MinimalPyramid
        // sorts them: by count down, then by code up.
        bool same = d.PairCounts().size() == minimal.sorted.size();
        for (size_t i = 0; same && i < minimal.sorted.size(); ++i)
            same = d.PairCounts()[i].first.ToLong() == minimal.sorted[i].first &&
                   d.PairCounts()[i].second == minimal.sorted[i].second;
        if (!same || d.GoldenTriangle().View() != std::string_view(minimal.triangle, 3) ||
            d.Quersumme().View() != minimal.quersumme)
            Mismatch("pyramid", source.View().substr(0, 40));
    }
    Yardstick::Compare(
        state,
        [&] {
            TDreiecke d;
            d.SetText(source);
            benchmark::DoNotOptimize(d.PairCounts().data());
        },
        [&] {
            MinimalPyramid(source.View(), minimal);
            benchmark::DoNotOptimize(minimal.sorted.data());
        });
    // The counter reports the number of pyramid rows, which equals the 1000 letters.
    state.counters["rows"] = 1000;
}
BENCHMARK(Pyramid1000)->Unit(benchmark::kMillisecond);

// The calculation path of grid rows: a name, a birth date, a time and number groups.
void RechenwegOfARow(benchmark::State &state) {
    const FString name = L1252("Max Peter Müller-Lüdenscheidt");
    // Each iteration takes four paths, text, date, time and number groups, which the counter
    // reports as 4 rows.
    for (auto _ : state) {
        benchmark::DoNotOptimize(TRechenweg::OfText(name));
        benchmark::DoNotOptimize(TRechenweg::OfGroups(FString("29.02.1960"), TRechenweg::TKind::Datum));
        benchmark::DoNotOptimize(TRechenweg::OfGroups(FString("23:50"), TRechenweg::TKind::Zeit));
        benchmark::DoNotOptimize(TRechenweg::OfGroups(FString("0171 2345678"), TRechenweg::TKind::Zahlen));
    }
    state.counters["rows"] = 4;
}
BENCHMARK(RechenwegOfARow)->Unit(benchmark::kMicrosecond);

// A title of 1,000 letters: the longest path, whose pyramid is left to its window.
void RechenwegOfA1000LetterTitle(benchmark::State &state) {
    const FString title = LongText(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(TRechenweg::OfText(title));
}
BENCHMARK(RechenwegOfA1000LetterTitle)->Unit(benchmark::kMicrosecond);

// Every spelling of a 30-letter name with up to three changes (no cap on the list).
void VariantsOfA30LetterName(benchmark::State &state) {
    TVariantRequest request;
    request.name = FString("Maximilian Christopher Schaeffer");
    // Each Arg below runs as a benchmark of its own, with target 3 or 7.
    request.target = static_cast<int>(state.range(0));
    // 2^30 results is far more than the search can return, so the list is in effect uncapped.
    request.maxResults = 1u << 30;
    request.firstNames = FactoryFirstNames();
    size_t found = 0;
    for (auto _ : state)
        found = SpellingVariants(request).size();
    state.counters["letters"] = static_cast<double>(NormalizeText(request.name).Length());
    state.counters["variants"] = static_cast<double>(found);
}
BENCHMARK(VariantsOfA30LetterName)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

// A name of 300 letters: the search is cut to fewer changes (a wished triangle that is never
// reached makes every level run to its end).
void VariantsOfA300LetterName(benchmark::State &state) {
    std::string name;
    while (name.size() < 300)
        name += "Christoph Schmitt ";
    TVariantRequest request;
    request.name = FString(name.c_str());
    request.target = 5;
    request.triangle = FString("124");
    request.firstNames = FactoryFirstNames();
    int searched = 0;
    uint64_t tried = 0;
    // searched and tried are written by SpellingVariants and hold the last iteration's values when
    // the counters are set.
    for (auto _ : state)
        benchmark::DoNotOptimize(SpellingVariants(request, &searched, &tried));
    state.counters["changes"] = searched;
    state.counters["combinations"] = static_cast<double>(tried);
}
BENCHMARK(VariantsOfA300LetterName)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
