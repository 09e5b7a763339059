#include "qmgl/shader/parameter/shader_binding_table.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {

namespace {

constexpr uint32_t kRegisterBytes = 16;
constexpr uint32_t kMapWords = CShaderBindingTable::kRegisterCount / 64;
// Registers per matrix element.
constexpr uint32_t kMatrixRegisters = 4;

uint32_t SetStageCount(const CShaderParameterSet& set, uint32_t stage)
{
    uint32_t count = 0;
    for (int32_t i = 0; i < set.GetParameterCount(); ++i)
        count += StageSlot(set.Records()[i], stage) >= 0 ? 1 : 0;
    return count;
}

uint32_t RegistersOf(const S_SHADER_PARAMETER& record, uint32_t length)
{
    const uint32_t elements = length > 0 ? length : 1;
    return record.type == kParameterMatrix ? elements * kMatrixRegisters : elements;
}

// The register map of one set. Runs reaching past the map count as taken.
struct RegisterMap {
    uint64_t words[kMapWords] = {};

    bool Free(uint64_t first, uint64_t count) const
    {
        if (first + count > CShaderBindingTable::kRegisterCount)
            return false;
        for (uint64_t r = first; r < first + count; ++r)
            if (words[r / 64] >> (r % 64) & 1)
                return false;
        return true;
    }
    void Take(uint64_t first, uint64_t count)
    {
        for (uint64_t r = first; r < first + count && r < CShaderBindingTable::kRegisterCount; ++r)
            words[r / 64] |= 1ull << (r % 64);
    }
};

// The placed entries of one set in one stage, for the overlap test.
struct SetPlacements {
    const CShaderParameterSet& set;
    uint32_t stage;
    uint32_t count;                             // the set's parameters in the stage
    const S_PROGRAM_SET_BINDING_ENTRY* entries; // the set's first entry

    // Whether registers [first, first + registers) meet the placement of
    // another parameter of the set, as earlier programs left it.
    bool OverlapsOther(int16_t self, uint64_t first, uint64_t registers) const
    {
        for (int32_t i = 0; i < set.GetParameterCount(); ++i) {
            const S_SHADER_PARAMETER& record = set.Records()[i];
            const int16_t slot = StageSlot(record, stage);
            if (slot < 0 || slot == self || static_cast<uint32_t>(slot) >= count)
                continue;
            const S_PROGRAM_SET_BINDING_ENTRY& other = entries[slot];
            if (other.location == 0)
                continue;
            const uint64_t start = other.location / kRegisterBytes;
            const uint64_t end = start + RegistersOf(record, other.elementCount);
            if (first < end && start < first + registers)
                return true;
        }
        return false;
    }
};

// Places one bound record into its table entry; false on a conflict. The
// whole run must be free in the set's map, not only registers an array
// grows by: a parameter placed as before can still overlap one that grew
// earlier in the same program. Nor may it meet a parameter of the set that
// an earlier program placed and this one does not bind.
bool PlaceRecord(const S_SHADER_PARAMETER& record, const S_PROGRAM_BINDING_ENTRY& bound,
                 S_PROGRAM_SET_BINDING_ENTRY& entry, RegisterMap& map, const SetPlacements& placed, int16_t slot)
{
    const uint32_t offset = ConstantHandleOffset(bound.location);
    if (offset == 0)
        return false;
    if (entry.location != 0 && entry.location != offset)
        return false;
    const uint16_t length = entry.location != 0 && entry.elementCount > bound.elementCount ? entry.elementCount
                                                                                            : bound.elementCount;
    const uint64_t first = offset / kRegisterBytes;
    const uint32_t registers = RegistersOf(record, length);
    if (!map.Free(first, registers) || placed.OverlapsOther(slot, first, registers))
        return false;
    entry.location = offset;
    entry.elementCount = length;
    map.Take(first, registers);
    return true;
}

}  // namespace

bool S_GATHERED_PARAMETER_SETS::Add(const CShaderParameterSet* set, Kind kind)
{
    if (set == nullptr)
        return true;
    if (count >= kMaxSets)
        return false;
    sets[count++] = {set, kind};
    return true;
}

void S_GATHERED_PARAMETER_SETS::Gather(const CShader& shader)
{
    count = 0;
    lightMask = 0;
    if (const CRenderContext* context = shader.GetRenderContext()) {
        for (uint32_t slot : {kSetTransform, kSetMaterial, kSetLight, kSetEye})
            Add(context->GetSet(slot), kContext);
    }
    Add(shader.GetOwnSet(), kOwn);
    for (uint32_t n = 0; n < kShaderSharedSets; ++n)
        Add(shader.GetSharedSet(n), kAccessory);
}

uint32_t S_GATHERED_PARAMETER_SETS::StageCount(uint32_t stage) const
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += SetStageCount(*sets[i].set, stage);
    return total;
}

CShaderBindingTable* CShaderBindingTable::Create(const S_GATHERED_PARAMETER_SETS& sets, IMemoryAllocator* allocator)
{
    if (allocator == nullptr && GetEngineContext() != nullptr)
        allocator = GetEngineContext()->GetAllocator();
    if (allocator == nullptr)
        return nullptr;
    uint32_t counts[kParameterStages] = {};
    uint64_t total = 0;
    for (uint32_t stage = kFirstPlacedStage; stage < kParameterStages; ++stage) {
        counts[stage] = sets.StageCount(stage);
        total += counts[stage];
    }
    // A count must fit the 15 bits below the marker.
    if (total == 0 || total >= kProgramSetStageUncovered)
        return nullptr;
    const uint64_t head = (sizeof(CShaderBindingTable) + 15) & ~uint64_t{15};
    const uint64_t bytes = head + sizeof(S_PROGRAM_SET_BINDINGS) + total * sizeof(S_PROGRAM_SET_BINDING_ENTRY);
    void* block = allocator->AllocateAligned(bytes, 16, &kShaderTag);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, bytes);
    auto* table = new (block) CShaderBindingTable();
    table->m_allocator = allocator;
    table->m_lightMask = sets.lightMask;
    table->m_bindings = reinterpret_cast<S_PROGRAM_SET_BINDINGS*>(static_cast<uint8_t*>(block) + head);
    for (uint32_t stage = 0; stage < kParameterStages; ++stage)
        table->m_bindings->counts[stage] = static_cast<uint16_t>(counts[stage] | kProgramSetStageUncovered);
    table->SetReferenceCount(1);
    return table;
}

CShaderBindingTable* CShaderBindingTable::Create(const CShader& shader, IMemoryAllocator* allocator)
{
    S_GATHERED_PARAMETER_SETS sets;
    sets.Gather(shader);
    return Create(sets, allocator);
}

void CShaderBindingTable::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CShaderBindingTable();
    allocator->Free(this);
}

uint32_t CShaderBindingTable::FirstEntry(uint32_t stage) const
{
    uint32_t first = 0;
    for (uint32_t s = 0; s < stage && s < kParameterStages; ++s)
        first += m_bindings->CountOf(s);
    return first;
}

const S_PROGRAM_SET_BINDING_ENTRY& CShaderBindingTable::Entry(uint32_t stage, uint32_t index) const
{
    return m_bindings->Entries()[FirstEntry(stage) + index];
}

void CShaderBindingTable::Clear()
{
    uint32_t total = 0;
    for (uint32_t stage = 0; stage < kParameterStages; ++stage) {
        if (stage >= kFirstPlacedStage)
            m_bindings->counts[stage] &= static_cast<uint16_t>(~kProgramSetStageUncovered);
        total += m_bindings->CountOf(stage);
    }
    std::memset(const_cast<S_PROGRAM_SET_BINDING_ENTRY*>(m_bindings->Entries()), 0,
                total * sizeof(S_PROGRAM_SET_BINDING_ENTRY));
}

bool CShaderBindingTable::Place(uint32_t stage, const S_GATHERED_PARAMETER_SETS& sets,
                                const S_PROGRAM_BINDING_TABLE* program)
{
    if (stage < kFirstPlacedStage || stage >= kParameterStages)
        return false;
    const uint32_t count = m_bindings->CountOf(stage);
    if (count != sets.StageCount(stage) || m_lightMask != sets.lightMask)
        return false;
    auto* entries = const_cast<S_PROGRAM_SET_BINDING_ENTRY*>(m_bindings->Entries()) + FirstEntry(stage);
    const uint32_t recordCount = program != nullptr ? program->entryCount : 0;
    bool failed = false;
    uint32_t base = 0;  // the set's first binding record: the sets' records follow each other
    for (uint32_t s = 0; s < sets.count; ++s) {
        const CShaderParameterSet& set = *sets.sets[s].set;
        const uint32_t setCount = SetStageCount(set, stage);
        RegisterMap map;
        const SetPlacements placed{set, stage, setCount, entries + base};
        for (int32_t i = 0; i < set.GetParameterCount(); ++i) {
            const S_SHADER_PARAMETER& record = set.Records()[i];
            const int16_t slot = StageSlot(record, stage);
            if (slot < 0 || static_cast<uint32_t>(slot) >= setCount)
                continue;
            const uint32_t index = base + static_cast<uint32_t>(slot);
            // Records past the program's table are not bound.
            if (index >= recordCount || program->Entries()[index].location == 0)
                continue;
            if (!PlaceRecord(record, program->Entries()[index], entries[index], map, placed, slot) &&
                sets.sets[s].kind != S_GATHERED_PARAMETER_SETS::kOwn)
                failed = true;
        }
        base += setCount;
    }
    if (failed)
        m_bindings->counts[stage] |= kProgramSetStageUncovered;
    return !failed;
}

}  // namespace qmgl
