#pragma once

// Several files replaced as one: every file or none (a restore of a backup), also when the
// process is killed at any point.
//   Add(file, bytes)...  ->  Commit():  every target checked  ->  every new file written beside
//   its target, every old file kept beside it ("<file>.kvalt")  ->  the journal written
//   atomically into the folder of the first file  ->  renamed in one after another  ->  the
//   journal removed  ->  the old files removed.
// A rename that fails turns the journal round (back) and puts back the files replaced before
// it. A journal still there at the next start is finished or rolled back by Recover, before
// anything is loaded: forward, the new files not yet renamed are renamed in; back, the old
// files are renamed back and files that were not there before are removed.

#include <filesystem>
#include <string>
#include <vector>

class TFileTransaction {
public:
    struct TResult {
        std::vector<std::filesystem::path> replaced; // as added
        std::vector<std::filesystem::path> kept;     // unchanged, as added
        std::string error;                           // German, naming the file; empty when all were replaced
        bool Ok() const { return error.empty(); }
    };

    static constexpr const char *kJournalName = "Zurueckspielen.kvjournal";

    void Add(const std::filesystem::path &file, std::string bytes);
    // Why a file cannot be replaced (German, naming it), or empty; nothing is written.
    std::string Check() const;
    // Checks again, then replaces every file or, when anything fails, none.
    TResult Commit();

    enum class TRecovery { None, Finished, RolledBack, Failed };
    struct TRecoveryResult {
        TRecovery what = TRecovery::None;
        std::string error; // German, for Failed
    };
    // Finishes or rolls back a replacement that a killed process left in the folder. Call it
    // before the files of the folder are read or their stale temporaries removed.
    static TRecoveryResult Recover(const std::filesystem::path &folder);

    // For tests: the rename with this number (from 1) fails as a full folder would; 0 for none.
    static void FailRenameForTesting(int number);
    // For tests: Commit stops after this many steps on disk (from 1), leaving everything as a
    // killed process would; 0 for none. Every new file, old file, journal write, rename and
    // removal is a step.
    static void StopAfterStepForTesting(int step);

private:
    struct TFile {
        std::filesystem::path file;   // as added
        std::filesystem::path target; // the real file behind a symlink
        std::string bytes;
        std::filesystem::path temp; // the new file beside the target
        std::filesystem::path old;  // the old file kept beside it, empty when there was none
    };
    // Each step returns why it failed (German), or empty.
    std::string PrepareBeside();
    std::string WriteJournal(bool forward);
    std::string RenameIn(std::vector<std::filesystem::path> &replaced);
    bool PutBack(std::vector<std::filesystem::path> &replaced, std::string &why);
    void RemoveJournal();
    void RemoveBeside();
    std::filesystem::path JournalPath() const;

    std::vector<TFile> m_files;
};
