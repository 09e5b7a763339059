// Binding a parameter set to stage programs: the per-stage locations, keys
// and program element counts, and which elements must be resent. Equal
// location keys keep what the previous program already received; only the
// elements beyond it are resent. The selectable form visits only the
// enabled parameters, in list order.
#include <cstring>
#include <new>

#include "qmgl/device/display_list/display_list_constants.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

// The parameters a bind visits: every one, or the listed ones in list order.
struct ParameterOrder {
    const uint8_t* list;  // null: 0 .. count - 1
    uint32_t count;
    int32_t At(uint32_t n) const { return list != nullptr ? list[n] : static_cast<int32_t>(n); }
};

void RefreshUse(CShaderParameterSet& set, int32_t index)
{
    if (ParameterInUse(set.Records()[index]))
        set.m_useMask |= CShaderParameterSet::DirtyBit(index);
    else
        set.m_useMask &= ~CShaderParameterSet::DirtyBit(index);
}

void ClearStage(CShaderParameterSet& set, int32_t index, uint32_t stage)
{
    S_SHADER_PARAMETER& record = set.Records()[index];
    StageLocation(record, stage) = 0;
    StageKey(record, stage) = 0;
    StageProgramCount(record, stage) = 0;
    record.otherStageMask &= static_cast<uint16_t>(~OtherStageBit(stage));
    RefreshUse(set, index);
}

// The resend rule shared by program and register binds: with an equal key
// only elements beyond what the previous program took are resent; anything
// else resends from element 0.
void ApplyKey(CShaderParameterSet& set, int32_t index, uint32_t stage, uint32_t key, uint16_t programCount,
              bool force)
{
    S_SHADER_PARAMETER& record = set.Records()[index];
    const uint16_t current = record.elementCount;
    const uint16_t wanted = current < programCount ? current : programCount;
    if (!force && key != 0 && key == StageKey(record, stage)) {
        const uint16_t previous = StageProgramCount(record, stage);
        if (previous < programCount) {
            if (record.dirtyLength == 0)
                record.dirtyStart = current < previous ? current : previous;
            record.dirtyLength = static_cast<uint16_t>(wanted > record.dirtyStart ? wanted - record.dirtyStart : 0);
            if (record.dirtyLength != 0)
                set.m_dirtyMask |= CShaderParameterSet::DirtyBit(index);
        }
    } else {
        record.dirtyStart = 0;
        record.dirtyLength = wanted;
        if (record.sourceMode != kSourceNone)
            set.m_dirtyMask |= CShaderParameterSet::DirtyBit(index);
        StageKey(record, stage) = key;
    }
    StageProgramCount(record, stage) = programCount;
}

void BindStage(CShaderParameterSet& set, const ParameterOrder& order, uint32_t stage,
               const S_PROGRAM_BINDING_TABLE* table, uint32_t first, bool force)
{
    if (stage >= kParameterStages)
        return;
    if (table == nullptr || table->entryCount <= first) {
        for (uint32_t n = 0; n < order.count; ++n) {
            const int32_t index = order.At(n);
            if (StageSlot(set.Records()[index], stage) >= 0)
                ClearStage(set, index, stage);
        }
    } else if (set.m_stageCounters[stage] != 0) {
        const S_PROGRAM_BINDING_ENTRY* entries = table->Entries();
        for (uint32_t n = 0; n < order.count; ++n) {
            const int32_t index = order.At(n);
            S_SHADER_PARAMETER& record = set.Records()[index];
            const int16_t slot = StageSlot(record, stage);
            if (slot < 0)
                continue;
            // An entry beyond the table counts as "not used": never read past it.
            const uint64_t at = static_cast<uint64_t>(first) + static_cast<uint16_t>(slot);
            if (at >= table->entryCount || entries[at].location == 0) {
                ClearStage(set, index, stage);
                continue;
            }
            const S_PROGRAM_BINDING_ENTRY& entry = entries[at];
            StageLocation(record, stage) = entry.location;
            const uint16_t programCount = record.elementCount > 0 ? entry.elementCount : 0;
            ApplyKey(set, index, stage, entry.locationKey, programCount, force);
            record.otherStageMask |= OtherStageBit(stage);
            set.m_useMask |= CShaderParameterSet::DirtyBit(index);
        }
    }
    set.m_boundProgram[stage] = table != nullptr ? table->programId : 0;
}

void BindRegisters(CShaderParameterSet& set, const ParameterOrder& order, const S_PROGRAM_SET_BINDINGS* bindings,
                   uint32_t offsets[kParameterStages], const bool force[kParameterStages])
{
    if (bindings == nullptr)
        return;
    const S_PROGRAM_SET_BINDING_ENTRY* entries = bindings->Entries();
    uint32_t stageFirst[kParameterStages] = {};
    for (uint32_t stage = 1; stage < kParameterStages; ++stage)
        stageFirst[stage] = stageFirst[stage - 1] + bindings->CountOf(stage - 1);
    for (uint32_t n = 0; n < order.count; ++n) {
        const int32_t index = order.At(n);
        S_SHADER_PARAMETER& record = set.Records()[index];
        for (uint32_t stage = 2; stage < kParameterStages; ++stage) {
            if (StageSlot(record, stage) < 0 || !bindings->Covers(stage))
                continue;
            StageLocation(record, stage) = 0;
            // An offset beyond the stage's entries reads as an unused register.
            const uint32_t offset = offsets[stage]++;
            S_PROGRAM_SET_BINDING_ENTRY entry{0, 0, 0};
            if (offset < bindings->CountOf(stage))
                entry = entries[stageFirst[stage] + offset];
            ApplyKey(set, index, stage, entry.location, entry.elementCount, force[stage]);
            if (entry.location != 0)
                record.otherStageMask |= OtherStageBit(stage);
            else
                record.otherStageMask &= static_cast<uint16_t>(~OtherStageBit(stage));
        }
        RefreshUse(set, index);
    }
}

}  // namespace

void CShaderParameterSet::BindStageProgram(uint32_t stage, const S_PROGRAM_BINDING_TABLE* table, uint32_t first,
                                           bool force)
{
    BindStage(*this, ParameterOrder{nullptr, static_cast<uint32_t>(m_parameterCount)}, stage, table, first, force);
}

void CShaderParameterSet::BindProgramSet(const S_PROGRAM_SET_BINDINGS* bindings, uint32_t offsets[kParameterStages],
                                         const bool force[kParameterStages])
{
    BindRegisters(*this, ParameterOrder{nullptr, static_cast<uint32_t>(m_parameterCount)}, bindings, offsets, force);
}

CShaderParameterSet* CSelectableParameterSet::Init(void* storage, const S_SHADER_PARAMETER_TABLE* table)
{
    auto* selectable = new (storage) CSelectableParameterSet;
    auto* set = new (selectable->Set()) CShaderParameterSet;
    set->Init(table);
    return set;
}

uint64_t CSelectableParameterSet::SizeFor(const S_SHADER_PARAMETER_TABLE* table)
{
    return sizeof(CSelectableParameterSet) + CShaderParameterSet::SizeFor(table);
}

void CSelectableParameterSet::SetEnabledParameters(uint64_t mask)
{
    CShaderParameterSet& set = *Set();
    const uint64_t old = m_enabledMask;
    m_enabledMask = mask;
    int32_t running[kParameterStages] = {};
    uint32_t listed = 0;
    for (uint64_t rest = mask; rest != 0 && listed < kMaxListed; rest &= rest - 1) {
        const auto index = static_cast<int32_t>(__builtin_ctzll(rest));
        if (index >= set.m_parameterCount)
            break;
        m_indices[listed++] = static_cast<uint8_t>(index);
        S_SHADER_PARAMETER& record = set.Records()[index];
        if ((old >> index & 1) == 0) {
            for (uint32_t stage = 0; stage < kParameterStages; ++stage)
                StageKey(record, stage) = 0;
        }
        for (uint32_t stage = 0; stage < kParameterStages; ++stage) {
            int16_t& slot = StageSlot(record, stage);
            if (slot >= 0)
                slot = static_cast<int16_t>(running[stage]++);
        }
    }
    m_listedCount = listed;
    for (uint32_t stage = 0; stage < kParameterStages; ++stage)
        set.m_stageCounters[stage] = running[stage];
}

void CSelectableParameterSet::BindStageProgram(uint32_t stage, const S_PROGRAM_BINDING_TABLE* table, uint32_t first,
                                               bool force)
{
    BindStage(*Set(), ParameterOrder{m_indices, m_listedCount}, stage, table, first, force);
    Set()->m_useMask &= m_enabledMask;
}

void CSelectableParameterSet::BindProgramSet(const S_PROGRAM_SET_BINDINGS* bindings,
                                             uint32_t offsets[kParameterStages], const bool force[kParameterStages])
{
    BindRegisters(*Set(), ParameterOrder{m_indices, m_listedCount}, bindings, offsets, force);
    Set()->m_useMask &= m_enabledMask;
}

void CSelectableParameterSet::Commit(CDisplayListContext& list, uint64_t mask)
{
    CommitSelectedShaderParameters(*Set(), list, mask, m_indices, m_listedCount);
}

}  // namespace qmgl
