#include "qmgl/effect/effect_random.h"

#include <cmath>
#include <mutex>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/resource.h"
#include "qmgl/core/thread_object.h"
#include "qmx/math/lcg.h"

namespace qmgl {

std::atomic<CCriticalSectionObject*> g_EffectLock{nullptr};

namespace {

// Guards the generator before the first effect system makes the real lock
// (tests, tools). Recursive like the effect lock.
std::recursive_mutex& FallbackLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Guarded by the effect lock.
qmx::math::Lcg g_effectRandom;

}  // namespace

bool AcquireEffectLock()
{
    // Creation and reference changes happen under the fallback lock, so two
    // effect systems created at once make one lock object.
    std::lock_guard<std::recursive_mutex> guard(FallbackLock());
    CCriticalSectionObject* lock = g_EffectLock.load(std::memory_order_acquire);
    if (lock != nullptr) {
        CSafeResource::AddRef(lock);
        return true;
    }
    CEngineContext* context = GetEngineContext();
    if (context == nullptr)
        return false;
    lock = context->CreateCriticalSection();
    g_EffectLock.store(lock, std::memory_order_release);
    return lock != nullptr;
}

uint32_t ReleaseEffectLock()
{
    std::lock_guard<std::recursive_mutex> guard(FallbackLock());
    CCriticalSectionObject* lock = g_EffectLock.load(std::memory_order_acquire);
    if (lock == nullptr)
        return 0;
    if (lock->GetReferenceCount() <= 1)
        g_EffectLock.store(nullptr, std::memory_order_release);
    return CSafeResource::Release(lock);
}

CEffectLockScope::CEffectLockScope() : m_lock(g_EffectLock.load(std::memory_order_acquire))
{
    if (m_lock != nullptr)
        m_lock->Enter();
    else
        FallbackLock().lock();
}

CEffectLockScope::~CEffectLockScope()
{
    if (m_lock != nullptr)
        m_lock->Leave();
    else
        FallbackLock().unlock();
}

float EffectRandom()
{
    CEffectLockScope lock;
    return g_effectRandom.NextFloat();
}

uint32_t EffectRandomInt(uint32_t base, uint32_t range)
{
    if (range == 0)
        return base;
    CEffectLockScope lock;
    return base + g_effectRandom.Next() % range;
}

void SetEffectRandomSeed(uint32_t seed)
{
    CEffectLockScope lock;
    g_effectRandom.state = seed;
}

uint32_t GetEffectRandomState()
{
    CEffectLockScope lock;
    return g_effectRandom.state;
}

float CubeRootMantissa(float m)
{
    const float d = m - 0.75f;
    return 0.908560276f + 0.40380457f * d - 0.179468706f * d * d + 0.132939771f * d * d * d -
           0.118168689f * d * d * d * d;
}

float CubeRoot(float x)
{
    // 2^(0/3), 2^(1/3), 2^(2/3): the part of the exponent that 3 does not divide.
    static constexpr float kThirdPowers[3] = {1.0f, 1.25992107f, 1.58740103f};
    const float a = std::fabs(x);
    if (a == 0.0f)
        return 0.0f;
    if (!std::isfinite(a))
        return x;
    int e = 0;
    const float m = std::frexp(a, &e);
    // e / 3 rounded towards minus infinity.
    const int k = e >= 0 ? e / 3 : -((-e + 2) / 3);
    const float r = std::ldexp(CubeRootMantissa(m), k) * kThirdPowers[e - 3 * k];
    return x < 0.0f ? -r : r;
}

}  // namespace qmgl

namespace qmgl {

uint32_t NextEffectRandom()
{
    CEffectLockScope lock;
    return g_effectRandom.Next();
}

}  // namespace qmgl
