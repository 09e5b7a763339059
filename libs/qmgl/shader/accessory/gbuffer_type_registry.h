// The engine-wide registry of G-buffer shader types (each with its depth
// target index and render-target count), filled by the "GBuffer"
// accessories as their shaders are built, and the draw-id callback that
// gives each G-buffer draw its id.
//
// The application sets the registry up with a capacity while it builds its
// renderer (SetupGBufferTypeRegistry(0), then (5)) and with 0 when it tears
// it down; records are never removed one by one. Type 0 marks a free record.
//
// Thread rules: the render thread; set-up happens before any shader is made.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CShader;
class IMemoryAllocator;

struct S_GBUFFER_TYPE_RECORD {
    int32_t shaderType;  // 0: free
    int32_t unused[3];
    int32_t depthInMrt;
    int32_t mrtCount;
};
static_assert(sizeof(S_GBUFFER_TYPE_RECORD) == 24, "registry records are six words");

class CGBufferTypeRegistry final : public CResource {
public:
    CGBufferTypeRegistry() = default;
    ~CGBufferTypeRegistry() override { Release(); }

    // False when records exist or the allocation fails. A null allocator:
    // the engine context's default.
    bool Init(const uint32_t* capacity, IMemoryAllocator* allocator);
    // Frees the records; capacity and count become 0.
    void Release();
    void Destroy() override { Release(); }

    // The record at the index when it is below the record count, else null.
    S_GBUFFER_TYPE_RECORD* GetRecord(const int32_t* index) const;
    // The first of the counted records with that type, or null.
    S_GBUFFER_TYPE_RECORD* Find(const int32_t* shaderType) const;
    // The first free record (over the whole capacity), its type set; null
    // when a counted record has the type already or no record is free.
    S_GBUFFER_TYPE_RECORD* Add(const int32_t* shaderType);

    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetCount() const { return m_count; }

private:
    friend class CGBufferStateScope;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    S_GBUFFER_TYPE_RECORD* m_records = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    void* m_allocation = nullptr;
};

CGBufferTypeRegistry* GetGBufferTypeRegistry();
// Drops every record; then, for a capacity other than 0, sets the registry
// up anew with the default allocator and answers Init's result. False for 0.
bool SetupGBufferTypeRegistry(const uint32_t* capacity);

using DrawIdCallback = int32_t (*)(void* context, CShader* shader);
// A null function installs the default: an 8-bit counter that answers 0,
// 1, ..., 255, 0, ... across the draws of all shaders.
void SetDrawIdCallback(DrawIdCallback callback, void* context);
void GetDrawIdCallback(DrawIdCallback* callback, void** context);
// The current callback's id for a draw of `shader`.
int32_t NextDrawId(CShader* shader);

// Saves the registry's records, the draw-id callback and the default
// counter, and gives the registry a fresh start (capacity 0) and the default
// callback at counter 0; restores all of it on destruction. Tests use it so
// that no test sees another's registrations whatever the order.
class CGBufferStateScope {
public:
    CGBufferStateScope();
    ~CGBufferStateScope();
    CGBufferStateScope(const CGBufferStateScope&) = delete;
    CGBufferStateScope& operator=(const CGBufferStateScope&) = delete;

private:
    int32_t m_capacity;
    int32_t m_count;
    S_GBUFFER_TYPE_RECORD* m_records;
    IMemoryAllocator* m_allocator;
    void* m_allocation;
    DrawIdCallback m_callback;
    void* m_context;
    uint8_t m_counter;
};

}  // namespace qmgl
