// The bodies of types 7 and 14 in the particle type table.
#include "qmgl/effect/particle/types/particle_mesh_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "qmgl/core/resource.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"

namespace qmgl {

namespace {

constexpr uint32_t kMeshMessageSetParameters = 16;
constexpr uint32_t kMeshMessageGetParameters = 17;
constexpr uint32_t kMeshDrawStateAt = 32;
constexpr uint32_t kMeshColourAt = 48;
constexpr uint32_t kMeshDrawKindAt = 42;  // in the parameter block
constexpr uint32_t kMeshDrawItemAt = 32;
constexpr uint32_t kMeshDepthBiasAt = 552;
constexpr uint32_t kMeshElementsFrom = 32;  // element offsets count from here
constexpr uint32_t kMeshElementBytes = 16;
constexpr uint32_t kNoTextureWord = 64;     // word A of a draw kind that takes word B
// The time-based modes read their time from these attribute slots (record
// bytes 44 and 48).
constexpr int32_t kMeshTimeSlot = 3;
constexpr int32_t kMeshDurationSlot = 4;
// Record words of messages 16 and 17.
constexpr uint32_t kWordColour = 6;
constexpr uint32_t kWordTextureA = 10;
constexpr uint32_t kWordTextureB = 11;
constexpr uint32_t kWordBlend = 12;
constexpr uint32_t kWordElementFlag = 13;
constexpr uint32_t kWordElementFirst = 14;
constexpr uint32_t kWordElementSecond = 15;

// The low bytes of the draw kinds that take the texture word from word B.
bool TakesTextureWordB(uint32_t drawKind)
{
    static constexpr uint8_t kKinds[] = {150, 151, 152, 153, 156, 157, 161, 162, 163, 164, 165, 167, 170, 171,
                                         176, 177, 179, 182, 185, 188, 189, 192, 193, 198, 199, 202, 203, 206,
                                         207, 209, 218, 219, 222, 223, 225, 226, 228, 229, 232, 233};
    const uint32_t low = drawKind & 0xFFu;
    return std::find(std::begin(kKinds), std::end(kKinds), low) != std::end(kKinds);
}

const CEffectModel* MeshModel(const ParticleEmitter* emitter)
{
    return emitter->TypeField<const CEffectModel*>(kMeshEmitterModelAt);
}

// Calls visit(element, kind) along a list of `units` 16-byte units at
// `list`, inside `limit` bytes from `list`: each element advances by its
// kind's length; a kind without one ends the walk.
template <typename Visit>
void WalkElements(uint8_t* list, uint32_t units, uint64_t limit, Visit visit)
{
    for (uint32_t index = 0; index < units;) {
        const uint64_t at = uint64_t{index} * kMeshElementBytes;
        if (at + 8 > limit)
            return;
        const uint32_t kind = LoadField<uint32_t>(list + at, 4);
        const uint32_t length = MeshElementUnits(kind);
        if (length == 0 || at + uint64_t{length} * kMeshElementBytes > limit)
            return;
        visit(list + at, kind);
        index += length;
    }
}

// The parameter block's element list (type 14) within the template image.
template <typename Visit>
void WalkTemplateElements(ParticleEmitter* emitter, Visit visit)
{
    uint8_t* params = emitter->Params();
    if (params == nullptr)
        return;
    const uint64_t image = ParticleTemplateImageBytes(emitter);
    const uint32_t units = LoadField<uint32_t>(params, kMeshElementCountAt);
    const uint64_t offset = uint64_t{kMeshElementsFrom} + LoadField<uint32_t>(params, kMeshElementOffsetAt);
    if (units == 0 || offset >= image)
        return;
    WalkElements(params + offset, units, image - offset, visit);
}

bool CarriesElementValues(uint32_t kind)
{
    return kind == 1 || kind == 9;
}

uintptr_t MeshParameters(ParticleEmitter* emitter, uint32_t code, void** payload, bool elements)
{
    if (payload == nullptr || *payload == nullptr)
        return 0;
    auto* record = static_cast<uint32_t*>(static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload)->data);
    uint8_t* params = emitter->Params();
    if (record == nullptr || params == nullptr)
        return 0;
    if ((code & 0xFFu) == kMeshMessageSetParameters) {
        SetDrawState(params + kMeshDrawStateAt, record);
        std::memcpy(params + kMeshColourAt, &record[kWordColour], 4 * sizeof(uint32_t));
        const bool wordB = TakesTextureWordB(LoadField<uint16_t>(params, kMeshDrawKindAt));
        StoreField(params, kMeshTextureWordAt, record[wordB ? kWordTextureB : kWordTextureA]);
        emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[kWordBlend]);
        if (elements && record[kWordElementFlag] != 0) {
            WalkTemplateElements(emitter, [record](uint8_t* element, uint32_t kind) {
                if (CarriesElementValues(kind)) {
                    StoreField(element, 16, record[kWordElementFirst]);
                    StoreField(element, 20, record[kWordElementSecond]);
                }
            });
        }
        return 1;
    }
    GetDrawState(record, params + kMeshDrawStateAt);
    std::memcpy(&record[kWordColour], params + kMeshColourAt, 4 * sizeof(uint32_t));
    record[kWordTextureA] = kNoTextureWord;
    record[kWordTextureB] = 0;
    const bool wordB = TakesTextureWordB(LoadField<uint16_t>(params, kMeshDrawKindAt));
    record[wordB ? kWordTextureB : kWordTextureA] = LoadField<uint32_t>(params, kMeshTextureWordAt);
    record[kWordBlend] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
    if (elements) {
        const float one = 1.0f;
        record[kWordElementFlag] = 0;
        std::memcpy(&record[kWordElementSecond], &one, sizeof(one));
        record[kWordElementFirst] = 0;
        WalkTemplateElements(emitter, [record](uint8_t* element, uint32_t kind) {
            if (CarriesElementValues(kind)) {
                record[kWordElementFlag] = 1;
                record[kWordElementFirst] = LoadField<uint32_t>(element, 16);
                record[kWordElementSecond] = LoadField<uint32_t>(element, 20);
            }
        });
    }
    return 1;
}

bool IsMeshParameterMessage(uint32_t code)
{
    return (code & 0xFFu) == kMeshMessageSetParameters || (code & 0xFFu) == kMeshMessageGetParameters;
}

// A float attribute of the particle, or false when the slot is absent or
// does not fit the stride.
bool MeshAttribute(const ParticleEmitter* emitter, const void* particle, int32_t slot, float* out)
{
    const int32_t at = emitter->attributeOffsets[slot];
    if (at < 0 || uint64_t{static_cast<uint32_t>(at)} + sizeof(float) > emitter->Stride())
        return false;
    *out = LoadField<float>(particle, static_cast<uint32_t>(at));
    return true;
}

// The choice state of one submission: the id and the distance level carry
// from one particle to the next.
struct MeshChoice {
    uint32_t mode;
    uint32_t count;
    const uint8_t* thresholds;  // null for mode 1 without a table
    const uint8_t* ids;
    uint32_t id;
    uint32_t level = 0;

    float Threshold(uint32_t i) const { return LoadField<float>(thresholds, 4 * i); }
    uint32_t Id(uint32_t i) const { return LoadField<uint32_t>(ids, 4 * i); }

    // The first id whose threshold lies above t; none keeps the id.
    void ByTime(float t)
    {
        t = std::fmod(t, Threshold(count - 1));
        for (uint32_t j = 0; j < count; ++j) {
            if (Threshold(j) > t) {
                id = Id(j);
                return;
            }
        }
    }

    void Choose(const ParticleEmitter* emitter, const void* particle, float depth, float farDistance)
    {
        const uint32_t word = LoadField<uint32_t>(particle, kMeshChoiceWordAt);
        float time = 0.0f, duration = 0.0f;
        switch (mode) {
        case 0: {
            if (count <= 1)
                return;
            const float d = depth * farDistance;
            while (level > 0 && Threshold(level - 1) > d)
                --level;
            while (level < count - 1 && d >= Threshold(level))
                ++level;
            id = Id(level);
            return;
        }
        case 1:
            // An index from the particle past the table keeps the id.
            if (word < count)
                id = Id(word);
            return;
        case 2:
        case 3:
            if (!MeshAttribute(emitter, particle, kMeshTimeSlot, &time))
                return;
            ByTime(mode == 3 ? time + LoadField<float>(particle, kMeshChoiceWordAt) : time);
            return;
        case 4:
        case 5:
            if (!MeshAttribute(emitter, particle, kMeshTimeSlot, &time) ||
                !MeshAttribute(emitter, particle, kMeshDurationSlot, &duration))
                return;
            time /= duration;
            ByTime(mode == 5 ? time + LoadField<float>(particle, kMeshChoiceWordAt) : time);
            return;
        default:
            return;
        }
    }
};

void SubmitMeshes(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    const CEffectModel* model = MeshModel(emitter);
    MeshChoice choice{};
    choice.mode = emitter->TypeField<uint16_t>(kMeshChoiceModeAt);
    choice.count = emitter->TypeField<uint16_t>(kMeshChoiceCountAt);
    auto* record = reinterpret_cast<uint8_t*>(emitter);
    choice.thresholds = emitter->Resolve<uint8_t>(*reinterpret_cast<const int32_t*>(record + kMeshThresholdsAt));
    choice.ids = emitter->Resolve<uint8_t>(*reinterpret_cast<const int32_t*>(record + kMeshPartIdsAt));
    // The tables were checked at bind; modes that need thresholds have them.
    if (choice.count == 0 || model == nullptr || choice.ids == nullptr ||
        (choice.mode != 1 && choice.thresholds == nullptr))
        return;
    choice.id = choice.Id(0);
    const float* p = view->projection;
    const float bias = (-p[10] - p[11]) * 0.5f * emitter->TypeField<float>(kMeshDepthBiasAt);
    const bool suppressed = !IsDrawnAtIntensity(emitter);
    const bool dieCulled = (GetParticleUpdateFields(emitter).dataFlags & kParticleDataDieCulled) != 0;
    const float bounds[3] = {emitter->TypeField<float>(kMeshBoundsAt), emitter->TypeField<float>(kMeshBoundsAt + 4),
                             emitter->TypeField<float>(kMeshBoundsAt + 8)};
    const float* vp = view->viewProjection;
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
        while (particle != nullptr) {
            S_PARTICLE_RECORD_LINKS* next = particle->next;
            auto* bytes = reinterpret_cast<uint8_t*>(particle);
            float r[4][4];
            for (int row = 0; row < 4; ++row) {
                for (int c = 0; c < 4; ++c) {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                        sum += LoadField<float>(bytes, kMeshWorldAt + 16 * row + 4 * k) * vp[4 * k + c];
                    r[row][c] = sum;
                }
            }
            float e[3];
            for (int k = 0; k < 3; ++k)
                e[k] = LoadField<float>(bytes, kMeshScaleAt + 4 * k) * bounds[k];
            float g[4];
            for (int c = 0; c < 4; ++c)
                g[c] = std::fabs(r[0][c]) * e[0] + std::fabs(r[1][c]) * e[1] + std::fabs(r[2][c]) * e[2];
            const float* o = r[3];
            const float w = std::fabs(o[3]) + g[3];
            const bool inside = o[2] + g[2] > -std::fabs(o[3] - g[3]) && w > o[2] - g[2] && -(g[0] + w) < o[0] &&
                                o[0] < g[0] + w && -(g[1] + w) < o[1] && o[1] < g[1] + w;
            if (!inside) {
                if (dieCulled)
                    KillParticle(emitter, particle, block);
            } else if ((particle->flags & kParticleVisible) != 0 && !suppressed) {
                choice.Choose(emitter, bytes, o[3], view->farDistance);
                StoreField<const void*>(bytes, kMeshChosenPartAt, model->GetPart(choice.id));
                sink->Add(bytes + kMeshDrawItemAt, std::min(kMeshKeyLimit, w) + bias, 0);
            }
            particle = next;
        }
    }
}

}  // namespace

uint32_t MeshElementUnits(uint32_t kind)
{
    switch (kind) {
    case 1:
    case 9:
        return 5;
    case 3:
        return 4;
    case 4:
    case 5:
        return 3;
    case 0:
    case 2:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
        return 2;
    default:
        return 0;
    }
}

void UpdateMeshElements(ParticleEmitter* emitter, void* particle)
{
    auto* bytes = static_cast<uint8_t*>(particle);
    const uint32_t stride = emitter->Stride();
    const uint32_t units = LoadField<uint32_t>(bytes, kMeshElementCountAt);
    const uint64_t offset = uint64_t{kMeshElementsFrom} + LoadField<uint32_t>(bytes, kMeshElementOffsetAt);
    if (units == 0 || offset >= stride)
        return;
    const float age = LoadField<float>(bytes, static_cast<uint32_t>(ParticleLayoutOf(emitter->typeIndex).age));
    // Kinds 4 and 5 name their cell animation by a pointer in the particle,
    // which nothing sets at run time yet: they are left alone.
    WalkElements(bytes + offset, units, stride - offset, [age](uint8_t* element, uint32_t kind) {
        if (kind == 3)
            StoreField(element, 16, age);
    });
}

void Type7UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

void Type14UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

uintptr_t Type7HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    if (IsMeshParameterMessage(code))
        return MeshParameters(emitter, code, payload, false);
    return Type2HandleMessage(emitter, code, payload);
}

uintptr_t Type14HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    if (IsMeshParameterMessage(code))
        return MeshParameters(emitter, code, payload, true);
    return Type2HandleMessage(emitter, code, payload);
}

// Type 0's walk; UpdateParticleWith runs type 14's element tail.
void Type7UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

void Type14UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

void Type7SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    SubmitMeshes(emitter, sink, view);
}

void Type14SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    SubmitMeshes(emitter, sink, view);
}

uint32_t Type7VerticesPerParticle(ParticleEmitter* emitter)
{
    (void)emitter;
    return 2;
}

void Type7SetModel(ParticleEmitter* emitter, void* model)
{
    auto* next = static_cast<CEffectModel*>(model);
    auto* old = emitter->TypeField<CEffectModel*>(kMeshEmitterModelAt);
    if (next != nullptr)
        CSafeResource::AddRef(next);
    if (old != nullptr)
        CSafeResource::Release(old);
    emitter->SetTypeField<CEffectModel*>(kMeshEmitterModelAt, next);
}

void Type7ResetAfterCopy(ParticleEmitter* emitter)
{
    DefaultResetAfterCopy(emitter);
    // The copy shares the template's model.
    if (auto* model = emitter->TypeField<CEffectModel*>(kMeshEmitterModelAt))
        CSafeResource::AddRef(model);
}

}  // namespace qmgl
