// A stand-in for the one concrete effect object kind (kind 1) until the
// emitter set exists: it reads the data EffectDataWriter writes after the
// base part (uint32 tag, uint32 byte count, payload), records every slot
// call in a shared log, and answers queries as a test sets it up.
// FakeEmitterSetScope registers its creators with the factories.
//
// Header-only: it builds on engine headers, and only test programs that link
// the engine include it.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/effect/particle/messages/particle_record_messages.h"

namespace testsupport {

class FakeEffectObject final : public qmgl::CEffectObject {
public:
    // Every call of every fake, as "<tag>:<operation>".
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    // Called by every fake's QueueDraw when set (the draw list and camera
    // it was given, and the fake itself).
    using QueueDrawHook = void (*)(FakeEffectObject* object, void* drawList, const qmgl::CCamera* camera);
    static QueueDrawHook& DrawHook()
    {
        static QueueDrawHook hook = nullptr;
        return hook;
    }

    // Answers and behaviour a test may change.
    bool alive = false;
    bool aliveExceptEmitters = false;
    bool attachResult = true;
    bool failClone = false;
    bool gpuAnswer = false;
    uint32_t collectAnswer = 0;
    uint32_t tag = 0;
    std::vector<uint8_t> payload;
    // What the last HandleMessage received: its code and cell, and the first
    // 16 bytes of the record the cell pointed at.
    uint32_t lastCode = 0;
    qmgl::S_EFFECT_MESSAGE_CELL lastCell{};
    uint8_t lastRecord[16] = {};
    bool readRecord = false;  // the cells carry pointers to records: copy them
    std::vector<uint32_t> collectFirsts;
    float lastDt = 0.0f;
    int32_t updates = 0;
    float lastAlpha = -1.0f;  // the last SetAlpha (-1: none)
    std::vector<qmgl::CParticleEmitter*> emitters;  // not owned
    qmgl::CEffectModel* model = nullptr;            // the last SetModel
    uint32_t itemCounts[3] = {};                    // particle, type-10 and type-11 counts
    bool routeEmitterMessages = false;              // family 0x93 goes on to the emitters

    FakeEffectObject(qmgl::CEffectInstance* instance) : CEffectObject(instance, qmgl::kEffectObjectKindEmitterSet) {}

    static FakeEffectObject* New(qmgl::IMemoryAllocator* allocator, qmgl::CEffectInstance* instance)
    {
        void* memory = allocator != nullptr ? allocator->Allocate(sizeof(FakeEffectObject), &qmgl::kEffectTag) : nullptr;
        return memory != nullptr ? new (memory) FakeEffectObject(instance) : nullptr;
    }

    static qmgl::CEffectObject* FromImage(const uint8_t** position, const uint8_t* end,
                                          qmgl::IMemoryAllocator* allocator, qmgl::CEffectInstance* instance, void* arg)
    {
        FakeEffectObject* object = New(allocator, instance);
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
        object->tag = words[0];
        object->payload.assign(at, at + words[1]);
        *position = at + words[1];
        return object;
    }

    static qmgl::CEffectObject* FromStream(qmgl::CInputStream* stream, qmgl::IMemoryAllocator* allocator,
                                           qmgl::CEffectInstance* instance, void* arg)
    {
        FakeEffectObject* object = New(allocator, instance);
        if (object == nullptr)
            return nullptr;
        uint32_t words[2] = {};
        if (!object->LoadFromStream(stream, allocator, arg) || stream->Read(words, 0, 8) != 8 || words[1] > 4096) {
            object->Destroy();
            return nullptr;
        }
        object->tag = words[0];
        object->payload.resize(words[1]);
        if (stream->Read(object->payload.data(), 0, words[1]) != words[1]) {
            object->Destroy();
            return nullptr;
        }
        return object;
    }

    void Note(const char* operation) { Log().push_back(std::to_string(tag) + ":" + operation); }

    void Rewind() override
    {
        Note("Rewind");
        CEffectObject::Rewind();
    }
    void Start() override { Note("Start"); }
    void BindDrawContext(qmgl::CEffectDrawContext* context) override
    {
        Note(context != nullptr ? "BindDrawContext" : "BindDrawContext(null)");
    }
    void Destroy() override
    {
        Note("Destroy");
        qmgl::IMemoryAllocator* allocator = m_allocator;
        this->~FakeEffectObject();
        allocator->Free(this);
    }
    void Update(float dt) override
    {
        Note("Update");
        lastDt = dt;
        ++updates;
    }
    void QueueDraw(void* drawList, const qmgl::CCamera* camera) override
    {
        Note("QueueDraw");
        if (DrawHook() != nullptr)
            DrawHook()(this, drawList, camera);
    }
    void HandleMessage(uint32_t code, qmgl::S_EFFECT_MESSAGE_CELL* cell) override
    {
        Note("HandleMessage");
        lastCode = code;
        lastCell = *cell;
        if (routeEmitterMessages && qmgl::EffectMessageClass(code) == qmgl::kEffectMessageClassEmitters)
            qmgl::RouteEmitterRecordMessage(this, code, &cell->pointer);
        // Spawn-target records (0x92) are sent the data pointer alone.
        if (readRecord && cell->pointer != nullptr)
            std::memcpy(lastRecord, cell->pointer,
                        qmgl::EffectMessageClass(code) == 0x92 ? sizeof(void*) : sizeof(lastRecord));
        CEffectObject::HandleMessage(code, cell);
        // A receiver that scribbles over its cell must not change what the
        // next receiver gets.
        cell->u64 = 0xDEADBEEFDEADBEEFull;
    }
    void Enable(float value) override { Note(("Enable " + std::to_string(value)).c_str()); }
    void Stop() override { Note("Stop"); }
    void SetAlpha(float level) override
    {
        lastAlpha = level;
        Note("SetAlpha");
    }
    bool IsAlive() override
    {
        Note("IsAlive");
        return alive;
    }
    bool IsAliveExceptEmitters() override
    {
        Note("IsAliveExceptEmitters");
        return aliveExceptEmitters;
    }
    void LatchGpuUpdate() override { Note("LatchGpuUpdate"); }
    void LatchGpuDraw() override { Note("LatchGpuDraw"); }
    bool DispatchGpu(void*, float, int32_t, int32_t, void*) override
    {
        Note("DispatchGpu");
        return gpuAnswer;
    }
    bool AttachToSystem(qmgl::CEffectSystem* system) override
    {
        Note(system != nullptr ? "AttachToSystem" : "AttachToSystem(null)");
        return attachResult;
    }
    uint32_t CollectType10(void*, void*, uint32_t first) override
    {
        collectFirsts.push_back(first);
        return collectAnswer;
    }
    void SetModel(qmgl::CEffectModel* given) override
    {
        Note(given != nullptr ? "SetModel" : "SetModel(null)");
        model = given;
    }
    uint32_t GetGpuParticleCount() override { return itemCounts[0]; }
    uint32_t CountType10() override { return itemCounts[1]; }
    uint32_t CountType11() override { return itemCounts[2]; }
    uint32_t GetEmitterCount() const override { return static_cast<uint32_t>(emitters.size()); }
    qmgl::CParticleEmitter* GetEmitter(uint32_t index) const override { return emitters[index]; }
    qmgl::CEffectObject* Clone(qmgl::CEffectInstance* instance, qmgl::IMemoryAllocator* allocator, void*) override
    {
        Note("Clone");
        if (failClone)
            return nullptr;
        FakeEffectObject* copy = New(allocator, instance);
        if (copy == nullptr)
            return nullptr;
        copy->CopyBaseFrom(*this);
        copy->m_allocator = allocator;
        copy->tag = tag;
        copy->payload = payload;
        copy->attachResult = attachResult;
        copy->emitters = emitters;  // not owned: clones report the same emitters
        return copy;
    }
};

// Registers the fake as kind 1 for its lifetime and clears the call log.
class FakeEmitterSetScope {
public:
    FakeEmitterSetScope()
    {
        qmgl::SetEffectEmitterSetCreators(&FakeEffectObject::FromImage, &FakeEffectObject::FromStream);
        FakeEffectObject::Log().clear();
    }
    ~FakeEmitterSetScope() { qmgl::SetEffectEmitterSetCreators(nullptr, nullptr); }
    FakeEmitterSetScope(const FakeEmitterSetScope&) = delete;
    FakeEmitterSetScope& operator=(const FakeEmitterSetScope&) = delete;
};

}  // namespace testsupport
