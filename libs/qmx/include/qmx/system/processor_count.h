// The number of processors the game may use (for sizing worker pools).
#pragma once
#include <cstdint>

namespace qmx::system {

// Logical processors of this machine; at least 1.
uint32_t GetProcessorCount();

}  // namespace qmx::system
