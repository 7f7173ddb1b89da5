// The child of "scripts/killtest.sh restore". "prepare DIR" writes two versions of the three
// store files (DIR/stand.0, DIR/stand.1), an archive of each (DIR/0.kvbk, DIR/1.kvbk) and puts
// version 0 into the data folder DIR/daten; "loop DIR" starts as the program does (an
// interrupted restore finished or rolled back, stale temporaries removed) and then restores
// the other version's archive, again and again, until it is killed; "check DIR" starts the
// same way and says which version the data folder holds: "0", "1", or "gemischt" (exit 1).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "charts/NumeroskopList.h"
#include "dictionary/FactoryWB.h"
#include "dictionary/DataFolder.h"
#include "dictionary/Woerterbuch.h"
#include "util/Compress.h"
#include "util/FileIO.h"
#include "util/FileTransaction.h"

namespace fs = std::filesystem;

namespace {

TNumeroskop Chart(int i, int version) {
    TNumeroskop chart;
    chart.Vorname = FString(("Vorname" + std::to_string(i)).c_str());
    chart.Nachname = FString(version == 0 ? "Mustermann" : "Musterfrau");
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtsort = FString("Hamburg");
    chart.Wohnort = FString("Bonn");
    chart.AddOrUpdateTitle({FString("Beruf"), FString("Baecker"), TTitleType::Text});
    return chart;
}

std::string Read(const fs::path &file) {
    std::string bytes;
    if (!FileIO::ReadAll(file, bytes))
        return "-";
    return bytes;
}

// What the program's start does before it reads the data folder.
// KALVORA_KILLTEST_NO_RECOVERY shows what the test finds without the recovery.
const char *Start(const fs::path &data) {
    const TFileTransaction::TRecoveryResult recovered = std::getenv("KALVORA_KILLTEST_NO_RECOVERY")
                                                            ? TFileTransaction::TRecoveryResult{}
                                                            : TFileTransaction::Recover(data);
    for (const std::string &file : DataFolder::StoreFiles())
        FileIO::RemoveStaleTemporaries(data / file);
    switch (recovered.what) {
    case TFileTransaction::TRecovery::None: return "nichts";
    case TFileTransaction::TRecovery::Finished: return "abgeschlossen";
    case TFileTransaction::TRecovery::RolledBack: return "zurueckgerollt";
    case TFileTransaction::TRecovery::Failed:
        std::fprintf(stderr, "%s\n", recovered.error.c_str());
        return "fehlgeschlagen";
    }
    return "";
}

// 0 or 1 when all three files are that version, -1 otherwise.
int Version(const fs::path &dir) {
    for (int version : {0, 1}) {
        bool all = true;
        for (const std::string &file : DataFolder::StoreFiles())
            all = all && Read(dir / "daten" / file) == Read(dir / ("stand." + std::to_string(version)) / file);
        if (all)
            return version;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const fs::path dir = argv[2];
    const fs::path data = dir / "daten";

    if (mode == "prepare") {
        fs::create_directories(data);
        for (int version : {0, 1}) {
            const fs::path stand = dir / ("stand." + std::to_string(version));
            fs::create_directories(stand);
            TNumeroskopList charts;
            charts.FileName = stand / "Numeroskope.kvsk";
            for (int i = 0; i < 20000; ++i)
                charts.Store(Chart(i, version));
            charts.Save();
            TWoerterbuch words(stand, FString("WB.KVWB"));
            words.LoadFromText(
                FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize)));
            if (version == 1)
                words.Add(FString("Zyxwuvts"));
            words.Save();
            TWoerterbuch pyramids(stand, FString("MFP.KVMFP"));
            pyramids.Add(FString(version == 0 ? "Anna" : "Berta"));
            pyramids.Save();
            TCompress archive;
            for (const std::string &file : DataFolder::StoreFiles())
                archive.AddFile(stand / file);
            archive.Pack(dir / (std::to_string(version) + ".kvbk"));
        }
        for (const std::string &file : DataFolder::StoreFiles())
            fs::copy_file(dir / "stand.0" / file, data / file);
        return 0;
    }

    const char *recovered = Start(data);
    const int version = Version(dir);
    if (mode == "check") {
        std::printf("%s %s\n", version < 0 ? "gemischt" : std::to_string(version).c_str(), recovered);
        return version < 0 ? 1 : 0;
    }
    if (version < 0) {
        std::fprintf(stderr, "the data folder is mixed at the start\n");
        return 1;
    }
    for (int next = 1 - version;; next = 1 - next)
        if (const auto error =
                TCompress::Unpack(dir / (std::to_string(next) + ".kvbk"), data, DataFolder::StoreFiles())) {
            std::fprintf(stderr, "%s\n", error->c_str());
            return 1;
        }
}
