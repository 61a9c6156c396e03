// Large blocks of memory that are filled from end to end at once (a loaded catalogue's entries and
// texts): mapped in huge pages where the system offers them, so that filling one costs a page
// fault per 2 MB instead of one per 4 KB; on a virtual machine those faults are most of the time.
#pragma once

#include <cstddef>
#include <memory>

namespace memory {

// Blocks of a multiple of this size are mapped in huge pages.
inline constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;

struct LargeBlockRelease {
    std::size_t mappedBytes = 0;  // none for a block of the heap
    void operator()(char* block) const;
};
using LargeBlock = std::unique_ptr<char[], LargeBlockRelease>;

// An uninitialised block of this many bytes.
LargeBlock AllocateLargeBlock(std::size_t bytes);
// Gives the whole pages of the block past its first used bytes back to the system: a huge page
// is resident whole once touched, but the last block of a load is seldom full.
void ReleaseUnusedTail(const LargeBlock& block, std::size_t used);

}
