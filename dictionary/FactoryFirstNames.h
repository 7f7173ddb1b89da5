#pragma once

#include <cstddef>
#include <vector>

#include "util/HashList.h"

// The first names at the start of the factory word list (code page 1252), for short forms of
// names. An object of their own, so that a program that takes the dictionary's bytes from
// elsewhere (the window's resource) does not link them twice.
extern const char *const kFactoryFirstNames[];
extern const std::size_t kFactoryFirstNameCount;

// The same first names as texts of the core.
inline std::vector<FString> FactoryFirstNames() {
    return std::vector<FString>(kFactoryFirstNames, kFactoryFirstNames + kFactoryFirstNameCount);
}
