#pragma once

// Tells the windows that show a store that its content changes: once before (while what they
// show still points at valid entries) and once after. Nested changes (a load that clears)
// are told as one.

#include <functional>
#include <map>
#include <vector>

class TChangeSignal {
public:
    // done is false before the change and true after it.
    using TListener = std::function<void(bool done)>;

    int Connect(TListener listener) {
        m_listeners.emplace(++m_lastId, std::move(listener));
        return m_lastId;
    }
    void Disconnect(int id) { m_listeners.erase(id); }

    // Held for the length of one change of the store.
    class TScope {
    public:
        explicit TScope(TChangeSignal &signal) : m_signal(signal) {
            if (m_signal.m_depth++ == 0)
                m_signal.Tell(false);
        }
        ~TScope() {
            if (--m_signal.m_depth == 0)
                m_signal.Tell(true);
        }
        TScope(const TScope &) = delete;
        TScope &operator=(const TScope &) = delete;

    private:
        TChangeSignal &m_signal;
    };

private:
    void Tell(bool done) const {
        // A listener may disconnect another one (its window closes) while being told.
        std::vector<int> ids;
        for (const auto &entry : m_listeners)
            ids.push_back(entry.first);
        for (int id : ids)
            if (const auto it = m_listeners.find(id); it != m_listeners.end())
                it->second(done);
    }

    std::map<int, TListener> m_listeners;
    int m_lastId = 0;
    int m_depth = 0;
};
