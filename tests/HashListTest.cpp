/*
 * Pins down THashKey and THashList. A key's hash is the sum of its bytes taken as unsigned values,
 * and equality compares the bytes themselves. The list maps keys to item pointers it never
 * deletes, grouped by hash into buckets. Iterate(true) restarts a walk and Iterate(false)
 * continues it, in bucket order and then insertion order, and the walk tolerates Remove and Add
 * between steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/HashList.h"

namespace {

THashKey K(const char *text) {
    return THashKey(FString(text));
}

std::vector<std::string> Walk(THashList<std::string> &list) {
    std::vector<std::string> items;
    for (auto *s = list.Iterate(true); s; s = list.Iterate(false))
        items.push_back(*s);
    return items;
}

} // namespace

TEST(THashKey, HashIsTheByteSumAndSetIgnoresEmptyInput) {
    THashKey key = K("ab");
    EXPECT_EQ(key.HashValue(), 'a' + 'b');
    // A null pointer or a zero length leaves the key as it was, which the length and byte checks
    // below confirm.
    key.Set(nullptr, 3);
    key.Set("xyz", 0);
    EXPECT_EQ(key.Length(), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(key.Data()), 2), "ab");
    EXPECT_EQ(K("\xFF").HashValue(), 255);
    EXPECT_EQ(THashKey().HashValue(), 0);
    // Both keys sum to the same hash, so this shows that equality looks at byte order, not at the
    // hash.
    EXPECT_FALSE(K("ab") == K("ba"));
    EXPECT_TRUE(K("ab") == K("ab"));
    const std::string huge(70000, 'x');
    EXPECT_THROW(key.Set(huge.data(), huge.size()), std::length_error);
}

TEST(THashList, AddReplacesFindsAndRemoves) {
    THashList<std::string> list;
    std::string one = "one", two = "two", three = "three";
    EXPECT_EQ(list.Find(K("x")), nullptr);
    // Removing a key that was never added does nothing on an empty list.
    list.Remove(K("x"));
    list.Add(K("ab"), &one);
    list.Add(K("ba"), &two); // same bucket, other key
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find(K("ab")), &one);
    EXPECT_EQ(list.Find(K("ba")), &two);
    // Adding an existing key swaps in the new pointer without growing the count.
    list.Add(K("ab"), &three);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find(K("ab")), &three);
    EXPECT_EQ(one, "one"); // the replaced item is untouched
    list.Remove(K("ab"));
    EXPECT_EQ(list.Find(K("ab")), nullptr);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Iterate(true), nullptr);
}

TEST(THashList, BucketCountHasAFloorOfTen) {
    // A request below ten buckets is raised to ten; 256 is kept as asked.
    EXPECT_EQ(TPointerHashList(5).BucketCount(), 10);
    EXPECT_EQ(TPointerHashList(256).BucketCount(), 256);
}

TEST(THashList, IteratesByBucketThenInsertionOrder) {
    THashList<std::string> list;
    // Byte sums: "\xC8" is bucket 200, "\x03" bucket 3, "\x01\x02" bucket 3 too.
    std::string a = "200", b = "3a", c = "3b";
    list.Add(K("\xC8"), &a);
    list.Add(K("\x03"), &b);
    list.Add(K("\x01\x02"), &c);
    list.Add(K("\x03"), &b); // re-adding keeps its place
    EXPECT_EQ(Walk(list), (std::vector<std::string>{"3a", "3b", "200"}));
}

TEST(THashList, RemovingDuringIterationIsSafe) {
    THashList<std::string> list;
    std::string items[] = {"a", "b", "c", "d"};
    // The first three keys each sum to 5 and share one bucket in insertion order; 0x09 lands in a
    // later bucket, so an undisturbed walk would give a, b, c, d.
    const char *keys[] = {"\x05", "\x01\x04", "\x02\x03", "\x09"};
    for (int i = 0; i < 4; ++i)
        list.Add(K(keys[i]), &items[i]);
    std::vector<std::string> seen;
    for (auto *s = list.Iterate(true); s; s = list.Iterate(false)) {
        seen.push_back(*s);
        if (*s == "a")
            list.Remove(K("\x01\x04")); // the next one: skipped
        if (*s == "c")
            list.Remove(K("\x02\x03")); // the one just returned
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(list.Count(), 2);
}

TEST(THashList, EntriesAddedDuringIterationInTheCurrentBucketAreReturned) {
    THashList<std::string> list;
    std::string a = "a", b = "b";
    list.Add(K("\x05"), &a);
    std::vector<std::string> seen;
    for (auto *s = list.Iterate(true); s; s = list.Iterate(false)) {
        seen.push_back(*s);
        if (*s == "a")
            list.Add(K("\x02\x03"), &b);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(THashList, NeverDeletesItsItems) {
    struct TTracked {
        int *deletions;
        ~TTracked() { ++*deletions; }
    };
    int deletions = 0;
    auto *item = new TTracked{&deletions};
    {
        THashList<TTracked> list;
        // Remove, Clear and the list's destruction at the closing brace each drop the pointer
        // without deleting the item.
        list.Add(K("x"), item);
        list.Remove(K("x"));
        list.Add(K("y"), item);
        list.Clear();
        list.Add(K("z"), item);
    }
    EXPECT_EQ(deletions, 0);
    delete item; // under AddressSanitizer a deletion by the list would show here as well
    EXPECT_EQ(deletions, 1);
    THashList<int> locked(16, true);
    int v = 4;
    locked.Add(K("v"), &v);
    EXPECT_EQ(locked.Find(K("v")), &v);
}
