#pragma once

// Whole-file reading and atomic replacement, for every store file.

#include <filesystem>
#include <string>

namespace FileIO {

// Reads all bytes; false when the file cannot be opened or read.
bool ReadAll(const std::filesystem::path &file, std::string &bytes);

// Writes a temporary file beside the target, flushes it to disk and renames it over the
// target, so that an interrupted save never leaves a truncated file. Throws
// std::runtime_error (message in German) when any step fails; the target is then unchanged.
void WriteAtomically(const std::filesystem::path &file, std::string_view bytes);

} // namespace FileIO
