#pragma once

// The keys by which the word store's listings sort, shared by the listing of made words
// (SortWords) and the listing by reference (ListingOrder), so that both give the same order.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "util/GermanSort.h"

namespace WordSortKey {

// What a word sorts by.
struct TWordKeys {
    std::string_view text, key, chainSortKey, goldenTriangle;
    int targetNumber = 0;
};

// The chain sort key is at most this long.
constexpr size_t kMaxChainSortKey = 160;

// The chain without its " / " (the steps are digits only), after the count of its digits, into
// out (kMaxChainSortKey bytes): made on the stack, as every word of a listing gets one.
inline std::string_view ChainSortKey(std::string_view chain, char *out) {
    char plain[128];
    uint32_t length = 0;
    for (const char c : chain)
        if (c != ' ' && c != '/' && length < sizeof plain)
            plain[length++] = c;
    char *end = std::to_chars(out, out + 24, length).ptr;
    std::memcpy(end, plain, length);
    return {out, static_cast<size_t>(end - out) + length};
}

// The key a word sorts by in a column: numbers by value, texts in German order; equal numbers
// in the order of their texts, equal texts by their keys.
inline void Make(const TWordKeys &w, int column, std::string &key) {
    key.clear();
    switch (column) {
    case 1: key.append(w.chainSortKey); break;
    case 2: GermanSort::AppendNumberKey(key, w.goldenTriangle); break;
    case 3: {
        const char digit[1] = {static_cast<char>('0' + w.targetNumber)};
        GermanSort::AppendNumberKey(key, w.targetNumber >= 0 && w.targetNumber <= 9
                                             ? std::string_view(digit, 1)
                                             : std::string_view(std::to_string(w.targetNumber)));
        break;
    }
    default: break;
    }
    if (column != 0)
        key += '\x01';
    GermanSort::AppendTextKey(key, w.text);
    key += '\x01';
    key.append(w.key);
}

// Eight bytes of a key from a place on as a number that orders as those bytes do.
inline uint64_t KeyBytes(std::string_view key, size_t from) {
    uint64_t bytes = 0;
    for (size_t i = from; i < from + 8; ++i)
        bytes = bytes << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return bytes;
}

// 0 .. count-1 in the order of their keys (made by make(i, key)), compared as byte strings
// (unsigned, shorter first on a common beginning), every key a different one. Sixteen of their
// bytes, from shared on (where they begin to differ), are compared as two numbers first: that
// decides for most of them, and only the rest have their keys made again to compare.
template <typename MakeKey> std::vector<uint32_t> OrderByKeys(size_t count, size_t shared, MakeKey make) {
    struct TSortKey {
        uint64_t first, second;
        uint32_t index;
    };
    std::vector<TSortKey> keys(count);
    std::string key;
    for (size_t i = 0; i < count; ++i) {
        make(static_cast<uint32_t>(i), key);
        keys[i] = {KeyBytes(key, shared), KeyBytes(key, shared + 8), static_cast<uint32_t>(i)};
    }
    std::string a, b;
    std::sort(keys.begin(), keys.end(), [&](const TSortKey &x, const TSortKey &y) {
        if (x.first != y.first)
            return x.first < y.first;
        if (x.second != y.second)
            return x.second < y.second;
        make(x.index, a);
        make(y.index, b);
        return a < b;
    });
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = keys[i].index;
    return order;
}

} // namespace WordSortKey
