#pragma once
// Memory for the big arrays of measurement data (millions of values).
//
// A block of a few megabytes or more comes straight from the system in whole
// pages, starting on a 2 MB boundary and marked for huge pages where the
// system offers them: filling it then costs one page fault per 2 MB instead
// of one per 4 KB page, which is most of the time a fresh read of a large
// data file spends outside the copy itself. Pages are only resident once
// touched, so a block costs no more memory than its bytes rounded up to the
// next 4 KB. Smaller blocks, and systems without the calls, use the heap.

#include <cstddef>

namespace largeblock {

// From this size on a block comes from the system.
constexpr std::size_t kMinBytes = std::size_t(4) << 20;

// `bytes` of uninitialised memory, aligned for any type; throws
// std::bad_alloc when there is none.
void* allocate(std::size_t bytes);
// Gives back a block from allocate(bytes), with the same `bytes`.
void release(void* p, std::size_t bytes) noexcept;

// Marks the whole 2 MB pieces inside a block of `bytes` that came from
// elsewhere (a container's own allocation, not touched yet) for huge pages,
// as allocate() does for its blocks. Blocks below kMinBytes are left alone.
void adviseHugePages(void* p, std::size_t bytes) noexcept;

} // namespace largeblock
