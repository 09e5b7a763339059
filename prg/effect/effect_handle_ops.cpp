#include "effect/effect_handle_ops.h"

#include <mutex>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_system.h"
#include "qmgl/core/file/load_report.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_system.h"
#include "system/memory/arenas.h"

namespace Effect {
namespace {

template <class Operation>
void ForEachInstance(qmgl::CEffectHandle* handle, Operation operation)
{
    if (handle == nullptr)
        return;
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i)
        if (qmgl::CEffectInstance* instance = handle->GetInstance(i))
            operation(*instance);
}

}  // namespace

qmgl::CEffectHandle* CreateEffectHandle(const qmgl::CEffectHandle* prototype)
{
    if (prototype == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(GetEffectMutex());
    // Without a system (tools, tests) the clone is not attached to one.
    qmgl::CEffectSystem* system = GetEffectSystem();
    if (system == nullptr)
        return qmgl::CEffectHandle::Clone(prototype, System::get_effect_allocator(), nullptr);
    return system->CreateEffectHandle(prototype, System::get_effect_allocator());
}

int64_t GetEffectBudgetReserve(int32_t budgetClass)
{
    switch (budgetClass) {
    case 1: return 131072;
    case 2: return 262144;
    case 3: return 524288;
    case 4: return 1048576;
    default: return 0;
    }
}

qmgl::CEffectHandle* CreateEffectHandleIfMemory(const qmgl::CEffectHandle* prototype, int32_t budgetClass)
{
    const int64_t reserve = GetEffectBudgetReserve(budgetClass);
    qmgl::IMemoryAllocator* arena = System::get_effect_allocator();
    if (reserve > 0 && (arena == nullptr || arena->GetMaxFreeBlockSize() < reserve))
        return nullptr;
    return CreateEffectHandle(prototype);
}

void ReleaseEffectHandle(qmgl::CEffectHandle*& handle)
{
    if (handle != nullptr)
        handle->ReleaseReference();
    handle = nullptr;
}

void UpdateEffectHandle(qmgl::CEffectHandle* handle, float dt)
{
    if (handle == nullptr)
        return;
    std::lock_guard<std::mutex> lock(GetEffectMutex());
    ForEachInstance(handle, [dt](qmgl::CEffectInstance& instance) { instance.Update(dt); });
    if ((handle->GetFlags() & qmgl::kEffectHandleFlagGpuSimulated) != 0)
        handle->PushTimeStep(dt);
}

bool IsEffectHandleRunning(const qmgl::CEffectHandle* handle)
{
    if (handle == nullptr)
        return false;
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i)
        if (const qmgl::CEffectInstance* instance = handle->GetInstance(i))
            if (!instance->IsFinished())
                return true;
    return false;
}

void StartEffectHandle(qmgl::CEffectHandle* handle)
{
    ForEachInstance(handle, [](qmgl::CEffectInstance& instance) { instance.Start(); });
}

void RewindEffectHandle(qmgl::CEffectHandle* handle)
{
    ForEachInstance(handle, [](qmgl::CEffectInstance& instance) { instance.Rewind(); });
}

void StopEffectHandle(qmgl::CEffectHandle* handle)
{
    ForEachInstance(handle, [](qmgl::CEffectInstance& instance) { instance.Stop(); });
}

void SetEffectHandleFade(qmgl::CEffectHandle* handle, float fade)
{
    ForEachInstance(handle, [fade](qmgl::CEffectInstance& instance) { instance.SetAlpha(fade); });
}

void SetEffectHandleMatrix(qmgl::CEffectHandle* handle, const Math::Matrix44& matrix)
{
    ForEachInstance(handle, [&matrix](qmgl::CEffectInstance& instance) { instance.LocalMatrix() = matrix; });
}

void SetEffectHandleShown(qmgl::CEffectHandle* handle, bool shown)
{
    if (handle != nullptr)
        handle->SetInstanceMode(shown);
}

void ReportMissingEffect(const char* name)
{
    qmgl::ReportLookUpFailed("effect", name, nullptr);
}

qmgl::CEffectHandle* CreateNamedEffectHandle(const EffectDataResource* data, const char* name, int32_t budgetClass)
{
    if (data == nullptr || name == nullptr)
        return nullptr;
    const int32_t index = data->FindEffect(name);
    if (index < 0) {
        ReportMissingEffect(name);
        return nullptr;
    }
    const qmgl::CEffectHandle* prototype = data->GetEffect(index);
    if (prototype == nullptr)
        return nullptr;
    return budgetClass != 0 ? CreateEffectHandleIfMemory(prototype, budgetClass) : CreateEffectHandle(prototype);
}

}  // namespace Effect
