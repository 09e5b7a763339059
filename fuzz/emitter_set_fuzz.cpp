// Fuzzes the emitter set, the effect object that owns particle emitters: the
// whole input is one object record of kind 1 (the object's base part, then
// its component block), loaded through the registered creators. A set the
// loader makes has its block checked, reset and its emitters bound; it then
// runs a few updates (the generators' births bursting through their
// spawners into the emitters, the force-field nodes and emitters updating),
// takes a rate message at every generator and a mode message at every
// spawner, is rewound, runs once more and is destroyed: every block must be
// given back. Start is left out: its warm-up count comes with the data, and
// GPU emitters stay unattached, as without an effect system.
#include <cstdint>

#include "fuzz_engine_allocator.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_message.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/particle_spawner.h"

namespace {

constexpr float kSetStep = 1.0f / 30.0f;
constexpr int32_t kSetUpdates = 3;
// Message words: class byte 0x91 (generators) or 0x92 (spawners), every
// component (0xFF), command 12 (set the rate) or 14 (write the mode code).
constexpr uint32_t kEveryGeneratorRate = 0xFF00910Cu;
constexpr uint32_t kEverySpawnerMode = 0xFF00920Eu;

void RunSet(qmgl::CEffectEmitterSet* set)
{
    for (int32_t i = 0; i < kSetUpdates; ++i)
        set->Update(kSetStep);
    struct {
        uint32_t mode;
        float rate;
    } rate = {1, 2.0f};
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    cell.pointer = &rate;
    set->HandleMessage(kEveryGeneratorRate, &cell);
    qmgl::S_SPAWNER_PARAMETERS parameters{};
    parameters.modeCode = 1;
    cell.pointer = &parameters;
    set->HandleMessage(kEverySpawnerMode, &cell);
    set->Update(kSetStep);
    set->Rewind();
    set->Update(kSetStep);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    fuzzsupport::Check(allocator != nullptr);
    qmgl::RegisterEffectEmitterSet();
    const int32_t before = allocator->GetAllocationCount();
    {
        qmgl::CEffectInstance instance;
        const uint8_t* position = data;
        qmgl::CEffectObject* object =
            qmgl::CreateEffectObjectFromImage(&position, data + size, allocator, &instance, nullptr);
        if (object != nullptr) {
            fuzzsupport::Check(position > data && position <= data + size);
            if (object->GetKind() == qmgl::kEffectObjectKindEmitterSet)
                RunSet(static_cast<qmgl::CEffectEmitterSet*>(object));
            object->Destroy();
        }
    }
    fuzzsupport::Check(allocator->GetAllocationCount() == before);
    return 0;
}
