#pragma once
// Blocks of bytes that a file read piece by piece takes one at a time and
// that come back when the last holder of a piece lets go. The same memory
// serves piece after piece, so the system does not hand out, fault in and
// clear fresh pages for every piece.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class CReadBlocks : public std::enable_shared_from_this<CReadBlocks>
{
public:
    CReadBlocks();
    ~CReadBlocks();
    CReadBlocks(const CReadBlocks&) = delete;
    CReadBlocks& operator=(const CReadBlocks&) = delete;

    // At least nSize bytes (not cleared), page-aligned; the block comes back
    // when the returned owner's last copy goes. Throws std::bad_alloc.
    std::shared_ptr<char> Take(size_t nSize);

private:
    struct CBlock
    {
        char* p;
        size_t nSize;
    };
    void Give(char* p, size_t nSize);

    std::mutex m_mutex;
    std::vector<CBlock> m_free;
};
