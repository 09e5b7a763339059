// Creating and filling the program binding tables of a shader's programs.
#pragma once
#include <cstdint>

namespace qmgl {

class CShaderParameterSet;
class CShaderProgram;
class IMemoryAllocator;
struct S_PROGRAM_BINDING_TABLE;

// A zero-filled table of `entryCount` entries naming `program`, from
// `allocator`; null when the allocation fails. The caller's reference to the
// program passes to the table.
S_PROGRAM_BINDING_TABLE* CreateProgramBindingTable(IMemoryAllocator* allocator, uint32_t entryCount,
                                                   CShaderProgram* program);
// From entry `first` on, one entry per parameter of the set that has a slot
// in `stage` (0 vertex .. 5 compute) and is selected (bit i of `selection`
// for parameter i; parameters from 64 on follow `selectBeyondMask`): the
// program's location of the parameter's name, its key and element count
// (all 0 when the program lacks it). False when the table is too short.
bool FillProgramBindingTable(S_PROGRAM_BINDING_TABLE* table, const CShaderParameterSet& set, uint32_t stage,
                             uint32_t first, uint64_t selection, bool selectBeyondMask);

}  // namespace qmgl
