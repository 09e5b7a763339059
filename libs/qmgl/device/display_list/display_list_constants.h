// Shader constants through the display list: the emitters that turn a
// parameter record's dirty range into constant commands, and the commit
// drivers over a parameter set's dirty mask. The dispatcher's handlers copy
// the values into the recording context's constant shadows.
//
// Thread rules: the recording thread, like every recorder.
#pragma once
#include <cstdint>

namespace qmgl {

class CDisplayListContext;
class CShaderParameterSet;
struct S_SHADER_PARAMETER;

// Packed write of one stage (0 vertex .. 5 compute, the parameter set's
// order) at the stage's location, sending elements 0 up to the end of the
// dirty range. False when the list had no room or there was nothing to send.
bool EmitPackedConstant(CDisplayListContext& list, const S_SHADER_PARAMETER& record, uint32_t stage);
// Register write of an extra stage (2 hull .. 5 compute) at its register
// location, sending the dirty range itself; elements of fewer than 16 bytes
// fill whole registers.
bool EmitRegisterConstant(CDisplayListContext& list, const S_SHADER_PARAMETER& record, uint32_t stage);

// For every parameter whose bit is set in `mask` (bit i: parameter i):
// vertex and pixel packed writes, then for hull, domain, geometry and
// compute the packed write at a location, else the register write at a
// register location; then the parameter's dirty range is cleared.
void CommitShaderParameters(CShaderParameterSet& set, CDisplayListContext& list, uint64_t mask);
// The selectable form: the listed parameters in list order, each whose bit
// is in `mask`, until no bit of the mask is left.
void CommitSelectedShaderParameters(CShaderParameterSet& set, CDisplayListContext& list, uint64_t mask,
                                    const uint8_t* indices, uint32_t count);
// Array commands of `count` float4 rows for a parameter its owner sends
// directly: one per stage that has a location (hull to compute: or a
// register location), at most the program's element count each.
void EmitDirectRows(CDisplayListContext& list, const S_SHADER_PARAMETER& record, uint32_t count, const void* rows);
// The same for one stage and its packed location only.
void CommitShaderParametersForStage(CShaderParameterSet& set, CDisplayListContext& list, uint64_t mask,
                                    uint32_t stage);

// Clears the dirty ranges of the parameters in `mask` without sending them.
void ClearShaderParameterRanges(CShaderParameterSet& set, uint64_t mask);

}  // namespace qmgl
