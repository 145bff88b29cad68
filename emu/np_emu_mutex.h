// The bed mutex: every platform hook, Bed method and DTB worker step takes
// it, so each MMIO access of the module pays for one lock and one unlock.
// An uncontended pass is one compare-and-swap and one decrement; a thread
// that finds it taken sleeps on the word (futex) until the holder lets go.
//
// The word: 0 free, 1 held, 2 held with (possibly) sleepers.  Acquire on
// taking it and release on letting go order everything done under it, as
// a std::mutex does.
#pragma once

#include <atomic>

namespace np_emu {

class BedMutex {
public:
    BedMutex() = default;
    BedMutex(const BedMutex &) = delete;
    BedMutex &operator=(const BedMutex &) = delete;

    void lock()
    {
        int c = 0;
        if (word_.compare_exchange_strong(c, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            return;
        }
        // taken: announce a sleeper, and sleep until the word is free
        if (c != 2) {
            c = word_.exchange(2, std::memory_order_acquire);
        }
        while (c != 0) {
            word_.wait(2, std::memory_order_relaxed);
            c = word_.exchange(2, std::memory_order_acquire);
        }
    }

    bool try_lock()
    {
        int c = 0;
        return word_.compare_exchange_strong(c, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void unlock()
    {
        if (word_.fetch_sub(1, std::memory_order_release) != 1) {
            // there may be sleepers: free the word and wake one
            word_.store(0, std::memory_order_release);
            word_.notify_one();
        }
    }

private:
    std::atomic<int> word_{0};
};

} // namespace np_emu
