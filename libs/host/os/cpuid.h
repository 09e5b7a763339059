// The processor's identification leaves. On a processor without CPUID (any
// other architecture) every leaf reads as zero.
#pragma once
#include <cstdint>

namespace host::os {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

CpuidRegisters Cpuid(uint32_t leaf, uint32_t subleaf = 0);

}  // namespace host::os
