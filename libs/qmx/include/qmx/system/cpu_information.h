// qmx::system::CpuInformation: what the processor reports through CPUID,
// kept in one process-wide record. The application creates it while it is
// being built and destroys it during teardown; nothing in the game depends
// on its contents (the engine context probes CPUID for its timer itself).
#pragma once
#include <cstdint>
#include <vector>

#include "host/os/cpuid.h"

namespace qmx::system {

struct CpuInformation {
    int32_t highestStandardLeaf = 0;  // EAX of leaf 0
    int32_t highestExtendedLeaf = 0;  // EAX of leaf 0x80000000
    char vendor[13] = {};             // leaf 0's EBX, EDX, ECX
    char brand[49] = {};              // leaves 0x80000002-4; empty without them
    bool isIntel = false;             // "GenuineIntel"
    bool isAmd = false;               // "AuthenticAMD"
    uint32_t leaf1Ecx = 0;            // feature words; 0 without leaf 1
    uint32_t leaf1Edx = 0;
    uint32_t leaf7Ebx = 0;            // extended feature words; 0 without leaf 7
    uint32_t leaf7Ecx = 0;
    uint32_t extendedLeaf1Ecx = 0;    // leaf 0x80000001; 0 without it
    uint32_t extendedLeaf1Edx = 0;
    // Leaves 0 .. highest (sub-leaf 0) and 0x80000000 .. highest extended,
    // each range capped at kMaximumLeavesPerRange.
    std::vector<host::os::CpuidRegisters> standardLeaves;
    std::vector<host::os::CpuidRegisters> extendedLeaves;
};

// A processor (or hypervisor) may report absurd highest leaves; at most this
// many records of each range are kept.
constexpr uint32_t kMaximumLeavesPerRange = 256;

using CpuidFunction = host::os::CpuidRegisters (*)(uint32_t leaf, uint32_t subleaf);

// Fills `info` from `cpuid` (tests pass a scripted processor).
void FillCpuInformation(CpuInformation* info, CpuidFunction cpuid);

// Allocates the record from the general heap, fills it from this processor
// and publishes it; a record made earlier is destroyed first. Called on one
// thread at a time (start-up and teardown).
void CreateCpuInformation();
// Destroys the record, if any, and clears the pointer; harmless twice.
void DestroyCpuInformation();
// The published record, or null.
const CpuInformation* GetCpuInformation();

}  // namespace qmx::system
