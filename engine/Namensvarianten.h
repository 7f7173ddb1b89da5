#pragma once

// Spelling variants of a name that reach a wished final number (and, if asked, a wished
// golden triangle): umlauts and ß written out or not, doubled or single consonants, an h after
// a consonant, c/k/z, i/y, ph/f, a middle initial added or dropped, and a first name's short
// forms. The rules live in one table; a variant is the name with up to a few of them applied
// at different places.

#include <cstdint>
#include <string>
#include <vector>

#include "util/HashList.h"

struct TSpellingRule {
    enum class TKind {
        Replace,       // a letter group by another (from → to)
        Double,        // a consonant written twice
        Single,        // a doubled consonant written once
        AddH,          // an h after a consonant
        DropH,         // the h after a consonant left out
        AddInitial,    // a middle initial before the surname
        DropInitial,   // a middle initial left out
        ShortFirstName // the first name by one of its short forms
    };
    TKind kind;
    const char *from; // for Replace, lower case, code page 1252
    const char *to;
    const char *name; // shown beside the variant, German, UTF-8
};

// The table of rules, in the order in which a variant's rules are listed.
const std::vector<TSpellingRule> &SpellingRules();

struct TNamensvariante {
    FString text;
    FString chain;          // as the grid shows it
    FString goldenTriangle; // three digits
    int changes = 0;
    std::vector<std::string> rules; // the German names of the changes (UTF-8), in text order
};

struct TVariantRequest {
    FString name;
    int target = 0;   // wished final number, 1 to 9
    FString triangle; // wished golden triangle (three digits), or empty
    int maxChanges = 3;
    size_t maxResults = 50;
    std::vector<FString> firstNames; // where short forms of the first name are looked up
};

// Best first: fewest changes, then in the order of the rules table, then by text. The name as
// written is listed too (0 changes) when it already reaches the wish. A very long name has so
// many places to change that three changes cannot all be tried at once: then fewer are, and
// changesSearched (if given) says how many; combinationsTried (if given) counts the
// combinations of changes whose final number was computed.
std::vector<TNamensvariante> SpellingVariants(const TVariantRequest &request, int *changesSearched = nullptr,
                                              uint64_t *combinationsTried = nullptr);

// The most combinations of changes tried for one number of changes.
constexpr double kMaxCombinations = 3e6;

// The final number of a text: the last step of its number chain (0 for a text without value).
int FinalNumber(const FString &text);
