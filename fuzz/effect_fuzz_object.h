// The kind-1 effect object of the effect fuzz targets until the emitter set
// exists: it reads what the effect fixtures write after the base part (a
// uint32 tag, a uint32 byte count and that many bytes), bounded by the
// image's end or the stream, and answers every query plainly.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/effect_tags.h"

namespace fuzzsupport {

class FuzzEffectObject final : public qmgl::CEffectObject {
public:
    explicit FuzzEffectObject(qmgl::CEffectInstance* instance)
        : CEffectObject(instance, qmgl::kEffectObjectKindEmitterSet)
    {
    }

    static FuzzEffectObject* New(qmgl::IMemoryAllocator* allocator, qmgl::CEffectInstance* instance)
    {
        void* memory = allocator->Allocate(sizeof(FuzzEffectObject), &qmgl::kEffectTag);
        return memory != nullptr ? new (memory) FuzzEffectObject(instance) : nullptr;
    }

    static qmgl::CEffectObject* FromImage(const uint8_t** position, const uint8_t* end,
                                          qmgl::IMemoryAllocator* allocator, qmgl::CEffectInstance* instance, void* arg)
    {
        FuzzEffectObject* object = New(allocator, instance);
        if (object == nullptr)
            return nullptr;
        const uint8_t* at = object->LoadFromImage(*position, end, allocator, arg);
        uint32_t words[2] = {};
        if (at == nullptr || end - at < 8) {
            object->Destroy();
            return nullptr;
        }
        std::memcpy(words, at, 8);
        at += 8;
        if (static_cast<uint64_t>(end - at) < words[1]) {
            object->Destroy();
            return nullptr;
        }
        // Touch the payload's last byte: it must lie inside the image.
        object->m_sum = words[1] != 0 ? at[words[1] - 1] : 0;
        *position = at + words[1];
        return object;
    }

    static qmgl::CEffectObject* FromStream(qmgl::CInputStream* stream, qmgl::IMemoryAllocator* allocator,
                                           qmgl::CEffectInstance* instance, void* arg)
    {
        FuzzEffectObject* object = New(allocator, instance);
        if (object == nullptr)
            return nullptr;
        uint32_t words[2] = {};
        if (!object->LoadFromStream(stream, allocator, arg) || stream->Read(words, 0, 8) != 8 ||
            stream->Skip(words[1]) != words[1]) {
            object->Destroy();
            return nullptr;
        }
        return object;
    }

    void BindDrawContext(qmgl::CEffectDrawContext*) override {}
    void Destroy() override
    {
        qmgl::IMemoryAllocator* allocator = m_allocator;
        this->~FuzzEffectObject();
        allocator->Free(this);
    }
    bool IsAlive() override { return m_sum % 2 == 0; }
    bool IsAliveExceptEmitters() override { return false; }
    bool AttachToSystem(qmgl::CEffectSystem*) override { return true; }
    qmgl::CEffectObject* Clone(qmgl::CEffectInstance* instance, qmgl::IMemoryAllocator* allocator, void*) override
    {
        FuzzEffectObject* copy = New(allocator, instance);
        if (copy != nullptr) {
            copy->CopyBaseFrom(*this);
            copy->m_allocator = allocator;
            copy->m_sum = m_sum;
        }
        return copy;
    }

private:
    uint32_t m_sum = 0;
};

// The engine context's allocator over a fixed block, with the object above
// registered as kind 1; made once per process.
inline qmgl::IMemoryAllocator* EffectFuzzAllocator()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        qmgl::SetEffectEmitterSetCreators(&FuzzEffectObject::FromImage, &FuzzEffectObject::FromStream);
        return context != nullptr ? context->GetAllocator() : nullptr;
    }();
    return allocator;
}

}  // namespace fuzzsupport
