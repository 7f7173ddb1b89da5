/*
 * Checks a backup archive before a restore. StoreFiles names the three store files, and Labelled
 * turns a file name into the quoted and labelled form that the messages use. Refusal loads each
 * entry in memory with the reader of its kind and collects the names of those that come out
 * damaged.
 */
#include "dictionary/StoreArchive.h"

#include "charts/NumeroskopList.h"
#include "dictionary/Woerterbuch.h"

namespace StoreArchive {

const std::vector<std::string> &StoreFiles() {
    static const std::vector<std::string> kFiles = {"WB.KVWB", "Numeroskope.kvsk", "MFP.KVMFP"};
    return kFiles;
}

std::string Labelled(const std::string &file) {
    // A name outside the three gets no label and is only quoted.
    const char *label = file == "WB.KVWB"            ? "Wörterbuch"
                        : file == "Numeroskope.kvsk" ? "Numeroskope"
                        : file == "MFP.KVMFP"        ? "Mischfeld-Pyramiden"
                                                     : nullptr;
    std::string text = "'";
    text.append(file).append("'");
    if (label)
        text.append(" (").append(label).append(")");
    return text;
}

std::string Refusal(const TCompress::TArchive &archive) {
    if (archive.entries.empty())
        return "Die Sicherung enthält keine Daten.";
    std::string damaged;
    for (const TCompress::TEntry &entry : archive.entries) {
        bool sound = true;
        if (entry.name == "Numeroskope.kvsk") {
            TNumeroskopList charts;
            sound = charts.LoadFromBytes(entry.data) != TNumeroskopList::TLoadResult::Damaged;
        } else {
            // Each entry not named as the chart file is read as a dictionary from its bytes alone,
            // with an empty folder and the entry's name.
            TWoerterbuch words({}, FString(entry.name.c_str()));
            words.LoadFromBytes(entry.data);
            sound = !words.HoldsDamagedFile();
        }
        if (!sound)
            damaged.append("\n").append(Labelled(entry.name));
    }
    if (damaged.empty())
        return {};
    return std::string("In der Sicherung ist beschädigt:").append(damaged);
}

} // namespace StoreArchive
