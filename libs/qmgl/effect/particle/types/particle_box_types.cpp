#include "qmgl/effect/particle/types/particle_box_types.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"

namespace qmgl {

namespace {

constexpr uint32_t kBoxMessageSet = 16;
constexpr uint32_t kBoxMessageGet = 17;
constexpr uint32_t kBoxEntryAt = 32;
constexpr uint32_t kBoxColourAt = 48;
constexpr uint32_t kBoxAlphaColourAt = 52;  // type 13's one driven float

struct BoxLayout {
    uint32_t sizeAt;
    uint32_t matrixAt;
    uint32_t counterAt;  // in the parameter block
};

BoxLayout BoxLayoutOf(const ParticleEmitter* emitter)
{
    if (emitter->typeIndex == kWideBoxEmitterType)
        return {80, 112, 92};
    return {64, 96, 76};
}

uint32_t* BoxMessageRecord(void** payload)
{
    if (payload == nullptr || *payload == nullptr)
        return nullptr;
    return static_cast<uint32_t*>(static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload)->data);
}

// One word of the record and where it lives in the parameter block: a
// 32-bit word, or a 16-bit value widened without sign.
struct BoxWord {
    uint16_t paramsAt;
    bool shortValue;
};

// Type 12: values, colour, bytes 64-76, bytes 160-168, then the blend mode.
constexpr BoxWord kBoxWords[] = {
    {40, true}, {42, true}, {44, true}, {46, true}, {48, false}, {52, false}, {56, false}, {60, false},
    {64, false}, {68, false}, {72, false}, {76, false}, {160, false}, {164, false}, {168, false},
};
// Type 13: the alpha-driven float first, a 16-bit value at 76, bytes 80-92
// and 176-184, then the blend mode.
constexpr BoxWord kWideBoxWords[] = {
    {40, true},  {42, true},  {44, true},  {46, true},  {52, false},  {48, false},  {56, false},
    {60, false}, {64, false}, {68, false}, {72, false}, {76, true},   {80, false},  {84, false},
    {88, false}, {92, false}, {176, false}, {180, false}, {184, false},
};

template <uint32_t N>
void ExchangeBoxWords(ParticleEmitter* emitter, uint8_t* params, uint32_t* record, bool set, const BoxWord (&words)[N])
{
    for (uint32_t i = 0; i < N; ++i) {
        const BoxWord& w = words[i];
        if (set) {
            if (w.shortValue)
                StoreField<uint16_t>(params, w.paramsAt, static_cast<uint16_t>(record[i]));
            else
                std::memcpy(params + w.paramsAt, &record[i], sizeof(uint32_t));
        } else {
            record[i] = w.shortValue ? uint32_t{LoadField<uint16_t>(params, w.paramsAt)}
                                     : LoadField<uint32_t>(params, w.paramsAt);
        }
    }
    if (set)
        emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[N]);
    else
        record[N] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
}

float AbsoluteRowSum(const float* m, float hx, float hy, float hz, int c)
{
    return hx * std::fabs(m[c]) + hy * std::fabs(m[4 + c]) + hz * std::fabs(m[8 + c]);
}

bool BoxInView(const float* world, const float* size, const float* clip)
{
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r * 4 + c] = world[r * 4] * clip[c] + world[r * 4 + 1] * clip[4 + c] + world[r * 4 + 2] * clip[8 + c] +
                           world[r * 4 + 3] * clip[12 + c];
    const float hx = 0.5f * size[0], hy = 0.5f * size[1], hz = 0.5f * size[2];
    const float ex = AbsoluteRowSum(m, hx, hy, hz, 0);
    const float ey = AbsoluteRowSum(m, hx, hy, hz, 1);
    const float ez = AbsoluteRowSum(m, hx, hy, hz, 2);
    const float ew = AbsoluteRowSum(m, hx, hy, hz, 3);
    const float x = m[12], y = m[13], z = m[14], w = m[15];
    const float reach = std::fabs(w) + ew;
    return z + ez > -std::fabs(w - ew) && z - ez < reach && -(ex + reach) < x && x < ex + reach &&
           -(ey + reach) < y && y < ey + reach;
}

}  // namespace

void ApplyBoxParticleColour(const ParticleEmitter* emitter, void* particle, float alpha)
{
    const uint8_t* params = emitter->Params();
    if (params == nullptr)
        return;
    if (emitter->typeIndex == kWideBoxEmitterType) {
        StoreField(particle, kBoxAlphaColourAt, alpha * LoadField<float>(params, kBoxAlphaColourAt));
        return;
    }
    for (uint32_t i = 0; i < 4; ++i)
        StoreField(particle, kBoxColourAt + 4 * i, alpha * LoadField<float>(params, kBoxColourAt + 4 * i));
}

namespace {

uintptr_t BoxMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    const uint32_t message = code & 0xFFu;
    if (message != kBoxMessageSet && message != kBoxMessageGet)
        return HandleCommonEmitterMessage(emitter, code, payload);
    uint32_t* record = BoxMessageRecord(payload);
    uint8_t* params = emitter->Params();
    if (record == nullptr || params == nullptr)
        return 0;
    const bool set = message == kBoxMessageSet;
    if (emitter->typeIndex == kWideBoxEmitterType)
        ExchangeBoxWords(emitter, params, record, set, kWideBoxWords);
    else
        ExchangeBoxWords(emitter, params, record, set, kBoxWords);
    return 0;
}

void BoxUpdateAll(ParticleEmitter* emitter, float dt, bool spawn)
{
    // The spawn-on-particle advance belongs to the spawner (column 19).
    if (spawn)
        DefaultAdvanceSpawners(emitter, dt);
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    if (MovesParticlesInRuns(emitter, fields)) {
        UpdateParticlesInRuns(emitter, fields, dt);
        return;
    }
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
        while (particle != nullptr) {
            S_PARTICLE_RECORD_LINKS* next = particle->next;
            if ((particle->flags & kParticleActive) == 0)
                KillParticle(emitter, particle, block);
            else
                UpdateParticleWith(emitter, fields, particle, dt);
            particle = next;
        }
    }
}

void BoxSubmit(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    const BoxLayout layout = BoxLayoutOf(emitter);
    const uint32_t dataFlags = GetParticleUpdateFields(emitter).dataFlags;
    const bool faded = GetEmitterIntensity(emitter) < kParticleIntensityFloor;
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
        while (particle != nullptr) {
            S_PARTICLE_RECORD_LINKS* next = particle->next;
            float world[16];
            float size[3];
            std::memcpy(world, reinterpret_cast<uint8_t*>(particle) + layout.matrixAt, sizeof(world));
            std::memcpy(size, reinterpret_cast<uint8_t*>(particle) + layout.sizeAt, sizeof(size));
            if (BoxInView(world, size, view->viewProjection)) {
                if ((particle->flags & kParticleVisible) != 0) {
                    // A faded-out emitter stops at its first visible particle.
                    if (faded && DefaultFadesWithInstance(emitter))
                        return;
                    sink->AddEffectRecord(reinterpret_cast<uint8_t*>(particle) + kBoxEntryAt);
                }
            } else if ((dataFlags & kParticleDataDieCulled) != 0) {
                KillParticle(emitter, particle, block);
            }
            particle = next;
        }
    }
}

}  // namespace

uint32_t BoxFeedCounter(ParticleEmitter* emitter, uint32_t value)
{
    const uint32_t delta = value - static_cast<uint32_t>(emitter->counter);
    if (uint8_t* params = emitter->Params()) {
        const uint32_t at = BoxLayoutOf(emitter).counterAt;
        StoreField<uint32_t>(params, at, LoadField<uint32_t>(params, at) + delta);
    }
    emitter->counter = value;
    return delta;
}

// Each body passes its own type on, so no two of them are one function.
template <int32_t T>
void BoxUpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    if (emitter->typeIndex == T)
        UpdateParticle(emitter, particle, dt);
}

template <int32_t T>
uintptr_t BoxHandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    return emitter->typeIndex == T ? BoxMessage(emitter, code, payload) : 0;
}

template <int32_t T>
void BoxUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    if (emitter->typeIndex == T)
        BoxUpdateAll(emitter, dt, spawn);
}

template <int32_t T>
void BoxSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    if (emitter->typeIndex == T)
        BoxSubmit(emitter, sink, view);
}

template <int32_t T>
void BoxSetParticleHook(ParticleEmitter* emitter, void* payload)
{
    if (emitter->typeIndex == T)
        DefaultSetParticleHook(emitter, payload);
}

template <int32_t T>
uint32_t BoxVerticesPerParticle(ParticleEmitter*)
{
    return 0;
}

template <int32_t T>
uint8_t* BoxGetColour(ParticleEmitter*, uint8_t*)
{
    return nullptr;
}

template <int32_t T>
void BoxAdvanceSpawners(ParticleEmitter* emitter, float dt)
{
    if (emitter->typeIndex == T)
        DefaultAdvanceSpawners(emitter, dt);
}

template <int32_t T>
void BoxSyncStamp(ParticleEmitter* emitter, uint32_t value)
{
    if (emitter->typeIndex == T)
        BoxFeedCounter(emitter, value);
}

#define QMGL_BOX_TYPE_BODIES(T)                                                                                    \
    template void BoxUpdateParticle<T>(ParticleEmitter*, void*, float);                                            \
    template uintptr_t BoxHandleMessage<T>(ParticleEmitter*, uint32_t, void**);                                    \
    template void BoxUpdateParticles<T>(ParticleEmitter*, float, bool);                                            \
    template void BoxSubmitParticles<T>(ParticleEmitter*, ParticleDrawSink*, const EffectViewRecord*);             \
    template void BoxSetParticleHook<T>(ParticleEmitter*, void*);                                                  \
    template uint32_t BoxVerticesPerParticle<T>(ParticleEmitter*);                                                 \
    template uint8_t* BoxGetColour<T>(ParticleEmitter*, uint8_t*);                                                 \
    template void BoxAdvanceSpawners<T>(ParticleEmitter*, float);                                                  \
    template void BoxSyncStamp<T>(ParticleEmitter*, uint32_t);
QMGL_BOX_TYPE_BODIES(12)
QMGL_BOX_TYPE_BODIES(13)
#undef QMGL_BOX_TYPE_BODIES

}  // namespace qmgl
