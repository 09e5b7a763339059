// Program binding tables of a shader: one per program of the file, laid out
// as the render context's fixed sets, the selectable parameters the file
// selects, the shader's own set and its shared sets; created all at once
// (CreatePrograms) or when a pass first needs them (UpdateProgram).
#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_program_tables.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

int16_t PassProgramIndex(const S_SHADER_PASS& pass, uint32_t stage)
{
    const int16_t indices[kShaderProgramStages] = {pass.vertex,   pass.pixel,    pass.hull,
                                                   pass.domain,   pass.geometry, pass.compute};
    return indices[stage];
}

CShaderProgram* AcquireProgram(CShaderFile& file, CGraphicsDevice* device, uint32_t stage, uint32_t index)
{
    switch (stage) {
    case 0: return file.GetVertexProgram(device, index);
    case 1: return file.GetPixelProgram(device, index);
    case 2: return file.GetHullProgram(device, index);
    case 3: return file.GetDomainProgram(device, index);
    case 4: return file.GetGeometryProgram(device, index);
    default: return file.GetComputeProgram(device, index);
    }
}

}  // namespace

S_PROGRAM_BINDING_TABLE* CreateProgramBindingTable(IMemoryAllocator* allocator, uint32_t entryCount,
                                                   CShaderProgram* program)
{
    const uint64_t bytes = sizeof(S_PROGRAM_BINDING_TABLE) + static_cast<uint64_t>(entryCount) *
                                                                 sizeof(S_PROGRAM_BINDING_ENTRY);
    void* block = allocator != nullptr ? allocator->AllocateAligned(bytes, 16, &kShaderTag) : nullptr;
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, bytes);
    auto* table = static_cast<S_PROGRAM_BINDING_TABLE*>(block);
    table->programId = reinterpret_cast<uintptr_t>(program);
    table->entryCount = entryCount;
    return table;
}

bool FillProgramBindingTable(S_PROGRAM_BINDING_TABLE* table, const CShaderParameterSet& set, uint32_t stage,
                             uint32_t first, uint64_t selection, bool selectBeyondMask)
{
    const auto* program = reinterpret_cast<const CShaderProgram*>(static_cast<uintptr_t>(table->programId));
    auto* entries = const_cast<S_PROGRAM_BINDING_ENTRY*>(table->Entries());
    uint32_t at = first;
    for (int32_t index = 0; index < set.GetParameterCount(); ++index) {
        const bool selected = index < 64 ? (selection >> index & 1) != 0 : selectBeyondMask;
        if (StageSlot(set.Records()[index], stage) < 0 || !selected)
            continue;
        if (at >= table->entryCount)
            return false;
        const uint32_t location = program != nullptr ? program->FindConstant(set.GetParameterName(index)) : 0;
        S_PROGRAM_BINDING_ENTRY& entry = entries[at++];
        entry.location = location;
        entry.locationKey = location != 0 ? PackConstantHandle(ConstantHandleSlot(location),
                                                               ConstantHandleOffset(location), 1)
                                          : 0;
        entry.elementCount = static_cast<uint16_t>(location != 0 ? ConstantHandleCount(location) : 0);
        entry.reserved = 0;
    }
    return true;
}

bool CShader::CreateProgramTable(uint32_t stage, uint32_t index, bool strict)
{
    if (m_file == nullptr || m_programs[stage] == nullptr || index >= m_file->GetProgramCount(stage))
        return false;
    if (m_programs[stage][index] != nullptr)
        return true;
    CShaderProgram* program = AcquireProgram(*m_file, m_device, stage, index);
    if (program == nullptr)
        return false;
    const int32_t total = m_context->GetStageTotal(stage, this);
    S_PROGRAM_BINDING_TABLE* table =
        CreateProgramBindingTable(m_allocator, static_cast<uint32_t>(total > 0 ? total : 0), program);
    if (table == nullptr) {
        program->ReleaseReference();
        return false;
    }
    // The table keeps the getter's reference to the program.
    m_programs[stage][index] = table;
    if (!m_context->BindContextSets(stage, table, this))
        return false;
    uint32_t first = static_cast<uint32_t>(m_context->GetStageBase(stage, this));
    if (m_ownSet != nullptr) {
        if (!FillProgramBindingTable(table, *m_ownSet, stage, first, ~0ull, true))
            return false;
        first += static_cast<uint32_t>(m_ownSet->m_stageCounters[stage]);
    }
    bool result = true;
    for (CShaderParameterSet* set : m_shared) {
        if (set == nullptr)
            continue;
        if (FillProgramBindingTable(table, *set, stage, first, ~0ull, true)) {
            first += static_cast<uint32_t>(set->m_stageCounters[stage]);
        } else {
            if (strict)
                return false;
            result = false;
        }
    }
    return result;
}

bool CShader::CreatePrograms(bool releaseFile)
{
    if (m_file == nullptr)
        return true;
    bool result = true;
    for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage) {
        for (uint32_t index = 0; index < m_file->GetProgramCount(stage); ++index) {
            if (!CreateProgramTable(stage, index, false))
                result = false;
        }
    }
    if (result && releaseFile)
        m_file->ReleasePrograms();
    return result;
}

bool CShader::UpdateProgram()
{
    m_flags &= ~kShaderChoosePrograms;
    if ((m_flags & kShaderOptionsChanged) != 0) {
        FetchPassEntries();
        m_flags &= ~kShaderOptionsChanged;
    }
    if (m_file == nullptr)
        return true;
    if (m_passEntries == nullptr) {
        m_flags |= kShaderChoosePrograms;
        return false;
    }
    const int32_t passes = GetFilePassCount();
    for (int32_t pass = 0; pass < passes; ++pass) {
        for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage) {
            const int16_t index = PassProgramIndex(m_passEntries[pass], stage);
            if (index < 0 || CreateProgramTable(stage, static_cast<uint32_t>(index), true))
                continue;
            // Left for the next binding to try again, instead of drawing
            // with the stage unbound.
            m_flags |= kShaderChoosePrograms;
            return false;
        }
    }
    return true;
}

bool CShader::BindPassPrograms(int32_t pass)
{
    if ((m_flags & kShaderChoosePrograms) != 0 && !UpdateProgram())
        return false;
    if (m_file == nullptr || m_passEntries == nullptr || pass < 0 || pass >= GetFilePassCount())
        return m_file == nullptr;
    const S_SHADER_PASS& entry = m_passEntries[pass];
    const S_PROGRAM_BINDING_TABLE* tables[kShaderProgramStages];
    for (uint32_t stage = 0; stage < kShaderProgramStages; ++stage) {
        const int16_t index = PassProgramIndex(entry, stage);
        tables[stage] = index >= 0 ? GetProgramTable(stage, static_cast<uint32_t>(index)) : nullptr;
    }
    m_context->SetVertexProgram(tables[0]);
    m_context->SetHullProgram(tables[2]);
    m_context->SetDomainProgram(tables[3]);
    m_context->SetGeometryProgram(tables[4]);
    m_context->SetComputeProgram(tables[5]);
    m_context->SetPixelProgram(tables[1]);
    return true;
}

bool CShader::BindComputeProgram(void*, int32_t pass)
{
    if ((m_flags & kShaderChoosePrograms) != 0 && !UpdateProgram())
        return false;
    const S_PROGRAM_BINDING_TABLE* table = nullptr;
    if (m_passEntries != nullptr && pass >= 0 && pass < GetFilePassCount() && m_passEntries[pass].compute >= 0)
        table = GetProgramTable(5, static_cast<uint32_t>(m_passEntries[pass].compute));
    m_context->BindComputeParameters(table);
    return true;
}

}  // namespace qmgl
