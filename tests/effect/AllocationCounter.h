#pragma once

#include <cstddef>

/** Counts what the global operator new hands out on the calling thread while a scope is open.
    The replacement operators live in this test executable only; outside a scope they cost one
    thread-local test. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations made in this scope so far. */
    [[nodiscard]] std::size_t getAllocations() const noexcept;
    /** Bytes allocated in this scope and not yet freed (by the allocator's usable sizes). */
    [[nodiscard]] long long getLiveBytes() const noexcept;
};
