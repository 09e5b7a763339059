// The 8-byte cell every global, static cell and stack value of the script
// runtime is made of, and the reference that names a cell.
//
// One shape, two readings. A variable cell (globals, static cells) carries
// the declared type of the variable, which an assignment keeps. A stack cell
// (value stack, frame slots) carries a tag that says what its payload is.
// The numbers differ: loads and stores convert between them.
#pragma once
#include <cstdint>

namespace qmgl {

// Variable-cell types as they appear in program images and segments.
enum : uint16_t {
    kScriptCellInteger = 1,
    kScriptCellBoolean = 2,          // byte 0
    kScriptCellFloat = 3,
    kScriptCellString = 4,           // {u16 space, u16 string index}
    kScriptCellFunction = 5,         // entry offset from the start of the image
    kScriptCellNativeFunction = 6,   // {u16 space low, u16 native index high}
    kScriptCellArray = 7,            // low 16 bits: n; the n element cells follow
    kScriptCellReferenceSlot = 8,    // empty; an address stored into it makes type 11
    kScriptCellStructure = 9,        // low 16 bits: cells the members occupy; they follow
    kScriptCellExternal = 10,        // an import's index in the low 16 bits
    kScriptCellRelative = 11,        // an address whose space is relative to the cell's
    kScriptCellPlainReference = 13,  // counts as a reference, followed as a plain cell
    kScriptCellIndirectSlot = 14,    // empty; an address stored into it makes type 15
    kScriptCellIndirect = 15,        // an address used unchanged
};

// Stack-cell tags.
enum : uint16_t {
    kScriptTagInteger = 1,
    kScriptTagFloat = 2,
    kScriptTagBoolean = 3,     // byte 0: 0 false, anything else true
    kScriptTagString = 4,      // {u16 space, u16 string index}
    kScriptTagAddress = 5,     // {u16 space, u16 variable index}
    kScriptTagFunction = 7,    // entry offset
    kScriptTagNative = 8,      // {u16 space, u16 native index}
};

// The reference types over types 0-15: 10, 11, 13 and 15.
constexpr uint16_t kScriptReferenceTypeBits = 0xAC00;

constexpr bool IsScriptReferenceType(uint16_t type)
{
    return type < 16 && ((kScriptReferenceTypeBits >> type) & 1) != 0;
}

struct S_SCRIPT_CELL {
    uint32_t value;
    uint16_t type;       // the variable type, or the stack tag
    uint16_t auxiliary;  // copied with a variable cell, never interpreted
};
static_assert(sizeof(S_SCRIPT_CELL) == 8, "cells are stored 8 bytes apart in images and segments");

// A 32-bit address (reference) of a variable cell: space in the low half,
// cell index in the high half. Space 0 is the context's own program and
// segment, 1 its parent context's, 2 and above linked modules.
constexpr uint32_t MakeScriptAddress(uint16_t space, uint16_t index)
{
    return uint32_t{space} | (uint32_t{index} << 16);
}
constexpr uint16_t ScriptAddressSpace(uint32_t address) { return static_cast<uint16_t>(address); }
constexpr uint16_t ScriptAddressIndex(uint32_t address) { return static_cast<uint16_t>(address >> 16); }
// The index of an aggregate that has no reachable elements.
constexpr uint16_t kScriptNoIndex = 0xFFFF;

// A reference to a global cell of a program, filled by lookups; `valid` is
// set by a successful lookup and refused by calls while clear.
class CScriptSymbol {
public:
    bool IsValid() const { return valid != 0; }
    void Invalidate() { valid = 0; }

    uint32_t reserved = 0;
    uint16_t space = 0;
    uint16_t cellIndex = 0;
    uint8_t valid = 0;
};

}  // namespace qmgl
