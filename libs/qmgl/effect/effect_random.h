// The effect system's random generator and the lock that guards it.
//
// One generator state serves every random choice of the particle code
// (expression ranges, spawn counts, frame numbers). Each step takes the
// effect lock, a recursive critical section of the engine context shared by
// all effect systems (the table builders step the generator while already
// holding it). Before any effect system exists, the steps are guarded by a
// process-local recursive lock instead, so that a step is never unguarded.
//
// Thread rules: every function may be called from any thread.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {

class CCriticalSectionObject;

// Set while at least one effect system holds the lock.
extern std::atomic<CCriticalSectionObject*> g_EffectLock;

// Adds a reference to the lock, creating it through the engine context when
// it does not exist. False when it could not be made (no engine context).
bool AcquireEffectLock();
// Drops a reference; the last one destroys the lock. Returns the new count
// (0 when there was no lock).
uint32_t ReleaseEffectLock();

// Holds the effect lock (or, while no effect system holds one, the
// process-local fallback lock) for a scope.
class CEffectLockScope {
public:
    CEffectLockScope();
    ~CEffectLockScope();
    CEffectLockScope(const CEffectLockScope&) = delete;
    CEffectLockScope& operator=(const CEffectLockScope&) = delete;

private:
    CCriticalSectionObject* m_lock;
};

// One step: (state >> 16) / 65535, in [0, 1] with both ends reachable.
float EffectRandom();
// base when range is 0 (no step); else one step and base + value mod range.
uint32_t EffectRandomInt(uint32_t base, uint32_t range);
void SetEffectRandomSeed(uint32_t seed);
// One step under the effect lock: the state's upper 16 bits.
uint32_t NextEffectRandom();
// The state as it stands (for tests and the table builders).
uint32_t GetEffectRandomState();

// The real cube root by a mantissa polynomial: exact 0 at 0, the sign of x.
float CubeRoot(float x);
// The polynomial of the mantissa m in [0.5, 1).
float CubeRootMantissa(float m);

}  // namespace qmgl
