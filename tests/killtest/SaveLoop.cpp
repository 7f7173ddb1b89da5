// The child of scripts/killtest.sh. "prepare DIR" writes a 20,000-chart store and the factory
// dictionary and, beside them, the two versions of each file that the loop alternates
// between; "loop DIR" starts as the program does (stale temporaries removed, stores loaded)
// and then saves both stores, toggling one chart and one word, until it is killed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "charts/NumeroskopList.h"
#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "util/FileIO.h"

namespace fs = std::filesystem;

namespace {

const FString kWord("Zyxwuvts");

TNumeroskop Chart(int i) {
    TNumeroskop chart;
    chart.Vorname = FString(("Vorname" + std::to_string(i)).c_str());
    chart.Nachname = FString("Mustermann");
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtsort = FString("Hamburg");
    chart.Wohnort = FString("Bonn");
    chart.AddOrUpdateTitle({FString("Beruf"), FString("Baecker"), TTitleType::Text});
    return chart;
}

void Toggle(TNumeroskopList &charts, TWoerterbuch &words, bool on) {
    TNumeroskop first = Chart(0);
    first.Rufname = FString(on ? "Geaendert" : "");
    charts.Store(first);
    if (on)
        words.Add(kWord);
    else
        words.Remove(kWord);
}

void WriteExpected(const fs::path &file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const fs::path dir = argv[2];
    TNumeroskopList charts;
    charts.FileName = dir / "Numeroskope.kvsk";
    TWoerterbuch words(dir, FString("WB.KVWB"));

    if (mode == "prepare") {
        for (int i = 0; i < 20000; ++i)
            charts.Store(Chart(i));
        words.LoadFromText(FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize)));
        for (const bool on : {false, true}) {
            Toggle(charts, words, on);
            WriteExpected(dir / (std::string("charts.") + (on ? "1" : "0")), charts.SaveToBytes());
            WriteExpected(dir / (std::string("words.") + (on ? "1" : "0")), words.SaveToText().View());
        }
        Toggle(charts, words, false);
        charts.Save();
        words.Save();
        return 0;
    }

    FileIO::RemoveStaleTemporaries(charts.FileName);
    FileIO::RemoveStaleTemporaries(words.FilePath());
    if (charts.Load() != TNumeroskopList::TLoadResult::Ok || !words.Load() || words.HoldsDamagedFile()) {
        std::fprintf(stderr, "a store did not load soundly\n");
        return 1;
    }
    bool on = !words.Contains(kWord);
    for (;;) {
        Toggle(charts, words, on);
        charts.Save();
        words.Save();
        on = !on;
    }
}
