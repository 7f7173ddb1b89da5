#pragma once

// Whole-file reading and atomic replacement, for every store file.

#include <filesystem>
#include <string>

namespace FileIO {

// Reads all bytes of a regular file; false when it is missing, not a regular file, or cannot
// be read. Never allocates more than the file holds, beyond the expected size (one the caller
// has bounded) that it makes room for at once.
bool ReadAll(const std::filesystem::path &file, std::string &bytes, size_t expected = 0);

// The same, but a file of more than maxBytes is not read (TooLarge): a store's reader never
// takes more memory than its bound.
enum class TRead { Ok, Unreadable, TooLarge };
TRead ReadAtMost(const std::filesystem::path &file, std::string &bytes, size_t maxBytes);

// Replaces the file so that every reader sees the old or the new bytes, never a mix:
// a temporary file of its own in the same folder (created exclusively, never through a
// symlink), written, synced, given the old file's permissions and renamed over the target;
// then the folder is synced. A target that is a symlink is replaced at its real place.
// A file the user made read-only, or one in a folder he made read-only, is not replaced.
// Throws std::runtime_error with a German message naming the file when any step fails; the
// target is then unchanged.
void WriteAtomically(const std::filesystem::path &file, std::string_view bytes);

// The pieces of a replacement, for replacing several files as one (TFileTransaction).
// The real file behind a symlink (also a dangling one, which then is created).
std::filesystem::path RealTarget(const std::filesystem::path &file);
// Why the real file cannot be replaced (German, naming it), or empty: something other than a
// file in its place, a file the user made read-only, a missing or unwritable folder.
std::string CheckReplaceable(const std::filesystem::path &target);
// Writes a new file of its own beside the real file, synced, with the old file's permissions;
// throws (German) and leaves nothing behind when that fails.
std::filesystem::path WriteBeside(const std::filesystem::path &target, std::string_view bytes);
// Renames a file written beside over the real file, then syncs the folder. Throws (German);
// the file beside is removed then.
void RenameOver(const std::filesystem::path &temp, const std::filesystem::path &target);

// Makes the renames and removals in a folder durable (nothing where the system has no such step).
void SyncFolder(const std::filesystem::path &folder);

// Removes temporary files that an interrupted save of this file left behind.
void RemoveStaleTemporaries(const std::filesystem::path &file);

// Copies a damaged file before it is overwritten, to a name of its own that no earlier copy
// has: "<file>.<date>-<time>.defekt" (with "-2", "-3" ... for a second damage in the same
// second). An old copy is never overwritten, and a read-only one cannot block the save.
// Returns the copy's path (empty when there is no file); throws when it cannot be copied.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path &file);
// True while a running program holds the data folder's lock: that program finishes its own
// restores, and nobody else may touch its files meanwhile.
bool FolderInUse(const std::filesystem::path &folder);

// For tests: makes the next writes fail as a full disk (a short write) or an unwritable
// folder would, where the machine cannot be brought into that state.
enum class TFault { None, ShortWrite, CreateFails };
void SetFaultForTesting(TFault fault);

} // namespace FileIO
