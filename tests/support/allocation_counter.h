#pragma once
// Counts heap allocations by replacing the program's global operator new. Include this header in
// exactly one source file of a program: a second would define operator new twice.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Every allocation the program made, and those made on the calling thread.
inline std::atomic<std::size_t> allocationsOnAllThreads{0};
inline thread_local std::size_t allocationsOnThisThread = 0;

// GCC pairs the malloc inside this new with the free inside delete and warns; they do match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocationsOnAllThreads.fetch_add(1, std::memory_order_relaxed);
    ++allocationsOnThisThread;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop
