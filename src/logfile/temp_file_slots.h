#pragma once

// The temporary files an interruption must remove, in a table the handler
// can walk without allocating or locking. The handler may run between any
// two instructions of a writer, so a slot is marked ready only once its path
// is complete. A table lives at namespace scope, where it starts zeroed
// (every slot free).

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

template <typename Char, std::size_t MaxPath> class TempFileSlots
{
public:
    static constexpr int kSlots = 8;
    static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");

    /// The slot now holding `path`, or -1 when it is too long or all are taken.
    int Note(const std::basic_string<Char>& path)
    {
        if (path.size() >= MaxPath)
            return -1;
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (!m_state[i].compare_exchange_strong(expected, kFilling))
                continue;
            std::memcpy(m_paths[i], path.c_str(), (path.size() + 1) * sizeof(Char));
            m_state[i].store(kReady);
            return i;
        }
        return -1;
    }

    void Forget(int slot)
    {
        if (slot >= 0 && slot < kSlots)
            m_state[slot].store(kFree);
    }

    /// Calls remove(path) for every noted path (from the handler too).
    template <typename Remove> void RemoveAll(Remove remove) const
    {
        for (int i = 0; i < kSlots; ++i)
            if (m_state[i].load() == kReady)
                remove(m_paths[i]);
    }

private:
    enum : int
    {
        kFree,
        kFilling,
        kReady
    };
    Char m_paths[kSlots][MaxPath];
    std::atomic<int> m_state[kSlots];
};
