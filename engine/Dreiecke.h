#pragma once

// The number pyramid ("Mischfeld-Pyramide") of a digit string: rows of reduced sums, the small
// triangles by frequency, the Quersumme chain and the golden triangle at the foot.
//
// A pyramid of n digits has about n*n/2 of them; only the top row and a fixed number of
// checkpoint rows are kept (memory grows with n, not with its square). Every other row is made
// again from the checkpoint above it when it is read: all rows in turn through Rows(), or a
// small block of them through Block() for what a view shows.

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/HashList.h"

class TFormatedText;

class TDreiecke {
public:
    using TPair = std::pair<FString, int>; // triangle code, occurrences

    // The longest top row a pyramid is built for, in digits (a letter is one digit, Ä, Ö, Ü and
    // ß are two). Its n*n/2 digits are counted in well under a second; a longer text is refused
    // by whoever hands it in (the window, the calculator).
    static constexpr uint32_t kMaxDigits = 20000;

    class TRowIterator;
    // The rows from the top (the digit string) to the foot (one digit), made one from the other
    // as they are walked: only one row is held at a time.
    class TRowRange {
    public:
        using value_type = FString;
        using iterator = TRowIterator;
        using const_iterator = TRowIterator;
        explicit TRowRange(const TDreiecke &pyramid) : m_pyramid(&pyramid) {}
        TRowIterator begin() const;
        TRowIterator end() const;
        size_t size() const;
        bool empty() const { return size() == 0; }
        FString operator[](size_t k) const;
        friend bool operator==(const TRowRange &a, const std::vector<FString> &b);

    private:
        const TDreiecke *m_pyramid;
    };

    class TRowIterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = FString;
        using difference_type = std::ptrdiff_t;
        using pointer = const FString *;
        using reference = const FString &;
        TRowIterator() = default;
        TRowIterator(const TDreiecke *pyramid, size_t k);
        const FString &operator*() const { return m_row; }
        const FString *operator->() const { return &m_row; }
        TRowIterator &operator++();
        bool operator==(const TRowIterator &other) const { return m_k == other.m_k; }

    private:
        const TDreiecke *m_pyramid = nullptr;
        size_t m_k = 0;
        std::string m_values; // the row's digit values
        FString m_row;
    };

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
    TRowRange Rows() const { return TRowRange(*this); }
    size_t RowCount() const { return m_rowCount; }
    size_t RowLength(size_t k) const { return k < m_rowCount ? m_rowCount - k : 0; }
    // Rows firstRow to lastRow (inclusive, clipped to the pyramid), each from position firstPos
    // up to (not including) endPos, clipped to its length; out[0] is row firstRow. The top row
    // reads as it was given, every other row as digit characters.
    void Block(size_t firstRow, size_t lastRow, size_t firstPos, size_t endPos, std::vector<std::string> &out) const;
    // How often each digit occurs in the whole pyramid.
    const std::array<uint64_t, 10> &DigitCounts() const { return m_digitCounts; }
    const FString &SourceText() const { return m_sourceText; }
    const FString &Quersumme() const { return m_quersumme; }
    const FString &GoldenTriangle() const { return m_goldenTriangle; }
    bool IsDate() const { return m_isDate; }

private:
    struct TTally;

    void Clear();
    void SortPairs();
    // The steps of Compute: the top row's keys when it holds other characters than digits, every
    // row of digit values with its pairs, the counts from the tallies, the golden triangle.
    void CountTopRow(std::string_view top, TTally &tally) const;
    void CountRows(std::string values, TTally &tally);
    void KeepRow(size_t k, const std::string &values);
    void TakeCounts(std::string_view top, const TTally &tally);
    void SetFoot();
    // Typing at the end of a text: a digit more adds one diagonal at the right of the pyramid, a
    // digit less takes it away, and the counts change only along it. False when the new digits
    // are not the old ones with a few more or less at the end (then the pyramid is built anew).
    bool Follow(const FString &digits);
    void AppendDigit(unsigned char value);
    void DropLastDigit();
    // The value left of the last one in each of rows 0 .. n - 2, made from the checkpoints.
    std::string SecondDiagonal() const;
    void ExtendCheckpoint(size_t k, unsigned char value);
    void PairCountsFromTally();
    // Each group's digits (any other character read as 0) and each group reduced to one digit.
    static void ReduceGroups(const FString &text, const FString &separator, FString &all, FString &reduced,
                             FString *source = nullptr);
    // The digit values of row k, made from the nearest checkpoint above it.
    std::string RowValues(size_t k) const;

    std::vector<TPair> m_pairCounts;
    FString m_top; // the top row as given
    size_t m_rowCount = 0;
    size_t m_checkpointStep = 1;
    std::vector<std::string> m_checkpoints; // digit values of rows 0, step, 2 * step, ...
    std::array<uint64_t, 10> m_digitCounts{};
    std::string m_left, m_right;             // the first and the last value of each row
    std::array<uint64_t, 100> m_pairTally{}; // by 10 * upper left + upper right
    long m_total = 0;                        // the sum of the top row's digit values
    bool m_digitTop = false;                 // the top row holds digits only
    bool m_textTop = false;                  // the top row is the digits of m_sourceText
    FString m_sourceText;
    FString m_quersumme;
    FString m_goldenTriangle;
    bool m_isDate = false;
};
