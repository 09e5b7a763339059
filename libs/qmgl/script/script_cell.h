// The 8-byte variable cell every global, static cell and stack value of the
// script runtime is made of, and the reference that names a cell.
#pragma once
#include <cstdint>

namespace qmgl {

// Cell types as they appear in program images.
enum : uint16_t {
    kScriptCellInteger = 1,
    kScriptCellBoolean = 2,
    kScriptCellFloat = 3,
    kScriptCellString = 4,          // {u16 space, u16 string index}
    kScriptCellFunction = 5,        // entry offset from the start of the image
    kScriptCellNativeFunction = 6,  // {u16 space low, u16 native index high}
    kScriptCellArray = 7,
    kScriptCellStructure = 9,
    kScriptCellExternal = 10,       // an import's index in the low 16 bits
};

struct S_SCRIPT_CELL {
    uint32_t value;
    uint16_t type;
    uint16_t auxiliary;  // copied with the cell
};
static_assert(sizeof(S_SCRIPT_CELL) == 8, "cells are stored 8 bytes apart in images and segments");

// A reference to a cell: {space, index}; space 0 is the context's own program.
class CScriptSymbol {
public:
    uint32_t reserved = 0;
    uint16_t space = 0;
    uint16_t cellIndex = 0;
};

}  // namespace qmgl
