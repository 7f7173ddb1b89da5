#include "util/WildCards.h"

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

} // namespace

void TWildCards::Prepare() const {
    if (m_prepared && m_preparedOf == Pattern)
        return;
    FString work(Pattern);
    work.ReplaceAll(FString("**"), FString("*"));
    m_work.assign(work.View());
    m_segments.clear();
    size_t start = 0;
    for (size_t star = m_work.find('*'); star != std::string::npos; star = m_work.find('*', start)) {
        m_segments.emplace_back(start, star - start);
        start = star + 1;
    }
    m_segments.emplace_back(start, m_work.size() - start);
    m_preparedOf = Pattern;
    m_prepared = true;
}

// Turns the pattern with stars into a star-free one of the text's length in m_expansion; false
// when impossible. The first segment and any found later (the head) stay; the text fills in
// after the head when the pattern ends with a star.
bool TWildCards::Expand(std::string_view text) const {
    const auto segment = [this](size_t i) {
        return std::string_view(m_work).substr(m_segments[i].first, m_segments[i].second);
    };
    std::string &expansion = m_expansion;
    expansion.assign(segment(0));
    if (m_segments.size() == 1)
        return true;
    size_t head = expansion.size();
    for (size_t i = 1; i + 1 < m_segments.size(); ++i) {
        const std::string_view rest =
            expansion.size() < text.size() ? text.substr(expansion.size()) : std::string_view();
        const long p = FindSegment(rest, segment(i));
        if (p < 0)
            return false;
        expansion.append(static_cast<size_t>(p), '?');
        expansion.append(segment(i));
        if (head == 0)
            head = expansion.size();
    }
    const std::string_view last = segment(m_segments.size() - 1);
    if (last.empty()) {
        expansion.resize(head);
        if (head < text.size())
            expansion.append(text.substr(head));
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

bool TWildCards::Match(std::string_view text) const {
    Prepare();
    if (m_work.empty() || m_work == "*")
        return true;
    if (text.empty())
        return false;
    if (!Expand(text) || m_expansion.size() != text.size())
        return false;
    return FitsAt(text, 0, m_expansion);
}
