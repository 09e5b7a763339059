// Shader parameter sets: the current values of a group of named shader
// constants, which of them changed since they were last sent, and where the
// bound program of each stage expects each of them. Committing a set writes
// display-list constant commands (qmgl/device/display_list_constants.h).
//
// Stages, in the order of every per-stage field here: 0 vertex, 1 pixel,
// 2 hull, 3 domain, 4 geometry, 5 compute.
//
// Thread rules: a set is used by one thread at a time (the recording thread).
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

// Parameter value types; element sizes 0, 4, 8, 12, 16, 4, 4, 64 bytes.
enum ShaderParameterType : int16_t {
    kParameterNone = 0,
    kParameterFloat = 1,
    kParameterFloat2 = 2,
    kParameterFloat3 = 3,
    kParameterFloat4 = 4,
    kParameterInt = 5,
    kParameterBool = 6,
    kParameterMatrix = 7,
};
constexpr uint32_t kShaderParameterTypeCount = 8;
// Where a parameter's value lives.
enum ShaderParameterSource : uint16_t {
    kSourceNone = 0,
    kSourceInline = 1,   // the record's 16-byte value storage
    kSourceValue = 2,    // caller memory
    kSourceBlock = 3,    // a caller's multi-buffered block
    kSourceArray = 4,    // caller memory
    kSourceDirect = 5,   // never committed through the set
};
// The six stages of the set's fields, and the four beyond vertex and pixel.
constexpr uint32_t kParameterStages = 6;
constexpr uint32_t kParameterExtraStages = 4;
// Bytes of the inline value storage.
constexpr uint32_t kParameterInlineBytes = 16;

constexpr uint32_t ShaderParameterElementSize(int32_t type)
{
    constexpr uint8_t kSizes[kShaderParameterTypeCount] = {0, 4, 8, 12, 16, 4, 4, 64};
    return type >= 0 && type < static_cast<int32_t>(kShaderParameterTypeCount) ? kSizes[type] : 0;
}

struct S_SHADER_PARAMETER_DESC {
    const char* name;
    uint8_t stageMask;  // bit n: stage n may use the parameter
    uint8_t type;
    uint16_t elementCount;  // 0: a single value
};

struct S_SHADER_PARAMETER_TABLE {
    const S_SHADER_PARAMETER_TABLE* next;  // parameters that come before this table's
    uint32_t firstIndex;
    uint32_t count;
    const S_SHADER_PARAMETER_DESC* entries;
};

// One parameter (128 bytes).
struct S_SHADER_PARAMETER {
    uint32_t location[2];     // packed constant handle, vertex and pixel (0: unused)
    uint32_t locationKey[2];  // the handle with element count 1
    int16_t type;
    uint16_t sourceMode;
    uint16_t elementCount;    // declared, or what bound memory holds
    uint16_t dirtyStart;
    uint16_t dirtyLength;
    uint16_t programElementCount[2];  // vertex, pixel (0: a single value)
    int16_t stageSlot[2];             // vertex, pixel (-1: the stage may not use it)
    uint16_t reserved0;
    uint32_t extraLocation[kParameterExtraStages];     // hull, domain, geometry, compute
    uint32_t extraLocationKey[kParameterExtraStages];  // register location of those stages
    uint16_t extraProgramElementCount[kParameterExtraStages];
    int16_t extraStageSlot[kParameterExtraStages];
    uint16_t otherStageMask;  // bit 0 hull .. bit 3 compute: the stage has a location
    uint16_t reserved1;
    alignas(8) uint8_t value[kParameterInlineBytes];  // inline value, or the data pointer
    int32_t boundSize;
    uint32_t reserved2;
    uint64_t bindingStamp;  // cleared whenever memory is bound or unbound
    uint64_t reserved3;
};
static_assert(sizeof(S_SHADER_PARAMETER) == 128, "parameter records are 128 bytes");

class CShaderParameterSet {
public:
    // Initialises a set placed in caller storage with room for the table's
    // parameters behind the header (SizeFor).
    void Init(const S_SHADER_PARAMETER_TABLE* table);
    static uint64_t SizeFor(const S_SHADER_PARAMETER_TABLE* table);

    S_SHADER_PARAMETER* Records() { return reinterpret_cast<S_SHADER_PARAMETER*>(this + 1); }
    const S_SHADER_PARAMETER* Records() const { return reinterpret_cast<const S_SHADER_PARAMETER*>(this + 1); }
    int32_t GetParameterCount() const { return m_parameterCount; }
    // Inline data, or the bound data pointer (null when nothing is bound).
    static const uint8_t* ValueData(const S_SHADER_PARAMETER& record);

    uint64_t m_dirtyMask = 0;
    uint64_t m_useMask = 0;
    uint64_t m_boundProgram[kParameterStages] = {};
    const S_SHADER_PARAMETER_TABLE* m_table = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    int32_t m_referenceCount = 1;
    int32_t m_parameterCount = 0;
    int32_t m_stageCounters[kParameterStages] = {};
};
static_assert(sizeof(CShaderParameterSet) % 16 == 0, "records behind the header stay 16-byte aligned");

}  // namespace qmgl
