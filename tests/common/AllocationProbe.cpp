/*
 * Replaces the global operator new and delete for the test program. While a probe is alive, every
 * allocation also raises a shared high-water mark of the largest requested size.
 */
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gActive{false};
std::atomic<std::size_t> gLargest{0};

void* Allocate(std::size_t size) {
    if (gActive.load(std::memory_order_relaxed)) {
        std::size_t previous = gLargest.load(std::memory_order_relaxed);
        // On failure, compare_exchange_weak reloads previous. The loop stops once the stored value
        // is at least size or the swap succeeds.
        while (size > previous && !gLargest.compare_exchange_weak(previous, size)) {
        }
    }
    // A request for 0 bytes is raised to 1, so malloc is never asked for zero bytes.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

AllocationProbe::AllocationProbe() {
    gLargest = 0;
    gActive = true;
}

AllocationProbe::~AllocationProbe() {
    gActive = false;
}

std::size_t AllocationProbe::Largest() const {
    return gLargest.load();
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
