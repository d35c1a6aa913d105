// Counts every allocation of the program it is linked into, and the bytes
// still held, so a benchmark can tell whether the code it times reaches for
// the heap and how much memory a long run keeps. Kept apart from the
// benchmarks so that the compiler sees no new/free pairs to second-guess.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::int64_t> gLiveBytes{0};

// Each block carries its size in front of it, kept at the alignment that
// malloc gives, so that a delete without a size can count it off.
constexpr std::size_t kFront = alignof(std::max_align_t);

void *allocate(std::size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    auto *block = static_cast<unsigned char *>(std::malloc(kFront + size));
    if (!block)
        return nullptr;
    *reinterpret_cast<std::size_t *>(block) = size;
    gLiveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return block + kFront;
}

void release(void *p) noexcept
{
    if (!p)
        return;
    auto *block = static_cast<unsigned char *>(p) - kFront;
    gLiveBytes.fetch_sub(static_cast<std::int64_t>(*reinterpret_cast<std::size_t *>(block)), std::memory_order_relaxed);
    std::free(block);
}
} // namespace

std::uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::int64_t liveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }

void *operator new(std::size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete[](void *p, std::size_t) noexcept { release(p); }
