#pragma once
// A generated word store file for the benchmarks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/FormatedText.h"

// A store file of about the given size (or of the given number of words), of distinct sound
// words, each in its own section.
inline std::string LargeStore(size_t bytes, size_t words = SIZE_MAX) {
    std::array<std::string, 81> sections;
    size_t size = 81;
    static const char *kStems[] = {"Haus", "Wald", "Berg", "Stadt", "Feld", "Garten", "Weg", "Licht"};
    size_t count = 0;
    for (size_t i = 0; size < bytes && count < words; ++i) {
        std::string word = kStems[i % 8];
        for (size_t n = i / 8; n > 0; n /= 26)
            word += static_cast<char>('a' + n % 26);
        const TFormatedText t{FString(word.c_str())};
        const std::string_view code = t.GoldenTriangle().View();
        if (code.size() < 2 || code[0] == '0' || code[1] == '0')
            continue;
        std::string &section = sections[static_cast<size_t>((code[0] - '1') * 9 + (code[1] - '1'))];
        const size_t before = section.size();
        section.append(t.Key().View()).append("=").append(word).append(";");
        size += section.size() - before;
        ++count;
    }
    std::string out;
    for (const std::string &section : sections)
        out += section + '#';
    return out;
}
