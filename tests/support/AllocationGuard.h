#pragma once

#include <cstddef>

namespace zell::test
{
// Counts calls of operator new made on the current thread while it is alive. Audio-thread code
// under test runs inside one of these; a count above zero is a real-time fault.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    std::size_t allocations() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount;
};
} // namespace zell::test
