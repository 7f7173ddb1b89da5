/*
 * FString keeps a text shorter than kSmall inside m_buf and a longer one on the heap, with the
 * pointer and the capacity packed into m_buf. Only m_length tells which form is live, so any
 * change that crosses kSmall must free the old heap buffer or set up a new one, in the right
 * order. TSplit copies the fields out of a text. THashKey holds its bytes inline or on the heap
 * and caches a byte-sum hash. TPointerHashList chains entries per bucket with first and last
 * pointers so that each bucket keeps insertion order. It draws entries from growing blocks and a
 * free list, optionally guards each public call with a mutex, and keeps one built-in iteration
 * cursor that Append and Remove keep valid.
 */
#include "util/HashList.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// ---- FString ----

FString::FString() = default;

FString::FString(const char *text) {
    // A null pointer gives an empty string.
    Assign(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

FString::FString(const char *text, uint32_t n) {
    Assign(text, n);
}

FString::FString(int value) {
    Format("%d", value);
}

FString::FString(const FString &other) {
    // Copying the whole small buffer also copies its closing zero; this object is new, so there is
    // no heap buffer to free first.
    if (other.IsSmall()) {
        std::memcpy(m_buf, other.m_buf, kSmall);
        m_length = other.m_length;
    } else {
        Assign(other.Data(), other.Length());
    }
}

// Copying m_buf moves a heap pointer and capacity over as they are. Setting the source's length to
// 0 makes it small, so its destructor no longer frees the buffer this object now owns.
FString::FString(FString &&other) noexcept : m_length(other.m_length) {
    std::memcpy(m_buf, other.m_buf, kSmall);
    other.m_length = 0;
    other.m_buf[0] = '\0';
}

FString &FString::operator=(const FString &other) {
    if (this == &other)
        return *this;
    // Free must run while m_length still describes the old form; once the small text is copied in,
    // the old heap pointer would be lost.
    if (other.IsSmall()) {
        Free();
        std::memcpy(m_buf, other.m_buf, kSmall);
        m_length = other.m_length;
    } else {
        Assign(other.Data(), other.Length());
    }
    return *this;
}

FString &FString::operator=(FString &&other) noexcept {
    if (this != &other) {
        Free();
        std::memcpy(m_buf, other.m_buf, kSmall);
        m_length = other.m_length;
        other.m_length = 0;
        other.m_buf[0] = '\0';
    }
    return *this;
}

// A null text is treated as length 0, whatever n was passed.
void FString::Assign(const char *text, uint32_t n) {
    if (!text)
        n = 0;
    // text may point into this string: copy it out before the old buffer goes.
    if (n < kSmall) {
        // Small to small: memmove, because text may lie inside m_buf itself.
        if (IsSmall()) {
            if (n)
                std::memmove(m_buf, text, n);
        } else {
            // Heap to small: the bytes go through a stack copy, because text may point into the
            // heap buffer that Free releases.
            char copy[kSmall];
            std::memcpy(copy, text, n);
            Free();
            std::memcpy(m_buf, copy, n);
        }
        m_buf[n] = '\0';
        m_length = n;
        return;
    }
    // The new buffer is filled before Free, so a text inside this string stays readable. Its
    // capacity is exactly n: 25 bytes get a 26-byte buffer.
    auto *data = new char[size_t(n) + 1];
    std::memcpy(data, text, n);
    data[n] = '\0';
    Free();
    m_length = n;
    SetHeap(data, n);
}

void FString::Append(const char *bytes, uint32_t n) {
    if (!bytes || n == 0)
        return;
    const uint32_t length = m_length + n;
    // The result still fits inline; memmove, because bytes may lie inside m_buf.
    if (length < kSmall) {
        std::memmove(m_buf + m_length, bytes, n);
        m_buf[length] = '\0';
        m_length = length;
        return;
    }
    if (!IsSmall() && length <= Capacity()) {
        // bytes may lie within this text, but never in the unused room after it.
        std::memcpy(Heap() + m_length, bytes, n);
        Heap()[length] = '\0';
        m_length = length;
        return;
    }
    // A heap text grows by half again, so that appending n bytes one by one costs O(n).
    const uint64_t grown = IsSmall() ? length : uint64_t(m_length) + m_length / 2;
    const auto capacity = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(grown, length), UINT32_MAX - 1));
    auto *data = new char[size_t(capacity) + 1];
    // Both copies happen before Free, so appending part of this same string reads the old buffer
    // while it is still valid.
    std::memcpy(data, Data(), m_length);
    std::memcpy(data + m_length, bytes, n);
    data[length] = '\0';
    Free();
    m_length = length;
    SetHeap(data, capacity);
}

FString FString::SubStr(uint32_t start, uint32_t count) const {
    // A zero count or a start at or past the end gives an empty string; a count that runs past the
    // end is cut back.
    if (start >= m_length || count == 0)
        return {};
    const uint32_t n = std::min(count, m_length - start);
    return FString(Data() + start, n);
}

FString FString::SubStr(uint32_t start) const {
    if (start >= m_length)
        return {};
    return FString(Data() + start, m_length - start);
}

int FString::Find(const char *text) const {
    return Find(text, 0);
}

int FString::Find(const char *text, uint32_t from) const {
    if (!text)
        return -1;
    // from equal to the length is allowed, where only an empty search text is found.
    if (from > m_length)
        return -1;
    const auto pos = View().find(std::string_view(text), from);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

long FString::ToLong() const {
    // strtol reads leading blanks, a sign and digits, and stops at the first other byte, so a text
    // with no number gives 0. It relies on the closing zero that Assign and Append write.
    return std::strtol(Data(), nullptr, 10);
}

void FString::Erase(uint32_t start, uint32_t count) {
    if (count == 0 || start >= m_length)
        return;
    const uint32_t n = std::min(count, m_length - start);
    // The string is rebuilt from the part before and the part after the erased range. Example:
    // "abcdef" with Erase(2, 10) gives "ab".
    FString result(Data(), start);
    result.Append(Data() + start + n, m_length - start - n);
    *this = std::move(result);
}

void FString::Insert(const char *text, uint32_t at) {
    if (!text)
        return;
    // An insert position at or past the end turns into an append.
    if (at >= m_length) {
        Append(text, static_cast<uint32_t>(std::strlen(text)));
        return;
    }
    FString result(Data(), at);
    result.Append(text, static_cast<uint32_t>(std::strlen(text)));
    result.Append(Data() + at, m_length - at);
    *this = std::move(result);
}

int FString::Format(const char *pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures the output, on a copy of the arguments, because a va_list
    // cannot be read a second time. Negative (error) or empty output leaves the string empty and
    // returns 0.
    const int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    if (length <= 0) {
        va_end(args);
        Assign(nullptr, 0);
        return length < 0 ? 0 : length;
    }
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), size_t(length) + 1, pattern, args);
    va_end(args);
    Assign(text.data(), static_cast<uint32_t>(length));
    return length;
}

void FString::ReplaceAll(const FString &what, const FString &by) {
    if (what.IsEmpty() || by == what)
        return;
    // Searching again from the start after every replacement is intended: replacing two
    // blanks by one collapses whole runs. A "by" containing "what" would never end, so stop
    // once the replacement itself holds the searched text.
    const bool selfFeeding = by.Find(what.Data()) >= 0;
    int pos = Find(what.Data());
    while (pos >= 0) {
        Erase(static_cast<uint32_t>(pos), what.Length());
        if (!by.IsEmpty())
            Insert(by.Data(), static_cast<uint32_t>(pos));
        // Example of the restart: replacing "  " by " " in "a" plus four blanks plus "b" gives "a
        // b" after three passes. Example of a self-feeding replacement: "a" by "aa" in "ab" gives
        // "aab", and the next search starts after the inserted "aa", so it ends.
        pos = selfFeeding ? Find(what.Data(), pos + by.Length()) : Find(what.Data());
    }
}

std::string_view FString::TrimmedView() const {
    std::string_view v = View();
    // Each byte is cast to unsigned, so bytes from 0x80 up count as large values and are not
    // trimmed.
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= 32)
        v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= 32)
        v.remove_suffix(1);
    return v;
}

FString FString::Trimmed() const {
    const std::string_view v = TrimmedView();
    // When nothing was trimmed, the result is a copy of this string.
    return v.size() == m_length ? *this : FString(v.data(), static_cast<uint32_t>(v.size()));
}

bool FString::operator==(const char *text) const {
    // A null pointer compares equal only to an empty string.
    return text ? View() == std::string_view(text) : m_length == 0;
}

FString &FString::operator+=(const FString &other) {
    Append(other.Data(), other.Length());
    return *this;
}

FString &FString::operator+=(const char *text) {
    if (text)
        Append(text, static_cast<uint32_t>(std::strlen(text)));
    return *this;
}

FString &FString::operator+=(char c) {
    Append(&c, 1);
    return *this;
}

FString operator+(const FString &a, const FString &b) {
    FString result(a);
    if (!b.IsEmpty())
        result.Append(b.Data(), b.Length());
    return result;
}

// ---- TSplit ----

TSplit::TSplit(const FString &text, const FString &separator) : m_separator(separator), m_text(text) {
    m_parts.clear();
    if (text.IsEmpty() || separator.IsEmpty())
        return;
    // Adding a separator at the end makes the last field end like every other one. Example: "a;;b"
    // with ";" gives "a", "" and "b". An empty text gives no fields, not one empty field.
    const FString work = text + separator;
    const std::string_view view = work.View();
    const std::string_view sep = separator.View();
    size_t start = 0;
    for (size_t found = view.find(sep, start); found != std::string_view::npos; found = view.find(sep, start)) {
        m_parts.emplace_back(work.Data() + start, static_cast<uint32_t>(found - start));
        start = found + sep.size();
    }
}

FString &TSplit::operator[](int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("TSplit: field index out of range");
    return m_parts[static_cast<size_t>(index)];
}

const FString &TSplit::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("TSplit: field index out of range");
    return m_parts[static_cast<size_t>(index)];
}

// ---- THashKey ----

THashKey::THashKey(const THashKey &other) : m_hash(other.m_hash) {
    // Set calls Hash, which inside a constructor is always THashKey's byte sum. So the source's
    // hash is copied again afterwards.
    if (other.m_length)
        Set(other.Data(), other.m_length);
    m_hash = other.m_hash; // a derived key's own hash stays with its copy
}

THashKey &THashKey::operator=(const THashKey &other) {
    if (this != &other) {
        // Here Set's call to Hash goes to this object's override, but m_hash is then overwritten
        // with the source's value. An empty source drops the heap buffer and the length.
        if (other.m_length)
            Set(other.Data(), other.m_length);
        else {
            m_heap.reset();
            m_length = 0;
        }
        m_hash = other.m_hash;
    }
    return *this;
}

void THashKey::CheckLength(size_t n) {
    if (n > kMaxLength)
        throw std::length_error("THashKey: key longer than 65535 bytes");
}

void THashKey::Set(const void *bytes, size_t n) {
    if (!bytes || n == 0)
        return;
    CheckLength(n);
    // memmove, because bytes may be this key's own inline buffer. On the heap path the copy is
    // made before m_heap is replaced, so bytes from the old heap buffer are still valid when read.
    if (n <= kInline) {
        std::memmove(m_inline, bytes, n);
        m_heap.reset();
    } else {
        auto data = std::make_unique_for_overwrite<unsigned char[]>(n);
        std::memcpy(data.get(), bytes, n);
        m_heap = std::move(data);
    }
    m_length = static_cast<uint16_t>(n);
    Hash();
}

int32_t THashKey::Hash() {
    // Example: "ab" gives 97 + 98 = 195, and so does "ba". Keys with the same bytes in another
    // order collide, so lookups also compare the bytes. 65535 bytes of at most 255 each still fit
    // in int32_t.
    int32_t sum = 0;
    const unsigned char *data = Data();
    for (uint16_t i = 0; i < m_length; ++i)
        sum += data[i];
    m_hash = sum;
    return sum;
}

bool THashKey::operator==(const THashKey &other) const {
    // Equality looks only at length and bytes, never at the cached hash.
    return m_length == other.m_length && (m_length == 0 || std::memcmp(Data(), other.Data(), m_length) == 0);
}

// ---- TPointerHashList ----

TPointerHashList::TPointerHashList(int bucketCount, bool withLock)
    : m_bucketCount(bucketCount < 10 ? 10 : bucketCount) {
    // The buckets are made on the first Add: most lists of a chart's titles stay empty.
    if (withLock)
        m_lock = std::make_unique<std::mutex>();
}

TPointerHashList::~TPointerHashList() {
    ClearEntries();
}

std::unique_lock<std::mutex> TPointerHashList::Lock() const {
    // Without a mutex this returns a lock that holds nothing, so the public calls cost nothing
    // extra when no lock was asked for.
    return m_lock ? std::unique_lock<std::mutex>(*m_lock) : std::unique_lock<std::mutex>();
}

int TPointerHashList::BucketOf(const THashKey &key) const {
    // The cast to unsigned keeps a negative hash from an overriding Hash inside the range.
    // Example: hash 195 with 256 buckets goes to bucket 195.
    return static_cast<int>(static_cast<uint32_t>(key.HashValue()) % static_cast<uint32_t>(m_bucketCount));
}

void TPointerHashList::Add(const THashKey &key, void *item) {
    auto guard = Lock();
    if (m_buckets.empty())
        m_buckets.resize(static_cast<size_t>(m_bucketCount));
    const int b = BucketOf(key);
    for (TEntry *e = m_buckets[static_cast<size_t>(b)].first; e; e = e->next) {
        if (e->key.HashValue() == key.HashValue() && e->key == key) {
            // An existing key keeps its place and its count; only the item is replaced.
            e->item = item;
            return;
        }
    }
    Append(b, key, item);
}

void TPointerHashList::AddNew(const THashKey &key, void *item) {
    auto guard = Lock();
    if (m_buckets.empty())
        m_buckets.resize(static_cast<size_t>(m_bucketCount));
    Append(BucketOf(key), key, item);
}

// The new entry goes to the bucket's tail, so each bucket lists its entries in the order they were
// added.
void TPointerHashList::Append(int b, const THashKey &key, void *item) {
    TBucket &bucket = m_buckets[static_cast<size_t>(b)];
    TEntry *entry = NewEntry();
    entry->key = key;
    entry->item = item;
    if (bucket.last)
        bucket.last->next = entry;
    else
        bucket.first = entry;
    bucket.last = entry;
    ++m_count;
    // A running iteration that has used up its current bucket still returns the new entry.
    if (m_iterating && !m_iterCursor && b == m_iterBucket)
        m_iterCursor = entry;
}

void *TPointerHashList::Find(const THashKey &key) const {
    auto guard = Lock();
    // No buckets means nothing was ever added.
    if (m_buckets.empty())
        return nullptr;
    const TBucket &bucket = m_buckets[static_cast<size_t>(BucketOf(key))];
    for (TEntry *e = bucket.first; e; e = e->next)
        if (e->key.HashValue() == key.HashValue() && e->key == key)
            return e->item;
    return nullptr;
}

void TPointerHashList::Remove(const THashKey &key) {
    auto guard = Lock();
    if (m_buckets.empty())
        return;
    TBucket &bucket = m_buckets[static_cast<size_t>(BucketOf(key))];
    TEntry *previous = nullptr;
    for (TEntry *e = bucket.first; e; previous = e, e = e->next) {
        // Remove compares bytes only and removes just the first matching entry.
        if (!(e->key == key))
            continue;
        if (previous)
            previous->next = e->next;
        else
            bucket.first = e->next;
        if (bucket.last == e)
            bucket.last = previous;
        // The cursor moves past the removed entry, so the next Iterate does not return an entry
        // that has gone to the free list.
        if (m_iterCursor == e)
            m_iterCursor = e->next;
        DeleteEntry(e);
        --m_count;
        return;
    }
}

TPointerHashList::TEntry *TPointerHashList::NewEntry() {
    // Entries from the free list are reused before any block space.
    if (TEntry *entry = m_free) {
        m_free = entry->next;
        entry->next = nullptr;
        return entry;
    }
    if (m_blocks.empty() || m_blockUsed == m_blockSize) {
        // Blocks hold 8, 16, 32 and so on up to 4096 entries, so 56 entries take three
        // allocations. Entries never move, because each block is its own array, so next pointers
        // stay valid.
        m_blockSize = m_blocks.empty() ? 8 : std::min<size_t>(m_blockSize * 2, 4096);
        m_blocks.push_back(std::make_unique<TEntry[]>(m_blockSize));
        m_blockUsed = 0;
    }
    return &m_blocks.back()[m_blockUsed++];
}

void TPointerHashList::DeleteEntry(TEntry *entry) {
    // Resetting the key releases any heap bytes it held; next then links the entry into the free
    // list.
    entry->key = THashKey();
    entry->item = nullptr;
    entry->next = m_free;
    m_free = entry;
}

void TPointerHashList::ClearEntries() {
    // The bucket vector keeps its size but every chain is emptied, and all blocks are freed. The
    // items themselves are not touched. The destructor calls this without taking the lock.
    for (TBucket &bucket : m_buckets)
        bucket = TBucket{};
    m_blocks.clear();
    m_blockSize = 0;
    m_blockUsed = 0;
    m_free = nullptr;
    m_count = 0;
    m_iterCursor = nullptr;
    m_iterating = false;
}

void TPointerHashList::Clear() {
    auto guard = Lock();
    ClearEntries();
}

void *TPointerHashList::Iterate(bool first) {
    auto guard = Lock();
    // The walk runs bucket by bucket, and inside a bucket in insertion order. After the end,
    // further calls return null until first restarts it.
    if (first) {
        m_iterBucket = 0;
        m_iterCursor = m_buckets.empty() ? nullptr : m_buckets[0].first;
        m_iterating = true;
    }
    if (!m_iterating || m_count == 0)
        return nullptr;
    // m_count above zero means the buckets exist, so this skips ahead to the next non-empty
    // bucket.
    while (!m_iterCursor && m_iterBucket < m_bucketCount - 1)
        m_iterCursor = m_buckets[static_cast<size_t>(++m_iterBucket)].first;
    if (!m_iterCursor) {
        m_iterating = false;
        return nullptr;
    }
    TEntry *e = m_iterCursor;
    // The cursor moves on before the item is returned, so removing the item just returned leaves
    // the walk intact.
    m_iterCursor = e->next;
    return e->item;
}
