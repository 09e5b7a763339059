// The bodies of type 9 in the particle type table.
#include "qmgl/effect/particle/trail/particle_ribbon_type.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/effect/emitter/emitter_default_messages.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_ribbon_edges.h"
#include "qmgl/effect/particle/trail/particle_trail_types.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {

namespace {

constexpr uint32_t kRibbonMessageSetColour = 6;
constexpr uint32_t kRibbonMessageSetParameters = 16;
constexpr uint32_t kRibbonMessageGetParameters = 17;
constexpr uint32_t kRibbonRecordSelector = 0x93;
constexpr uint32_t kRibbonItemAt = 32;
constexpr uint32_t kRibbonAlphaAt = 67;
constexpr uint32_t kRibbonDepthBiasAt = 552;
constexpr float kRibbonKeyLimit = 0.99998808f;
constexpr float kRibbonFacingEpsilon = 1.1920929e-05f;
constexpr uint8_t kRibbonVisibleAlpha = 2;
// A draw item's list link and the {routine, context} pair it carries.
constexpr uint32_t kRibbonItemNextAt = 8;
constexpr uint32_t kRibbonItemRoutineAt = 16;

struct R4 {
    float v[4];
};

R4 Load4(const void* base, uint32_t at)
{
    R4 out;
    std::memcpy(out.v, static_cast<const uint8_t*>(base) + at, sizeof(out.v));
    return out;
}

R4 Transform(const R4& p, const float* m)
{
    R4 out;
    for (int c = 0; c < 4; ++c)
        out.v[c] = p.v[0] * m[c] + p.v[1] * m[4 + c] + p.v[2] * m[8 + c] + p.v[3] * m[12 + c];
    return out;
}

void Cross3(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void Unit3(float* v)
{
    const float length = Length3(v);
    for (int c = 0; c < 3; ++c)
        v[c] /= length;
}

// trunc(|cosine| x 65535) held to 16 bits; NaN (a zero vector) gives 0.
uint32_t FacingFactor(float cosine)
{
    const float scaled = std::fabs(cosine) * 65535.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 65535.0f ? 65535u : static_cast<uint32_t>(scaled);
}

uint8_t* RibbonRecord(const uint8_t* particle)
{
    return LoadField<uint8_t*>(particle, kRibbonRecordAt);
}

void* RibbonSuccessor(void* node)
{
    return static_cast<S_PARTICLE_RECORD_LINKS*>(node)->next;
}

void* RibbonContext(const ParticleEmitter* emitter)
{
    return emitter->TypeField<void*>(kRibbonEmitterContextAt);
}

// The segment's facing factors, from its frame vectors and the camera.
struct FacingState {
    float previousNb[3] = {};
    uint8_t* previous = nullptr;  // the previous segment's first particle
};

void WriteFacing(FacingState& f, uint8_t* q, const uint8_t* r, bool last, const float* eye)
{
    float f1[3], f2[3], qp[3], rp[3];
    std::memcpy(f1, q + kRibbonSide1At, sizeof(f1));
    std::memcpy(f2, q + kRibbonSide2At, sizeof(f2));
    std::memcpy(qp, q + kRibbonPositionAt, sizeof(qp));
    std::memcpy(rp, r + kRibbonPositionAt, sizeof(rp));
    float v[3] = {eye[0] - qp[0], eye[1] - qp[1], eye[2] - qp[2]};
    Unit3(v);
    const float s[3] = {rp[0] - qp[0], rp[1] - qp[1], rp[2] - qp[2]};
    float na[3];
    Cross3(s, f1, na);
    Unit3(na);
    if (f.previous != nullptr) {
        float sum[3] = {na[0] + f.previousNb[0], na[1] + f.previousNb[1], na[2] + f.previousNb[2]};
        if (Length3(sum) > kRibbonFacingEpsilon) {
            Unit3(sum);
            std::memcpy(na, sum, sizeof(na));
        }
    }
    const uint32_t low = FacingFactor(na[0] * v[0] + na[1] * v[1] + na[2] * v[2]);
    uint32_t word = low;
    if (f.previous != nullptr)
        StoreField(f.previous, kRibbonFacingAt, LoadField<uint32_t>(f.previous, kRibbonFacingAt) | low << 16);
    float nb[3];
    Cross3(s, f2, nb);
    Unit3(nb);
    if (last) {
        float v2[3] = {eye[0] - rp[0], eye[1] - rp[1], eye[2] - rp[2]};
        Unit3(v2);
        word |= FacingFactor(nb[0] * v2[0] + nb[1] * v2[1] + nb[2] * v2[2]) << 16;
    }
    StoreField(q, kRibbonFacingAt, word);
    std::memcpy(f.previousNb, nb, sizeof(nb));
    f.previous = q;
}

}  // namespace

void Type9UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

uintptr_t Type9HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    const uint32_t message = code & 0xFFu;
    uint8_t* params = emitter->Params();
    if (message == kRibbonMessageSetParameters || message == kRibbonMessageGetParameters) {
        if (payload == nullptr || *payload == nullptr || params == nullptr)
            return 0;
        auto* record = static_cast<uint32_t*>(static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload)->data);
        if (record == nullptr)
            return 0;
        if (message == kRibbonMessageSetParameters) {
            StoreField(params, kRibbonColourAt, record[0]);
            StoreField(params, kRibbonValueAt, record[1]);
            emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[2]);
        } else {
            record[0] = LoadField<uint32_t>(params, kRibbonColourAt);
            record[1] = LoadField<uint32_t>(params, kRibbonValueAt);
            record[2] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
        }
        return 1;
    }
    // The colour kinds write the ribbon's own colour: bytes 48-63 hold the
    // draw callback pair, which type 0's colour writer would break.
    if (message == kRibbonMessageSetColour && ((code >> 8) & 0xFFu) == kRibbonRecordSelector && payload != nullptr &&
        *payload != nullptr) {
        auto* source = static_cast<S_EFFECT_VALUE_SOURCE*>(*payload);
        if (source->kind >= 11 && source->kind <= 15) {
            SetTemplateColour(params, kRibbonColourAt, source);
            return 0;
        }
    }
    return Type2HandleMessage(emitter, code, payload);
}

void Type9RestartModules(ParticleEmitter* emitter)
{
    DefaultRestartModules(emitter);
    if (uint8_t* params = emitter->Params()) {
        StoreField(params, kTrailDrawCallbackAt, GetTrailDrawRoutine(kRibbonEmitterType));
        StoreField(params, kTrailDrawCallbackAt + 8, RibbonContext(emitter));
    }
}

void Type9UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

uint32_t Type9VerticesPerParticle(ParticleEmitter* emitter)
{
    (void)emitter;
    return 2;
}

uint8_t* Type9GetColour(ParticleEmitter* emitter, uint8_t* params)
{
    (void)emitter;
    return params != nullptr ? params + kRibbonColourAt : nullptr;
}

void Type9BindDrawCallback(ParticleEmitter* emitter, void* items)
{
    void* routine = GetTrailDrawRoutine(kRibbonEmitterType);
    void* context = RibbonContext(emitter);
    for (auto* item = static_cast<uint8_t*>(items); item != nullptr;
         item = LoadField<uint8_t*>(item, kRibbonItemNextAt)) {
        StoreField(item, kRibbonItemRoutineAt, routine);
        StoreField(item, kRibbonItemRoutineAt + 8, context);
    }
}

void Type9SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    S_PARTICLE_CHUNK* first = emitter->firstBlock;
    if (first == nullptr || first->liveHead == nullptr || first->liveHead->next == nullptr)
        return;
    uint32_t n = emitter->capacity;
    if ((emitter->flags & kEmitterFlagGpu) == 0) {
        n = 0;
        for (const S_PARTICLE_CHUNK* block = first; block != nullptr; block = block->next)
            n += block->liveCount;
    }
    auto* head = reinterpret_cast<uint8_t*>(first->liveHead);
    const uint32_t mode = LoadField<uint32_t>(head, kRibbonModeAt);
    if (mode > 3)
        return;
    S_RIBBON_EDGE_STATE state{};
    state.successor = &RibbonSuccessor;
    std::memcpy(state.eye, view->cameraPosition, sizeof(state.eye));
    if (mode == 0) {
        state.current = first->liveHead;
        state.next = first->liveHead->next;
        state.after = first->liveHead->next->next;
    } else if (mode >= 2) {
        float viewMatrix[16];
        BuildViewMatrix(view, viewMatrix);
        const float sign = mode == 3 ? -1.0f : 1.0f;
        const float* row = viewMatrix + (mode == 3 ? 4 : 0);
        for (int c = 0; c < 3; ++c)
            state.axis[c] = sign * row[c];
        state.axis[3] = row[3];
    }
    const RibbonEdgeFunction orient = kRibbonEdgeFunctions[mode];
    emitter->currentBlock = first;
    // Texture coordinates: by length from the first particle, else evenly.
    const bool byLength = (emitter->TypeField<uint16_t>(kRibbonSegmentFlagsAt) & kRibbonCoordinatesByLength) != 0;
    if (byLength) {
        float total = 0.0f;
        const uint8_t* previous = nullptr;
        for (auto* p = first->liveHead; p != nullptr; p = p->next) {
            auto* bytes = reinterpret_cast<uint8_t*>(p);
            if (previous != nullptr) {
                float d[3];
                for (int c = 0; c < 3; ++c)
                    d[c] = LoadField<float>(bytes, kRibbonPositionAt + 4 * c) -
                           LoadField<float>(previous, kRibbonPositionAt + 4 * c);
                total += Length3(d);
            }
            StoreField(bytes, kRibbonStartCoordinateAt, total);
            previous = bytes;
        }
        const float scale = total > 0.0f ? 1.0f / total : 0.0f;
        for (auto* p = first->liveHead; p != nullptr; p = p->next) {
            auto* bytes = reinterpret_cast<uint8_t*>(p);
            StoreField(bytes, kRibbonStartCoordinateAt, LoadField<float>(bytes, kRibbonStartCoordinateAt) * scale);
        }
    }
    const uint8_t* record = RibbonRecord(head);
    const float hw = record != nullptr ? 0.5f * LoadField<float>(record, kRibbonRecordWidthAt) : 0.0f;
    const bool facing = record != nullptr && (record[kRibbonRecordFlagsAt] & kRibbonRecordFacing) != 0;
    const float* pr = view->projection;
    const float bias = (-pr[10] - pr[11]) * 0.5f * emitter->TypeField<float>(kRibbonDepthBiasAt);
    const uint32_t dataFlags = GetParticleUpdateFields(emitter).dataFlags;
    const bool suppressed = !IsDrawnAtIntensity(emitter);
    const float* vp = view->viewProjection;
    const float span = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    FacingState facingState;
    uint32_t index = 0;
    for (S_PARTICLE_RECORD_LINKS* qLink = first->liveHead; qLink != nullptr && qLink->next != nullptr; ++index) {
        S_PARTICLE_RECORD_LINKS* rLink = qLink->next;
        auto* q = reinterpret_cast<uint8_t*>(qLink);
        auto* r = reinterpret_cast<uint8_t*>(rLink);
        if ((dataFlags & kParticleDataVisibleFollowsAlpha) != 0) {
            const bool visible = q[kRibbonAlphaAt] >= kRibbonVisibleAlpha || r[kRibbonAlphaAt] >= kRibbonVisibleAlpha;
            qLink->flags = visible ? (qLink->flags | kParticleVisible) : (qLink->flags & ~kParticleVisible);
        }
        if (byLength) {
            StoreField(q, kRibbonEndCoordinateAt, LoadField<float>(r, kRibbonStartCoordinateAt));
        } else {
            StoreField(q, kRibbonStartCoordinateAt, static_cast<float>(index) / span);
            StoreField(q, kRibbonEndCoordinateAt, static_cast<float>(index + 1) / span);
        }
        StoreField(q, kRibbonSegmentIndexAt, static_cast<uint16_t>(index));
        StoreField(q, kRibbonCountAt, static_cast<uint16_t>(n));
        R4 qp = Load4(q, kRibbonPositionAt), rp = Load4(r, kRibbonPositionAt);
        rp.v[3] = 1.0f;
        R4 m, d;
        for (int c = 0; c < 4; ++c) {
            m.v[c] = 0.5f * (qp.v[c] + rp.v[c]);
            d.v[c] = rp.v[c] - m.v[c];
        }
        const R4 cd = Transform(d, vp);
        const R4 cq = Transform(Load4(q, kRibbonSideAxisAt), vp);
        const R4 cr = Transform(Load4(r, kRibbonSideAxisAt), vp);
        const float qs = hw * LoadField<float>(q, kRibbonScaleAt);
        const float rs = hw * LoadField<float>(r, kRibbonScaleAt);
        float e[4];
        for (int c = 0; c < 4; ++c)
            e[c] = std::fabs(cd.v[c]) + qs * std::fabs(cq.v[c]) + rs * std::fabs(cr.v[c]);
        const R4 cm = Transform(m, vp);
        const float w = std::fabs(cm.v[3]) + e[3];
        const bool inside = cm.v[2] + e[2] > -std::fabs(cm.v[3] - e[3]) && w > cm.v[2] - e[2] &&
                            -(e[0] + w) < cm.v[0] && cm.v[0] < e[0] + w && -(e[1] + w) < cm.v[1] &&
                            cm.v[1] < e[1] + w;
        const bool drawn = inside && (qLink->flags & kParticleVisible) != 0 && !suppressed;
        auto prepare = [&]() {
            StoreField(q, kRibbonNextWordAt, LoadField<uint32_t>(r, kRibbonWordAt));
            StoreField(q, kRibbonNextScaleAt, LoadField<float>(r, kRibbonScaleAt));
            std::memcpy(q + kRibbonNextPointAt, r + kRibbonPositionAt, 16);
            orient(q, r, &state);
        };
        if (facing) {
            prepare();
            WriteFacing(facingState, q, r, rLink->next == nullptr, state.eye);
        } else if (drawn) {
            prepare();
        } else if (mode == 0) {
            // The facing routine slides its window itself on a drawn segment.
            state.current = state.next;
            state.next = state.after;
            state.after = state.after != nullptr ? RibbonSuccessor(state.after) : nullptr;
        }
        if (drawn)
            sink->Add(q + kRibbonItemAt, std::min(kRibbonKeyLimit, w) + bias, 0);
        if (!inside && (dataFlags & kParticleDataDieCulled) != 0)
            KillParticle(emitter, q, first);
        qLink = rLink;
    }
}

}  // namespace qmgl
