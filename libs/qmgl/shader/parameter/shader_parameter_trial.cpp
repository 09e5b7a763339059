// Trial binds: whether a set's parameters could take their registers in a
// program without overlapping what other sets already take there.
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

// 16-byte registers one element of a parameter type takes.
uint32_t RegistersPerElement(int32_t type)
{
    const uint32_t bytes = ShaderParameterElementSize(type);
    return bytes == 0 ? 1 : (bytes + 15) / 16;
}

bool TrialTest(const uint64_t* words, uint64_t first, uint64_t count)
{
    for (uint64_t r = first; r < first + count; ++r) {
        if ((words[r >> 6] >> (r & 63) & 1) != 0)
            return true;
    }
    return false;
}

}  // namespace

int32_t CShaderParameterSet::TryBind(uint32_t stage, const S_PROGRAM_BINDING_TABLE* table, uint32_t first,
                                     uint64_t* usedRegisters, uint32_t wordCount, uint64_t selection) const
{
    if (table == nullptr || stage >= kParameterStages || usedRegisters == nullptr)
        return -1;
    const S_PROGRAM_BINDING_ENTRY* entries = table->Entries();
    const uint64_t limit = 64ull * wordCount;
    // Check every parameter first, so that a clash marks nothing.
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t at = first;
        for (int32_t index = 0; index < m_parameterCount; ++index) {
            const S_SHADER_PARAMETER& record = Records()[index];
            const bool selected = index >= 64 || (selection >> index & 1) != 0;
            if (StageSlot(record, stage) < 0 || !selected)
                continue;
            ++at;
            if (at > table->entryCount || entries[at - 1].location == 0)
                continue;
            const S_PROGRAM_BINDING_ENTRY& entry = entries[at - 1];
            const uint64_t start = ConstantHandleOffset(entry.location) / 16;
            const uint64_t count =
                static_cast<uint64_t>(RegistersPerElement(record.type)) * (entry.elementCount != 0 ? entry.elementCount : 1);
            if (pass == 0) {
                if (start + count > limit || TrialTest(usedRegisters, start, count))
                    return index;
            } else {
                for (uint64_t r = start; r < start + count; ++r)
                    usedRegisters[r >> 6] |= 1ull << (r & 63);
            }
        }
    }
    return -1;
}

}  // namespace qmgl
