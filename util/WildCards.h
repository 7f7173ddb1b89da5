#pragma once

#include "util/HashList.h"

// Whole-text match with "*" (any run, also none) and "?" (one character); case-sensitive.
class TWildCards {
public:
    explicit TWildCards(const FString &pattern = FString("*")) : Pattern(pattern) {}

    bool Match(const FString &text) const;

    FString Pattern;
};
