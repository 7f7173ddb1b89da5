#pragma once

// The number pyramid ("Mischfeld-Pyramide") of a digit string: rows of reduced sums, the small
// triangles by frequency, the Quersumme chain and the golden triangle at the foot.

#include <utility>
#include <vector>

#include "util/HashList.h"

class TFormatedText;

class TDreiecke {
public:
    using TPair = std::pair<FString, int>; // triangle code, occurrences

    TDreiecke() = default;
    TDreiecke(const TDreiecke &) = delete;
    TDreiecke &operator=(const TDreiecke &) = delete;

    void Set(const TFormatedText &text);
    void SetText(const FString &text);
    void SetDigitGroups(const FString &text, const FString &separator);
    void Compute(const FString &digits);

    // The one way a pyramid is built from its text, for the window and for every list: a date
    // or a clock time from its reduced digit groups, any other text from the values of its
    // letters and digits.
    void SetInput(const FString &text, bool dateOrTime);
    // A date's or a time's digit groups joined by ".": blanks of unfilled places dropped,
    // "23:50" read as "23.50".
    static FString DateGroupsText(const FString &text);
    // The Quersumme chain and golden triangle that SetInput gives, without building the rows.
    struct TNumbers {
        FString Quersumme;
        FString GoldenTriangle;
    };
    static TNumbers NumbersOf(const FString &text, bool dateOrTime);

    // The Quersumme chain alone, as Set and SetDigitGroups give it, without building the
    // pyramid: the result grid needs only this, also for a text of a thousand letters.
    static FString QuersummeOf(const TFormatedText &text);
    static FString QuersummeOfGroups(const FString &text, const FString &separator);

    const std::vector<TPair> &PairCounts() const { return m_pairCounts; }
    const std::vector<FString> &Rows() const { return m_rows; }
    const FString &SourceText() const { return m_sourceText; }
    const FString &Quersumme() const { return m_quersumme; }
    const FString &GoldenTriangle() const { return m_goldenTriangle; }
    bool IsDate() const { return m_isDate; }

private:
    void SortPairs();
    // Each group's digits (any other character read as 0) and each group reduced to one digit.
    static void ReduceGroups(const FString &text, const FString &separator, FString &all, FString &reduced,
                             FString *source = nullptr);

    std::vector<TPair> m_pairCounts;
    std::vector<FString> m_rows;
    FString m_sourceText;
    FString m_quersumme;
    FString m_goldenTriangle;
    bool m_isDate = false;
};
