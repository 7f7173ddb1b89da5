/*
 * Checks the text helpers FString, TSplit and Cp1252 with gtest, mostly on edge inputs: null and
 * zero-length sources, positions and counts past the end, moved-from objects and unconvertible
 * characters. The helper S turns each result into a std::string so EXPECT_EQ can compare and print
 * it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "util/Cp1252.h"
#include "util/HashList.h"

namespace {

// S copies the FString's View into a std::string, so the result stays valid after the FString is
// gone.
std::string S(const FString &f) {
    return std::string(f.View());
}

} // namespace

// An empty FString, one built from a null pointer and one built with length 0 must all report
// length 0. Data of an empty string must still point at a readable terminator.
TEST(FString, EmptyStringsHaveATerminatedBuffer) {
    const FString empty;
    EXPECT_EQ(empty.Length(), 0u);
    ASSERT_NE(empty.Data(), nullptr);
    EXPECT_EQ(empty.Data()[0], '\0');
    EXPECT_EQ(FString(static_cast<const char *>(nullptr)).Length(), 0u);
    EXPECT_EQ(FString("abc", 0).Length(), 0u);
}

// A start past the end gives an empty substring rather than failing, and a count larger than what
// is left is clipped: SubStr(3, 10) on "abcdef" yields "def". Find returns 0 for an empty needle
// and -1 for a miss or a null. ToLong skips leading blanks, reads a leading number and yields 0
// when no digits start the text.
TEST(FString, SubStrFindAndNumbers) {
    const FString abc("abcdef");
    EXPECT_EQ(S(abc.SubStr(3, 10)), "def");
    EXPECT_EQ(S(abc.SubStr(6, 1)), "");
    EXPECT_EQ(S(abc.SubStr(1, 0)), "");
    EXPECT_EQ(S(FString("ab").SubStr(2)), "");
    EXPECT_EQ(S(abc.SubStr(4)), "ef");
    EXPECT_EQ(FString("abc").Find(""), 0);
    EXPECT_EQ(FString("abc").Find("x"), -1);
    EXPECT_EQ(FString("abc").Find(nullptr), -1);
    EXPECT_EQ(FString("abcabc").Find("ca"), 2);
    EXPECT_EQ(S(FString(-5)), "-5");
    EXPECT_EQ(S(FString(0)), "0");
    EXPECT_EQ(FString("12abc").ToLong(), 12);
    EXPECT_EQ(FString("abc").ToLong(), 0);
    EXPECT_EQ(FString("  -7").ToLong(), -7);
}

// Erase and Insert clip their positions: Erase(2, 100) on "adef" leaves "ad", Erase at 5 on a
// two-character string changes nothing, and Insert at 99 appends. Format returns the number of
// characters written, which is 5 for "x-007".
TEST(FString, EraseInsertConcatenateFormat) {
    FString s("abcdef");
    s.Erase(1, 2);
    EXPECT_EQ(S(s), "adef");
    s.Erase(2, 100);
    EXPECT_EQ(S(s), "ad");
    s.Erase(5, 1);
    s.Erase(0, 0);
    EXPECT_EQ(S(s), "ad");
    s.Insert("XY", 1);
    EXPECT_EQ(S(s), "aXYd");
    s.Insert("!", 99);
    EXPECT_EQ(S(s), "aXYd!");
    s.Insert(nullptr, 0);
    EXPECT_EQ(S(s), "aXYd!");
    EXPECT_EQ(S(FString("ab") + FString("") + FString("cd")), "abcd");
    FString f;
    EXPECT_EQ(f.Format("%s-%03d", "x", 7), 5);
    EXPECT_EQ(S(f), "x-007");
    EXPECT_TRUE(f == "x-007");
    EXPECT_FALSE(f == "x-00");
}

// Appending to the copy b must leave a unchanged, so copies may not share storage. A moved-from
// string is expected to report length 0.
TEST(FString, CopiesAreIndependent) {
    FString a("Haus");
    FString b(a);
    b.Append("e", 1);
    EXPECT_EQ(S(a), "Haus");
    EXPECT_EQ(S(b), "Hause");
    FString moved(std::move(b));
    EXPECT_EQ(S(moved), "Hause");
    EXPECT_EQ(b.Length(), 0u); // NOLINT(bugprone-use-after-move): moved-from is empty
}

struct ReplaceCase {
    const char *text, *what, *by, *expected;
};

// Runs of the searched text collapse until none remain, so "a    b" becomes "a b". A replacement
// that itself contains the searched text must still end, as in the last case. Each failure message
// names the case's inputs.
TEST(FString, ReplaceAll) {
    const ReplaceCase cases[] = {
        {"a    b", "  ", " ", "a b"},
        {"aaa", "a", "a", "aaa"},
        {"abc", "", "x", "abc"},
        {"%USERPROFILE%\\Documents;%USERPROFILE%", "%USERPROFILE%", "", "\\Documents;"},
        {"%USERPROFILE%\\Documents", "%USERPROFILE%", "C:\\Users\\a", "C:\\Users\\a\\Documents"},
        {"D:\\Dokumente", "%USERPROFILE%", "C:\\Users\\a", "D:\\Dokumente"},
        // A replacement containing the searched text must still finish.
        {"a-a", "a", "aa", "aa-aa"},
    };
    for (const auto &c : cases) {
        FString s(c.text);
        s.ReplaceAll(FString(c.what), FString(c.by));
        EXPECT_EQ(S(s), c.expected) << c.text << " / " << c.what << " / " << c.by;
    }
}

struct SplitCase {
    const char *text, *separator;
    std::vector<std::string> fields;
};

// n separators give n + 1 fields, empty ones included, so ";" yields two empty fields; empty text
// yields no fields at all. The separator matches only as a whole, so the lone "\r" in "y\rz" does
// not split on "\r\n". Blanks around fields are kept.
TEST(TSplit, KeepsEmptyFields) {
    const SplitCase cases[] = {
        {"a;b", ";", {"a", "b"}},
        {"a;b;", ";", {"a", "b", ""}},
        {"", ";", {}},
        {";", ";", {"", ""}},
        {"a", ";", {"a"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"x\r\ny\rz\r\n", "\r\n", {"x", "y\rz", ""}},
        {" a ; b ", ";", {" a ", " b "}},
    };
    for (const auto &c : cases) {
        const TSplit split{FString(c.text), FString(c.separator)};
        std::vector<std::string> got;
        for (int i = 0; i < split.Count(); ++i)
            got.push_back(S(split[i]));
        EXPECT_EQ(got, c.fields) << '"' << c.text << '"';
    }
}

// Indexing checks both ends and throws std::out_of_range. A valid index gives a writable field, so
// assigning to it replaces that field.
TEST(TSplit, AccessBeyondTheFieldsThrows) {
    TSplit split(FString("a;b"), FString(";"));
    EXPECT_THROW(split[2], std::out_of_range);
    EXPECT_THROW(split[-1], std::out_of_range);
    split[0] = FString("z");
    EXPECT_EQ(S(split[0]), "z");
}

// ToUpper maps lowercase codes to their uppercase ones even where the uppercase code lies in
// another range, as 0xFF to 0x9F. Characters without an uppercase form stay unchanged. L1252
// writes '?' for characters the code page lacks and for a truncated multibyte sequence; ToUtf8
// converts back.
TEST(Cp1252, UpperCaseAndConversions) {
    EXPECT_EQ(Cp1252::ToUpper(0xE4), 0xC4); // ä
    EXPECT_EQ(Cp1252::ToUpper(0xE9), 0xC9); // é
    EXPECT_EQ(Cp1252::ToUpper(0xDF), 0xDF); // ß stays
    EXPECT_EQ(Cp1252::ToUpper(0xF7), 0xF7); // ÷ stays
    EXPECT_EQ(Cp1252::ToUpper(0xFF), 0x9F); // ÿ
    EXPECT_EQ(Cp1252::ToUpper(0x9A), 0x8A); // š
    EXPECT_EQ(Cp1252::ToUpper(0xB5), 0xB5); // µ stays
    EXPECT_EQ(S(L1252("Löwe")), "L\xF6we");
    EXPECT_EQ(S(L1252("€ und 漢")), "\x80 und ?");
    EXPECT_EQ(Cp1252::ToUtf8(FString("Sch\xFCtze \x80")), "Schütze €");
    EXPECT_EQ(S(L1252("abc\xC3")), "abc?"); // truncated sequence
}
