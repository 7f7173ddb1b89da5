// The number text and the pyramid of any text: the key holds only A to Z and 0 to 9, the
// digits only 0 to 9, every pyramid row is the reduced pair sums of the row above, the golden triangle is
// the foot, and the triangle counts add up to the number of small triangles.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096)
        return 0;
    const FString text(reinterpret_cast<const char *>(data), static_cast<uint32_t>(size));
    const TFormatedText formatted(text);
    for (const char c : formatted.Key().View())
        FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    FUZZ_CHECK(formatted.Digits().Length() == formatted.Key().Length());
    for (const char c : formatted.Digits().View())
        FUZZ_CHECK(c >= '0' && c <= '9');
    FUZZ_CHECK(NormalizeText(text) == formatted.Key());

    TDreiecke pyramid;
    pyramid.SetText(text);
    // The rows are walked once, one made from the other, and checked against the row above.
    size_t triangles = 0, rowCount = 0;
    std::string upper, previous;
    for (const FString &row : pyramid.Rows()) {
        const std::string_view lower = row.View();
        if (rowCount > 0) {
            FUZZ_CHECK(lower.size() + 1 == upper.size());
            for (size_t i = 0; i < lower.size(); ++i)
                FUZZ_CHECK(lower[i] - '0' == ReducedPair(upper[i] - '0', upper[i + 1] - '0'));
            triangles += lower.size();
        }
        previous = upper;
        upper.assign(lower);
        ++rowCount;
    }
    FUZZ_CHECK(rowCount == pyramid.RowCount());
    size_t counted = 0;
    for (const auto &[code, count] : pyramid.PairCounts()) {
        FUZZ_CHECK(code.Length() == 3 && count > 0);
        counted += static_cast<size_t>(count);
    }
    FUZZ_CHECK(counted == triangles);
    if (rowCount >= 2) {
        const std::string golden{previous[0], previous[1], upper[0]};
        FUZZ_CHECK(pyramid.GoldenTriangle().View() == golden);
        // The golden triangle computed without the rows is the same foot.
        FUZZ_CHECK(GoldenTriangleOf(formatted.Digits()).View() == golden);
    }

    // Digit groups (a date) never fail either.
    TDreiecke groups;
    groups.SetDigitGroups(text, FString("."));
    return 0;
}
