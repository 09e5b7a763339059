#include "qmgl/scl/animation/animation_curve.h"

#include <cmath>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_values.h"

namespace qmgl::scl {
namespace {

// Values this close to 0 are left alone by ScaleValues.
constexpr float kScaleEpsilon = 1.1920929e-5f;
constexpr uint64_t kCurveAlignment = 16;

bool IsFiniteKey(const S_ANIMATION_KEY& key)
{
    return std::isfinite(key.time) && std::isfinite(key.outHandleTime) && std::isfinite(key.outHandleValue) &&
           std::isfinite(key.inHandleTime) && std::isfinite(key.inHandleValue) && std::isfinite(key.outValue) &&
           std::isfinite(key.inValue);
}

float ScaledUnlessTiny(float value, float factor)
{
    return std::fabs(value) <= kScaleEpsilon ? value : value * factor;
}

}  // namespace

CAnimationCurve::CAnimationCurve(const LayoutArena* arena, int32_t source, bool ownStorage)
{
    Reset();
    if (arena != nullptr) {
        m_arena = *arena;
        m_hasArena = true;
    }
    m_source = source;
    m_ownStorage = ownStorage;
}

CAnimationCurve::~CAnimationCurve()
{
    Reset();
}

uint64_t CAnimationCurve::GetSize()
{
    return (sizeof(CAnimationCurve) + kCurveAlignment - 1) & ~(kCurveAlignment - 1);
}

CAnimationCurve* CAnimationCurve::Create(LayoutArena* arena, bool ownStorage)
{
    if (arena == nullptr)
        return nullptr;
    void* memory = arena->AllocateAligned(GetSize(), kCurveAlignment, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* curve = new (memory) CAnimationCurve(arena, arena->mode, ownStorage);
    curve->SetReferenceCount(1);
    return curve;
}

void CAnimationCurve::Destroy()
{
    const bool hasArena = m_hasArena;
    LayoutArena arena = m_arena;
    const int32_t source = m_source;
    this->~CAnimationCurve();
    if (hasArena)
        arena.Free(this, source);
}

void CAnimationCurve::ReserveKeys(CAllocatorHolder* holder, uint32_t count)
{
    if (m_ownStorage) {
        m_keys.SetAllocator(holder);
        m_keys.Reserve(count);
        return;
    }
    if (count == 0)
        return;
    const uint64_t bytes = uint64_t{count} * sizeof(S_ANIMATION_KEY);
    CAllocatorHolder* chosen = ChooseAllocatorHolder(holder, GetGlobalAllocator(), bytes);
    if (chosen == nullptr)
        return;
    void* block = chosen->GetAllocator()->AllocateCleared(bytes, &kLayoutTag);
    if (block == nullptr)
        return;
    // A second reservation replaces the first block instead of losing it.
    ReleaseKeys();
    m_keys.SetAllocator(chosen);
    m_keys.Attach(static_cast<S_ANIMATION_KEY*>(block), count);
}

bool CAnimationCurve::Add(const S_ANIMATION_KEY& key)
{
    // A NaN time would break both the key search and the parameter clamp.
    if (!IsFiniteKey(key))
        return false;
    return m_keys.Add(key);
}

CAnimationCurve* CAnimationCurve::Clone(LayoutArena* arena, const CAnimationCurve& source, CAllocatorHolder* holder)
{
    CAnimationCurve* curve = Create(arena, source.m_ownStorage);
    if (curve == nullptr)
        return nullptr;
    curve->ReserveKeys(holder, source.GetKeyCount());
    for (uint32_t i = 0; i < source.GetKeyCount(); ++i) {
        // A clone without all of its keys would animate differently, silently.
        if (!curve->Add(*source.m_keys.At(i))) {
            curve->ReleaseReference();
            return nullptr;
        }
    }
    curve->m_endTime = source.m_endTime;
    curve->m_defaultValue = source.m_defaultValue;
    curve->m_minimum = source.m_minimum;
    curve->m_maximum = source.m_maximum;
    return curve;
}

double CAnimationCurve::Sample(double time) const
{
    auto t = static_cast<float>(time);
    if (!(t >= 0.0f))
        t = 0.0f;  // negative, and NaN
    else if (m_endTime < t)
        t = m_endTime;

    double value = m_defaultValue;
    const uint32_t count = m_keys.GetCount();
    if (count != 0) {
        uint32_t i = 0;
        while (i < count && !(m_keys.At(i)->time > t))
            ++i;
        if (i == 0) {
            value = m_keys.At(0)->outValue;
        } else if (i == count) {
            value = m_keys.At(count - 1)->inValue;
        } else {
            double parameter = 0.0;
            if (!EvaluateCurveSegment(this, &parameter, &value, t, *m_keys.At(i - 1), *m_keys.At(i)))
                value = 0.0;
        }
    }
    if (value >= m_maximum)
        return m_maximum;
    return value > m_minimum ? value : m_minimum;
}

void CAnimationCurve::ScaleValues(float factor)
{
    for (uint32_t i = 0; i < m_keys.GetCount(); ++i) {
        S_ANIMATION_KEY& key = *m_keys.At(i);
        key.outValue = ScaledUnlessTiny(key.outValue, factor);
        key.inValue = ScaledUnlessTiny(key.inValue, factor);
        key.outHandleValue = ScaledUnlessTiny(key.outHandleValue, factor);
        key.inHandleValue = ScaledUnlessTiny(key.inHandleValue, factor);
    }
}

void CAnimationCurve::Clear()
{
    m_endTime = 0.0f;
    m_defaultValue = 0.0f;
    m_minimum = 0.0f;
    m_maximum = 0.0f;
    m_keys.Clear();
}

void CAnimationCurve::Reset()
{
    m_endTime = 0.0f;
    m_defaultValue = 0.0f;
    m_minimum = 0.0f;
    m_maximum = 0.0f;
    ReleaseKeys();
    m_ownStorage = true;
}

void CAnimationCurve::ReleaseKeys()
{
    void* attached = (!m_ownStorage && m_keys.GetMode() == prvt::kArrayAttached) ? m_keys.Data() : nullptr;
    m_keys.Clear();
    m_keys.Release();
    if (attached != nullptr) {
        CAllocatorHolder* holder = m_keys.GetAllocatorRef().GetHolder();
        if (holder != nullptr && holder->GetAllocator() != nullptr)
            holder->GetAllocator()->Free(attached);
    }
}

}  // namespace qmgl::scl
