// The backup archive: the format, packing, and refusing damaged or hostile archives whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "util/Compress.h"
#include "util/FileIO.h"

namespace fs = std::filesystem;

namespace {

// Writes v as four bytes, lowest first, the byte order the archive uses for every count, length
// and size; 3 becomes 03 00 00 00, as the first test expects at the start of an archive.
void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Packed(const std::string &data) {
    // compressBound gives room for the worst case of any input, and compress2 writes the length it
    // used back into size, so the resize keeps just the stream; level 9 gives the 78 DA header the
    // packer is also expected to write.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
              static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// A zlib stream of n NUL bytes, made piece by piece (a few hundred KB for 256 MB).
std::string PackedZeros(uint32_t n) {
    z_stream stream{};
    deflateInit(&stream, 9);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    // Takes the zeros in pieces of at most 1 MiB from one buffer, so 256 MB never sit in memory;
    // only the last piece is fed with Z_FINISH, and n = 0 gives one finishing pass over nothing,
    // an empty stream.
    for (uint32_t left = n;;) {
        const uint32_t piece = std::min<uint32_t>(left, static_cast<uint32_t>(zeros.size()));
        left -= piece;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
        stream.avail_in = piece;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // Drains output 64 KiB at a time: a full buffer means deflate may have more to give, and
        // when finishing it goes on until Z_STREAM_END, so the checksum is written too.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        if (left == 0)
            break;
    }
    deflateEnd(&stream);
    return out;
}

// One entry as written by hand: any name, any recorded size, any stream.
std::string Entry(const std::string &name, uint32_t size, const std::string &stream) {
    std::string out;
    // Layout of one entry: name length, name bytes, recorded unpacked size, stream length, then
    // the zlib stream; the recorded size is taken as given, so it can disagree with what the
    // stream inflates to.
    PutInt(out, static_cast<uint32_t>(name.size()));
    out += name;
    PutInt(out, size);
    PutInt(out, static_cast<uint32_t>(stream.size()));
    out += stream;
    return out;
}

std::string Archive(uint32_t count, const std::string &entries) {
    std::string out;
    // The count is written as given and need not match the entries that follow, which is how the
    // tests build archives claiming more, fewer or 2^31-1 entries.
    PutInt(out, count);
    return out + entries;
}

class CompressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own directory under the temp dir, named by process id and test name,
        // so runs side by side share no files; it is cleared first in case an earlier run left it
        // behind.
        dir = fs::temp_directory_path() / ("kalvora-compress-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    static void Write(const fs::path &file, const std::string &bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path &file) {
        std::string bytes;
        FileIO::ReadAll(file, bytes);
        return bytes;
    }
    fs::path dir;
};

} // namespace

TEST_F(CompressTest, PacksBareNamesInTheOrderOfAdding) {
    const fs::path data = dir / "data";
    Write(data / "WB.KVWB", std::string(81, '#'));
    Write(data / "Numeroskope.kvsk", std::string("\0\0\0\0", 4));
    Write(data / "MFP.KVMFP", "");
    TCompress compress;
    EXPECT_TRUE(compress.AddFile(data / "WB.KVWB"));
    // AddFile refuses a second file of the same name, also one differing only in case, and a file
    // that does not exist; refused files never reach the archive, which holds 3 entries.
    EXPECT_FALSE(compress.AddFile(data / "WB.KVWB"));
    EXPECT_FALSE(compress.AddFile(data / "wb.kvwb")); // compared without regard to case
    EXPECT_FALSE(compress.AddFile(data / "fehlt"));
    EXPECT_TRUE(compress.AddFile(data / "Numeroskope.kvsk"));
    EXPECT_TRUE(compress.AddFile(data / "MFP.KVMFP"));
    compress.Pack(dir / "a.kvbk");

    const std::string bytes = Read(dir / "a.kvbk");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\0\0\0", 4));
    // The first entry starts at offset 4 with its name length, 7 for WB.KVWB, and the name follows
    // bare, without the data directory.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(bytes.substr(8, 7), "WB.KVWB");
    const TCompress::TArchive archive = TCompress::Read(bytes);
    ASSERT_TRUE(archive.Ok()) << archive.error;
    ASSERT_EQ(archive.entries.size(), 3u);
    EXPECT_EQ(archive.entries[0].name, "WB.KVWB");
    EXPECT_EQ(archive.entries[1].name, "Numeroskope.kvsk");
    EXPECT_EQ(archive.entries[2].name, "MFP.KVMFP");
    // An empty file: size 0 and a short zlib stream of header, empty final block and checksum.
    EXPECT_EQ(archive.entries[2].size, 0u);
    // 8 bytes: the 2-byte zlib header, the 2 bytes of an empty final block and the 4-byte Adler-32
    // checksum; as the entry added last, its stream ends the file, which the next line relies on.
    EXPECT_EQ(archive.entries[2].packedSize, 8u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 2), std::string("\x78\xDA")); // level 9 header

    // An empty list writes nothing.
    TCompress none;
    none.Pack(dir / "none.kvbk");
    EXPECT_FALSE(fs::exists(dir / "none.kvbk"));

    // Unpacking replaces the archive's files and leaves the others.
    const fs::path target = dir / "target";
    fs::create_directories(target);
    Write(target / "WB.KVWB", "alt");
    Write(target / "andere.txt", "bleibt");
    // Unpack reports success as nullopt and otherwise returns the error text; this form is called
    // without a list of allowed names.
    EXPECT_EQ(TCompress::Unpack(dir / "a.kvbk", target), std::nullopt);
    EXPECT_EQ(Read(target / "WB.KVWB"), std::string(81, '#'));
    EXPECT_EQ(Read(target / "andere.txt"), "bleibt");
}

TEST_F(CompressTest, ArchiveNamesCarryTheTimeStamp) {
    // Month, day, hour, minute and second are padded to two digits: 3 becomes 03, and 9, 5, 7
    // become 090507.
    EXPECT_EQ(TCompress::ArchiveName(2017, 3, 3, 9, 5, 7), "KVBACKUP_20170303_090507.kvbk");
    EXPECT_EQ(TCompress::ArchiveName(2016, 11, 30, 11, 27, 15), "KVBACKUP_20161130_112715.kvbk");
}

TEST_F(CompressTest, AFileThatCannotBeReadFailsTheBackupAndWritesNoArchive) {
    Write(dir / "data" / "WB.KVWB", std::string(81, '#'));
    TCompress compress;
    ASSERT_TRUE(compress.AddFile(dir / "data" / "WB.KVWB"));
    fs::remove(dir / "data" / "WB.KVWB");
    // The file vanished between AddFile and Pack, so Pack throws, and the next check holds that no
    // partial archive is left behind.
    EXPECT_THROW(compress.Pack(dir / "a.kvbk"), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / "a.kvbk"));
}

TEST_F(CompressTest, DamagedAndHostileArchivesAreRefusedWhole) {
    const std::string wb = std::string(81, '#');
    const std::string sound = Entry("WB.KVWB", 81, Packed(wb));
    std::string bomb(81'000, '#');
    // Thirty bytes are the count (4), name length (4), name (7), size (4) and stream length (4),
    // 23 in all, plus only 7 of the stream's bytes.
    const std::string cut = Archive(1, sound).substr(0, 30);
    const std::string zeros = PackedZeros(TCompress::kMaxEntrySize);
    // Each entry alone stays at the per-entry bound kMaxEntrySize, so only a bound on the sum of
    // all entries can refuse this archive; its stream of zeros packs small, which the next line
    // checks.
    const std::string threeZeroStores = Archive(3, Entry("WB.KVWB", TCompress::kMaxEntrySize, zeros) +
                                                       Entry("Numeroskope.kvsk", TCompress::kMaxEntrySize, zeros) +
                                                       Entry("MFP.KVMFP", TCompress::kMaxEntrySize, zeros));
    EXPECT_LT(threeZeroStores.size(), 1'000'000u);
    const struct {
        const char *what;
        std::string bytes;
    } hostile[] = {
        {"../ in the name", Archive(1, Entry("../WB.KVWB", 81, Packed(wb)))},
        {"absolute name", Archive(1, Entry((dir / "absolut").string(), 81, Packed(wb)))},
        {"..\\ in the name", Archive(1, Entry("..\\WB.KVWB", 81, Packed(wb)))},
        {"drive", Archive(1, Entry("C:x", 81, Packed(wb)))},
        {"NUL byte", Archive(1, Entry(std::string("WB.KVWB\0x", 9), 81, Packed(wb)))},
        {"unknown name", Archive(1, Entry("autostart.sh", 81, Packed(wb)))},
        {"name length 0xFFFFFFFF",
         [&] {
             std::string e;
             // A name length of 0xFFFFFFFF followed by only 7 name bytes, so the length points far
             // past the end of the archive.
             PutInt(e, 0xFFFFFFFFu);
             return Archive(1, e + "WB.KVWB");
         }()},
        {"count 2^31-1", Archive(0x7FFFFFFF, sound)},
        {"truncated stream", cut},
        {"inflates to 1,000 times its size", Archive(1, Entry("WB.KVWB", 81, Packed(bomb)))},
        {"trailing bytes", Archive(1, sound) + "x"},
        {"duplicate entry", Archive(2, sound + sound)},
        {"fewer bytes than recorded", Archive(1, Entry("WB.KVWB", 82, Packed(wb)))},
        {"empty file", ""},
        {"three entries of 256 MB NUL bytes, 768 MB together", threeZeroStores},
        {"four entries", Archive(4, sound)},
    };
    const fs::path target = dir / "data";
    Write(target / "WB.KVWB", "unverändert");
    // Every case must leave target as it was: WB.KVWB keeps its old text, no other file appears,
    // and nothing lands beside target through a ../ or absolute name, so one bad entry refuses the
    // whole archive.
    for (const auto &h : hostile) {
        Write(dir / "h.kvbk", h.bytes);
        const auto error = TCompress::Unpack(dir / "h.kvbk", target, {"WB.KVWB", "Numeroskope.kvsk", "MFP.KVMFP"});
        EXPECT_TRUE(error.has_value()) << h.what;
        // The three-zero-store case is found by its byte length, and its error must speak of the
        // sum (zusammen) rather than of a single entry.
        if (h.bytes.size() == threeZeroStores.size()) {
            EXPECT_NE(error.value_or("").find("zusammen"), std::string::npos) << error.value_or("");
        }
        EXPECT_TRUE(Read(target / "WB.KVWB") == "unverändert") << h.what; // never printed whole
        size_t files = 0;
        for (const auto &entry : fs::directory_iterator(target)) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1u) << h.what;
        EXPECT_FALSE(fs::exists(dir / "WB.KVWB")) << h.what;
        EXPECT_FALSE(fs::exists(dir / "absolut")) << h.what;
    }
    // The sound archive itself is accepted.
    Write(dir / "ok.kvbk", Archive(1, sound));
    // The allowed list holds WB.KVWB, so the one-entry archive passes and its 81 bytes replace the
    // old text.
    EXPECT_EQ(TCompress::Unpack(dir / "ok.kvbk", target, {"WB.KVWB"}), std::nullopt);
    EXPECT_EQ(Read(target / "WB.KVWB"), wb);
}

// An archive larger than any three sound stores can be is refused before its content is read.
TEST_F(CompressTest, AnArchiveBeyondTheBoundIsRefusedBeforeItIsRead) {
    const std::string wb = std::string(81, '#');
    Write(dir / "gross.kvbk", Archive(1, Entry("WB.KVWB", 81, Packed(wb))));
    fs::resize_file(dir / "gross.kvbk", TCompress::kMaxArchiveSize + 1); // sparse: no disk used
    // resize_file pads the file to one byte over kMaxArchiveSize, so ReadFile has to refuse it by
    // its size, with an error saying zu groß.
    const TCompress::TArchive read = TCompress::ReadFile(dir / "gross.kvbk", {"WB.KVWB"});
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.error.find("zu groß"), std::string::npos) << read.error;
}
