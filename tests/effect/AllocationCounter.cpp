/*
 * Replaces the global new and delete operators so that a thread can count its heap allocations and
 * the usable bytes it still holds while an AllocationCounter is alive. Every replacement goes
 * through allocate or release, which use malloc and free and touch the thread-local counts only
 * while the flag is set. The constructor zeroes the counts and raises the flag, the destructor
 * lowers it, and the getters read the counts in between, so each scope starts from zero.
 */
#include "tests/effect/AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace
{
    // Per-thread tally. allocations only grows. liveBytes goes up on each allocation and down on
    // each release while counting is on, so a block freed in the scope but allocated before it can
    // take the total below zero.
    struct Counts
    {
        bool counting = false;
        std::size_t allocations = 0;
        long long liveBytes = 0;
    };

    thread_local Counts counts;

    void* allocate (std::size_t size)
    {
        // A request for zero bytes still needs a distinct non-null block, so malloc is asked for 1
        // byte instead.
        auto* p = std::malloc (size == 0 ? 1 : size);

        if (p == nullptr)
            throw std::bad_alloc();

        if (counts.counting)
        {
            ++counts.allocations;
            // The usable size is added, not the requested size, so release can subtract the very
            // same figure from the pointer alone.
            counts.liveBytes += (long long) malloc_usable_size (p);
        }

        return p;
    }

    void release (void* p) noexcept
    {
        if (p == nullptr)
            return;

        if (counts.counting)
            counts.liveBytes -= (long long) malloc_usable_size (p);

        std::free (p);
    }
}

void* operator new (std::size_t size)                                   { return allocate (size); }
void* operator new[] (std::size_t size)                                 { return allocate (size); }
// The nothrow forms turn the bad_alloc thrown by allocate into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept                                 { release (p); }
void operator delete[] (void* p) noexcept                               { release (p); }
void operator delete (void* p, std::size_t) noexcept                    { release (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept          { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept        { release (p); }

AllocationCounter::AllocationCounter()
{
    counts = {};
    counts.counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counts.counting = false;
}

std::size_t AllocationCounter::getAllocations() const noexcept  { return counts.allocations; }
long long AllocationCounter::getLiveBytes() const noexcept      { return counts.liveBytes; }
