#include "util/WildCards.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

bool FitsAt(std::string_view text, size_t at, std::string_view segment) {
    for (size_t k = 0; k < segment.size(); ++k)
        if (segment[k] != '?' && segment[k] != text[at + k])
            return false;
    return true;
}

// First position at which a star-free segment fits, "?" fitting any character.
long FindSegment(std::string_view text, std::string_view segment) {
    if (segment.size() > text.size())
        return -1;
    for (size_t at = 0; at + segment.size() <= text.size(); ++at)
        if (FitsAt(text, at, segment))
            return static_cast<long>(at);
    return -1;
}

// Turns a pattern with stars into a star-free one of the text's length; false when impossible.
bool Expand(std::string_view pattern, std::string_view text, std::string &expansion) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    for (size_t star = pattern.find('*'); star != std::string_view::npos; star = pattern.find('*', start)) {
        segments.push_back(pattern.substr(start, star - start));
        start = star + 1;
    }
    segments.push_back(pattern.substr(start));
    if (segments.size() == 1) {
        expansion = pattern;
        return true;
    }

    expansion = segments.front();
    std::string head = expansion;
    for (size_t i = 1; i + 1 < segments.size(); ++i) {
        const std::string_view rest =
            expansion.size() < text.size() ? text.substr(expansion.size()) : std::string_view();
        const long p = FindSegment(rest, segments[i]);
        if (p < 0)
            return false;
        expansion.append(static_cast<size_t>(p), '?');
        expansion.append(segments[i]);
        if (head.empty())
            head = expansion;
    }
    const std::string_view last = segments.back();
    if (last.empty()) {
        expansion = head;
        if (head.size() < text.size())
            expansion.append(text.substr(head.size()));
        return true;
    }
    const long gap =
        static_cast<long>(text.size()) - static_cast<long>(expansion.size()) - static_cast<long>(last.size());
    if (gap < 0)
        return false;
    expansion.append(static_cast<size_t>(gap), '?');
    expansion.append(last);
    return true;
}

} // namespace

bool TWildCards::Match(const FString &text) const {
    FString work(Pattern);
    work.ReplaceAll(FString("**"), FString("*"));
    if (work.IsEmpty() || work == "*")
        return true;
    if (text.IsEmpty())
        return false;
    std::string expansion;
    if (!Expand(work.View(), text.View(), expansion) || expansion.size() != text.Length())
        return false;
    return FitsAt(text.View(), 0, expansion);
}
