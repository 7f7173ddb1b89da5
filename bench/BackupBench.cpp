// Backup and restore of a data folder with the factory dictionary and 10,000 charts (targets:
// 1 s each). The restore is timed as the program does it: the archive read and checked whole,
// the files replaced, the three stores loaded again. Medians of 5 runs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "charts/NumeroskopList.h"
#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "util/Compress.h"
#include "util/FileIO.h"

namespace fs = std::filesystem;

namespace {

// Runs the job five times and returns the middle of the sorted times, so a single slow or fast run
// does not move the result.
template <typename F> double MedianMs(F run) {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

} // namespace

int main() {
    // The process id keeps runs that happen at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("kalvora-backup-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    const std::vector<std::string> names = {"WB.KVWB", "Numeroskope.kvsk", "MFP.KVMFP"};

    TWoerterbuch words(dir / "data", FString("WB.KVWB"));
    // The dictionary is filled from the embedded factory text, so the words store is saved at its
    // full size.
    words.LoadFromText(FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize)));
    words.Save();
    TWoerterbuch pyramids(dir / "data", FString("MFP.KVMFP"));
    pyramids.Add(FString("Anna"));
    pyramids.Save();
    TNumeroskopList charts;
    charts.FileName = dir / "data" / "Numeroskope.kvsk";
    // Ten thousand charts that differ only in the first name, each with one text title.
    for (int i = 0; i < 10000; ++i) {
        TNumeroskop chart;
        chart.Vorname = FString(("Vorname" + std::to_string(i)).c_str());
        chart.Nachname = FString("Mustermann");
        chart.Geburtsdatum = FString("29.02.1960");
        chart.Geburtsort = FString("Hamburg");
        chart.Wohnort = FString("Bonn");
        chart.AddOrUpdateTitle({FString("Beruf"), FString("Baecker"), TTitleType::Text});
        charts.Store(chart);
    }
    charts.Save();

    // The archive lies outside the data folder that the restore unpacks into.
    const fs::path archive = dir / "KVBACKUP_20260101_000000.kvbk";
    // Each timed run builds a new TCompress and packs the three store files to the same archive
    // path.
    const double backup = MedianMs([&] {
        TCompress compress;
        for (const std::string &name : names)
            compress.AddFile(dir / "data" / name);
        compress.Pack(archive);
    });
    // One run times the unpack of the three files together with reloading every store from disk;
    // both dictionaries are cleared before they are loaded again.
    const double restore = MedianMs([&] {
        TCompress::Unpack(archive, dir / "data", names);
        words.Clear();
        words.Load();
        charts.Load();
        pyramids.Clear();
        pyramids.Load();
    });
    // The counts are read after the last restore, so they show what the reloaded stores hold.
    std::printf("archive %ju bytes, %d charts, %d words\n", static_cast<uintmax_t>(fs::file_size(archive)),
                charts.Count(), words.Count());
    std::printf("%-30s %8.1f ms  (target 1000 ms)\n", "backup", backup);
    std::printf("%-30s %8.1f ms  (target 1000 ms)\n", "restore with reloading", restore);
    // Removes the temporary folder together with the archive.
    fs::remove_all(dir);
    return 0;
}
