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

// A failure other than memory, once: the next request of exactly `bytes`
// bytes while this object lives throws std::length_error (what a
// container's own size checks throw), so that code which handles only
// std::bad_alloc meets an exception it does not expect.
class AllocationFault {
public:
    explicit AllocationFault(std::size_t bytes);
    ~AllocationFault();
    AllocationFault(const AllocationFault&) = delete;
    AllocationFault& operator=(const AllocationFault&) = delete;
};
