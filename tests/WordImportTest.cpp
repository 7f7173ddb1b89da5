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

std::vector<std::string> Utf8(const std::vector<FString> &words) {
    std::vector<std::string> out;
    for (const FString &w : words)
        out.push_back(Cp1252::ToUtf8(w));
    return out;
}

class WordImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kalvora-import-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        dictionary.Add(FString("Haus"));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string File(const std::string &name, const std::string &bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path dir;
    TWoerterbuch dictionary{fs::path(), FString("WB.KVWB")};
};

} // namespace

TEST_F(WordImportTest, TheWordRuleOfTheImport) {
    const std::string text = "Haus, Baum und 2 H\xE4user.\r\nMutter MUTTER heile_deinen_K\xF6rper Caf\xE9 e-Mail -- x";
    const auto words = WordImport::ImportFiles({File("a.txt", text)}, dictionary, false);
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
    std::string le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const char16_t c : utf16) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    const std::vector<std::string> expected = {"Baum", "und", "Häuser", "grüße", "Caf"};
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("u8.txt", "\xEF\xBB\xBF" + utf8)}, dictionary, false)), expected);
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("le.txt", le)}, dictionary, false)), expected);
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("be.txt", be)}, dictionary, false)), expected);
    EXPECT_EQ(Utf8(WordImport::ImportFiles({File("w.txt", "Baum und H\xE4user, gr\xFC\xDF"
                                                          "e \x80 Caf\xE9\n")},
                                           dictionary, false)),
              expected);
}

TEST_F(WordImportTest, ABinaryFileGivesOnlyWordsOfWordCharacters) {
    std::string noise(1 << 20, '\0');
    uint32_t x = 12345;
    for (char &c : noise) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    for (const FString &word : WordImport::ImportFiles({File("bin", noise)}, dictionary, false)) {
        EXPECT_GE(word.Length(), 2u);
        for (const char c : word.View())
            EXPECT_TRUE(c == ' ' || TWordCutter::IsWordCharacter(static_cast<unsigned char>(c)));
    }
}
