#pragma once

// Byte strings in code page 1252, the field splitter and the keyed hash lists of the core.

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class FString {
public:
    FString();
    FString(const char *text);
    FString(const char *text, uint32_t n);
    explicit FString(int value);
    FString(const FString &other);
    FString(FString &&other) noexcept;
    ~FString() { Free(); }

    FString &operator=(const FString &other);
    FString &operator=(FString &&other) noexcept;

    void Assign(const char *text, uint32_t n);
    void Append(const char *bytes, uint32_t n);
    void Append(const FString &other) { Append(other.Data(), other.Length()); }
    FString SubStr(uint32_t start, uint32_t count) const;
    FString SubStr(uint32_t start) const;
    int Find(const char *text) const;
    int Find(const char *text, uint32_t from) const;
    long ToLong() const;
    void Erase(uint32_t start, uint32_t count);
    void Insert(const char *text, uint32_t at);
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    int
    Format(const char *pattern, ...);
    void ReplaceAll(const FString &what, const FString &by);
    // Removes the characters with codes 0 to 32 at both ends.
    FString Trimmed() const;
    std::string_view TrimmedView() const;

    const char *Data() const {
        return IsSmall() ? m_buf : Heap();
    }
    char *Data() {
        return IsSmall() ? m_buf : Heap();
    }
    uint32_t Length() const {
        return m_length;
    }
    bool IsEmpty() const {
        return m_length == 0;
    }
    std::string_view View() const {
        return {Data(), m_length};
    }
    char operator[](uint32_t i) const {
        return Data()[i];
    }

    bool operator==(const char *text) const;
    bool operator==(const FString &other) const {
        return View() == other.View();
    }
    bool operator<(const FString &other) const {
        return View() < other.View();
    }

    FString &operator+=(const FString &other);
    FString &operator+=(const char *text);
    FString &operator+=(char c);

private:
    // Texts shorter than kSmall (names, dates, digit codes, most words) live inside the string,
    // so a store of many short texts costs no allocation per text. A longer text is on the heap;
    // its pointer and the room it has (without the closing zero) are kept in m_buf, so that a
    // text that grows by appending (a store's section) is not copied on every append.
    static constexpr uint32_t kSmall = 20;
    bool IsSmall() const {
        return m_length < kSmall;
    }
    char *Heap() const {
        char *p;
        std::memcpy(&p, m_buf, sizeof p);
        return p;
    }
    uint32_t Capacity() const {
        uint32_t c;
        std::memcpy(&c, m_buf + sizeof(char *), sizeof c);
        return c;
    }
    void SetHeap(char *p, uint32_t capacity) {
        std::memcpy(m_buf, &p, sizeof p);
        std::memcpy(m_buf + sizeof p, &capacity, sizeof capacity);
    }
    void Free() {
        if (!IsSmall())
            delete[] Heap();
    }

    char m_buf[kSmall] = {};
    uint32_t m_length = 0;
};

FString operator+(const FString &a, const FString &b);

// Cuts a text into the fields between the occurrences of a separator; empty fields are kept.
class TSplit {
public:
    TSplit(const FString &text, const FString &separator);

    int Count() const { return static_cast<int>(m_parts.size()); }
    // Throws std::out_of_range for a field that does not exist.
    FString &operator[](int index);
    const FString &operator[](int index) const;

private:
    FString m_separator;
    FString m_text;
    std::vector<FString> m_parts;
};

class THashKey {
public:
    THashKey() = default;
    THashKey(const char *bytes, size_t n) { Set(bytes, n); }
    explicit THashKey(const FString &text) { Set(text.Data(), text.Length()); }
    THashKey(const THashKey &other);
    THashKey &operator=(const THashKey &other);
    virtual ~THashKey() = default;

    // A null pointer or a length of 0 leaves the key as it was; keys are at most kMaxLength
    // bytes (a longer one throws std::length_error rather than being cut into another key).
    void Set(const void *bytes, size_t n);
    static constexpr size_t kMaxLength = 65535;
    // Throws std::length_error for a length that no key can have.
    static void CheckLength(size_t n);
    virtual int32_t Hash();

    const unsigned char *Data() const { return m_heap ? m_heap.get() : m_inline; }
    uint16_t Length() const { return m_length; }
    int32_t HashValue() const { return m_hash; }
    bool operator==(const THashKey &other) const;

private:
    // Short keys (names, chart keys) live inside the key: a store of thousands of entries
    // then costs no allocation per key.
    static constexpr size_t kInline = 48;
    unsigned char m_inline[kInline] = {};
    std::unique_ptr<unsigned char[]> m_heap;
    uint16_t m_length = 0;
    int32_t m_hash = 0;
};

// Chained hash table of item pointers. It never owns its items.
class TPointerHashList {
public:
    struct TEntry {
        TEntry *next = nullptr;
        THashKey key;
        void *item = nullptr;
    };

    explicit TPointerHashList(int bucketCount = 256, bool withLock = false);
    TPointerHashList(const TPointerHashList &) = delete;
    TPointerHashList &operator=(const TPointerHashList &) = delete;
    virtual ~TPointerHashList();

    void Add(const THashKey &key, void *item);
    // Add for a key the caller knows to be absent (it keeps its own index): no walk along the
    // bucket, which a byte-sum hash makes long for similar keys. The order is the same as Add's.
    void AddNew(const THashKey &key, void *item);
    void *Find(const THashKey &key) const;
    void Remove(const THashKey &key);
    void Clear();
    // With first set the iteration restarts; returns null after the last item.
    void *Iterate(bool first);
    int Count() const { return m_count; }
    int BucketCount() const { return m_bucketCount; }

private:
    struct TBucket {
        TEntry *first = nullptr;
        TEntry *last = nullptr;
    };
    std::unique_lock<std::mutex> Lock() const;
    void Append(int bucket, const THashKey &key, void *item);
    int BucketOf(const THashKey &key) const;
    void ClearEntries();
    TEntry *NewEntry();
    void DeleteEntry(TEntry *entry);

    // Entries come from blocks that grow with the list, and removed ones are reused: a list
    // of many thousand entries costs a few allocations, not one per entry.
    std::vector<std::unique_ptr<TEntry[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_blockUsed = 0;
    TEntry *m_free = nullptr;
    int m_iterBucket = 0;
    TEntry *m_iterCursor = nullptr;
    bool m_iterating = false;
    std::vector<TBucket> m_buckets;
    int m_count = 0;
    int m_bucketCount = 0;
    std::unique_ptr<std::mutex> m_lock;
};

template <typename T> class THashList : public TPointerHashList {
public:
    explicit THashList(int bucketCount = 256, bool withLock = false) : TPointerHashList(bucketCount, withLock) {}
    ~THashList() override = default;

    void Add(const THashKey &key, T *item) { TPointerHashList::Add(key, item); }
    void AddNew(const THashKey &key, T *item) { TPointerHashList::AddNew(key, item); }
    T *Find(const THashKey &key) const { return static_cast<T *>(TPointerHashList::Find(key)); }
    T *Iterate(bool first) { return static_cast<T *>(TPointerHashList::Iterate(first)); }
};
