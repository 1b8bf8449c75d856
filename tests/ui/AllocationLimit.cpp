/*
 * Replaces the global operator new and delete with malloc and free, while the guard objects set
 * the globals that operator new checks first.
 */
#include "AllocationLimit.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {
std::size_t g_nLimit = SIZE_MAX;
std::size_t g_nFaultSize = 0;  // 0: none
}

AllocationLimit::AllocationLimit(std::size_t bytes) { g_nLimit = bytes; }

AllocationLimit::~AllocationLimit() { g_nLimit = SIZE_MAX; }

AllocationFault::AllocationFault(std::size_t bytes) { g_nFaultSize = bytes; }

AllocationFault::~AllocationFault() { g_nFaultSize = 0; }

// The array and nothrow forms of the runtime call these.
void* operator new(std::size_t size)
{
    if (size >= g_nLimit)
        throw std::bad_alloc();
    if (g_nFaultSize && size == g_nFaultSize) {
        // Cleared before the throw, so the exception's own allocations cannot trigger it again.
        g_nFaultSize = 0;
        throw std::length_error("allocation fault");
    }
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }
