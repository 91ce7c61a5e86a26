#pragma once

#include <cstddef>

// Records the largest single allocation through operator new while a probe is alive. Linking
// AllocationProbe.cpp replaces the global operator new of the test program.
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t Largest() const;
};
