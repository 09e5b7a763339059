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

class CDisplayListContext;
class IMemoryAllocator;
struct S_PROGRAM_BINDING_TABLE;
struct S_PROGRAM_SET_BINDINGS;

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

// Writes through memory a caller bound are refused (false, nothing written,
// nothing marked) when nothing is bound or the write would run past what was
// bound; inline int and bool writes past the 16 inline bytes are refused too.
class CShaderParameterSet {
public:
    // A set with `extraBytes` behind its records from `allocator` (the engine
    // context's when null), reference count 1; null when allocation fails.
    static CShaderParameterSet* Create(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_TABLE* table,
                                       uint64_t extraBytes);
    // Initialises a set placed in caller storage with room for the table's
    // parameters behind the header (SizeFor).
    void Init(const S_SHADER_PARAMETER_TABLE* table);
    static uint64_t SizeFor(const S_SHADER_PARAMETER_TABLE* table);
    // Plain (unlocked) counts; the last release returns a created set to its
    // allocator (a set in caller storage is never freed).
    void AddReference() { ++m_referenceCount; }
    void Release();

    // Set-wide index of a name (outer table first, then the chained ones), or -1.
    int32_t FindParameter(const char* name) const;
    // The index OR (position within its table << 8), or 0xFFFFFFFF.
    uint32_t FindParameterHandle(const char* name) const;
    // The name of a set-wide index, or null.
    const char* GetParameterName(int32_t index) const;
    // The index of the parameter at `position` of one of the chained tables
    // whose name is `name`, or -1.
    int32_t FindParameterAtPosition(uint32_t position, const char* name) const;

    // Compare-and-set writes; see the class note for what is refused.
    bool SetConstant(int32_t index, int32_t type, uint32_t count, const void* data);
    bool SetFloatVector(int32_t index, int32_t type, const void* data);
    bool SetVector4(int32_t index, float x, float y, float z, float w);
    // The first three components only; the fourth is neither compared nor changed.
    bool SetVector3(int32_t index, float x, float y, float z);
    bool SetScalarRange(int32_t index, uint32_t first, uint32_t count, const void* words);
    // Binds caller memory (null or size 0 unbinds); false for inline parameters.
    bool SetValuePointer(int32_t index, const void* data, uint32_t size);
    bool SetArrayPointer(int32_t index, const void* data, uint32_t size);
    // A multi-buffered block: {bytes per buffer, -, current buffer, -} then the buffers.
    bool SetBlockPointer(int32_t index, const void* block);
    void MarkAllDirty();
    void MarkDirtyRange(int32_t index, uint32_t first, uint32_t count);

    // Maps the parameters onto a program's locations for one stage (0 vertex
    // .. 5 compute); `first` is the set's first entry in the table.
    void BindStageProgram(uint32_t stage, const S_PROGRAM_BINDING_TABLE* table, uint32_t first, bool force);
    // Register layout for hull to compute; `offsets` are the six running
    // entry offsets, advanced past this set's entries.
    void BindProgramSet(const S_PROGRAM_SET_BINDINGS* bindings, uint32_t offsets[kParameterStages],
                        const bool force[kParameterStages]);
    // A trial bind for one stage (0 vertex, 1 pixel, ...) that changes no
    // parameter: -1 when the stage's entries of the set from `first` in the
    // program's table cover registers that `usedRegisters` (one bit per
    // 16-byte register, `wordCount` 64-bit words) does not mark yet, which
    // are then marked; else the index of the first clashing parameter.
    // Registers beyond the map count as clashing. Only parameters whose bit
    // is in `selection` (indices 64 and up: always) hold entries, in index
    // order, as the program tables are filled.
    int32_t TryBind(uint32_t stage, const S_PROGRAM_BINDING_TABLE* table, uint32_t first, uint64_t* usedRegisters,
                    uint32_t wordCount, uint64_t selection = ~0ull) const;
    // Constant commands for every used parameter whose bit is in `mask`.
    void Commit(CDisplayListContext& list, uint64_t mask);
    // Array commands of `count` float4 rows for a parameter sent directly.
    void UploadDirect(CDisplayListContext& list, int32_t index, uint32_t count, const void* rows) const;

    S_SHADER_PARAMETER* Records() { return reinterpret_cast<S_SHADER_PARAMETER*>(this + 1); }
    const S_SHADER_PARAMETER* Records() const { return reinterpret_cast<const S_SHADER_PARAMETER*>(this + 1); }
    int32_t GetParameterCount() const { return m_parameterCount; }
    // Inline data, or the bound data pointer (null when nothing is bound).
    static const uint8_t* ValueData(const S_SHADER_PARAMETER& record);
    // Bytes a write may reach from ValueData: 16 inline, what was bound, 0 unbound.
    static uint64_t WritableBytes(const S_SHADER_PARAMETER& record);
    static uint64_t DirtyBit(int32_t index) { return 1ull << (static_cast<uint32_t>(index) & 63); }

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

// A set whose enabled parameters alone take part in binding and committing;
// the set itself follows this 64-byte selection header.
class CSelectableParameterSet {
public:
    // Most parameters enabled at once.
    static constexpr uint32_t kMaxListed = 52;

    // Clears the header (nothing enabled), initialises the set behind it and
    // returns the set. `storage` holds SizeFor(table) bytes, 16-byte aligned.
    static CShaderParameterSet* Init(void* storage, const S_SHADER_PARAMETER_TABLE* table);
    static uint64_t SizeFor(const S_SHADER_PARAMETER_TABLE* table);
    CShaderParameterSet* Set() { return reinterpret_cast<CShaderParameterSet*>(this + 1); }
    const CShaderParameterSet* Set() const { return reinterpret_cast<const CShaderParameterSet*>(this + 1); }

    // Lists the mask's parameters (lowest first, at most kMaxListed) and
    // renumbers their stage slots; a newly enabled one is bound fully next time.
    void SetEnabledParameters(uint64_t mask);
    void BindStageProgram(uint32_t stage, const S_PROGRAM_BINDING_TABLE* table, uint32_t first, bool force);
    void BindProgramSet(const S_PROGRAM_SET_BINDINGS* bindings, uint32_t offsets[kParameterStages],
                        const bool force[kParameterStages]);
    void Commit(CDisplayListContext& list, uint64_t mask);

    uint64_t m_enabledMask = 0;
    uint32_t m_listedCount = 0;
    uint8_t m_indices[kMaxListed] = {};
};
static_assert(sizeof(CSelectableParameterSet) == 64, "the set follows a 64-byte selection header");

}  // namespace qmgl
