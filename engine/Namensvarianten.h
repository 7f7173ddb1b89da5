#pragma once

// Spelling variants of a name that reach a wished final number (and, if asked, a wished
// golden triangle): spellings a German reader pronounces the same or nearly so, such as an
// umlaut without its e, c/k/z, f/ph/v, t/th/dt, ei/ai/ey/ay, i/ie/y, a doubled or single
// consonant, a silent h or e, a middle initial, a first name's short, long and pet forms. The
// rules live in one table, each with a weight for how natural it is; a variant is the name with
// up to a few of them applied at different places.

#include <cstdint>
#include <string>
#include <vector>

#include "util/HashList.h"

struct TSpellingRule {
    enum class TKind {
        Replace,        // a letter group by another (from → to)
        Double,         // a consonant written twice
        Single,         // a doubled consonant written once
        DoubleAny,      // any other letter written twice
        AddVowelH,      // a silent h after a vowel ("Johann", "Sarah")
        DropVowelH,     // that h left out
        AddConsonantH,  // an h after d, g, k or r
        DropConsonantH, // that h left out
        AddFinalE,      // a silent e at the end after a doubled consonant ("Anne")
        DropFinalE,     // that e left out
        DoubleVowel,    // a, e or o written twice
        SingleVowel,    // aa, ee or oo written once
        AddInitial,     // a middle initial before the surname
        DropInitial,    // a middle initial left out
        ShortFirstName, // the first name by one of its short forms
        LongFirstName,  // the first name by one of its long forms
        StemFirstName,  // the first name by a form of the list with the same stem ("Anna", "Anne")
        PetForm,        // the first name with a pet ending -i, -y, -ie or -el ("Emmi", "Timmy")
        EndingE         // the first name's ending -a as -e ("Anne", "Grete")
    };
    // Where a Replace rule applies within a word.
    enum class TWhere { Anywhere, WordStart, WordEnd, Inside, NotWordStart };
    TKind kind;
    const char *from; // for Replace, lower case, code page 1252
    const char *to;
    const char *name; // shown beside the variant, German, UTF-8
    int weight;       // how natural: 9 as many write it, 1 far-fetched
    TWhere where = TWhere::Anywhere;
    // For Replace: the letters that must follow (or, after a leading '!', must not follow).
    const char *next = "";
};

// The table of rules, the most natural first.
const std::vector<TSpellingRule> &SpellingRules();

struct TNamensvariante {
    FString text;
    FString chain;          // as the grid shows it
    FString goldenTriangle; // three digits
    FString personality;    // the consonants' number, as the grid shows it
    FString heart;          // the vowels' number, as the grid shows it
    int changes = 0;
    int weight = 0;                 // the sum of its rules' weights: the higher, the more natural
    std::vector<std::string> rules; // the German names of the changes (UTF-8), in text order
    // The letters each change wrote, as (first character, count) in text; a letter left out
    // marks nothing.
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    // With grouped twins: the further spellings of the same chain and golden triangle, which
    // differ only in the personality or heart number.
    std::vector<TNamensvariante> twins;
};

struct TVariantRequest {
    FString name;
    int target = 0;   // wished final number, 1 to 9
    FString triangle; // wished golden triangle (three digits), or empty
    int maxChanges = 3;
    size_t maxResults = 50;
    std::vector<FString> firstNames; // where short and long forms of the first name are looked up
    bool keepPersonality = false;    // only spellings with the name's own personality number
    bool keepHeart = false;          // only spellings with the name's own heart number
    bool groupTwins = false;         // spellings of the same chain and triangle in one row
};

// Best first: fewest changes, then the most natural rules (the highest weight), then by text.
// The name as written is listed too (0 changes) when it reaches the wish; every other spelling
// differs from it in its chain, golden triangle, personality or heart number. A very long name
// has so many places to change that three changes cannot all be tried at once: then fewer
// are, and changesSearched (if given) says how many; combinationsTried (if given) counts the
// combinations of changes whose final number was computed.
std::vector<TNamensvariante> SpellingVariants(const TVariantRequest &request, int *changesSearched = nullptr,
                                              uint64_t *combinationsTried = nullptr);

// The most combinations of changes tried for one number of changes.
constexpr double kMaxCombinations = 3e6;

// The final number of a text: the last step of its number chain (0 for a text without value).
int FinalNumber(const FString &text);

// Whether some text can have this golden triangle: three digits 1 to 9, the third the
// reduced sum of the first two. Empty when it can, else the German reason.
std::string TriangleRefusal(std::string_view code);
