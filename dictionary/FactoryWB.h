#pragma once

#include <cstddef>
#include <vector>

#include "util/HashList.h"

// The factory dictionary's bytes, generated at build time from resources/factory-words.txt.
extern const unsigned char kFactoryWB[];
extern const std::size_t kFactoryWBSize;

// The first names at the start of the word list (code page 1252), for short forms of names.
extern const char *const kFactoryFirstNames[];
extern const std::size_t kFactoryFirstNameCount;

// The same first names as texts of the core.
inline std::vector<FString> FactoryFirstNames() {
    return std::vector<FString>(kFactoryFirstNames, kFactoryFirstNames + kFactoryFirstNameCount);
}
