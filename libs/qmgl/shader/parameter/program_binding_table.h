// Where a stage program expects the parameters of the sets bound to it.
//
// A stage binding table belongs to one device program: the program id is
// the value the program command carries (the CShaderProgram pointer), and
// its entries list, in order, the stage's parameters of every set the render
// context binds, each set's parameters in stage-slot order.
//
// A program-set binding list is the register layout of a program set for
// hull, domain, geometry and compute: six 16-bit entry counts (vertex, pixel,
// hull, domain, geometry, compute; bit 15 = the stage is not covered), then
// the entries of all stages in that order.
//
// Both are read-only records that their builders keep 4-byte aligned.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_PROGRAM_BINDING_ENTRY {
    uint32_t location;      // packed constant handle; 0 = the program does not use it
    uint32_t locationKey;   // the handle with element count 1
    uint16_t elementCount;  // what the program declares (0 = a single value)
    uint16_t reserved;
};
static_assert(sizeof(S_PROGRAM_BINDING_ENTRY) == 12, "binding entries are 12 bytes");

struct S_PROGRAM_BINDING_TABLE {
    uint64_t programId;
    uint32_t entryCount;
    uint32_t reserved;
    // entryCount entries follow.
    const S_PROGRAM_BINDING_ENTRY* Entries() const { return reinterpret_cast<const S_PROGRAM_BINDING_ENTRY*>(this + 1); }
};
static_assert(sizeof(S_PROGRAM_BINDING_TABLE) == 16, "the entries follow a 16-byte head");

struct S_PROGRAM_SET_BINDING_ENTRY {
    uint32_t location;      // register location: the low 16 bits give the first register's byte offset
    uint16_t elementCount;
    uint16_t reserved;
};
static_assert(sizeof(S_PROGRAM_SET_BINDING_ENTRY) == 8, "register entries are 8 bytes");

// Bit 15 of a stage's count: the program set does not cover the stage.
constexpr uint16_t kProgramSetStageUncovered = 0x8000;

struct S_PROGRAM_SET_BINDINGS {
    uint16_t counts[6];
    // The entries follow (12 bytes in, 4-byte aligned).
    const S_PROGRAM_SET_BINDING_ENTRY* Entries() const
    {
        return reinterpret_cast<const S_PROGRAM_SET_BINDING_ENTRY*>(this + 1);
    }
    bool Covers(uint32_t stage) const { return (counts[stage] & kProgramSetStageUncovered) == 0; }
    uint32_t CountOf(uint32_t stage) const { return counts[stage] & ~kProgramSetStageUncovered & 0xFFFFu; }
};
static_assert(sizeof(S_PROGRAM_SET_BINDINGS) == 12, "the entries follow a 12-byte head");

}  // namespace qmgl
