#pragma once

// The backup archive: a 32-bit entry count, then per file its bare name, its size, and its
// content as one zlib stream (level 9). All integers little-endian.
//   files -> AddFile -> Pack -> archive;   archive -> Read (checked whole, piece by piece) -> Unpack -> files

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCompress {
public:
    struct TEntry {
        std::string name;
        uint32_t size = 0;       // as recorded
        uint32_t packedSize = 0; // bytes of the zlib stream
        std::string data;        // inflated
    };
    struct TArchive {
        std::vector<TEntry> entries;
        std::string error; // German, empty for a sound archive
        bool Ok() const { return error.empty(); }
    };

    // No entry inflates beyond this, and neither do all entries together.
    static constexpr uint32_t kMaxEntrySize = 256u * 1024 * 1024;
    static constexpr uint32_t kMaxTotalSize = kMaxEntrySize;
    // What three sound stores can take packed (zlib adds less than 1/1000 to data it cannot
    // shrink) with their names and sizes; a larger archive is refused before it is read.
    static constexpr uint64_t kMaxArchiveSize = kMaxTotalSize + kMaxTotalSize / 1024 + 64 * 1024;
    static constexpr uint32_t kMaxNameLength = 255;

    // Adds an existing file that is not in the list yet (compared without regard to case).
    bool AddFile(const std::filesystem::path &path);
    const std::vector<std::filesystem::path> &Files() const { return m_files; }

    // Writes the archive atomically; with an empty list nothing is written. Throws
    // std::runtime_error (German) when a file cannot be read or the archive cannot be written.
    void Pack(const std::filesystem::path &archive) const;
    // Removes the temporary files that backups killed before their rename left in the folder
    // (Pack does so before it writes); a failing backup removes its own.
    static void RemoveStaleTemporaries(const std::filesystem::path &folder);
    // The archive's bytes for files already read: name and content.
    static std::string PackBytes(const std::vector<std::pair<std::string, std::string>> &files);

    // Reads and checks the whole archive: at most three entries (or as many as allowedNames),
    // every entry complete, inflating to exactly its recorded size (at most kMaxEntrySize, all
    // together at most kMaxTotalSize), a bare file name (no folder, "..", drive or NUL, and one
    // of allowedNames when that is not empty), no name twice, nothing after the last entry.
    // Refused at the first fault, before anything beyond it is read or inflated.
    static TArchive Read(std::string_view bytes, const std::vector<std::string> &allowedNames = {});
    // The same from a file, read piece by piece; a file beyond kMaxArchiveSize is refused unread.
    static TArchive ReadFile(const std::filesystem::path &archive, const std::vector<std::string> &allowedNames = {});

    // Checks the archive first; only a sound one replaces the files of its entries in the
    // folder, all of them or none. Returns the error (German), or nothing when all was written.
    static std::optional<std::string> Unpack(const std::filesystem::path &archive, const std::filesystem::path &folder,
                                             const std::vector<std::string> &allowedNames = {});

    // "KVBACKUP_YYYYMMDD_HHNNSS.kvbk" for a local time.
    static std::string ArchiveName(int year, int month, int day, int hour, int minute, int second);

private:
    std::vector<std::filesystem::path> m_files;
};
