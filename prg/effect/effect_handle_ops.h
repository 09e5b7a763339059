// Operations on an engine effect handle that every control object shares.
// Creating a handle and advancing its instances take the effect mutex;
// every operation accepts a null handle and does nothing (or answers
// "not running").
#pragma once
#include <cstdint>

namespace Math {
struct Matrix44;
}
namespace qmgl {
class CEffectHandle;
}

namespace Effect {

class EffectDataResource;

// A handle of its own cloned from the effect's prototype (one reference),
// or null without a prototype or when an instance refuses. Without an
// effect system the clone is attached to none.
qmgl::CEffectHandle* CreateEffectHandle(const qmgl::CEffectHandle* prototype);
// As CreateEffectHandle, but null when the effect arena's largest free
// block is below the budget class's reserve (class 1 128 KiB, 2 256 KiB,
// 3 512 KiB, 4 1 MiB; other classes none).
qmgl::CEffectHandle* CreateEffectHandleIfMemory(const qmgl::CEffectHandle* prototype, int32_t budgetClass);
int64_t GetEffectBudgetReserve(int32_t budgetClass);
void ReleaseEffectHandle(qmgl::CEffectHandle*& handle);
// A handle of the data's effect of that name (budget class 0: no memory
// check); null when the name index lacks it (told by ReportMissingEffect)
// or no handle could be made.
qmgl::CEffectHandle* CreateNamedEffectHandle(const EffectDataResource* data, const char* name,
                                             int32_t budgetClass = 0);
// An effect a kind asked for by name that no package it looks in holds:
// told once per name (look-up failed: effect "NAME"), as the content lacks
// it and the effect would otherwise never show without a word.
void ReportMissingEffect(const char* name);

void UpdateEffectHandle(qmgl::CEffectHandle* handle, float dt);
bool IsEffectHandleRunning(const qmgl::CEffectHandle* handle);
void StartEffectHandle(qmgl::CEffectHandle* handle);
void RewindEffectHandle(qmgl::CEffectHandle* handle);
void StopEffectHandle(qmgl::CEffectHandle* handle);
// Every emitter's fade factor (1 the authored look, towards 0 fades out).
void SetEffectHandleFade(qmgl::CEffectHandle* handle, float fade);
void SetEffectHandleMatrix(qmgl::CEffectHandle* handle, const Math::Matrix44& matrix);
void SetEffectHandleShown(qmgl::CEffectHandle* handle, bool shown);

}  // namespace Effect
