/*
 * Checks the routines that turn a name into numbers. A name is folded to an upper-case key, its
 * letters become digits, and those digits feed digit sums, sum chains and three-digit golden
 * triangles. Most tables run both the TFormatedText accessors and the matching free functions on
 * the same input, so the two paths must agree. TFormatedText also yields initials and consonant,
 * vowel and initials numbers. SetDigitGroups replaces only its digits and triangle with ones built
 * from separated groups.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/FormatedText.h"
#include "util/Cp1252.h"

namespace {

// Compares through std::string so that a failing check prints both texts.
std::string S(const FString &f) {
    return std::string(f.View());
}

} // namespace

// One row per input, given as UTF-8 and converted with L1252 before use.
struct TextCase {
    const char *utf8;
    // chain keeps the " / " separators and chainPlain runs the same steps together; an empty field
    // means that value is not checked.
    const char *key, *digits, *golden, *chain, *chainPlain;
};

TEST(NumberText, KeysDigitsChainsAndTriangles) {
    const TextCase cases[] = {
        {"Jürgen", "JUERGEN", "1652355", "437", "27 / 9", "279"},
        {"jürgen", "JUERGEN", "1652355", "437", "27 / 9", "279"},
        {"JÜRGEN", "JUERGEN", "1652355", "437", "27 / 9", "279"},
        {"Groß", "GROSS", "32733", "", "18 / 9", "189"},
        {"Max", "MAX", "415", "", "10 / 1", "101"},
        {"Mustermann", "MUSTERMANN", "", "", "39 / 12 / 3", "39123"},
        {"", "", "", "", "0", "0"},
        {" - . ' ", "", "", "", "0", "0"},
        {"Anna 2", "ANNA2", "15512", "", "", ""},
        {"Müller-Lüdenscheidt", "MUELLERLUEDENSCHEIDT", "", "", "", ""},
        {"MüllerLüdenscheidt", "MUELLERLUEDENSCHEIDT", "", "", "", ""},
        {"Café à la niño", "CAFLANIO", "", "", "", ""},
        {"Ärger", "AERGER", "", "", "", ""},
        {"E", "E", "5", "55", "5", "5"},
        {"\t Öl \n", "OEL", "753", "", "", ""},
    };
    for (const auto &c : cases) {
        const FString text = L1252(c.utf8);
        const TFormatedText t(text);
        EXPECT_EQ(S(t.Key()), c.key) << c.utf8;
        EXPECT_EQ(S(NormalizeText(text)), c.key) << c.utf8;
        // The key is always checked; digits, triangle and chains only when the row gives them. For
        // "Jürgen" the umlaut expands to UE, JUERGEN gives 1652355, and its sum 27 reduces to 9,
        // so the chain is "27 / 9" and "279".
        if (*c.digits) {
            EXPECT_EQ(S(t.Digits()), c.digits) << c.utf8;
            EXPECT_EQ(S(DigitsOf(text)), c.digits) << c.utf8;
        }
        if (*c.golden) {
            EXPECT_EQ(S(t.GoldenTriangle()), c.golden) << c.utf8;
        }
        if (*c.chain) {
            // Empty or separator-only text yields a chain of "0", while DigitSum of an empty text
            // stays empty.
            EXPECT_EQ(S(NumberChain(text, true)), c.chain) << c.utf8;
            EXPECT_EQ(S(NumberChain(text, false)), c.chainPlain) << c.utf8;
        }
    }
    // Hyphens and accents drop out: both spellings give the same digits.
    EXPECT_EQ(S(DigitsOf(L1252("Müller-Lüdenscheidt"))), S(DigitsOf(L1252("MüllerLüdenscheidt"))));
}

TEST(NumberText, LetterTableCoversEveryLetterOnce) {
    // Each of the 26 upper-case letters has exactly one digit here.
    const char *expected = "12345835112345781234666517"; // A..Z
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(S(LetterValue(static_cast<char>('A' + i))), std::string(1, expected[i]))
            << static_cast<char>('A' + i);
    }
    // Digits stand for themselves; lower-case, Latin-1 letters and blanks get no value, so text
    // must be normalized before lookup.
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_EQ(S(LetterValue(d)), std::string(1, d));
    EXPECT_EQ(S(LetterValue('a')), "");
    EXPECT_EQ(S(LetterValue('\xC4')), "");
    EXPECT_EQ(S(LetterValue(' ')), "");
}

struct SumCase {
    const char *text;
    bool oneStep;
    const char *result;
};

TEST(NumberText, DigitSums) {
    const SumCase cases[] = {
        {"1652355", true, "27"}, {"1652355", false, "9"}, {"99", false, "9"}, {"99", true, "18"},
        {"0", false, "0"},       {"", true, ""},          {"", false, ""},    {"7", true, "7"},
        {"29", false, "2"},      {"a5b", true, "5"},      {"11", false, "2"}, {"992", false, "2"},
    };
    // oneStep stops after one sum (1652355 to 27); otherwise the sum repeats down to one digit (99
    // to 18 to 9, 992 to 20 to 2). Non-digits are skipped ("a5b" gives 5), and empty input gives
    // empty rather than 0.
    for (const auto &c : cases)
        EXPECT_EQ(S(DigitSum(FString(c.text), c.oneStep)), c.result) << c.text << c.oneStep;
}

TEST(NumberText, GoldenTrianglesAndTheirDisplay) {
    const std::pair<const char *, const char *> cases[] = {
        {"12345", "213"}, {"1652355", "437"}, {"47", "472"},  {"5", "55"},   {"", ""},
        {"99", "999"},    {"00", "000"},      {"227", "494"}, {"55", "551"},
    };
    // The expected codes follow from summing neighbouring digits, each reduced to one digit, down
    // to two digits, then appending their reduced sum. So 227 gives 4, 9 and then 4 ("494"), 47
    // gives 4, 7 and then 11 to 2 ("472"), and a single 5 gives "55".
    for (const auto &[digits, code] : cases)
        EXPECT_EQ(S(GoldenTriangleOf(FString(digits))), code) << digits;
    // Only a code of exactly three characters is spread out; any other length gives empty.
    EXPECT_EQ(S(FormatTriangle(FString("437"))), "4 / 3 / 7");
    EXPECT_EQ(S(FormatTriangle(FString("55"))), "");
    EXPECT_EQ(S(FormatTriangle(FString("4371"))), "");
    EXPECT_EQ(S(FormatTriangle(FString())), "");
}

TEST(NumberText, VowelsAreAEIOUInEitherCase) {
    for (char c : std::string("AEIOUaeiou"))
        EXPECT_TRUE(IsVowel(c)) << c;
    for (char c : std::string("YyBZ1 \xC4"))
        EXPECT_FALSE(IsVowel(c)) << c;
}

TEST(FormatedText, ConsonantVowelAndInitialsNumbers) {
    const TFormatedText maxm(FString("Max Mustermann"));
    EXPECT_EQ(S(maxm.Key()), "MAXMUSTERMANN");
    EXPECT_EQ(S(maxm.Initials()), "MM");
    // For MAXMUSTERMANN the consonants sum to 36 and reduce to 9, and the vowels sum to 13 and
    // reduce to 4. The initials MM give 8, which is already one digit and so appears twice.
    EXPECT_EQ(S(maxm.ConsonantNumber()), "36 / 9");
    EXPECT_EQ(S(maxm.VowelNumber()), "13 / 4");
    EXPECT_EQ(S(maxm.InitialsNumber()), "8 / 8");
    EXPECT_EQ(S(TFormatedText(FString("Max")).VowelNumber()), "1 / 1");

    const TFormatedText empty(FString(""));
    EXPECT_EQ(S(empty.Key()), "");
    EXPECT_EQ(S(empty.Digits()), "");
    EXPECT_EQ(S(empty.GoldenTriangle()), "");
    EXPECT_EQ(S(empty.Initials()), "");
    // With no letters the number texts keep only their separator.
    EXPECT_EQ(S(empty.ConsonantNumber()), " / ");
    EXPECT_EQ(S(empty.VowelNumber()), " / ");
    EXPECT_EQ(S(empty.InitialsNumber()), " / ");
}

// A doubled inner blank yields a blank initial, while leading and trailing blanks yield none.
TEST(FormatedText, InitialsKeepTheTypedCase) {
    const std::pair<const char *, const char *> cases[] = {
        {"max peter", "mp"},
        {"Ärger", "\xC4"},
        {"Max  Peter", "M P"},
        {"  Anna  ", "A"},
    };
    for (const auto &[text, initials] : cases)
        EXPECT_EQ(S(TFormatedText(L1252(text)).Initials()), initials) << text;
}

TEST(FormatedText, DigitGroupsReplaceOnlyDigitsAndTriangle) {
    TFormatedText t(FString("Anna"));
    t.SetDigitGroups(FString("29.02.1960"), FString("."));
    // Each group reduces to one digit: 29 to 11 to 2, 02 to 2, 1960 to 16 to 7, giving "227". Its
    // triangle is 4, 9 and then 13 to 4.
    EXPECT_EQ(S(t.Digits()), "227");
    EXPECT_EQ(S(t.GoldenTriangle()), "494");
    // Key, text and initials still come from the name.
    EXPECT_EQ(S(t.Key()), "ANNA");
    EXPECT_EQ(S(t.Text()), "Anna");
    EXPECT_EQ(S(t.Initials()), "A");
    t.SetDigitGroups(FString("23:50"), FString(":"));
    EXPECT_EQ(S(t.Digits()), "55");
    EXPECT_EQ(S(t.GoldenTriangle()), "551");
    // Passing the same text keeps the group digits, because nothing is recomputed.
    t.SetText(FString("Anna")); // unchanged text: nothing is recomputed
    EXPECT_EQ(S(t.Digits()), "55");
}
