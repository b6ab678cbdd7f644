#include "ReadBlocks.h"

#include <cstdlib>
#include <new>

namespace {

constexpr size_t kAlign = 4096;
// The free blocks kept at most: a few more than the pieces a run holds
// between reading and writing at once.
constexpr size_t kKeepAtMost = 16;

} // namespace

// Room for every block kept, so that a block given back never needs memory.
CReadBlocks::CReadBlocks() { m_free.reserve(kKeepAtMost); }

CReadBlocks::~CReadBlocks()
{
    for (const CBlock& block : m_free)
        std::free(block.p);
}

std::shared_ptr<char> CReadBlocks::Take(size_t nSize)
{
    CBlock block{nullptr, 0};
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            if (it->nSize >= nSize) {
                block = *it;
                m_free.erase(it);
                break;
            }
        }
    }
    if (block.p == nullptr) {
        // Sizes are rounded up so that pieces of nearly the same length
        // fit each other's blocks.
        constexpr size_t kStep = size_t{64} << 10;
        block.nSize = (nSize + kStep - 1) / kStep * kStep;
        block.p = static_cast<char*>(std::aligned_alloc(kAlign, block.nSize));
        if (block.p == nullptr)
            throw std::bad_alloc();
    }
    return std::shared_ptr<char>(
        block.p,
        [pPool = shared_from_this(), nBlock = block.nSize](char* p) { pPool->Give(p, nBlock); });
}

void CReadBlocks::Give(char* p, size_t nSize)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.size() < kKeepAtMost) {
            m_free.push_back({p, nSize});
            return;
        }
    }
    std::free(p);
}
