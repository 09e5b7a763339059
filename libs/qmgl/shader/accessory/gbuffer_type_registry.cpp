#include "qmgl/shader/accessory/gbuffer_type_registry.h"

#include <cstdint>
#include <cstring>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {

namespace {

CGBufferTypeRegistry g_gbufferTypes;

// The default draw id: a counter that wraps at 256.
uint8_t g_drawIdCounter = 0;

int32_t DefaultDrawId(void*, CShader*) { return g_drawIdCounter++; }

DrawIdCallback g_drawIdCallback = DefaultDrawId;
void* g_drawIdContext = nullptr;

}  // namespace

bool CGBufferTypeRegistry::Init(const uint32_t* capacity, IMemoryAllocator* allocator)
{
    if (m_records != nullptr)
        return false;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    // Counts and indices are 32-bit signed.
    if (allocator == nullptr || *capacity == 0 || *capacity > static_cast<uint32_t>(INT32_MAX))
        return false;
    m_allocator = allocator;
    const uint64_t bytes = static_cast<uint64_t>(*capacity) * sizeof(S_GBUFFER_TYPE_RECORD);
    void* block = allocator->Allocate(bytes, &kShaderTag);
    if (block == nullptr)
        return false;
    std::memset(block, 0, bytes);
    m_capacity = static_cast<int32_t>(*capacity);
    m_count = 0;
    m_records = static_cast<S_GBUFFER_TYPE_RECORD*>(block);
    m_allocation = block;
    return true;
}

void CGBufferTypeRegistry::Release()
{
    if (m_allocation != nullptr)
        m_allocator->Free(m_allocation);
    m_allocation = nullptr;
    m_records = nullptr;
    m_capacity = 0;
    m_count = 0;
}

S_GBUFFER_TYPE_RECORD* CGBufferTypeRegistry::GetRecord(const int32_t* index) const
{
    return *index >= 0 && *index < m_count ? &m_records[*index] : nullptr;
}

S_GBUFFER_TYPE_RECORD* CGBufferTypeRegistry::Find(const int32_t* shaderType) const
{
    for (int32_t n = 0; n < m_count; ++n) {
        if (m_records[n].shaderType == *shaderType)
            return &m_records[n];
    }
    return nullptr;
}

S_GBUFFER_TYPE_RECORD* CGBufferTypeRegistry::Add(const int32_t* shaderType)
{
    if (Find(shaderType) != nullptr)
        return nullptr;
    for (int32_t n = 0; n < m_capacity; ++n) {
        if (m_records[n].shaderType != 0)
            continue;
        m_records[n].shaderType = *shaderType;
        // A type-0 record stays free and may be taken over later: the count
        // covers the highest record taken, so it never passes the capacity.
        if (n + 1 > m_count)
            m_count = n + 1;
        return &m_records[n];
    }
    return nullptr;
}

CGBufferTypeRegistry* GetGBufferTypeRegistry() { return &g_gbufferTypes; }

bool SetupGBufferTypeRegistry(const uint32_t* capacity)
{
    g_gbufferTypes.Release();
    return *capacity != 0 && g_gbufferTypes.Init(capacity, nullptr);
}

void SetDrawIdCallback(DrawIdCallback callback, void* context)
{
    g_drawIdCallback = callback != nullptr ? callback : DefaultDrawId;
    g_drawIdContext = callback != nullptr ? context : nullptr;
}

void GetDrawIdCallback(DrawIdCallback* callback, void** context)
{
    *callback = g_drawIdCallback;
    *context = g_drawIdContext;
}

int32_t NextDrawId(CShader* shader) { return g_drawIdCallback(g_drawIdContext, shader); }

CGBufferStateScope::CGBufferStateScope()
    : m_capacity(g_gbufferTypes.m_capacity),
      m_count(g_gbufferTypes.m_count),
      m_records(g_gbufferTypes.m_records),
      m_allocator(g_gbufferTypes.m_allocator),
      m_allocation(g_gbufferTypes.m_allocation),
      m_callback(g_drawIdCallback),
      m_context(g_drawIdContext),
      m_counter(g_drawIdCounter)
{
    g_gbufferTypes.m_allocation = nullptr;
    g_gbufferTypes.Release();
    g_drawIdCallback = DefaultDrawId;
    g_drawIdContext = nullptr;
    g_drawIdCounter = 0;
}

CGBufferStateScope::~CGBufferStateScope()
{
    g_gbufferTypes.Release();
    g_gbufferTypes.m_capacity = m_capacity;
    g_gbufferTypes.m_count = m_count;
    g_gbufferTypes.m_records = m_records;
    g_gbufferTypes.m_allocator = m_allocator;
    g_gbufferTypes.m_allocation = m_allocation;
    g_drawIdCallback = m_callback;
    g_drawIdContext = m_context;
    g_drawIdCounter = m_counter;
}

}  // namespace qmgl
