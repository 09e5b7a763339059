// The particle rain's simulation steps and its job function
// (particle_rain_sim.h).
#include "game/environment/particle_rain_sim.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>

#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmx/task/task.h"

namespace Game::Environment {
namespace {

constexpr float kRainSimDegreesToRadians = 0.017453292f;
constexpr float kRainTwoPi = 6.2831855f;
constexpr float kRainHalfPi = 1.5707964f;
constexpr float kRainQuarterPi = 0.7853982f;
constexpr float kRainNormalizeEpsilon = 1.1920929e-05f;
// Slots of a job record: inputs 0-2, outputs 3-4, the constant 5, then the
// words whose first six are the tags of those slots.
constexpr uint32_t kJobInputs = 3;
constexpr uint32_t kJobOutputs = 2;
constexpr uint32_t kJobConstants = 1;
constexpr uint32_t kJobWords = 19;
constexpr uint32_t kJobGroupFirst[3] = {0, kJobInputs, kJobInputs + kJobOutputs};
constexpr uint32_t kJobGroupSize[3] = {kJobInputs, kJobOutputs, kJobConstants};
constexpr uint32_t kJobWordFirst = kJobInputs + kJobOutputs + kJobConstants;

uint32_t DeviceSeed()
{
    thread_local std::random_device device;
    return device();
}

std::atomic<RainSeedSource> g_seedSource{nullptr};
std::atomic<RainJobProbe> g_jobProbe{nullptr};

float Draw(qmx::math::Lcg& random) { return random.NextFloat(); }

// Direction from the cone's local frame into the world, plus the offset.
void WorldDirection(const RainSimConstants& c, const float local[3], bool withOffset, Math::Vector4* out)
{
    const Math::Matrix44& b = c.basis;
    float d[3];
    d[0] = local[0] * b.r[0].x + local[1] * b.r[1].x + local[2] * b.r[2].x;
    d[1] = local[0] * b.r[0].y + local[1] * b.r[1].y + local[2] * b.r[2].y;
    d[2] = local[0] * b.r[0].z + local[1] * b.r[1].z + local[2] * b.r[2].z;
    if (withOffset) {
        d[0] += c.offset.x;
        d[1] += c.offset.y;
        d[2] += c.offset.z;
    }
    const float lengthSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (lengthSquared >= kRainNormalizeEpsilon) {
        const float inverse = 1.0f / std::sqrt(lengthSquared);
        d[0] *= inverse;
        d[1] *= inverse;
        d[2] *= inverse;
    }
    *out = Math::Vector4{d[0], d[1], d[2], 0.0f};
}

void LengthAndSpeed(qmx::math::Lcg& random, const RainSimConstants& c, RainDrop* drop)
{
    const float t = Draw(random);
    drop->length = c.lengthMin + t * (c.lengthMax - c.lengthMin);
    drop->speed = c.speedMin + t * (c.speedMax - c.speedMin);
}

bool Transferable(const void* data, uint64_t size)
{
    return data != nullptr && (reinterpret_cast<uintptr_t>(data) % qmx::task::kTaskBufferAlignment) == 0 &&
           size % qmx::task::kTaskBufferAlignment == 0 && size != 0 && size <= qmx::task::kTaskBufferLimit;
}

bool AddBinding(qmx::task::S_TASK* job, uint32_t group, const void* data, uint64_t size, uint32_t tag)
{
    if (job == nullptr || !Transferable(data, size))
        return false;
    for (uint32_t i = 0; i < kJobGroupSize[group]; ++i) {
        qmx::task::S_TASK_SLOT& slot = job->slots[kJobGroupFirst[group] + i];
        if (slot.value != 0)
            continue;
        slot.value = reinterpret_cast<uint64_t>(data);
        slot.size = static_cast<uint32_t>(size);
        job->SetScalar(kJobGroupFirst[group] + i, tag);
        return true;
    }
    return false;
}

}  // namespace

void SetRainSeedSource(RainSeedSource source) { g_seedSource.store(source, std::memory_order_release); }

uint32_t DrawRainSeed()
{
    const RainSeedSource source = g_seedSource.load(std::memory_order_acquire);
    return source != nullptr ? source() : DeviceSeed();
}

void SetRainJobProbe(RainJobProbe probe) { g_jobProbe.store(probe, std::memory_order_release); }

float RainUniform(qmx::math::Lcg& random, float a, float b)
{
    if (b < a)
        return 0.0f;
    if (a == b)
        return a;
    return a + Draw(random) * (b - a);
}

void RandomConeDirection(qmx::math::Lcg& random, float cosSpread, float out[3])
{
    const float cosTheta = RainUniform(random, cosSpread, 1.0f);
    const float phi = Draw(random) * kRainTwoPi;
    const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
    out[0] = std::cos(phi) * sinTheta;
    out[1] = std::sin(phi) * sinTheta;
    out[2] = cosTheta;
}

void TransitionValue::Step(float dtFrames)
{
    if (framesLeft > 0.0f) {
        current += (target - current) / framesLeft;
        framesLeft -= dtFrames;
        if (framesLeft < 0.0f) {
            current = target;
            framesLeft = 0.0f;
        }
    } else if (current != target) {
        current = target;
        framesLeft = 0.0f;
    }
}

void ComputeRainConstants(const RainParameters& p, float dtFrames, RainSimConstants* c)
{
    c->ambient = Math::Vector4{p[0][0], p[0][1], p[0][2], p[0][3]};
    c->range = p[3][2];
    c->dtFrames = dtFrames;
    c->offset = Math::Vector4{};
    c->cosSpread = std::cos(p[4][0] * kRainSimDegreesToRadians);
    c->alphaMin = p[3][0];
    c->alphaMax = p[3][1];
    c->lengthMin = p[4][3];
    c->lengthMax = p[5][0];
    c->speedMin = p[5][1];
    c->speedMax = p[5][2];
    c->width = p[6][0];
    c->splashAlphaMin = p[10][0];
    c->splashAlphaMax = p[10][1];
    c->splashSizeMin = p[10][2];
    c->splashSizeMax = p[10][3];
    c->splashLife = p[11][0];
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{p[2][0] * kRainSimDegreesToRadians,
                                                p[2][1] * kRainSimDegreesToRadians,
                                                p[2][2] * kRainSimDegreesToRadians, 0.0f});
    Math::Vector4 down;
    Math::QuaternionRotateVector(&down, q, Math::Vector4{0.0f, -1.0f, 0.0f, 0.0f});
    qmx::math::MakeBasisFromDirection(&c->basis, down);
}

void FillDrop(qmx::math::Lcg& random, const RainSimConstants& c, RainDrop* drop)
{
    drop->position = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    float local[3];
    RandomConeDirection(random, c.cosSpread, local);
    LengthAndSpeed(random, c, drop);
    drop->updated = 0.0f;
    drop->alpha = RainUniform(random, c.alphaMin, c.alphaMax);
    Math::Vector4 d;
    WorldDirection(c, local, false, &d);
    drop->velocity = Math::Vector4{d.x * drop->speed, d.y * drop->speed, d.z * drop->speed, 0.0f};
}

void UpdateDrops(const RainSimConstants& c, const RainDrop* previous, RainDrop* out, int32_t count,
                 qmx::math::Lcg& local)
{
    const float half = c.range * 0.5f;
    const float dt = c.dtFrames;
    for (int32_t i = 0; i < count; ++i) {
        RainDrop d = previous[i];
        d.position.x += d.velocity.x * dt;
        d.position.y += d.velocity.y * dt;
        d.position.z += d.velocity.z * dt;
        d.position.w += d.velocity.w * dt;
        d.updated = 1.0f;
        if (std::fabs(d.position.x - c.centre.x) >= half || std::fabs(d.position.y - c.centre.y) >= half ||
            std::fabs(d.position.z - c.centre.z) >= half) {
            d.position.x = Draw(local) * c.range + c.centre.x - half;
            d.position.y = Draw(local) * half + c.centre.y;
            d.position.z = Draw(local) * c.range + c.centre.z - half;
            d.alpha = RainUniform(local, c.alphaMin, c.alphaMax);
            LengthAndSpeed(local, c, &d);
            float cone[3];
            RandomConeDirection(local, c.cosSpread, cone);
            Math::Vector4 dir;
            WorldDirection(c, cone, true, &dir);
            const float w = (c.offset.w + d.velocity.w) * d.speed;
            d.velocity = Math::Vector4{dir.x * d.speed, dir.y * d.speed, dir.z * d.speed, w};
        }
        out[i] = d;
    }
}

int32_t UpdateSplashes(const RainSimConstants& c, const RainSplash* previous, RainSplash* out,
                       uint32_t* sliceRandom, int32_t spawnCount, qmx::math::Lcg& local)
{
    for (uint32_t i = 0; i < kRainSplashCapacity; ++i) {
        RainSplash s = previous[i];
        if (s.f[kSplashAge] > -1.0f) {
            s.f[kSplashAge] += c.dtFrames;
            if (s.f[kSplashAge] > c.splashLife) {
                s.f[kSplashAge] = -1.0f;
                s.f[kSplashSpawnIndex] = -1.0f;
            }
        }
        out[i] = s;
    }
    qmx::math::Lcg screen{*sliceRandom};
    int32_t spawned = 0;
    for (uint32_t i = 0; i < kRainSplashCapacity; ++i) {
        RainSplash& s = out[i];
        if (s.f[kSplashAge] <= -1.0f) {
            s.f[kSplashAge] = 0.0f;
            s.f[0] = Draw(screen);
            s.f[1] = Draw(screen);
            s.f[2] = 0.0f;
            const float u = Draw(local);
            s.f[9] = std::floor(u * 4.0f) * 0.25f;
            s.f[7] = RainUniform(local, c.splashAlphaMin, c.splashAlphaMax);
            s.f[4] = RainUniform(local, c.splashSizeMin, c.splashSizeMax);
            s.f[5] = Draw(local) * kRainHalfPi - kRainQuarterPi;
            s.f[kSplashSpawnIndex] = static_cast<float>(spawned);
            ++spawned;
        }
        // The walk stops once the spawn count is reached, so a free first
        // record is reborn even with a count of 0.
        if (spawned >= spawnCount)
            break;
    }
    *sliceRandom = screen.state;
    return spawned;
}

void InitRainJob(qmx::task::S_TASK* job)
{
    job->Prepare(kJobInputs, kJobOutputs, kJobConstants, kJobWords, RainSimJob);
}

bool AddRainJobInput(qmx::task::S_TASK* job, const void* data, uint64_t size, uint32_t tag)
{
    return AddBinding(job, 0, data, size, tag);
}

bool AddRainJobOutput(qmx::task::S_TASK* job, void* data, uint64_t size, uint32_t tag)
{
    return AddBinding(job, 1, data, size, tag);
}

bool AddRainJobConstant(qmx::task::S_TASK* job, const void* data, uint64_t size, uint32_t tag)
{
    return AddBinding(job, 2, data, size, tag);
}

void* FindRainJobBinding(const qmx::task::S_TASK* job, uint32_t group, uint32_t tag)
{
    if (job == nullptr || group > 2)
        return nullptr;
    for (uint32_t i = 0; i < kJobGroupSize[group]; ++i) {
        const uint32_t slot = kJobGroupFirst[group] + i;
        if (job->slots[slot].value != 0 && job->GetScalar(slot) == tag)
            return reinterpret_cast<void*>(job->slots[slot].value);
    }
    return nullptr;
}

int32_t RainSimJob(void*, qmx::task::S_TASK* job)
{
    const auto* c = static_cast<const RainSimConstants*>(FindRainJobBinding(job, 2, kRainTagConstants));
    const auto* state = static_cast<RainSliceState*>(FindRainJobBinding(job, 0, kRainTagSlice));
    auto* result = static_cast<RainSliceResult*>(FindRainJobBinding(job, 1, kRainTagSlice));
    if (c == nullptr || state == nullptr || result == nullptr)
        return 0;
    const RainJobProbe probe = g_jobProbe.load(std::memory_order_acquire);
    if (probe != nullptr)
        probe(job, 0);
    qmx::math::Lcg local{DrawRainSeed()};
    if (state->dropCount != 0) {
        const auto* previous = static_cast<const RainDrop*>(FindRainJobBinding(job, 0, kRainTagDrops));
        auto* out = static_cast<RainDrop*>(FindRainJobBinding(job, 1, kRainTagOutput));
        if (previous != nullptr && out != nullptr) {
            UpdateDrops(*c, previous, out, state->dropCount, local);
            result->dropsWritten = state->dropCount;
        }
    } else if (state->splashCapacity != 0) {
        const auto* previous = static_cast<const RainSplash*>(FindRainJobBinding(job, 0, kRainTagSplashes));
        auto* out = static_cast<RainSplash*>(FindRainJobBinding(job, 1, kRainTagOutput));
        if (previous != nullptr && out != nullptr) {
            // The splash job alone writes its slice state's random word.
            auto* writable = const_cast<RainSliceState*>(state);
            result->splashesSpawned =
                UpdateSplashes(*c, previous, out, &writable->random, state->splashSpawnCount, local);
            result->splashCapacity = state->splashCapacity;
        }
    }
    if (probe != nullptr)
        probe(job, 1);
    return 0;
}

}  // namespace Game::Environment
