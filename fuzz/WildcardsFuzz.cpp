// TWildCards::Match against a plain recursive matcher: the first byte splits the input into
// pattern and text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "util/WildCards.h"

namespace {

// Table of "pattern prefix i matches text prefix j": plain, and quadratic at worst.
bool Reference(std::string_view pattern, std::string_view text) {
    std::vector<std::vector<char>> fits(pattern.size() + 1, std::vector<char>(text.size() + 1, 0));
    fits[0][0] = 1;
    for (size_t i = 1; i <= pattern.size(); ++i) {
        const char p = pattern[i - 1];
        fits[i][0] = p == '*' && fits[i - 1][0];
        for (size_t j = 1; j <= text.size(); ++j)
            fits[i][j] =
                p == '*' ? (fits[i - 1][j] || fits[i][j - 1]) : ((p == '?' || p == text[j - 1]) && fits[i - 1][j - 1]);
    }
    return fits[pattern.size()][text.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 2048)
        return 0;
    const std::string_view all(reinterpret_cast<const char *>(data) + 1, size - 1);
    const size_t split = data[0] % (all.size() + 1);
    const std::string_view pattern = all.substr(0, split);
    const std::string_view text = all.substr(split);
    if (pattern.find('\0') != std::string_view::npos || text.find('\0') != std::string_view::npos)
        return 0; // texts of the program never hold a zero byte
    const TWildCards matcher(FString(pattern.data(), static_cast<uint32_t>(pattern.size())));
    // An empty filter box shows every row.
    const bool expected = pattern.empty() || Reference(pattern, text);
    FUZZ_CHECK(matcher.Match(FString(text.data(), static_cast<uint32_t>(text.size()))) == expected);
    return 0;
}
