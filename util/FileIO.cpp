#include "util/FileIO.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace FileIO {

bool ReadAll(const std::filesystem::path &file, std::string &bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string data;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0)
        return false;
    data.resize(static_cast<size_t>(size));
    in.seekg(0, std::ios::beg);
    if (!data.empty() && !in.read(data.data(), static_cast<std::streamsize>(data.size())))
        return false;
    // A file that grew while being read is read again rather than cut.
    if (in.peek() != std::char_traits<char>::eof())
        return false;
    bytes = std::move(data);
    return true;
}

void WriteAtomically(const std::filesystem::path &file, std::string_view bytes) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    const auto fail = [&](const char *what) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error(std::string(what) + " \"" + file.string() + "\"");
    };
#ifdef _WIN32
    FILE *out = _wfopen(temp.c_str(), L"wb");
#else
    FILE *out = std::fopen(temp.c_str(), "wb");
#endif
    if (!out)
        fail("Die Datei kann nicht erstellt werden:");
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    bool synced = std::fflush(out) == 0;
#ifdef _WIN32
    synced = synced && _commit(_fileno(out)) == 0;
#else
    synced = synced && fsync(fileno(out)) == 0;
#endif
    const bool closed = std::fclose(out) == 0;
    if (!written || !synced || !closed)
        fail("Die Datei kann nicht geschrieben werden:");
    std::error_code error;
    std::filesystem::rename(temp, file, error);
    if (error)
        fail("Die Datei kann nicht ersetzt werden:");
}

} // namespace FileIO
