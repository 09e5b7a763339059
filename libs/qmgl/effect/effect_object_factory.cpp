#include "qmgl/effect/effect_object_factory.h"

#include <atomic>
#include <cstring>

#include "qmgl/core/file/stream/input_stream.h"

namespace qmgl {
namespace {

// Written once at start-up by the emitter set's module, read by loaders on
// any thread.
std::atomic<EffectObjectImageCreator> g_imageCreator{nullptr};
std::atomic<EffectObjectStreamCreator> g_streamCreator{nullptr};

}  // namespace

void SetEffectEmitterSetCreators(EffectObjectImageCreator fromImage, EffectObjectStreamCreator fromStream)
{
    g_imageCreator.store(fromImage, std::memory_order_release);
    g_streamCreator.store(fromStream, std::memory_order_release);
}

void InstallEffectEmitterSetCreatorsIfUnset(EffectObjectImageCreator fromImage, EffectObjectStreamCreator fromStream)
{
    EffectObjectImageCreator noImage = nullptr;
    g_imageCreator.compare_exchange_strong(noImage, fromImage, std::memory_order_acq_rel);
    EffectObjectStreamCreator noStream = nullptr;
    g_streamCreator.compare_exchange_strong(noStream, fromStream, std::memory_order_acq_rel);
}

CEffectObject* CreateEffectObjectFromImage(const uint8_t** position, const uint8_t* end,
                                           IMemoryAllocator* allocator, CEffectInstance* instance, void* arg)
{
    const uint8_t* at = *position;
    if (at == nullptr || end < at || end - at < 4)
        return nullptr;
    int32_t kind = 0;
    std::memcpy(&kind, at, sizeof(kind));
    *position = at + 4;
    EffectObjectImageCreator create = g_imageCreator.load(std::memory_order_acquire);
    if (kind != kEffectObjectKindEmitterSet || create == nullptr)
        return nullptr;
    return create(position, end, allocator, instance, arg);
}

CEffectObject* CreateEffectObjectFromStream(CInputStream* stream, IMemoryAllocator* allocator,
                                            CEffectInstance* instance, void* arg)
{
    int32_t kind = 0;
    if (stream->Read(&kind, 0, sizeof(kind)) != sizeof(kind))
        return nullptr;
    EffectObjectStreamCreator create = g_streamCreator.load(std::memory_order_acquire);
    if (kind != kEffectObjectKindEmitterSet || create == nullptr)
        return nullptr;
    return create(stream, allocator, instance, arg);
}

}  // namespace qmgl
