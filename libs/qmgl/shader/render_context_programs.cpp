// Stage programs, shader sets and the commit of the render context.
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_binding_table.h"

namespace qmgl {
namespace {

// The device's number of a parameter-set stage (vertex, pixel, hull, domain,
// geometry, compute).
constexpr uint32_t DeviceStageOf(uint32_t stage)
{
    constexpr uint32_t kMap[kParameterStages] = {kStageVertex, kStagePixel,
                                                 kStageHull,   kStageDomain, kStageGeometry, kStageCompute};
    return kMap[stage];
}

uint64_t ProgramId(const S_PROGRAM_BINDING_TABLE* program) { return program != nullptr ? program->programId : 0; }

}  // namespace

uint64_t CRenderContext::DeviceProgram(uint32_t stage) const
{
    return reinterpret_cast<uintptr_t>(m_list->GetRecordedProgram(DeviceStageOf(stage)));
}

void CRenderContext::ForgetStagePrograms()
{
    for (uint32_t stage = 0; stage < 6; ++stage) {
        m_programs[stage] = nullptr;
        m_force[stage] = 1;
    }
}

void CRenderContext::SetStageProgram(uint32_t stage, const S_PROGRAM_BINDING_TABLE* program, bool recordCommand)
{
    const S_PROGRAM_BINDING_TABLE* current = m_programs[stage];
    // A stage the held program set places keeps the registers it gave: only
    // the program changes.
    const bool covered = stage >= CShaderBindingTable::kFirstPlacedStage && m_bindingTable != nullptr &&
                         m_bindingTable->GetBindings().Covers(stage);
    const bool force = !covered && (m_force[stage] != 0 || DeviceProgram(stage) != ProgramId(current));
    if (!covered)
        m_force[stage] = 0;
    if (!covered && (force || program != current)) {
        uint32_t first = 0;
        for (uint32_t slot = 0; slot < kRenderContextSets; ++slot) {
            if (slot == kSetLightArray || m_sets[slot] == nullptr)
                continue;
            if (slot == kSetSelectable)
                m_selectable->BindStageProgram(stage, program, first, force);
            else
                m_sets[slot]->BindStageProgram(stage, program, first, force);
            first += static_cast<uint32_t>(m_sets[slot]->m_stageCounters[stage]);
        }
    } else if (!covered && program == nullptr) {
        uint32_t first = 0;
        for (uint32_t slot = 0; slot < kInternalBoundSets; ++slot)
            first += static_cast<uint32_t>(m_sets[slot]->m_stageCounters[stage]);
        for (uint32_t slot = kSetShaderOwn; slot < kRenderContextSets; ++slot) {
            if (m_sets[slot] != nullptr)
                m_sets[slot]->BindStageProgram(stage, nullptr, first, false);
        }
    }
    m_programs[stage] = program;
    const uint64_t id = ProgramId(program);
    if (recordCommand && DeviceProgram(stage) != id)
        m_list->RecordStageProgram(DeviceStageOf(stage),
                                   reinterpret_cast<CShaderProgram*>(static_cast<uintptr_t>(id)));
}

void CRenderContext::BindShader(const CShader* shader, CShaderParameterSet* const sets[kExternalSets],
                                uint64_t parameterMask)
{
    if (shader == m_currentShader)
        return;
    for (uint32_t n = 0; n < kExternalSets; ++n) {
        CShaderParameterSet* set = shader != nullptr && sets != nullptr ? sets[n] : nullptr;
        SetParameterSet(kSetShaderOwn + n, set);
    }
    m_selectable->SetEnabledParameters(shader != nullptr ? parameterMask : 0);
    m_currentShader = shader;
}

bool CRenderContext::SetProgramSet(CShaderBindingTable* table)
{
    if (table == m_bindingTable)
        return true;
    if (table != nullptr) {
        const CShader* shader = m_currentShader;
        if (shader == nullptr)
            return false;
        S_GATHERED_PARAMETER_SETS sets;
        sets.Gather(*shader);
        if (table->GetLightMask() != sets.lightMask)
            return false;
        const S_PROGRAM_SET_BINDINGS& bindings = table->GetBindings();
        for (uint32_t stage = CShaderBindingTable::kFirstPlacedStage; stage < kShaderStages; ++stage) {
            if (bindings.Covers(stage) && bindings.CountOf(stage) != sets.StageCount(stage))
                return false;
        }
        table->AddReference();
    }
    if (m_bindingTable != nullptr)
        m_bindingTable->ReleaseReference();
    m_bindingTable = table;
    if (table == nullptr)
        return true;
    // Every set takes the table's registers for the stages it places, each
    // stage forced when its program is not what the device holds.
    bool force[kParameterStages];
    for (uint32_t stage = 0; stage < kParameterStages; ++stage) {
        force[stage] = m_force[stage] != 0 || DeviceProgram(stage) != ProgramId(m_programs[stage]);
        m_force[stage] = 0;
    }
    uint32_t offsets[kParameterStages] = {};
    const S_PROGRAM_SET_BINDINGS* bindings = &table->GetBindings();
    for (uint32_t slot = 0; slot < kRenderContextSets; ++slot) {
        if (slot == kSetLightArray || m_sets[slot] == nullptr)
            continue;
        if (slot == kSetSelectable)
            m_selectable->BindProgramSet(bindings, offsets, force);
        else
            m_sets[slot]->BindProgramSet(bindings, offsets, force);
    }
    return true;
}

void CRenderContext::SetParameterSet(uint32_t slot, CShaderParameterSet* set)
{
    if (slot >= kRenderContextSets || m_sets[slot] == set)
        return;
    m_sets[slot] = set;
    if (set != nullptr)
        set->MarkAllDirty();
}

void CRenderContext::ApplyParameters()
{
    CShaderParameterSet& transform = *m_sets[kSetTransform];
    constexpr uint64_t kDerivedUses = 1ull << kL2P | 1ull << kL2WT;
    constexpr uint64_t kDerivedInputs = 1ull << kL2W | 1ull << kW2P | 1ull << kW2S;
    if ((m_sets[kSetSelectable]->m_useMask & kDerivedUses) != 0 && (transform.m_dirtyMask & kDerivedInputs) != 0)
        UpdateDerivedTransforms();
    // Other fog modes leave the flag raised for a later scattering mode.
    if (m_lightsChanged != 0 && (m_fogMode == 4 || m_fogMode == 7)) {
        if (m_fogMode == 4)
            UpdateScatteringMode4();
        else
            UpdateScatteringMode7();
        m_lightsChanged = 0;
    }
    for (uint32_t slot = 0; slot < kRenderContextSets; ++slot) {
        CShaderParameterSet* set = m_sets[slot];
        if (slot == kSetLightArray || set == nullptr)
            continue;
        const uint64_t mask = set->m_useMask & set->m_dirtyMask;
        if (mask != 0) {
            if (slot == kSetSelectable)
                m_selectable->Commit(*m_list, mask);
            else
                set->Commit(*m_list, mask);
        }
        set->m_dirtyMask = 0;
    }
}

}  // namespace qmgl
