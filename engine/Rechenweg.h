#pragma once

// The calculation path of a number: every step from the typed text to its number chain and
// golden triangle, as data that can be checked with a pencil.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "util/HashList.h"

// At most two entries (a character counts as one or two letters), kept inline: the path of a
// long text makes one per character, and a heap block each would cost most of its time.
template <typename T> class TTwo {
public:
    TTwo() = default;
    TTwo(std::initializer_list<T> items) {
        for (const T &item : items)
            push_back(item);
    }
    void push_back(const T &item) { m_items[m_size++] = item; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](size_t i) const { return m_items[i]; }
    T &operator[](size_t i) { return m_items[i]; }
    const T *begin() const { return m_items; }
    const T *end() const { return m_items + m_size; }
    bool operator==(const TTwo &other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

private:
    T m_items[2] = {};
    unsigned char m_size = 0;
};

struct TRechenweg {
    struct TCharacter {
        FString typed;    // the character as typed
        FString letters;  // what it counts as (Ä as AE, ß as SS); empty when dropped
        TTwo<int> values; // one value per letter or digit
        TTwo<bool> taken; // per value: counted (consonant and vowel numbers take a part)
    };
    // A text, a date, a time, numbers; or a row computed from the birth date: the destiny
    // number (the digit sum of the whole date), the day, month and year numbers, the sign.
    enum class TKind { Text, Datum, Zeit, Zahlen, Schicksal, Tag, Monat, Jahr, Sternzeichen };
    // What a name row counts of the whole name: all letters, its consonants, its vowels, or the
    // initials of its words.
    enum class TPart { Whole, Consonants, Vowels, Initials };

    TKind kind = TKind::Text;
    TPart part = TPart::Whole;
    FString source;                     // the text the characters come from (for initials: the initials)
    std::vector<TCharacter> characters; // for a text
    std::vector<FString> groups;        // for a date, a time or numbers: the digit groups
    std::vector<FString> groupChains;   // each group reduced step by step ("1960 / 16 / 7")
    long sum = 0;                       // of all digits
    std::vector<long> steps;            // the sum reduced step by step, the sum first
    FString chain;                      // as the grid and the calculator show it
    std::vector<FString> rows;          // the pyramid's rows, top first (up to kMaxRowsShown)
    size_t pyramidRows = 0;             // how many rows the pyramid has
    static constexpr size_t kMaxRowsShown = 60;
    FString goldenTriangle; // three digits
    // A row from the birth date: whether the date is incomplete (then nothing else is set),
    // the date, and for the sign its name and range of days ("20.02. bis 20.03.").
    bool incomplete = false;
    FString date, sign, signRange;

    // A text; a date (DD.MM.YYYY), a time (HH:MM) or digits in groups split by blanks.
    static TRechenweg OfText(const FString &text);
    static TRechenweg OfGroups(const FString &text, TKind kind);
    // The consonant, vowel or initials number of a name, as the grid shows it: the letters taken
    // and the ones left out, their sum and its reduction; the initials also with their pyramid.
    static TRechenweg OfPart(const FString &name, TPart part);
    // A row from the birth date (DD.MM.YYYY), with the figures the grid shows for it.
    static TRechenweg OfDateRow(const FString &date, TKind row);
    static bool IsDateRow(TKind kind) { return kind >= TKind::Schicksal; }
    // The path of a text of any kind: a text (whole or a part of the name), digit groups or a
    // row from the birth date.
    static TRechenweg Of(const FString &text, TKind kind, TPart part = TPart::Whole);
};
