// The spelling variants over the factory word list: for each of its first names, and for each
// first name with a surname from the list, and each wished number 1 to 9 that the name does not
// have already, whether a spelling with at most two changes reaches it (targets: 95% and 99%);
// then the time of a 30-letter name with three changes (target: 100 ms of CPU time, median of 9 runs).
// With --fehlende the pairs not reached are listed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Timings.h"
#include "dictionary/FactoryFirstNames.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "util/Cp1252.h"

namespace {

struct TWordList {
    std::vector<FString> firstNames, surnames;
};

// The first names are the list's first lines; the capitalised words after them stand in as
// surnames (Müller, Schmidt, Fischer are among them).
TWordList ReadWordList() {
    TWordList list;
    std::ifstream in(WORDLIST);
    const size_t firstNames = kFactoryFirstNameCount;
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        const FString word = Cp1252::FromUtf8(line);
        if (list.firstNames.size() < firstNames)
            list.firstNames.push_back(word);
        else if (Cp1252::ToUpper(static_cast<unsigned char>(word[0])) == static_cast<unsigned char>(word[0]))
            list.surnames.push_back(word);
    }
    return list;
}

struct TCoverage {
    size_t pairs = 0, reached = 0;
    double Percent() const { return pairs ? 100.0 * static_cast<double>(reached) / static_cast<double>(pairs) : 0; }
};

// With missed set, every pair not reached is printed.
bool missed = false;

TCoverage Coverage(const std::vector<FString> &names, const std::vector<FString> &firstNames) {
    TCoverage c;
    for (const FString &name : names) {
        const int own = FinalNumber(name);
        for (int target = 1; target <= 9; ++target) {
            if (target == own)
                continue;
            TVariantRequest request;
            request.name = name;
            request.target = target;
            request.maxChanges = 2;
            request.maxResults = 1;
            request.firstNames = firstNames;
            ++c.pairs;
            if (!SpellingVariants(request).empty())
                ++c.reached;
            else if (missed)
                std::printf("  %s: %d\n", Cp1252::ToUtf8(name).c_str(), target);
        }
    }
    return c;
}

double Ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
    missed = argc > 1 && std::string(argv[1]) == "--fehlende";
    const TWordList list = ReadWordList();
    const std::vector<FString> firstNames = FactoryFirstNames();
    std::vector<FString> fullNames;
    for (size_t i = 0; i < list.firstNames.size(); ++i) {
        FString full = list.firstNames[i];
        full += FString(" ");
        full += list.surnames[i % list.surnames.size()];
        fullNames.push_back(full);
    }
    auto start = std::chrono::steady_clock::now();
    const TCoverage first = Coverage(list.firstNames, firstNames);
    std::printf(
        "first names:           %zu of %zu pairs reached with at most two changes: %.2f%% (target 95%%, %.0f ms)\n",
        first.reached, first.pairs, first.Percent(), Ms(start));
    start = std::chrono::steady_clock::now();
    const TCoverage full = Coverage(fullNames, firstNames);
    std::printf(
        "first name + surname:  %zu of %zu pairs reached with at most two changes: %.2f%% (target 99%%, %.0f ms)\n",
        full.reached, full.pairs, full.Percent(), Ms(start));

    // As the window asks (the first 200) and every spelling.
    for (const size_t cap : {size_t{200}, size_t{1} << 30}) {
        std::vector<double> ms;
        size_t found = 0;
        int searched = 0;
        for (int run = 0; run < 9; ++run) {
            TVariantRequest request;
            request.name = FString("Maximilian Christopher Schaeffer");
            request.target = 3 + run % 5;
            request.maxChanges = 3;
            request.maxResults = cap;
            request.firstNames = firstNames;
            // CPU time: the machine may be busy with other work.
            const double before = ThreadSeconds();
            found = SpellingVariants(request, &searched).size();
            ms.push_back((ThreadSeconds() - before) * 1000);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("30-letter name, three changes, %s: median %.1f ms, worst %.1f ms (target 100 ms; %d changes "
                    "searched, %zu spellings in the last run)\n",
                    cap == 200 ? "the first 200" : "all spellings", ms[ms.size() / 2], ms.back(), searched, found);
    }
    return 0;
}
