// The instance operations that walk the object list for the draw side, the
// GPU passes, the queries and attachment.
#include "qmgl/effect/effect_instance.h"

namespace qmgl {

bool CEffectInstance::AttachToSystem(CEffectSystem* system)
{
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        if (!m_objects[i]->AttachToSystem(system))
            return false;
    }
    return true;
}

void CEffectInstance::BindDrawContext(CEffectDrawContext* context)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->BindDrawContext(context);
}

void CEffectInstance::LatchMode()
{
    m_updateLatch.store(GetMode(), std::memory_order_release);
    if (!IsStarted())
        return;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->LatchGpuUpdate();
}

void CEffectInstance::LatchDrawMode()
{
    m_drawLatch.store(GetUpdateLatch(), std::memory_order_release);
    if (!IsStarted())
        return;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->LatchGpuDraw();
}

void CEffectInstance::QueueDraw(void* drawList, const CCamera* camera)
{
    if (!IsStarted() || (GetMode() & 1) == 0)
        return;
    QueueDrawAlways(drawList, camera);
}

void CEffectInstance::QueueDrawAlways(void* drawList, const CCamera* camera)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->QueueDraw(drawList, camera);
}

bool CEffectInstance::DispatchGpu(void* a, float time, int32_t pass, int32_t stage, void* out)
{
    if (!IsStarted())
        return false;
    bool any = false;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        any = m_objects[i]->DispatchGpu(a, time, pass, stage, out) || any;
    return any;
}

bool CEffectInstance::DrawGpu(CDisplayListContext* list, float time, void* a, int32_t stage, void* out)
{
    if (!IsStarted())
        return false;
    bool any = false;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        any = m_objects[i]->DrawGpu(list, time, a, stage, out) || any;
    return any;
}

bool CEffectInstance::ProcessGpu(const CCamera* camera, int32_t phase)
{
    bool any = false;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        any = m_objects[i]->ProcessGpu(camera, phase) || any;
    return any;
}

namespace {

// Each object collects from `first` plus what the objects before it
// collected; the result is the total.
template <typename Collect>
uint32_t CollectWithRunningOffset(CEffectObject* const* objects, uint32_t count, uint32_t first, Collect collect)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += collect(objects[i], first + sum);
    return sum;
}

}  // namespace

uint32_t CEffectInstance::CollectType10(void* a, void* out, uint32_t first)
{
    return CollectWithRunningOffset(m_objects, m_objectCount, first,
                                    [&](CEffectObject* object, uint32_t at) { return object->CollectType10(a, out, at); });
}

uint32_t CEffectInstance::CollectType10Commands(CDisplayListContext* list, void* out, uint32_t first)
{
    return CollectWithRunningOffset(m_objects, m_objectCount, first, [&](CEffectObject* object, uint32_t at) {
        return object->CollectType10Commands(list, out, at);
    });
}

uint32_t CEffectInstance::CollectType11(void* a, void* out, uint32_t first)
{
    return CollectWithRunningOffset(m_objects, m_objectCount, first,
                                    [&](CEffectObject* object, uint32_t at) { return object->CollectType11(a, out, at); });
}

uint32_t CEffectInstance::CollectType11Commands(CDisplayListContext* list, void* out, uint32_t first)
{
    return CollectWithRunningOffset(m_objects, m_objectCount, first, [&](CEffectObject* object, uint32_t at) {
        return object->CollectType11Commands(list, out, at);
    });
}

void CEffectInstance::SetGpuParameter(float value)
{
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        if (m_objects[i] != nullptr)
            m_objects[i]->SetGpuParameter(value);
    }
}

uint32_t CEffectInstance::GetGpuParticleCount() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        sum += m_objects[i]->GetGpuParticleCount();
    return sum;
}

uint32_t CEffectInstance::CountType10() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        sum += m_objects[i]->CountType10();
    return sum;
}

uint32_t CEffectInstance::CountType11() const
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_objectCount; ++i)
        sum += m_objects[i]->CountType11();
    return sum;
}

void CEffectInstance::GetStatistics(int32_t* particleCount, int32_t* bytes) const
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->GetStatistics(particleCount, bytes);
}

void CEffectInstance::NotifyGpu(uint32_t value)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->NotifyGpu(value);
}

void CEffectInstance::SetVisibility(float value)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->SetVisibility(value);
}

void CEffectInstance::SetParameter(float value)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->SetParameter(value);
}

bool CEffectInstance::IsAnyVisible() const
{
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        if (m_objects[i]->IsVisible())
            return true;
    }
    return false;
}

namespace {

// A place where a debugging build may look at each matrix; it changes nothing.
void MatrixHook(const Math::Matrix44& /*matrix*/) {}

}  // namespace

void CEffectInstance::RunMatrixHook() const
{
    MatrixHook(m_localMatrix);
    for (uint32_t i = 0; i < m_objectCount; ++i)
        MatrixHook(m_objects[i]->GetMatrix());
}

void CEffectInstance::ReleaseObjectResources()
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->OnReleaseResources();
}

void CEffectInstance::SetModel(CEffectModel* model)
{
    for (uint32_t i = 0; i < m_objectCount; ++i)
        m_objects[i]->SetModel(model);
}

}  // namespace qmgl
