// Reading text files into the words of an import.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "dictionary/Woerterbuch.h"
#include "dictionary/WordImport.h"
#include "util/Cp1252.h"

namespace fs = std::filesystem;

namespace {

// Imported words are Windows-1252 bytes; converting them to UTF-8 lets the expectations be written
// as plain literals such as "Häuser".
std::vector<std::string> Utf8(const std::vector<FString> &words) {
    std::vector<std::string> out;
    for (const FString &w : words)
        out.push_back(Cp1252::ToUtf8(w));
    return out;
}

class WordImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test's name, so parallel runs and separate
        // tests never share files.
        dir = fs::temp_directory_path() / ("kalvora-import-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // "Haus" is put in the dictionary, so the imports can show that a word already held is
        // left out unless the dictionary is replaced.
        dictionary.Add(FString("Haus"));
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes in binary mode, so "\r\n", zero bytes and byte-order marks reach the disk unchanged;
    // the temporary stream closes at the end of its statement, before the path is returned.
    std::string File(const std::string &name, const std::string &bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path dir;
    // An empty path is enough, since no test here loads or saves the dictionary.
    TWoerterbuch dictionary{fs::path(), FString("WB.KVWB")};
};

} // namespace

TEST_F(WordImportTest, TheWordRuleOfTheImport) {
    const std::string text = "Haus, Baum und 2 H\xE4user.\r\nMutter MUTTER heile_deinen_K\xF6rper Caf\xE9 e-Mail -- x";
    const auto words = WordImport::ImportFiles({File("a.txt", text)}, dictionary, false);
    // Traced through the text: "Haus" is held and "2" has no letter, so both are dropped; "MUTTER"
    // repeats "Mutter" in other case and is dropped; underscores become blanks; "Caf\xE9" loses
    // its last byte; "e-Mail" and "--" keep their hyphens, and the single "x" gives no word.
    EXPECT_EQ(Utf8(words), (std::vector<std::string>{"Baum", "und", "Häuser", "Mutter", "heile deinen Körper", "Caf",
                                                     "e-Mail", "--"}));
    // Replacing the dictionary lists its words too.
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("a.txt", text)}, dictionary, true)).front(), "Haus");
    // An empty file, a file without words and an unreadable file list nothing.
    EXPECT_TRUE(WordImport::ImportFiles({File("leer.txt", ""), File("ohne.txt", "1 2 3 . x"), (dir / "fehlt").string()},
                                        dictionary, false)
                    .empty());
}

TEST_F(WordImportTest, EveryEncodingGivesTheSameWords) {
    const std::string utf8 = "Baum und H\xC3\xA4user, gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC Caf\xC3\xA9\n";
    std::u16string utf16 = u"Baum und Häuser, grüße € Café\n";
    // The byte-order marks come first, FF FE for little-endian and FE FF for big-endian, then each
    // UTF-16 unit is split into its two bytes in that order.
    std::string le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const char16_t c : utf16) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    // The euro sign gives no word in any encoding, and "Café" loses its é as in the import above.
    const std::vector<std::string> expected = {"Baum", "und", "Häuser", "grüße", "Caf"};
    // EF BB BF marks the file as UTF-8.
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("u8.txt", "\xEF\xBB\xBF" + utf8)}, dictionary, false)), expected);
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("le.txt", le)}, dictionary, false)), expected);
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("be.txt", be)}, dictionary, false)), expected);
    // Without a mark and with no valid UTF-8 multibyte sequence, the bytes are read as
    // Windows-1252.
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("w.txt", "Baum und H\xE4user, gr\xFC\xDF"
                                                          "e \x80 Caf\xE9\n")},
                                           dictionary, false)),
              expected);
}

TEST_F(WordImportTest, ABinaryFileGivesOnlyWordsOfWordCharacters) {
    // One MiB of noise from a fixed-seed linear congruential generator, of which each byte keeps
    // the top eight bits, so every run sees the same bytes.
    std::string noise(1 << 20, '\0');
    uint32_t x = 12345;
    for (char &c : noise) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    for (const FString &word : WordImport::ImportFiles({File("bin", noise)}, dictionary, false)) {
        // Whatever encoding the noise is taken for, each word is at least two bytes long and holds
        // only word characters and blanks.
        EXPECT_GE(word.Length(), 2u);
        for (const char c : word.View())
            EXPECT_TRUE(c == ' ' || TWordCutter::IsWordCharacter(static_cast<unsigned char>(c)));
    }
}

// Files as they come on Linux: UTF-8 and UTF-16 without a byte-order mark are read as such,
// Windows-1252 stays the rule for the rest, and a file that is no text gives no words.
TEST_F(WordImportTest, FilesWithoutAMarkAreReadInTheirEncoding) {
    // Encodes UTF-16 without a byte-order mark, in the byte order the flag chooses.
    const auto utf16 = [](const std::u16string &text, bool little) {
        std::string bytes;
        for (const char16_t c : text) {
            bytes += static_cast<char>(little ? c & 0xFF : c >> 8);
            bytes += static_cast<char>(little ? c >> 8 : c & 0xFF);
        }
        return bytes;
    };
    std::string binary(4096, '\0');
    uint32_t x = 7;
    for (size_t i = 0; i < binary.size(); ++i) {
        x = x * 1103515245 + 12345;
        // The first four bytes of every sixteen are zero and the rest is noise, so the file must
        // count as no text.
        binary[i] = i % 16 < 4 ? '\0' : static_cast<char>(x >> 24);
    }
    // A UTF-8 sequence cut at the very end still counts as UTF-8, so "gr\xC3" gives "gr"; one byte
    // that is invalid as UTF-8 makes the whole file Windows-1252, so the two bytes of "ü" stop
    // forming a letter and only "ller" remains of "Müller".
    const struct {
        const char *name;
        std::string bytes;
        std::vector<std::string> words;
    } cases[] = {
        {"utf8", "M\xC3\xBCller und H\xC3\xA4uschen\n", {"Müller", "und", "Häuschen"}},
        {"utf8-cut-at-the-end", "M\xC3\xBCller gr\xC3", {"Müller", "gr"}},
        {"cp1252", "M\xFCller und H\xE4uschen\n", {"Müller", "und", "Häuschen"}},
        {"mostly-utf8-one-cp1252",
         "M\xC3\xBCller und Stra\xDF"
         "e",
         {"ller", "und", "Straße"}},
        {"utf16le", utf16(u"Müller und Häuschen\r\n", true), {"Müller", "und", "Häuschen"}},
        {"utf16be", utf16(u"Müller und Häuschen\r\n", false), {"Müller", "und", "Häuschen"}},
        {"binary", binary, {}},
        {"zeros", std::string(1000, '\0'), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(WordImport::ImportFiles({File(c.name, c.bytes)}, dictionary, false)), c.words) << c.name;
}

// The first pass of a reading: what each kind of file is taken for, whether it comes in one
// piece or byte by byte.
TEST(EncodingSniffer, TellsTheEncodingOfAFile) {
    std::string elf = "\x7F"
                      "ELF\x02\x01\x01";
    // Followed by 64 copies of one ten-byte binary record, so the case named executable is long
    // enough to be judged.
    elf += std::string(9, '\0') + "\x02\x00\x3E\x00\x01\x00\x00\x00";
    for (int i = 0; i < 64; ++i)
        elf += std::string("\x40\x00\x00\x00\x00\x00\x00\x00\xE8\x05", 10);
    // UTF-16 without a mark: ASCII letters and 0xFC, each with a zero byte as its other half, in
    // either order.
    const std::string le("a\0b\0\xFC\0\r\0\n\0", 10), be("\0a\0b\0\xFC\0\r\0\n", 10);
    // An empty file counts as Windows-1252; overlong UTF-8 and an encoded surrogate fall back to
    // Windows-1252, while bytes 1 to 3 make a file no text, though tab and 0x1A do not.
    const struct {
        const char *name;
        std::string bytes;
        TTextEncoding encoding;
    } cases[] = {
        {"empty", "", TTextEncoding::Cp1252},
        {"ascii", "Haus und Baum\r\n", TTextEncoding::Cp1252},
        {"cp1252",
         "M\xFCller \x80 Stra\xDF"
         "e\tx\x1A",
         TTextEncoding::Cp1252},
        {"utf8", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", TTextEncoding::Utf8},
        {"utf8 cut at the end", "M\xC3\xBCller \xE2\x82", TTextEncoding::Utf8},
        {"utf8 with one cp1252 byte", "M\xC3\xBCller M\xFCller", TTextEncoding::Cp1252},
        {"overlong utf8", "a\xC0\xAF", TTextEncoding::Cp1252},
        {"utf8 surrogate", "a\xED\xA0\x80", TTextEncoding::Cp1252},
        {"utf8 mark", "\xEF\xBB\xBFHaus", TTextEncoding::Utf8},
        {"utf16le mark", std::string("\xFF\xFEH\0", 4), TTextEncoding::Utf16LE},
        {"utf16be mark", std::string("\xFE\xFF\0H", 4), TTextEncoding::Utf16BE},
        {"utf16le", le, TTextEncoding::Utf16LE},
        {"utf16be", be, TTextEncoding::Utf16BE},
        {"zeros", std::string(64, '\0'), TTextEncoding::NotText},
        {"executable", elf, TTextEncoding::NotText},
        {"control bytes", "Haus\x01\x02\x03 Baum", TTextEncoding::NotText},
    };
    // Each case is fed once whole and once byte by byte, so the sniffer must keep its state across
    // Feed calls; a result may not depend on where the input is split, even inside a UTF-8
    // sequence.
    for (const auto &c : cases) {
        TEncodingSniffer whole, bytewise;
        whole.Feed(c.bytes);
        for (const char b : c.bytes)
            bytewise.Feed(std::string_view(&b, 1));
        EXPECT_EQ(whole.Result(), c.encoding) << c.name;
        EXPECT_EQ(bytewise.Result(), c.encoding) << c.name;
    }
}

// Every input has a bound: a file beyond the largest size is not read, nor is a folder or a device.
TEST_F(WordImportTest, AFileBeyondTheBoundOrNoFileIsNotRead) {
    const std::string big = (dir / "gross.txt").string();
    {
        std::ofstream out(big, std::ios::binary);
        out << "Baum ";
        // Writing "Ende" past kMaxFileBytes makes the file four bytes larger than the bound.
        out.seekp(static_cast<std::streamoff>(WordImport::kMaxFileBytes));
        out << "Ende";
    }
    TWordCutter cutter(dictionary, false);
    // The result is TooLarge, not NotText, although the bytes between "Baum " and "Ende" are zero.
    EXPECT_EQ(WordImport::ReadFile(big, cutter), WordImport::TFileResult::TooLarge);
    EXPECT_EQ(WordImport::ReadFile(dir.string(), cutter), WordImport::TFileResult::Unreadable);
    // /dev/zero is a device and never ends; it is refused like a folder or a missing file.
    EXPECT_EQ(WordImport::ReadFile("/dev/zero", cutter), WordImport::TFileResult::Unreadable);
    EXPECT_EQ(WordImport::ReadFile((dir / "fehlt").string(), cutter), WordImport::TFileResult::Unreadable);
    EXPECT_EQ(WordImport::ReadFile(File("bild", std::string(100, '\0')), cutter), WordImport::TFileResult::NotText);
    // None of the refused files added a word to the cutter.
    EXPECT_TRUE(cutter.Words().empty());
    EXPECT_EQ(WordImport::ReadFile(File("ok.txt", "Baum"), cutter), WordImport::TFileResult::Read);
    EXPECT_EQ(cutter.Words().size(), 1u);
}

// The one reading loop of every import: each file's result in order, the progress told before,
// within and after each file, and a stop asked for within a file keeps the words of the files before.
TEST_F(WordImportTest, ReadFilesTellsEachFileAndStopsWhenAsked) {
    const std::vector<std::string> paths = {File("a.txt", "Baum Haus"), File("bild", std::string(100, '\0')),
                                            (dir / "fehlt").string(), File("b.txt", "Wald")};
    TWordCutter cutter(dictionary, false);
    std::vector<std::string> steps;
    // Only calls that end a file or have total zero are recorded; the expected list shows one
    // start and one end for each file, also for the zero file and the missing one.
    const WordImport::TFilesResult all = WordImport::ReadFiles(paths, cutter, [&](const WordImport::TReadState &s) {
        if (s.fileDone || s.total == 0)
            steps.push_back(std::to_string(s.file) + (s.fileDone ? " fertig" : " beginnt"));
        return true;
    });
    EXPECT_FALSE(all.stopped);
    EXPECT_EQ(all.results, (std::vector<WordImport::TFileResult>{
                               WordImport::TFileResult::Read, WordImport::TFileResult::NotText,
                               WordImport::TFileResult::Unreadable, WordImport::TFileResult::Read}));
    EXPECT_EQ(steps, (std::vector<std::string>{"0 beginnt", "0 fertig", "1 beginnt", "1 fertig", "2 beginnt",
                                               "2 fertig", "3 beginnt", "3 fertig"}));
    // "Haus" is in the dictionary, so a.txt gives only "Baum"; the zero file and the missing file
    // give nothing.
    EXPECT_EQ(Utf8(cutter.Words()), (std::vector<std::string>{"Baum", "Wald"}));

    TWordCutter stopped(dictionary, false);
    const WordImport::TFilesResult part = WordImport::ReadFiles(
        paths, stopped, [](const WordImport::TReadState &s) { return s.file < 3 || s.total == 0; });
    EXPECT_TRUE(part.stopped);
    EXPECT_EQ(part.results.size(), 3u);
    EXPECT_EQ(Utf8(stopped.Words()), (std::vector<std::string>{"Baum"}));
}
