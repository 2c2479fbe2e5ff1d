#include "platform/LargeBlock.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace largeblock {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;

constexpr std::size_t pagesOf(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
} // namespace

#if defined(__linux__)

void* allocate(std::size_t bytes)
{
    if (bytes < kMinBytes)
        return ::operator new(bytes);
    const std::size_t length = pagesOf(bytes);
    if (length < bytes || length > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    // Map a huge page more than needed, then give back what lies before the
    // first 2 MB boundary and after the block.
    const std::size_t span = length + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
    if (start > base)
        ::munmap(raw, start - base);
    const std::size_t after = base + span - (start + length);
    if (after > 0)
        ::munmap(reinterpret_cast<void*>(start + length), after);
    void* p = reinterpret_cast<void*>(start);
    // Only whole 2 MB pieces inside the block become huge pages; the rest
    // stays in small pages, so nothing is resident beyond the block. A
    // system without huge pages refuses the advice, which changes nothing.
#if defined(MADV_HUGEPAGE)
    ::madvise(p, length, MADV_HUGEPAGE);
#endif
    return p;
}

void release(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kMinBytes) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, pagesOf(bytes));
}

#else

void* allocate(std::size_t bytes) { return ::operator new(bytes); }

void release(void* p, std::size_t) noexcept { ::operator delete(p); }

#endif

void adviseHugePages(void* p, std::size_t bytes) noexcept
{
#if defined(MADV_HUGEPAGE)
    if (!p || bytes < kMinBytes)
        return;
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t start = (base + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
    const std::uintptr_t end = (base + bytes) & ~static_cast<std::uintptr_t>(kHugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace largeblock
