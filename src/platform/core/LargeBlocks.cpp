/*
 * Hands out raw memory blocks, mapped on Linux when the size is a non-zero multiple of the huge
 * page size and taken from the heap otherwise. The deleter carries the mapped size, which tells
 * release and tail trimming which sort of block they have.
 */
#include "platform/core/LargeBlocks.h"

#include <cstdint>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace memory {

void LargeBlockRelease::operator()(char* block) const
{
#if defined(__linux__)
    if (mappedBytes != 0) {
        ::munmap(block, mappedBytes);
        return;
    }
#endif
    delete[] block;
}

LargeBlock AllocateLargeBlock(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes != 0 && bytes % kHugePageBytes == 0) {
        // Mapped with room to start on a huge page boundary; what lies outside it is unmapped.
        const std::size_t mapped = bytes + kHugePageBytes;
        void* const area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED)
            throw std::bad_alloc();
        char* const start = static_cast<char*>(area);
        // If the mapping starts 0.5 MB past a boundary, head is 1.5 MB and 0.5 MB is cut off
        // behind the block; the outer remainder makes head 0 when it is already aligned.
        const std::size_t head = (kHugePageBytes - reinterpret_cast<std::uintptr_t>(start) % kHugePageBytes) %
                                 kHugePageBytes;
        if (head != 0)
            ::munmap(start, head);
        ::munmap(start + head + bytes, kHugePageBytes - head);
        // Only a hint: without huge pages the block is an ordinary mapping.
        ::madvise(start + head, bytes, MADV_HUGEPAGE);
        // Only the block's own bytes are recorded, as the surplus is already unmapped.
        return LargeBlock(start + head, LargeBlockRelease{bytes});
    }
#endif
    return LargeBlock(new char[bytes]);
}

void ReleaseUnusedTail(const LargeBlock& block, std::size_t used)
{
#if defined(__linux__)
    const std::size_t bytes = block.get_deleter().mappedBytes;
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Rounds up to a page so that the page holding the last used byte stays: with 4096-byte pages,
    // 5000 used bytes keep 8192.
    const std::size_t from = (used + page - 1) / page * page;
    // A heap block has 0 mapped bytes and is left alone. The released pages stay part of the
    // mapping but lose their contents.
    if (from < bytes)
        ::madvise(block.get() + from, bytes - from, MADV_DONTNEED);
#else
    (void)block;
    (void)used;
#endif
}

}
