#pragma once

// Several files replaced as one: every file or none (a restore of a backup).
//   Add(file, bytes)...  ->  Commit():  every target checked  ->  every new file written beside
//   its target  ->  every old file kept beside it  ->  renamed in one after another; a rename
//   that fails puts back the files replaced before it  ->  the old files removed.
// A process killed between the renames is not covered yet: that needs a journal of the
// targets and their old files, written after the preparing and removed at the end.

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

    void Add(const std::filesystem::path &file, std::string bytes);
    // Why a file cannot be replaced (German, naming it), or empty; nothing is written.
    std::string Check() const;
    // Checks again, then replaces every file or, when anything fails, none.
    TResult Commit();

    // For tests: the rename with this number (from 1) fails as a full folder would; 0 for none.
    static void FailRenameForTesting(int number);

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
    std::string RenameIn(std::vector<std::filesystem::path> &replaced);
    void PutBack(std::vector<std::filesystem::path> &replaced, std::string &why);
    void RemoveBeside();

    std::vector<TFile> m_files;
};
