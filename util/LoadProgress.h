#pragma once

// How far a store's load has come, in bytes of its file: written by the thread that loads,
// read by the window that shows the progress.

#include <atomic>
#include <cstddef>

class TLoadProgress {
public:
    void Add(size_t bytes) { m_done.fetch_add(bytes, std::memory_order_relaxed); }
    size_t Done() const { return m_done.load(std::memory_order_relaxed); }
    void Reset() { m_done.store(0, std::memory_order_relaxed); }

private:
    std::atomic<size_t> m_done{0};
};
