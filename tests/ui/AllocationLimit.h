// Out of memory on demand: this test program replaces the global operator
// new, and while a limit is set every request of that many bytes or more
// throws std::bad_alloc, as a huge script or result does in the 32-bit
// program. Smaller requests (the test framework's, the window's own) go on.
#pragma once

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};
