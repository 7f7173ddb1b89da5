#include "util/Compress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <zlib.h>

#include "util/FileIO.h"
#include "util/FileTransaction.h"

namespace {

void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Deflate(std::string_view data) {
    z_stream stream{};
    // Level 9, zlib framing (RFC 1950), 15-bit window, default memory level and strategy.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Die Daten können nicht komprimiert werden.");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("Die Daten können nicht komprimiert werden.");
    return out;
}

// Inflates exactly one complete stream that uses all of packed and gives at most limit bytes.
bool Inflate(std::string_view packed, uint32_t limit, std::string &out) {
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    out.clear();
    char buffer[1 << 16];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        if (out.size() + produced > limit) {
            result = Z_DATA_ERROR;
            break;
        }
        out.append(buffer, produced);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the stream ends before its end
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    const bool complete = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return complete;
}

// A bare file name: no folder part, no drive, not "." or "..", no control character.
bool BareName(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

class TReader {
public:
    explicit TReader(std::string_view bytes) : m_bytes(bytes) {}
    bool Int(uint32_t &v) {
        if (m_bytes.size() - m_pos < 4)
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(m_bytes[m_pos + static_cast<size_t>(i)]);
        m_pos += 4;
        return true;
    }
    bool Bytes(uint32_t n, std::string_view &out) {
        if (m_bytes.size() - m_pos < n)
            return false;
        out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

} // namespace

bool TCompress::AddFile(const std::filesystem::path &path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::string key = Lower(path.string());
    if (std::any_of(m_files.begin(), m_files.end(), [&](const auto &p) { return Lower(p.string()) == key; }))
        return false;
    m_files.push_back(path);
    return true;
}

std::string TCompress::PackBytes(const std::vector<std::pair<std::string, std::string>> &files) {
    std::string out;
    PutInt(out, static_cast<uint32_t>(files.size()));
    for (const auto &[name, content] : files) {
        PutInt(out, static_cast<uint32_t>(name.size()));
        out += name;
        PutInt(out, static_cast<uint32_t>(content.size()));
        const std::string packed = Deflate(content);
        PutInt(out, static_cast<uint32_t>(packed.size()));
        out += packed;
    }
    return out;
}

void TCompress::Pack(const std::filesystem::path &archive) const {
    if (m_files.empty())
        return;
    // Every file is read before anything is written: a file that cannot be read fails the
    // backup instead of leaving an archive whose count does not match its entries.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto &path : m_files) {
        std::string content;
        if (!FileIO::ReadAll(path, content))
            throw std::runtime_error("Die Datei kann nicht gelesen werden: \"" + path.string() + "\"");
        if (content.size() > kMaxEntrySize)
            throw std::runtime_error("Die Datei ist zu groß für die Sicherung: \"" + path.string() + "\"");
        files.emplace_back(path.filename().string(), std::move(content));
    }
    FileIO::WriteAtomically(archive, PackBytes(files));
}

TCompress::TArchive TCompress::Read(std::string_view bytes, const std::vector<std::string> &allowedNames) {
    TArchive archive;
    const auto fail = [&](std::string why) {
        archive.entries.clear();
        archive.error = std::move(why);
        return archive;
    };
    TReader reader(bytes);
    uint32_t count = 0;
    if (!reader.Int(count))
        return fail("Die Sicherung ist leer oder abgeschnitten.");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0, size = 0, packedSize = 0;
        std::string_view name, packed;
        if (!reader.Int(nameLength) || !reader.Bytes(nameLength, name) || !reader.Int(size) ||
            !reader.Int(packedSize) || !reader.Bytes(packedSize, packed))
            return fail("Die Sicherung ist abgeschnitten oder beschädigt.");
        TEntry entry;
        entry.name = std::string(name);
        if (!BareName(entry.name))
            return fail("Die Sicherung enthält einen unzulässigen Dateinamen.");
        if (!allowedNames.empty() &&
            std::find(allowedNames.begin(), allowedNames.end(), entry.name) == allowedNames.end())
            return fail("Die Sicherung enthält eine unbekannte Datei: " + entry.name);
        if (std::any_of(archive.entries.begin(), archive.entries.end(),
                        [&](const TEntry &e) { return Lower(e.name) == Lower(entry.name); }))
            return fail("Die Sicherung enthält eine Datei doppelt: " + entry.name);
        if (size > kMaxEntrySize)
            return fail("Die Sicherung enthält eine zu große Datei: " + entry.name);
        if (!Inflate(packed, size, entry.data) || entry.data.size() != size)
            return fail("Die Daten der Datei " + entry.name + " in der Sicherung sind beschädigt.");
        entry.size = size;
        entry.packedSize = packedSize;
        archive.entries.push_back(std::move(entry));
    }
    if (!reader.AtEnd())
        return fail("Hinter dem letzten Eintrag der Sicherung stehen weitere Daten.");
    return archive;
}

TCompress::TArchive TCompress::ReadFile(const std::filesystem::path &archive,
                                        const std::vector<std::string> &allowedNames) {
    std::string bytes;
    if (!FileIO::ReadAll(archive, bytes)) {
        TArchive result;
        result.error = "Die Sicherung kann nicht gelesen werden.";
        return result;
    }
    return Read(bytes, allowedNames);
}

std::optional<std::string> TCompress::Unpack(const std::filesystem::path &archive, const std::filesystem::path &folder,
                                             const std::vector<std::string> &allowedNames) {
    const TArchive read = ReadFile(archive, allowedNames);
    if (!read.Ok())
        return read.error;
    TFileTransaction replace;
    for (const TEntry &entry : read.entries)
        replace.Add(folder / entry.name, entry.data);
    if (const TFileTransaction::TResult result = replace.Commit(); !result.Ok())
        return result.error;
    return std::nullopt;
}

std::string TCompress::ArchiveName(int year, int month, int day, int hour, int minute, int second) {
    char name[48];
    std::snprintf(name, sizeof name, "KVBACKUP_%04d%02d%02d_%02d%02d%02d.kvbk", year, month, day, hour, minute, second);
    return name;
}
