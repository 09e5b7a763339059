#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/emitter/spawn_basis.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/emitter_texture_source.h"
#include "qmgl/effect/emitter/gpu_emission_request.h"
#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {
namespace generator_ops {
namespace {

using Math::Matrix44;
using Math::Dot3;
using Math::Vector4;

const Matrix44& Identity()
{
    return Math::IdentityMatrix();
}

// The emitter set block fields a generator reads.
constexpr uint32_t kBlockMinBytes = 80;
constexpr uint32_t kShapeKindWithResources = 11;
constexpr uint32_t kSpawnerForcedBit = 1u << 7;
constexpr uint32_t kSpawnerForceSourceBit = 1u << 6;
// Most births one advance makes: a rate from the data cannot hold the
// update thread for long.
constexpr float kMaxBirthsPerAdvance = 65536.0f;
// Most bursts and particles one advance makes together: each birth bursts
// at every spawner, each burst up to kSpawnerMaxBurstParticles, and a burst
// whose particles die in their first update never runs out of records.
constexpr int64_t kMaxSpawnWorkPerAdvance = 65536;
// The parameter kinds 3-14 (and 22-33) in the order they fill the slots.
constexpr uint32_t kParameterOrder[kGeneratorParameterCount] = {3, 1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11};

std::atomic<GeneratorPendingHook> g_pendingHook{nullptr};

template <typename T>
T* Follow(const int32_t& field)
{
    if (field == 0)
        return nullptr;
    return reinterpret_cast<T*>(SelfRelative(&field, field));
}

Vector4 Unit(const Vector4& v)
{
    const float lengthSq = Dot3(v, v);
    if (!(lengthSq > 0.0f))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {v.x * inv, v.y * inv, v.z * inv, 0.0f};
}

ParticleAttachTarget* LocatorTarget(CParticleGenerator* g)
{
    // The locator is laid out as an attach target: its word at 8 the
    // reference count, its matrix at 16 and its inverse's rows at 80.
    return reinterpret_cast<ParticleAttachTarget*>(&g->locator);
}

Vector4 ShapePosition(const CParticleGenerator* g)
{
    const S_EMITTER_SHAPE* shape = g->Shape();
    return shape != nullptr ? shape->placement.r[3] : Vector4{0, 0, 0, 1};
}

bool IsGpuEmitter(const ParticleEmitter* emitter)
{
    return emitter != nullptr && (emitter->flags & kEmitterFlagGpu) != 0;
}

bool HasGpuState(const ParticleEmitter* emitter)
{
    return emitter != nullptr && emitter->gpuBuffers[0] != nullptr;
}

bool ShapeHasResources(const CParticleGenerator* g)
{
    const S_EMITTER_SHAPE* shape = g->Shape();
    return shape != nullptr && shape->kind == static_cast<int32_t>(kShapeKindWithResources);
}

void FileGpuRequest(CParticleGenerator* g, CParticleSpawner* spawner, ParticleEmitter* emitter, bool whole,
                    uint32_t count, float amount)
{
    if (!HasGpuState(emitter))
        return;
    if (const uint8_t* owner = g->Owner()) {
        if (GeneratorPendingHook hook = g_pendingHook.load(std::memory_order_acquire))
            hook(LoadField<void*>(owner, kEmitterSetOwnerAt));
    }
    if (whole)
        RequestGpuEmission(emitter, g, spawner, count);
    else
        RequestGpuEmissionAmount(emitter, g, spawner, amount);
}

// The GPU requests of one advance or burst; bit i set for every spawner
// whose emitter is GPU-simulated. Kind-11 shapes request the amount.
uint64_t GpuRequests(CParticleGenerator* g, uint32_t count, float amount)
{
    uint64_t mask = 0;
    const bool whole = !ShapeHasResources(g);
    for (uint32_t i = 0; i < g->spawnerCount; ++i) {
        CParticleSpawner* spawner = g->Spawner(i);
        ParticleEmitter* emitter = spawner != nullptr ? spawner->Emitter() : nullptr;
        if (!IsGpuEmitter(emitter))
            continue;
        mask |= uint64_t{1} << i;
        FileGpuRequest(g, spawner, emitter, whole, count, amount);
    }
    return mask;
}

bool AllSet(const CParticleGenerator* g, uint64_t mask)
{
    const uint64_t all = g->spawnerCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << g->spawnerCount) - 1;
    return (mask & all) == all;
}

void MarkSpawner(const CParticleGenerator* g, CParticleSpawner* spawner)
{
    const bool force = (g->flags & kGeneratorForceSpawnerBit7) != 0 || (spawner->mode & kSpawnerForceSourceBit) != 0;
    if (force)
        spawner->mode |= kSpawnerForcedBit;
    else
        spawner->mode &= ~kSpawnerForcedBit;
}

Matrix44 BirthMatrix(const CParticleGenerator* g)
{
    Matrix44 f = Identity();
    const S_EMITTER_SHAPE* shape = g->Shape();
    if (shape == nullptr)
        return f;
    if ((g->flags & kGeneratorLocatorAxes) != 0) {
        f = shape->placement;
        for (int i = 0; i < 3; ++i) {
            const float w = f.r[i].w;
            f.r[i] = Unit(f.r[i]);
            f.r[i].w = w;
        }
    } else {
        f.r[3] = shape->placement.r[3];
    }
    return f;
}

Vector4 Sample(const CParticleGenerator* g)
{
    Vector4 s{0, 0, 0, 1};
    if (const S_EMITTER_SHAPE* shape = g->Shape())
        EmitterShapeRandomPoint(shape, &s);
    return s;
}

float OwnerFloat(const CParticleGenerator* g, uint32_t at, float otherwise)
{
    const uint8_t* owner = g->Owner();
    return owner != nullptr ? LoadField<float>(owner, at) : otherwise;
}

void ForEachModule(const CParticleGenerator* g, void (*visit)(S_PARTICLE_MODIFIER*, CParticleGenerator*, float),
                   float dt)
{
    const auto* table = Follow<const uint8_t>(g->modulesOffset);
    if (table == nullptr)
        return;
    for (uint32_t i = 0; i < g->moduleCount; ++i) {
        auto* module = ResolveRelative<S_PARTICLE_MODIFIER>(table, 4 * i);
        if (module != nullptr)
            visit(module, const_cast<CParticleGenerator*>(g), dt);
    }
}

bool RateIsLive(const CParticleGenerator* g)
{
    const bool perSecond = (g->flags & kGeneratorRateModeMask) == 1;
    if (g->rate > (perSecond ? 0.0011920929f : 1.1920929e-05f) || g->elapsed == 0.0f)
        return true;
    const auto* table = Follow<const uint8_t>(g->modulesOffset);
    for (uint32_t i = 0; table != nullptr && i < g->moduleCount; ++i) {
        auto* module = ResolveRelative<S_PARTICLE_MODIFIER>(table, 4 * i);
        if (module != nullptr && module->destination == static_cast<int32_t>(offsetof(CParticleGenerator, rate)) &&
            ParticleModifierTable[module->kind].IsActive(module, g))
            return true;
    }
    return false;
}

bool Inside(const uint8_t* begin, const uint8_t* end, const void* at, uint64_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(at);
    return p >= begin && p <= end && bytes <= static_cast<uint64_t>(end - p);
}

// The target of the self-relative offset stored at `field` (read whole
// wherever a table puts it), checked to lie inside the data with `bytes`
// bytes; *ok cleared otherwise. Null for an absent field.
const uint8_t* Target(const uint8_t* begin, const uint8_t* end, const void* field, uint64_t bytes, bool* ok)
{
    const auto offset = LoadField<int32_t>(field, 0);
    if (offset == 0)
        return nullptr;
    const int64_t at = (static_cast<const uint8_t*>(field) - begin) + int64_t{offset};
    if (at < 0 || at > end - begin || bytes > static_cast<uint64_t>((end - begin) - at)) {
        *ok = false;
        return nullptr;
    }
    return begin + at;
}

bool ShapeOk(const uint8_t* begin, const uint8_t* end, const uint8_t* shape)
{
    if (shape == nullptr)
        return true;
    if (reinterpret_cast<uintptr_t>(shape) % alignof(S_EMITTER_SHAPE) != 0 || !Inside(begin, end, shape, 8))
        return false;
    const int32_t size = LoadField<int32_t>(shape, 0);
    const int32_t kind = LoadField<int32_t>(shape, 4);
    return size >= 16 && size <= static_cast<int32_t>(kEmitterShapeMaxBytes) && kind >= 0 &&
           kind < kEmitterShapeKindCount && Inside(begin, end, shape, static_cast<uint64_t>(size));
}

}  // namespace
}  // namespace generator_ops

// --- accessors --------------------------------------------------------------

S_EMITTER_SHAPE* CParticleGenerator::Shape() const
{
    return generator_ops::Follow<S_EMITTER_SHAPE>(shapeOffset);
}

S_EMITTER_SHAPE* CParticleGenerator::SecondShape() const
{
    return generator_ops::Follow<S_EMITTER_SHAPE>(secondShapeOffset);
}

CParticleSpawner* CParticleGenerator::Spawner(uint32_t index) const
{
    const auto* table = generator_ops::Follow<const uint8_t>(spawnersOffset);
    if (table == nullptr || index >= spawnerCount)
        return nullptr;
    return ResolveRelative<CParticleSpawner>(table, 4 * index);
}

uint8_t* CParticleGenerator::Owner() const
{
    return generator_ops::Follow<uint8_t>(ownerOffset);
}

CEffectInstance* CParticleGenerator::GetInstanceContext() const
{
    const uint8_t* owner = Owner();
    const auto* set = owner != nullptr ? LoadField<const CEffectObject*>(owner, kEmitterSetOwnerAt) : nullptr;
    return set != nullptr ? set->GetInstance() : nullptr;
}

// --- births -----------------------------------------------------------------

int64_t SpawnOriented(CParticleSpawner* spawner, const Math::Vector4& position, const Math::Vector4& sample,
                      CParticleGenerator* generator, const Math::Matrix44& birthMatrix, float time)
{
    using namespace generator_ops;  // NOLINT: file-local helpers of this function
    const Vector4 origin = ShapePosition(generator);
    const Vector4 c = {position.x - origin.x, position.y - origin.y, position.z - origin.z, 0.0f};
    const Matrix44 m = OrientSpawnBasis(spawner->mode & kSpawnerModeCodeMask, c, birthMatrix);
    Vector4 offset{0, 0, 0, 0};
    const ParticleEmitter* emitter = spawner->Emitter();
    const bool inherit = (spawner->mode & kSpawnerInheritOffset) != 0 &&
                         (emitter == nullptr || (emitter->flags & kEmitterNoInheritance) == 0);
    if (inherit) {
        offset = Math::Vector4Transform(sample, generator->locator.rate);
        offset = {offset.x * spawner->inheritFactor, offset.y * spawner->inheritFactor,
                  offset.z * spawner->inheritFactor, offset.w};
    }
    spawner->positionScale = generator->parameters[5];
    return CParticleSpawner::SpawnBurst(spawner, m, position, offset, generator, LocatorTarget(generator), time);
}

void CParticleGenerator::Update(CParticleGenerator* g, float dt)
{
    using namespace generator_ops;  // NOLINT
    if ((g->flags & kGeneratorEnabled) == 0)
        return;
    ForEachModule(
        g,
        [](S_PARTICLE_MODIFIER* module, CParticleGenerator* gen, float step) {
            ParticleModifierTable[module->kind].Apply(module, gen, gen, step);
        },
        dt);
    const uint32_t mode = g->flags & kGeneratorRateModeMask;
    float amount = g->rate;
    if (mode == 1) {
        amount = dt * g->rate;
    } else if (mode == 2) {
        const S_EMITTER_SHAPE* shape = g->Shape();
        amount = dt * g->rate * (shape != nullptr ? EmitterShapeMeasure(shape) : 1.0f);
    }
    if ((g->flags & kGeneratorRateFades) != 0)
        amount *= OwnerFloat(g, kEmitterSetFadeLevelAt, 1.0f);
    Advance(g, amount, dt);
    g->elapsed += dt;
}

void CParticleGenerator::Advance(CParticleGenerator* g, float d, float dt)
{
    using namespace generator_ops;  // NOLINT
    if (const auto* curve = Follow<S_PARTICLE_CURVE>(g->rateCurveOffset))
        d *= ParticleCurveTable[curve->kind].Evaluate(curve, 1.0f, OwnerFloat(g, kEmitterSetCurveTimeAt, 0.0f), 0.0f);
    g->fraction += d;
    if (!std::isfinite(g->fraction) || g->fraction < 0.0f) {
        // A NaN or infinite amount births nothing and is not carried over.
        g->fraction = 0.0f;
        return;
    }
    const float whole = std::floor(g->fraction);
    g->fraction -= whole;
    if (whole < 1.0f) {
        if (d > 0.0f && ShapeHasResources(g))
            GpuRequests(g, 0, d);
        return;
    }
    const auto k = static_cast<uint32_t>(std::fmin(whole, kMaxBirthsPerAdvance));
    const uint64_t gpu = GpuRequests(g, k, d);
    if (AllSet(g, gpu))
        return;
    const Matrix44 f = BirthMatrix(g);
    const float base = (g->flags & kGeneratorTimeFromStep) != 0 ? dt : 0.0f;
    const bool spread = (g->flags & kGeneratorSpread) != 0 && dt > 0.0f;
    const float s = spread ? dt / d : 0.0f;
    int64_t work = 0;
    for (uint32_t n = 0; n < k && work < kMaxSpawnWorkPerAdvance; ++n) {
        const uint32_t m = k - 1 - n;
        const float v = spread ? s * g->fraction + s * static_cast<float>(m) : 0.0f;
        const Vector4 sample = Sample(g);
        for (uint32_t j = 0; j < g->spawnerCount; ++j) {
            CParticleSpawner* spawner = g->Spawner(j);
            if (spawner == nullptr)
                continue;
            MarkSpawner(g, spawner);
            if ((gpu >> j) & 1)
                continue;
            Vector4 p = sample;
            const ParticleEmitter* emitter = spawner->Emitter();
            if (spread && (emitter == nullptr || (emitter->flags & kEmitterNoInheritance) == 0)) {
                const Vector4 motion = Math::Vector4Transform(sample, g->locator.rate);
                p = {sample.x - v * motion.x, sample.y - v * motion.y, sample.z - v * motion.z,
                     sample.w - v * motion.w};
            }
            work += std::max<int64_t>(1, SpawnOriented(spawner, p, sample, g, f, base + v));
        }
    }
}

void CParticleGenerator::Burst(CParticleGenerator* g, const S_SPAWN_REQUEST* request)
{
    using namespace generator_ops;  // NOLINT
    const uint32_t c = request->repeat;
    const uint8_t flags = request->flags;
    if ((flags & 0xF) == 0) {
        Advance(g, static_cast<float>(c), 0.0f);
        return;
    }
    const uint64_t gpu = GpuRequests(g, c, static_cast<float>(c));
    if (AllSet(g, gpu))
        return;
    const Matrix44& frame = g->locator.localToWorld;
    Matrix44 f = Identity();
    if ((flags & kSpawnRequestMatrix) != 0 && request->where != nullptr) {
        Matrix44 a;
        std::memcpy(&a, request->where, sizeof(a));
        f = Math::MatrixMultiply(a, frame);
    } else if ((flags & kSpawnRequestPosition) != 0 && request->where != nullptr) {
        Vector4 a;
        std::memcpy(&a, request->where, sizeof(a));
        f.r[3] = Math::Vector4Transform(a, frame);
    }
    auto forCpuSpawners = [g, gpu](auto visit) {
        for (uint32_t j = 0; j < g->spawnerCount; ++j) {
            CParticleSpawner* spawner = g->Spawner(j);
            if (spawner != nullptr && ((gpu >> j) & 1) == 0)
                visit(spawner);
        }
    };
    if ((flags & (kSpawnRequestAtPoints | kSpawnRequestAtMatrixRows)) != 0) {
        Matrix44 inverse;
        if (request->points == nullptr || !Matrix34InverseAffine(&inverse, f))
            return;
        if ((flags & kSpawnRequestAtPoints) != 0) {
            Vector4 b;
            std::memcpy(&b, request->points, sizeof(b));
            Vector4 q = Math::Vector4Transform({b.x, b.y, b.z, 0.0f}, inverse);
            q.w = b.w;
            for (uint32_t n = 0; n < c; ++n)
                forCpuSpawners([&](CParticleSpawner* spawner) { CParticleSpawner::SpawnAt(spawner, f, q, g); });
            return;
        }
        Matrix44 b;
        std::memcpy(&b, request->points, sizeof(b));
        const Matrix44 local = Math::MatrixMultiply(b, inverse);
        forCpuSpawners([&](CParticleSpawner* spawner) { CParticleSpawner::SpawnAtMatrix(spawner, local, g); });
        return;
    }
    for (uint32_t n = 0; n < c; ++n) {
        forCpuSpawners([&](CParticleSpawner* spawner) {
            if ((flags & kSpawnRequestMatrix) != 0) {
                const ParticleEmitter* emitter = spawner->Emitter();
                Vector4 offset{0, 0, 0, 0};
                const bool noInherit = emitter != nullptr && (emitter->flags & kEmitterNoInheritance) != 0;
                if (!(noInherit && (spawner->mode & kSpawnerInheritOffset) == 0)) {
                    offset = Math::Vector4Transform(f.r[3], g->locator.rate);
                    offset = {offset.x * spawner->inheritFactor, offset.y * spawner->inheritFactor,
                              offset.z * spawner->inheritFactor, offset.w};
                }
                CParticleSpawner::SpawnBurst(spawner, f, f.r[3], offset, g, LocatorTarget(g), 0.0f);
            } else {
                MarkSpawner(g, spawner);
                SpawnOriented(spawner, f.r[3], f.r[3], g, f, 0.0f);
            }
        });
    }
}

uint64_t CParticleGenerator::HandleMessage(CParticleGenerator* g, uint32_t command, void* payload)
{
    command &= 0xFF;
    S_EMITTER_SHAPE* shape = g->Shape();
    switch (command) {
    case 0: {
        const uint32_t previous = g->flags & ~kGeneratorEnabled;
        int32_t value = 0;
        if (payload != nullptr)
            std::memcpy(&value, payload, sizeof(value));
        g->flags = value != 0 ? (g->flags | kGeneratorEnabled) : (g->flags & ~kGeneratorEnabled);
        return previous;
    }
    case 1:
        Reset(g);
        return 0;
    case 2:
        if (shape != nullptr && payload != nullptr)
            std::memcpy(&shape->placement.r[3], payload, sizeof(Math::Vector4));
        return 0;
    case 3:
        if (shape != nullptr && payload != nullptr)
            std::memcpy(&shape->placement, payload, sizeof(Math::Matrix44));
        return 0;
    case 4: {
        float value = 0.0f;
        if (payload != nullptr)
            std::memcpy(&value, payload, sizeof(value));
        Advance(g, value, 0.0f);
        return 0;
    }
    case 5:
        if (payload != nullptr)
            Burst(g, static_cast<const S_SPAWN_REQUEST*>(payload));
        return 0;
    case 6:
        if (payload != nullptr)
            SetParameter(g, static_cast<S_EFFECT_VALUE_SOURCE*>(payload));
        return 0;
    case 11:
        if (payload != nullptr && generator_ops::ShapeHasResources(g)) {
            S_GENERATOR_SHAPE_REQUEST request;
            std::memcpy(&request, payload, sizeof(request));
            auto apply = [&request](S_EMITTER_SHAPE* target) {
                SetTextureSource(target, request.textureA, request.textureB, request.user, request.encoding,
                                 request.rectangle, request.area, request.flag0 != 0, request.flag1 != 0);
            };
            apply(shape);
            S_EMITTER_SHAPE* second = g->SecondShape();
            if (second != nullptr && second != shape &&
                second->kind == static_cast<int32_t>(generator_ops::kShapeKindWithResources))
                apply(second);
        }
        return 0;
    case 12:
        if (payload != nullptr) {
            uint32_t mode = 0;
            float rate = 0.0f;
            std::memcpy(&mode, payload, sizeof(mode));
            std::memcpy(&rate, static_cast<uint8_t*>(payload) + 4, sizeof(rate));
            g->flags = (g->flags & ~kGeneratorRateModeMask) | (mode & kGeneratorRateModeMask);
            g->rate = rate;
            g->initialRate = rate;
        }
        return 0;
    case 13:
        if (payload != nullptr) {
            const uint32_t mode = g->flags & kGeneratorRateModeMask;
            std::memcpy(payload, &mode, sizeof(mode));
            std::memcpy(static_cast<uint8_t*>(payload) + 4, &g->initialRate, sizeof(float));
        }
        return 0;
    default:
        return command;
    }
}

void CParticleGenerator::Reset(CParticleGenerator* g)
{
    using namespace generator_ops;  // NOLINT
    g->locator.reserved = 1;
    ResetParticleLocatorTargets(&g->locator);
    g->flags |= kGeneratorWasReset;
    S_EMITTER_SHAPE* first = g->Shape();
    S_EMITTER_SHAPE* second = g->SecondShape();
    if (first != nullptr && second != nullptr && first != second) {
        EmitterShapeReleaseResources(first);
        // The bind checked that both records have the same size.
        std::memcpy(static_cast<void*>(first), second, static_cast<size_t>(second->size));
        RebindEmitterShape(first);
        EmitterShapeAddRefResources(first);
        RebindEmitterShape(second);
    }
    if (first != nullptr)
        RebindEmitterShape(first);
    ForEachModule(
        g, [](S_PARTICLE_MODIFIER* module, CParticleGenerator*, float) { BeginParticleModifier(module); }, 0.0f);
    std::memcpy(g->parameters, g->initialParameters, sizeof(g->parameters));
    g->rate = g->initialRate;
    g->elapsed = 0.0f;
    g->fraction = 0.0f;
    if (g->Owner() != nullptr)
        BindParticleLocator(&g->locator, g->GetInstanceContext());
    // Each fed emitter finds this generator's locator through its link.
    for (uint32_t i = 0; i < g->spawnerCount; ++i) {
        const CParticleSpawner* spawner = g->Spawner(i);
        ParticleEmitter* emitter = spawner != nullptr ? spawner->Emitter() : nullptr;
        if (emitter == nullptr)
            continue;
        const intptr_t distance =
            reinterpret_cast<intptr_t>(&g->locator) - reinterpret_cast<intptr_t>(&emitter->generatorLocatorOffset);
        emitter->generatorLocatorOffset =
            distance >= INT32_MIN && distance <= INT32_MAX ? static_cast<int32_t>(distance) : 0;
    }
}

bool CParticleGenerator::IsActive(const CParticleGenerator* g)
{
    for (uint32_t i = 0; i < g->spawnerCount; ++i) {
        const CParticleSpawner* spawner = g->Spawner(i);
        const ParticleEmitter* emitter = spawner != nullptr ? spawner->Emitter() : nullptr;
        if (emitter != nullptr && (!generator_ops::IsGpuEmitter(emitter) || generator_ops::HasGpuState(emitter)))
            return generator_ops::RateIsLive(g);
    }
    return false;
}

bool CParticleGenerator::IsGpuActive(const CParticleGenerator* g)
{
    for (uint32_t i = 0; i < g->spawnerCount; ++i) {
        const CParticleSpawner* spawner = g->Spawner(i);
        const ParticleEmitter* emitter = spawner != nullptr ? spawner->Emitter() : nullptr;
        if (generator_ops::IsGpuEmitter(emitter) && generator_ops::HasGpuState(emitter))
            return generator_ops::RateIsLive(g);
    }
    return false;
}

void CParticleGenerator::SetParameter(CParticleGenerator* g, S_EFFECT_VALUE_SOURCE* source)
{
    const int32_t kind = source->kind;
    S_EMITTER_SHAPE* shape = g->Shape();
    if (kind == 0 || kind == 1) {
        if (shape == nullptr)
            return;
        if (kind == 0)
            ReadValueSourceFloat4(source, &shape->placement.r[3]);
        else
            ReadValueSourceMatrix(source, &shape->placement);
        return;
    }
    if (kind == 2 || kind == 21) {
        float value = 0.0f;
        ReadValueSourceFloat(source, &value);
        g->rate = value;
        g->initialRate = value;
        return;
    }
    if ((kind >= 3 && kind <= 14) || (kind >= 22 && kind <= 33)) {
        float value = 0.0f;
        ReadValueSourceFloat(source, &value);
        const bool initial = kind >= 22;
        const uint32_t slot = generator_ops::kParameterOrder[kind - (initial ? 22 : 3)];
        (initial ? g->initialParameters : g->parameters)[slot] = value;
        return;
    }
    if (kind >= 17 && kind <= 20) {
        uint32_t value = 0;
        ReadValueSourceWord(source, &value);
        int32_t* selectors[4] = {&g->locator.slotA, &g->locator.jointA, &g->locator.slotB, &g->locator.jointB};
        *selectors[kind - 17] = static_cast<int32_t>(value);
        BindLocator(g);
    }
}

void CParticleGenerator::BindLocator(CParticleGenerator* g)
{
    if (g->Owner() != nullptr)
        BindParticleLocator(&g->locator, g->GetInstanceContext());
}

void CParticleGenerator::BindLocator(CParticleGenerator* g, uint8_t* owner)
{
    g->ownerOffset = owner == nullptr ? 0
                                      : static_cast<int32_t>(reinterpret_cast<intptr_t>(owner) -
                                                             reinterpret_cast<intptr_t>(&g->ownerOffset));
    BindLocator(g);
}

void CParticleGenerator::UpdateLocator(CParticleGenerator* g, float dt)
{
    if (!BindParticleLocator(&g->locator, g->Owner() != nullptr ? g->GetInstanceContext() : nullptr))
        UpdateParticleLocator(&g->locator, dt);
}

void InitSpawnContext(CParticleGenerator* context)
{
    std::memset(static_cast<void*>(context), 0, sizeof(*context));
    context->size = static_cast<int32_t>(sizeof(CParticleGenerator));
    context->flags = 25;
    for (float& p : context->parameters)
        p = 1.0f;
}

void SetGeneratorPendingHook(GeneratorPendingHook hook)
{
    generator_ops::g_pendingHook.store(hook, std::memory_order_release);
}

void InstallGeneratorPendingHookIfUnset(GeneratorPendingHook hook)
{
    GeneratorPendingHook none = nullptr;
    generator_ops::g_pendingHook.compare_exchange_strong(none, hook, std::memory_order_acq_rel);
}

bool ValidateParticleGenerator(const CParticleGenerator* g, const uint8_t* begin, const uint8_t* end)
{
    using namespace generator_ops;  // NOLINT
    if (reinterpret_cast<uintptr_t>(g) % alignof(CParticleGenerator) != 0 ||
        !Inside(begin, end, g, sizeof(CParticleGenerator)) || g->size != static_cast<int32_t>(sizeof(*g)) ||
        g->spawnerCount > kGeneratorMaxSpawners)
        return false;
    bool ok = true;
    const uint8_t* first = Target(begin, end, &g->shapeOffset, 8, &ok);
    const uint8_t* second = Target(begin, end, &g->secondShapeOffset, 8, &ok);
    if (!ok || !ShapeOk(begin, end, first) || !ShapeOk(begin, end, second))
        return false;
    // Reset copies the second shape over the first.
    if (first != nullptr && second != nullptr && LoadField<int32_t>(first, 0) != LoadField<int32_t>(second, 0))
        return false;
    const uint8_t* spawners = Target(begin, end, &g->spawnersOffset, uint64_t{g->spawnerCount} * 4, &ok);
    for (uint32_t i = 0; ok && spawners != nullptr && i < g->spawnerCount; ++i) {
        const uint8_t* spawner = Target(begin, end, spawners + 4 * i, sizeof(CParticleSpawner), &ok);
        if (spawner != nullptr &&
            !ValidateParticleSpawner(reinterpret_cast<const CParticleSpawner*>(spawner), begin, end))
            return false;
    }
    if (!ok || (spawners == nullptr && g->spawnerCount != 0))
        return false;
    const uint8_t* curve = Target(begin, end, &g->rateCurveOffset, sizeof(S_PARTICLE_CURVE), &ok);
    // The curve is read as a record in place: it must keep its alignment.
    if (!ok || (curve != nullptr && (reinterpret_cast<uintptr_t>(curve) % alignof(S_PARTICLE_CURVE) != 0 ||
                                     FindParticleCurveRow(reinterpret_cast<const S_PARTICLE_CURVE*>(curve)) == nullptr)))
        return false;
    const uint8_t* modules = Target(begin, end, &g->modulesOffset, uint64_t{g->moduleCount} * 4, &ok);
    if (!ok || (modules == nullptr && g->moduleCount != 0))
        return false;
    for (uint32_t i = 0; modules != nullptr && i < g->moduleCount; ++i) {
        const uint8_t* module = Target(begin, end, modules + 4 * i, sizeof(S_PARTICLE_MODIFIER), &ok);
        if (!ok || (module != nullptr && !ValidateParticleModifier(module, static_cast<uint64_t>(end - module),
                                                                   sizeof(CParticleGenerator))))
            return false;
        // Nothing binds an emitter to a generator's modules: a link in the data would be followed as it stands.
        if (module != nullptr && !ParticleModifierLinksUnset(module))
            return false;
    }
    // The owner is read for the set's back pointer (its word at 56, written
    // at load): it can only be the data's own start, the set's block.
    const uint8_t* owner = Target(begin, end, &g->ownerOffset, kBlockMinBytes, &ok);
    return ok && (owner == nullptr || owner == begin) && g->locator.kind >= 0 &&
           g->locator.kind < kParticleLocatorKindCount;
}

void StartParticleGenerator(CParticleGenerator* g)
{
    ResetParticleLocatorTargets(&g->locator);
}

bool BindParticleGenerator(CParticleGenerator* g, const uint8_t* begin, const uint8_t* end)
{
    if (!ValidateParticleGenerator(g, begin, end))
        return false;
    StartParticleGenerator(g);
    return true;
}

}  // namespace qmgl
