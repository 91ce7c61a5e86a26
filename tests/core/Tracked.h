#pragma once

#include "core/TolvaneClasses.h"

#include <cstdint>
#include <vector>

// An integer item that records its own destruction, so that a test sees which items a collection freed, in
// which order and how often.
class TTracked : public TTolvaneInteger {
public:
    explicit TTracked(std::int32_t value) : TTolvaneInteger(value) {}
    ~TTracked() override { Freed().push_back(Value); }

    // Values of the tracked items destroyed so far; tests clear it first.
    static std::vector<std::int32_t>& Freed() {
        static std::vector<std::int32_t> freed;
        return freed;
    }
};
