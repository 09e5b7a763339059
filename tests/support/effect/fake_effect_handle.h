// A stand-in for the effect handle's use of its instances until the effect
// system exists: building every instance from an effect file image, a
// stream or a template handle (with the file checks the real builders make),
// SetInstanceMode, and the release order (draw contexts unbound, emitters
// told to unbind, detached, shape requests cleared, objects released, then
// the instances destroyed and the storage freed).
//
// Header-only: it builds on engine headers.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>

#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_tags.h"

namespace testsupport {

class FakeEffectHandle {
public:
    static FakeEffectHandle* FromImage(const uint8_t* image, uint64_t imageBytes, qmgl::IMemoryAllocator* allocator,
                                       qmgl::CEffectSystem* system)
    {
        if (!qmgl::CheckEffectFileLayout(image, imageBytes))
            return nullptr;
        qmgl::S_EFFECT_FILE_HEADER header;
        std::memcpy(&header, image, sizeof(header));
        FakeEffectHandle* handle = Make(header.count, allocator);
        if (handle == nullptr)
            return nullptr;
        const uint8_t* end = image + header.size;
        const uint8_t* cursor = nullptr;
        for (uint32_t i = 0; i < header.count; ++i) {
            uint32_t offset = 0;
            std::memcpy(&offset, image + 20 + 4 * i, 4);
            cursor = handle->m_instances[i].LoadFromImage(image + offset, end, allocator, nullptr);
            if (cursor == nullptr || !handle->Attach(i, system))
                return handle->Fail();
        }
        if ((header.flags & qmgl::kEffectFileFlagTrailer) != 0) {
            if (end - cursor < 32)
                return handle->Fail();
            std::memcpy(handle->trailer, cursor, 32);
            handle->hasTrailer = true;
        }
        return handle;
    }

    static FakeEffectHandle* FromStream(qmgl::CInputStream* stream, qmgl::IMemoryAllocator* allocator,
                                        qmgl::CEffectSystem* system)
    {
        qmgl::S_EFFECT_FILE_HEADER header;
        uint32_t first = 0;
        if (stream->Read(&header, 0, sizeof(header)) != sizeof(header) || !qmgl::IsEffectFileHeader(&header) ||
            !qmgl::CheckEffectFileHeader(header) || stream->Read(&first, 0, 4) != 4 ||
            !qmgl::CheckInstanceOffset(header, first) || stream->Skip(first - 24) != first - 24)
            return nullptr;
        FakeEffectHandle* handle = Make(header.count, allocator);
        if (handle == nullptr)
            return nullptr;
        for (uint32_t i = 0; i < header.count; ++i) {
            if (!handle->m_instances[i].LoadFromStream(stream, allocator, nullptr) || !handle->Attach(i, system))
                return handle->Fail();
        }
        if ((header.flags & qmgl::kEffectFileFlagTrailer) != 0) {
            if (stream->Read(handle->trailer, 0, 32) != 32)
                return handle->Fail();
            handle->hasTrailer = true;
        }
        return handle;
    }

    static FakeEffectHandle* FromTemplate(const FakeEffectHandle& source, qmgl::IMemoryAllocator* allocator,
                                          qmgl::CEffectSystem* system)
    {
        FakeEffectHandle* handle = Make(source.m_count, allocator);
        if (handle == nullptr)
            return nullptr;
        for (uint32_t i = 0; i < source.m_count; ++i) {
            if (!handle->m_instances[i].CopyFrom(source.m_instances[i], allocator, nullptr) || !handle->Attach(i, system))
                return handle->Fail();
        }
        return handle;
    }

    void SetInstanceMode(bool show)
    {
        for (uint32_t i = 0; i < m_count; ++i)
            m_instances[i].SetMode(show ? qmgl::kEffectModeShown : qmgl::kEffectModeHidden);
    }

    void Release()
    {
        for (uint32_t i = 0; i < m_count; ++i)
            m_instances[i].BindDrawContext(nullptr);
        for (uint32_t i = 0; i < m_count; ++i) {
            qmgl::CEffectInstance& instance = m_instances[i];
            instance.SendEmitterCommand10(0, 0);
            instance.AttachToSystem(nullptr);
            instance.SendShapeRequest(nullptr, nullptr, nullptr, 3, nullptr, nullptr, 0, 1);
            instance.ReleaseObjects();
        }
        for (uint32_t i = 0; i < m_count; ++i)
            m_instances[i].~CEffectInstance();
        m_allocator->Free(m_instances);
        delete this;
    }

    uint32_t Count() const { return m_count; }
    qmgl::CEffectInstance& Instance(uint32_t i) { return m_instances[i]; }

    uint8_t trailer[32] = {};
    bool hasTrailer = false;

private:
    static FakeEffectHandle* Make(uint32_t count, qmgl::IMemoryAllocator* allocator)
    {
        void* memory = allocator->AllocateCleared(uint64_t{count} * sizeof(qmgl::CEffectInstance), &qmgl::kEffectTag);
        if (memory == nullptr)
            return nullptr;
        auto* handle = new FakeEffectHandle;
        handle->m_allocator = allocator;
        handle->m_count = count;
        handle->m_instances = static_cast<qmgl::CEffectInstance*>(memory);
        for (uint32_t i = 0; i < count; ++i)
            new (&handle->m_instances[i]) qmgl::CEffectInstance();
        return handle;
    }

    bool Attach(uint32_t i, qmgl::CEffectSystem* system)
    {
        return m_instances[i].AttachToSystem(system);
    }

    FakeEffectHandle* Fail()
    {
        Release();
        return nullptr;
    }

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    uint32_t m_count = 0;
    qmgl::CEffectInstance* m_instances = nullptr;
};

}  // namespace testsupport
