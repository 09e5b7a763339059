// qmgl::CShaderBindingTable: for a shader with many compiled variants, the
// one constant-register placement (byte offset and array length) that every
// stage program of the hull, domain, geometry and compute stages agrees on,
// per parameter of the sets the shader sees. Parameter blocks can then be
// laid out once for every variant: the table's entries have the layout of a
// program-set binding list (program_binding_table.h), and a stage whose
// programs disagree is marked as not covered.
//
// Registers are 16 bytes; a placed parameter takes max(1, array length)
// registers, four times that for a matrix. Placements are compared within
// one set only (each set starts with an empty register map).
//
// Thread rules: built and used by the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/shader/parameter/program_binding_table.h"

namespace qmgl {

class CShader;
class CShaderParameterSet;
class IMemoryAllocator;

// The parameter sets a shader sees, in their fixed order: the render
// context's four, the per-light sets of the lights in the light mask (in
// bit order), the shader's own set, up to four accessory sets.
struct S_GATHERED_PARAMETER_SETS {
    enum Kind : uint8_t { kContext, kLight, kOwn, kAccessory };
    static constexpr uint32_t kMaxSets = 4 + 64 + 1 + 4;
    struct Entry {
        const CShaderParameterSet* set;
        Kind kind;
    };
    Entry sets[kMaxSets];
    uint32_t count = 0;
    uint64_t lightMask = 0;

    // False when full; a null set is skipped (true).
    bool Add(const CShaderParameterSet* set, Kind kind);
    // The sets `shader` sees: its render context's transform, material,
    // light and eye sets, its own set and its shared sets (the accessories'
    // place). This engine keeps no per-light parameter sets: the light mask
    // is 0.
    void Gather(const CShader& shader);
    // How many parameters of all sets the stage (0 vertex .. 5 compute) uses.
    uint32_t StageCount(uint32_t stage) const;
};

class CShaderBindingTable final : public CResource {
public:
    // The first stage the table places (hull); vertex and pixel are never compared.
    static constexpr uint32_t kFirstPlacedStage = 2;
    // Registers of the occupancy map of one set.
    static constexpr uint32_t kRegisterCount = 2048;

    // One empty entry per parameter any placed stage uses, every stage
    // marked; one reference. Null without any such parameter or when the
    // allocation fails. A null allocator means the engine context's.
    static CShaderBindingTable* Create(const S_GATHERED_PARAMETER_SETS& sets, IMemoryAllocator* allocator);
    static CShaderBindingTable* Create(const CShader& shader, IMemoryAllocator* allocator);
    void Destroy() override;

    // Unmarks the placed stages and empties every entry.
    void Clear();
    // Places the parameters `program` (the stage's binding records, in the
    // sets' order) gives for `stage` (2 hull .. 5 compute). False, and the
    // stage marked, when the counts or light mask differ or a context,
    // light or accessory parameter conflicts with what is placed; a conflict
    // in the shader's own set does not count.
    bool Place(uint32_t stage, const S_GATHERED_PARAMETER_SETS& sets, const S_PROGRAM_BINDING_TABLE* program);

    uint64_t GetLightMask() const { return m_lightMask; }
    const S_PROGRAM_SET_BINDINGS& GetBindings() const { return *m_bindings; }
    const S_PROGRAM_SET_BINDING_ENTRY& Entry(uint32_t stage, uint32_t index) const;

private:
    CShaderBindingTable() = default;
    ~CShaderBindingTable() override = default;
    uint32_t FirstEntry(uint32_t stage) const;

    IMemoryAllocator* m_allocator = nullptr;
    uint64_t m_lightMask = 0;
    S_PROGRAM_SET_BINDINGS* m_bindings = nullptr;  // in the same allocation
};

}  // namespace qmgl
