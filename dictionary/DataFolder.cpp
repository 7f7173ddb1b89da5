/*
 * Maps each store to its file name and message label through one table, kFiles, whose order is
 * also the order StoreFiles gives a backup reader. Recover and RemoveStaleTemporaries prepare a
 * data folder before the stores load. ReadBackup reads only the store files from an archive. When
 * that read succeeds, it sets the archive's error to Refusal's verdict, which comes from
 * test-loading every entry.
 */
#include "dictionary/DataFolder.h"

#include "charts/NumeroskopList.h"
#include "dictionary/Woerterbuch.h"
#include "util/FileIO.h"

namespace DataFolder {

namespace {

struct TFile {
    TStore store;
    const char *name;
    const char *label;
};

// The archive's order.
constexpr TFile kFiles[] = {{TStore::Woerterbuch, "WB.KVWB", "Wörterbuch"},
                            {TStore::Numeroskope, "Numeroskope.kvsk", "Numeroskope"},
                            {TStore::Pyramiden, "MFP.KVMFP", "Mischfeld-Pyramiden"}};

// A store value missing from kFiles falls back to the first entry, so FileName and Label always
// return a text.
const TFile &Of(TStore store) {
    for (const TFile &file : kFiles)
        if (file.store == store)
            return file;
    return kFiles[0];
}

} // namespace

const char *FileName(TStore store) {
    return Of(store).name;
}

const char *Label(TStore store) {
    return Of(store).label;
}

const std::vector<std::string> &StoreFiles() {
    // Built once from kFiles by index, so it keeps the table's order and holds exactly three
    // names.
    static const std::vector<std::string> kNames = {kFiles[0].name, kFiles[1].name, kFiles[2].name};
    return kNames;
}

std::string Labelled(const std::string &file) {
    std::string text = "'";
    text.append(file).append("'");
    for (const TFile &known : kFiles)
        if (file == known.name)
            text.append(" (").append(known.label).append(")");
    return text;
}

TFileTransaction::TRecoveryResult Recover(const std::filesystem::path &folder, bool heldHere) {
    // An empty path stands for the current directory, so both the in-use check and the recovery
    // look at ".".
    const std::filesystem::path in = folder.empty() ? "." : folder;
    // When another running program holds the folder and heldHere is false, a default-constructed
    // result comes back and nothing is touched.
    if (!heldHere && FileIO::FolderInUse(in))
        return {};
    return TFileTransaction::Recover(in);
}

void RemoveStaleTemporaries(const std::filesystem::path &folder) {
    for (const std::string &file : StoreFiles())
        FileIO::RemoveStaleTemporaries(folder / file);
}

std::string Refusal(const TCompress::TArchive &archive) {
    if (archive.entries.empty())
        return "Die Sicherung enthält keine Daten.";
    std::string damaged;
    for (const TCompress::TEntry &entry : archive.entries) {
        bool sound = true;
        // Only the Numeroskope entry loads as a chart list. Every other entry, the pyramid file
        // included, is tried as a TWoerterbuch named after the entry.
        if (entry.name == FileName(TStore::Numeroskope)) {
            TNumeroskopList charts;
            sound = charts.LoadFromBytes(entry.data) != TNumeroskopList::TLoadResult::Damaged;
        } else {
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

TCompress::TArchive ReadBackup(const std::filesystem::path &archive) {
    TCompress::TArchive read = TCompress::ReadFile(archive, StoreFiles());
    // Refusal runs only on a read that succeeded, so a read error is kept as it is; a sound
    // archive gets an empty error.
    if (read.Ok())
        read.error = Refusal(read);
    return read;
}

} // namespace DataFolder
