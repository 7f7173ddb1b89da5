/*
 * Writes and reads the backup archive, using zlib for each entry's content. Pack reads every
 * listed file into memory first, builds the whole archive with PackBytes and hands it to
 * FileIO::WriteAtomically. Read and ReadFile wrap memory or an open file in the same TSource
 * interface and share ReadFrom. ReadFrom checks each field before it allocates or inflates
 * anything, and stops at the first fault. Unpack passes the entries to one TFileTransaction, and
 * only after ReadFile has accepted the whole archive.
 */
#include "util/Compress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <zlib.h>

#include "util/FileIO.h"
#include "util/FileTransaction.h"

namespace {

// Lowest byte first: 0x01020304 is appended as the bytes 04 03 02 01, the order GetInt reads back.
void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Used for case-insensitive name comparisons, both in AddFile and in ReadFrom's duplicate check.
std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One deflate call with Z_FINISH. Because the output buffer is sized by deflateBound, a sound
// stream completes in that call, and any other result throws.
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
    // Resized to what was actually produced before deflateEnd frees the stream's state.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("Die Daten können nicht komprimiert werden.");
    return out;
}

// Where an archive's bytes come from, piece by piece: memory or a file.
class TSource {
public:
    virtual ~TSource() = default;
    // Exactly n bytes, or false.
    virtual bool Get(char *out, size_t n) = 0;
    virtual uint64_t Left() const = 0;
};

class TMemorySource final : public TSource {
public:
    explicit TMemorySource(std::string_view bytes) : m_bytes(bytes) {}
    // Compares against the bytes left instead of adding n to m_pos, so a huge n cannot overflow
    // the sum.
    bool Get(char *out, size_t n) override {
        if (m_bytes.size() - m_pos < n)
            return false;
        std::memcpy(out, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    uint64_t Left() const override { return m_bytes.size() - m_pos; }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

class TFileSource final : public TSource {
public:
    TFileSource(std::ifstream &in, uint64_t size) : m_in(in), m_left(size) {}
    // The remaining count is checked first, so the stream is never read beyond the size it was
    // opened with.
    bool Get(char *out, size_t n) override {
        if (m_left < n || !m_in.read(out, static_cast<std::streamsize>(n)))
            return false;
        m_left -= n;
        return true;
    }
    // What the file held when it was opened; a file that grows meanwhile is not read further.
    uint64_t Left() const override { return m_left; }

private:
    std::ifstream &m_in;
    uint64_t m_left;
};

bool GetInt(TSource &source, uint32_t &v) {
    unsigned char bytes[4];
    if (!source.Get(reinterpret_cast<char *>(bytes), 4))
        return false;
    // The top byte is widened to uint32_t before shifting by 24, so the shift never lands in the
    // sign bit of an int.
    v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// Inflates exactly one complete stream of packedSize bytes from the source, giving at most
// limit bytes; the packed bytes are read piece by piece, never held whole.
bool Inflate(TSource &source, uint32_t packedSize, uint32_t limit, std::string &out) {
    // Window bits 15 expect the zlib framing that Deflate writes.
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        return false;
    out.clear();
    // Room for what the stream can give at most (deflate shrinks by 1032:1 at best), so that
    // growing by doubling never needs half as much again; a hostile size costs nothing.
    out.reserve(static_cast<size_t>(std::min<uint64_t>(limit, uint64_t{packedSize} * 1032 + 1024)));
    std::vector<char> input(1 << 16), output(1 << 16);
    uint32_t left = packedSize;
    bool complete = false;
    for (;;) {
        // The input buffer is refilled only once zlib has consumed it, in pieces of at most 64
        // KiB.
        if (stream.avail_in == 0 && left > 0) {
            const uint32_t piece = std::min<uint32_t>(left, static_cast<uint32_t>(input.size()));
            if (!source.Get(input.data(), piece))
                break;
            left -= piece;
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = piece;
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = output.size() - stream.avail_out;
        // Checked before appending, so out never grows past limit; exceeding it leaves complete
        // false.
        if (out.size() + produced > limit)
            break;
        out.append(output.data(), produced);
        if (result == Z_STREAM_END) {
            // A stream that ends while packed bytes remain unread is not complete, so stray bytes
            // after the zlib stream fail the entry.
            complete = stream.avail_in == 0 && left == 0;
            break;
        }
        // Z_BUF_ERROR with input still pending only means no progress in this round, and the loop
        // goes on; with no input left, the stream is truncated.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && left == 0)
            break; // the stream ends before its end
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
    }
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

} // namespace

// The error_code overload makes a missing or unreadable path return false instead of throwing. The
// duplicate test compares whole lowercased path strings.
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

// Per entry: name length, name, original size, packed size, then the zlib stream. Deflate's
// exception passes through to the caller.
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

void TCompress::RemoveStaleTemporaries(const std::filesystem::path &folder) {
    // "KVBACKUP_YYYYMMDD_HHNNSS.kvbk.kvtmp-" and the ten characters of the temporary file.
    const auto stale = [](const std::string &name) {
        static const std::string kPattern = "KVBACKUP_99999999_999999.kvbk.kvtmp-";
        // The pattern is 36 characters, so only names of exactly 46 characters are candidates.
        // Each '9' accepts any digit, and the last ten characters must be letters or digits.
        if (name.size() != kPattern.size() + 10)
            return false;
        for (size_t i = 0; i < kPattern.size(); ++i)
            if (kPattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != kPattern[i])
                return false;
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kPattern.size()), name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    };
    std::error_code error;
    // An archive path without a folder part gives an empty parent, meaning the current directory.
    // Iteration stops at the first directory error, and failed removals are ignored.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (stale(it->path().filename().string()) && it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

void TCompress::Pack(const std::filesystem::path &archive) const {
    if (m_files.empty())
        return;
    // A backup killed before its rename left its temporary file here for good otherwise.
    RemoveStaleTemporaries(archive.parent_path());
    // Every file is read before anything is written: a file that cannot be read fails the
    // backup instead of leaving an archive whose count does not match its entries.
    std::vector<std::pair<std::string, std::string>> files;
    // Only the file name goes into the archive; the folder part of each path is dropped.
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

namespace {

// fail clears the entries, so a refused archive never carries the entries read before the fault.
TCompress::TArchive ReadFrom(TSource &source, const std::vector<std::string> &allowedNames) {
    TCompress::TArchive archive;
    const auto fail = [&](std::string why) {
        archive.entries.clear();
        archive.error = std::move(why);
        return archive;
    };
    uint32_t count = 0;
    if (!GetInt(source, count))
        return fail("Die Sicherung ist leer oder abgeschnitten.");
    // No name twice: never more entries than names it may hold.
    if (count > std::max<size_t>(allowedNames.size(), 3))
        return fail("Die Sicherung enthält zu viele Einträge: " + std::to_string(count) + ".");
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0, size = 0, packedSize = 0;
        // nameLength is bounded before the name is allocated, so a damaged length costs at most
        // 255 bytes.
        if (!GetInt(source, nameLength) || nameLength > TCompress::kMaxNameLength)
            return fail("Die Sicherung ist abgeschnitten oder beschädigt.");
        TCompress::TEntry entry;
        entry.name.resize(nameLength);
        // packedSize is compared with what the source still holds before any inflating, so a
        // truncated archive fails here.
        if (!source.Get(entry.name.data(), nameLength) || !GetInt(source, size) || !GetInt(source, packedSize) ||
            packedSize > source.Left())
            return fail("Die Sicherung ist abgeschnitten oder beschädigt.");
        if (!BareName(entry.name))
            return fail("Die Sicherung enthält einen unzulässigen Dateinamen.");
        if (!allowedNames.empty() &&
            std::find(allowedNames.begin(), allowedNames.end(), entry.name) == allowedNames.end())
            return fail("Die Sicherung enthält eine unbekannte Datei: " + entry.name);
        if (std::any_of(archive.entries.begin(), archive.entries.end(),
                        [&](const TCompress::TEntry &e) { return Lower(e.name) == Lower(entry.name); }))
            return fail("Die Sicherung enthält eine Datei doppelt: " + entry.name);
        if (size > TCompress::kMaxEntrySize)
            return fail("Die Sicherung enthält eine zu große Datei: " + entry.name);
        total += size;
        // Because kMaxTotalSize equals kMaxEntrySize, two entries of 200 MiB each are refused
        // before the second is inflated.
        if (total > TCompress::kMaxTotalSize)
            return fail("Die Dateien der Sicherung wären zusammen größer als " +
                        std::to_string(TCompress::kMaxTotalSize / (1024 * 1024)) +
                        " MB; so groß können die Daten von Kalvora nicht sein.");
        // The recorded size is also Inflate's limit, so a stream that would inflate to more stops
        // at that size. The size comparison catches a stream that inflates to less.
        if (!Inflate(source, packedSize, size, entry.data) || entry.data.size() != size)
            return fail("Die Daten der Datei " + entry.name + " in der Sicherung sind beschädigt.");
        entry.size = size;
        entry.packedSize = packedSize;
        archive.entries.push_back(std::move(entry));
    }
    // Reached only after every entry is accepted; any bytes left over refuse the whole archive.
    if (source.Left() != 0)
        return fail("Hinter dem letzten Eintrag der Sicherung stehen weitere Daten.");
    return archive;
}

} // namespace

// The bytes are read through a view and not copied, so they must stay alive for the call.
TCompress::TArchive TCompress::Read(std::string_view bytes, const std::vector<std::string> &allowedNames) {
    TMemorySource source(bytes);
    return ReadFrom(source, allowedNames);
}

TCompress::TArchive TCompress::ReadFile(const std::filesystem::path &archive,
                                        const std::vector<std::string> &allowedNames) {
    TArchive result;
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(archive, error);
    // file_size is only asked for a regular file; its error lands in the same error_code and is
    // caught below.
    const uint64_t size = regular ? std::filesystem::file_size(archive, error) : 0;
    std::ifstream in;
    if (regular && !error)
        in.open(archive, std::ios::binary);
    if (!regular || error || !in) {
        result.error = "Die Sicherung kann nicht gelesen werden.";
        return result;
    }
    // kMaxArchiveSize is 256 MiB plus 320 KiB. The message rounds both sizes down to whole
    // megabytes.
    if (size > kMaxArchiveSize) {
        result.error = "Die Sicherung ist zu groß: Die Daten von Kalvora passen in höchstens " +
                       std::to_string(kMaxArchiveSize / (1024 * 1024)) + " MB, diese Datei hat " +
                       std::to_string(size / (1024 * 1024)) + " MB.";
        return result;
    }
    TFileSource source(in, size);
    return ReadFrom(source, allowedNames);
}

std::optional<std::string> TCompress::Unpack(const std::filesystem::path &archive, const std::filesystem::path &folder,
                                             const std::vector<std::string> &allowedNames) {
    // A refused archive returns its error before the transaction exists, so nothing is written.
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
    // With a four-digit year and two-digit fields the name has 29 characters. snprintf cuts off,
    // rather than overruns, the 48-byte buffer for values wider than that.
    std::snprintf(name, sizeof name, "KVBACKUP_%04d%02d%02d_%02d%02d%02d.kvbk", year, month, day, hour, minute, second);
    return name;
}
