#include "qmgl/shader/classes/render_target_array.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {

namespace {

// Allocation category of render-target arrays.
constexpr int32_t kRenderTargetArrayCategory = 6;
// More targets than any shader binds; keeps the allocation size small.
constexpr uint32_t kMaxRenderTargetArrayCount = 1024;

}  // namespace

CRenderTargetArray::CRenderTargetArray(IMemoryAllocator* allocator, uint32_t count)
    : m_allocator(allocator), m_count(count)
{
    m_referenceCount = 1;
    for (uint32_t i = 0; i < count; ++i)
        Targets()[i] = nullptr;
}

CRenderTargetArray* CRenderTargetArray::Create(CGraphicsDevice* device, uint32_t count, int32_t width,
                                               int32_t height, int32_t levels, int32_t format, int32_t sampleIndex,
                                               bool srgb, IMemoryAllocator* allocator)
{
    if (device == nullptr || count < 1 || count > kMaxRenderTargetArrayCount || width < 1 || height < 1)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* engine = GetEngineContext();
        allocator = engine != nullptr ? engine->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    const S_ALLOCATION_TAG tag{kRenderTargetArrayCategory, 0};
    const uint64_t bytes = sizeof(CRenderTargetArray) + static_cast<uint64_t>(count) * sizeof(CTexture*);
    void* memory = allocator->Allocate(bytes, &tag);
    if (memory == nullptr)
        return nullptr;
    auto* array = new (memory) CRenderTargetArray(allocator, count);
    for (uint32_t i = 0; i < count; ++i) {
        CTexture* target = device->CreateRenderTarget(width, height, levels, format, sampleIndex, srgb);
        if (target == nullptr) {
            array->ReleaseReference();  // the last reference: the targets made so far go with it
            return nullptr;
        }
        array->Targets()[i] = target;
    }
    return array;
}

void CRenderTargetArray::Destroy()
{
    for (uint32_t i = 0; i < m_count; ++i) {
        if (Targets()[i] != nullptr)
            Targets()[i]->ReleaseReference();
        Targets()[i] = nullptr;
    }
    IMemoryAllocator* allocator = m_allocator;
    this->~CRenderTargetArray();
    allocator->Free(this);
}

}  // namespace qmgl
