#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/HashList.h"

// Whole-text match with "*" (any run, also none) and "?" (one character); case-sensitive.
class TWildCards {
public:
    explicit TWildCards(const FString &pattern = FString("*")) : Pattern(pattern) {}

    bool Match(const FString &text) const { return Match(text.View()); }
    // Makes no string for a text: a list tests many texts against one pattern.
    bool Match(std::string_view text) const;
    // The pattern "*", which matches every text.
    bool IsStar() const { return Pattern.Length() == 1 && Pattern[0] == '*'; }

    FString Pattern;

private:
    // The pattern taken apart once, for the Pattern it was made of.
    void Prepare() const;
    bool Expand(std::string_view text) const;

    mutable bool m_prepared = false;
    mutable FString m_preparedOf;
    mutable std::string m_work;                                // "**" as "*"
    mutable std::vector<std::pair<size_t, size_t>> m_segments; // between the stars, in m_work
    mutable std::string m_expansion;
};
