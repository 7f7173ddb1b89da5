#pragma once

// The files of a data folder: the three stores, the one list of them that the program, the
// calculator and a backup share, and the steps before anyone reads them.
//   data folder -> Recover (a killed restore) -> RemoveStaleTemporaries -> each store loads its file

#include <filesystem>
#include <string>
#include <vector>

#include "util/Compress.h"
#include "util/FileTransaction.h"

namespace DataFolder {

enum class TStore { Woerterbuch, Numeroskope, Pyramiden };

// The file of a store in the data folder.
const char *FileName(TStore store);
// The store as messages name it ("Wörterbuch", UTF-8).
const char *Label(TStore store);
// The three store files, in the order a backup holds them.
const std::vector<std::string> &StoreFiles();
// The store file with its label, as messages list it: "'WB.KVWB' (Wörterbuch)".
std::string Labelled(const std::string &file);

// Finishes or rolls back a restore that a killed process left in the folder. A folder that a
// running program holds (and heldHere is false) is left to that program.
TFileTransaction::TRecoveryResult Recover(const std::filesystem::path &folder, bool heldHere);
// Removes what a killed save of any store file left in the folder.
void RemoveStaleTemporaries(const std::filesystem::path &folder);

// Why an archive is refused (German), or empty: no entry, or one or more stores that would
// load as damaged (each named).
std::string Refusal(const TCompress::TArchive &archive);
// Reads a backup archive as a restore takes it: only the store files, each complete, each
// loading as sound, at least one of them; otherwise error says why (German).
TCompress::TArchive ReadBackup(const std::filesystem::path &archive);

} // namespace DataFolder
