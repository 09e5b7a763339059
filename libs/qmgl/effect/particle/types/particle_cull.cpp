#include "qmgl/effect/particle/types/particle_cull.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/particle/trail/particle_trail_types.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"

namespace qmgl {

namespace {

constexpr uint32_t kCullDrawItemAt = 32;
constexpr uint32_t kCullWidthAt = 52;
constexpr uint32_t kCullHeightAt = 56;
constexpr uint32_t kCullPositionAt = 80;
constexpr uint32_t kAxisUAt = 80;
constexpr uint32_t kAxisVAt = 96;
constexpr uint32_t kOrientedPositionAt = 128;
constexpr uint32_t kCullDepthBiasAt = 552;

struct CullClip {
    float x, y, z, w;
};

// (v.x, v.y, v.z, v.w) x m, row vectors.
CullClip CullTransform(const float* v, const float* m)
{
    CullClip out{};
    float* o = &out.x;
    for (int c = 0; c < 4; ++c)
        o[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    return out;
}

// What both submissions share: the bias, the fade test and the walk.
struct CullSubmission {
    ParticleEmitter* emitter;
    ParticleDrawSink* sink;
    const EffectViewRecord* view;
    float bias;
    // The key after the bias is held to [keyLow, keyHigh].
    float keyLow = -std::numeric_limits<float>::infinity();
    float keyHigh = std::numeric_limits<float>::infinity();
    bool fadedOut;
    uint32_t dataFlags;

    CullSubmission(ParticleEmitter* e, ParticleDrawSink* s, const EffectViewRecord* v)
        : emitter(e), sink(s), view(v)
    {
        const float* p = view->projection;
        bias = (-p[10] - p[11]) * 0.5f * emitter->TypeField<float>(kCullDepthBiasAt);
        // The fade test needs the module walk only while the intensity is low.
        fadedOut = GetEmitterIntensity(emitter) < kParticleIntensityFloor && DefaultFadesWithInstance(emitter);
        dataFlags = GetParticleUpdateFields(emitter).dataFlags;
    }

    template <typename Test>
    void Run(Test inside)
    {
        for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
            emitter->currentBlock = block;
            S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
            while (particle != nullptr) {
                S_PARTICLE_RECORD_LINKS* next = particle->next;
                float key = 0.0f;
                if (inside(particle, &key)) {
                    if ((particle->flags & kParticleVisible) != 0 && !fadedOut)
                        sink->Add(reinterpret_cast<uint8_t*>(particle) + kCullDrawItemAt,
                                  std::max(std::min(key + bias, keyHigh), keyLow), 0);
                } else if ((dataFlags & kParticleDataDieCulled) != 0) {
                    KillParticle(emitter, particle, block);
                }
                particle = next;
            }
        }
    }
};

}  // namespace

void SubmitQuadParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view,
                         bool turnMargin)
{
    CullSubmission submission(emitter, sink, view);
    const float sx = 0.5f * view->projection[0];
    const float sy = 0.5f * view->projection[5];
    submission.Run([&](const S_PARTICLE_RECORD_LINKS* particle, float* key) {
        float position[4];
        std::memcpy(position, reinterpret_cast<const uint8_t*>(particle) + kCullPositionAt, sizeof(position));
        const CullClip clip = CullTransform(position, view->viewProjection);
        const auto aw = static_cast<float>(std::fabs(static_cast<double>(clip.w)));
        const float width = LoadField<float>(particle, kCullWidthAt);
        const float height = LoadField<float>(particle, kCullHeightAt);
        const float extentX = turnMargin ? width + height : width;
        const float extentY = turnMargin ? width + height : height;
        const float mx = std::fabs(sx * extentX);
        const float my = std::fabs(sy * extentY);
        *key = aw;
        return -aw < clip.z && clip.z < aw && clip.x + mx > -aw && clip.x - mx < aw && clip.y + my > -aw &&
               clip.y - my < aw;
    });
}

void SubmitOrientedQuadParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    if ((emitter->flags & kEmitterFlagGpu) != 0)
        return;
    CullSubmission submission(emitter, sink, view);
    submission.Run([&](const S_PARTICLE_RECORD_LINKS* particle, float* key) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(particle);
        const float hw = 0.5f * LoadField<float>(particle, kCullWidthAt);
        const float hh = 0.5f * LoadField<float>(particle, kCullHeightAt);
        float u[4], v[4], p[4];
        std::memcpy(u, bytes + kAxisUAt, sizeof(u));
        std::memcpy(v, bytes + kAxisVAt, sizeof(v));
        std::memcpy(p, bytes + kOrientedPositionAt, sizeof(p));
        for (float& c : u)
            c *= hw;
        const CullClip cu = CullTransform(u, view->viewProjection);
        const CullClip cv = CullTransform(v, view->viewProjection);
        const CullClip cp = CullTransform(p, view->viewProjection);
        const float gx = std::fabs(cu.x) + hh * std::fabs(cv.x);
        const float gy = std::fabs(cu.y) + hh * std::fabs(cv.y);
        const float gz = std::fabs(cu.z) + hh * std::fabs(cv.z);
        const float gw = std::fabs(cu.w) + hh * std::fabs(cv.w);
        const float w = std::fabs(cp.w) + gw;
        *key = std::min(kType2KeyLimit, w);
        return cp.z + gz > -std::fabs(cp.w - gw) && w > cp.z - gz && -(gx + w) < cp.x && cp.x < gx + w &&
               -(gy + w) < cp.y && cp.y < gy + w;
    });
}

void SubmitTrailParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view,
                          const S_TRAIL_CULL_LAYOUT& layout)
{
    const uint32_t ringSize = emitter->TypeField<uint16_t>(kTrailPointCountAt);
    if (ringSize == 0 || ringSize > kTrailMaxPoints)
        return;  // refused at bind; no point to take
    CullSubmission submission(emitter, sink, view);
    const float* p = view->projection;
    const float sx = 0.5f * p[0];
    const float sy = 0.5f * p[5];
    const auto sz = static_cast<float>(0.5 * std::fabs(static_cast<double>(-p[10] - p[11])));
    submission.keyHigh = kTrailKeyLimit;
    submission.keyLow = view->nearDistance / view->farDistance * kParticleLifeFactor;
    submission.Run([&](const S_PARTICLE_RECORD_LINKS* particle, float* key) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(particle);
        // The index comes from the particle's bytes: taken modulo the ring.
        const uint32_t index = bytes[layout.tailAt] % ringSize;
        float a[4], b[4];
        std::memcpy(a, bytes + layout.pointsAt + uint64_t{index} * layout.pointBytes, sizeof(a));
        std::memcpy(b, bytes + layout.positionAt, sizeof(b));
        float m[4];
        for (int c = 0; c < 3; ++c)
            m[c] = 0.5f * a[c] + 0.5f * b[c];
        m[3] = b[3] / 2.0f + 0.5f;
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz) + LoadField<float>(particle, layout.widthAt);
        const CullClip clip = CullTransform(m, view->viewProjection);
        const auto aw = static_cast<float>(std::fabs(static_cast<double>(clip.w)));
        *key = aw;
        return clip.z + sz * length > -aw && aw > clip.z - sz * length && clip.x + sx * length > -aw &&
               aw > clip.x - sx * length && clip.y + sy * length > -aw && aw > clip.y - sy * length;
    });
}

}  // namespace qmgl
