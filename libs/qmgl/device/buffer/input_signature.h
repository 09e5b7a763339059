// Input signatures of vertex shaders and their input-layout caches. A
// signature keeps one 8-byte record per shader input; for each vertex format
// drawn with it, a layout cache holds 2^s layouts (s = the format's distinct
// streams), one per choice of per-vertex or per-instance data per stream,
// created on first use.
//
// Signatures are shared by the device between vertex shaders with the same
// inputs and counted inside the engine's reference-count lock.
//
// Thread rules: finding or adding a cache runs under the device lock; filling
// a slot afterwards is not locked (two threads may build the same layout; the
// first one stored is kept and the other released).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "qmgl/core/resource.h"

namespace host::gpu {
class InputLayout;
class ShaderReflection;
struct SignatureParameterDesc;
}  // namespace host::gpu

namespace qmgl {

class CCriticalSectionObject;
class CGraphicsDevice;
class CVertexFormat;
class IMemoryAllocator;

struct S_INPUT_RECORD {
    uint8_t semantic;       // semantic code, kSemanticNotFound for other names
    uint8_t semanticIndex;
    uint8_t systemValue;
    uint8_t reg;
    uint8_t componentType;
    uint8_t mask;
    uint8_t readWriteMask;
    uint8_t zero;
    bool operator==(const S_INPUT_RECORD&) const = default;
};
static_assert(sizeof(S_INPUT_RECORD) == 8, "one record per input");

// The layouts of one (signature, vertex format) pair.
struct S_INPUT_LAYOUT_CACHE {
    S_INPUT_LAYOUT_CACHE* next;
    CVertexFormat* format;  // referenced while the cache lives
    const S_INPUT_RECORD* records;
    uint32_t recordCount;
    uint32_t slotCount;     // 2^s
    // slotCount slots follow in the same block.
    std::atomic<host::gpu::InputLayout*>* Slots()
    {
        return reinterpret_cast<std::atomic<host::gpu::InputLayout*>*>(this + 1);
    }
};

class CInputSignature final : public CSafeResource {
public:
    static S_INPUT_RECORD MakeRecord(const host::gpu::SignatureParameterDesc& parameter);
    static uint64_t GetSize(uint32_t inputCount);
    // Builds a signature in `storage` (GetSize bytes) from the shader's inputs.
    static CInputSignature* Make(void* storage, const host::gpu::ShaderReflection& reflection,
                                 IMemoryAllocator* allocator);

    // Same number of inputs, and each input equals a distinct record (in any order).
    bool IsSameSignature(const host::gpu::ShaderReflection& reflection) const;

    // The layout of `format` for the per-stream values (one per vertex-buffer
    // slot: 1 per-vertex, 0 per-instance), made with the vertex shader's
    // bytecode. Finds or adds the cache under `lock`. Null when the cache
    // cannot be allocated or the layout cannot be made (the device's error
    // sink hears why; the next request tries again).
    host::gpu::InputLayout* GetInputLayout(CGraphicsDevice& device, CVertexFormat* format, const void* bytecode,
                                           size_t length, const uint8_t* streamValues, CCriticalSectionObject* lock);
    // Builds a layout for a cache slot without storing it; the caller owns it.
    host::gpu::InputLayout* MakeLayoutUncached(CGraphicsDevice& device, const S_INPUT_LAYOUT_CACHE& cache,
                                               uint32_t slot, const void* bytecode, size_t length) const;

    S_INPUT_LAYOUT_CACHE* FindCache(const CVertexFormat* format, S_INPUT_LAYOUT_CACHE** previous) const;
    // Creates and pushes a cache without locking; null when memory is short.
    S_INPUT_LAYOUT_CACHE* AddCache(CVertexFormat* format);
    // Unlinks the cache of a format, releases its layouts and frees it.
    bool DropCache(const CVertexFormat* format);

    uint32_t GetInputCount() const { return m_inputCount; }
    const S_INPUT_RECORD* GetRecords() const { return reinterpret_cast<const S_INPUT_RECORD*>(this + 1); }

    // The device's list of signatures.
    CInputSignature* next = nullptr;

    // Releases every cache, unlinks the signature from the device, frees it.
    void Destroy() override;

private:
    CInputSignature() = default;
    ~CInputSignature() override = default;
    S_INPUT_RECORD* Records() { return reinterpret_cast<S_INPUT_RECORD*>(this + 1); }
    void FreeCache(S_INPUT_LAYOUT_CACHE* cache);

    IMemoryAllocator* m_allocator = nullptr;
    S_INPUT_LAYOUT_CACHE* m_caches = nullptr;
    uint32_t m_inputCount = 0;
};

}  // namespace qmgl
