#pragma once
// How far a piece of long work has come, and whether the user wants it
// stopped: written by the thread that does the work, read and cancelled by
// the window's thread. Every member may be called from any thread.

#include <atomic>
#include <cstdint>

class CWorkProgress
{
public:
    // How many steps (rows, bytes, pages) the work has in all; 0 when that
    // is not known, which a progress bar shows as busy without a measure.
    void SetTotal(std::uint64_t nTotal) { m_nTotal.store(nTotal, std::memory_order_relaxed); }
    std::uint64_t GetTotal() const { return m_nTotal.load(std::memory_order_relaxed); }
    // How many of them are done.
    void SetDone(std::uint64_t nDone) { m_nDone.store(nDone, std::memory_order_relaxed); }
    std::uint64_t GetDone() const { return m_nDone.load(std::memory_order_relaxed); }

    // Asks the work to stop at its next check; it then ends as a failure
    // that leaves nothing of its own behind.
    void Cancel() { m_bCancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_bCancelled.load(std::memory_order_relaxed); }

    // The steps between two checks of a loop over rows: a check costs little,
    // but nothing in the loop's own step.
    static constexpr int kRowsPerCheck = 4096;

private:
    std::atomic<std::uint64_t> m_nTotal{0};
    std::atomic<std::uint64_t> m_nDone{0};
    std::atomic<bool> m_bCancelled{false};
};
