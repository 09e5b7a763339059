#include "qmgl/model/light_set.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"

namespace qmgl {
namespace {

// Record bytes, and the descriptor field (shift, mask) of each list's
// capacity; the in-use word keeps the counts in the same bits.
constexpr uint32_t kListRecordBytes[kLightKinds] = {32, 64, 96, 48};
constexpr uint32_t kListShift[kLightKinds] = {0, 4, 8, 12};
constexpr uint32_t kListMask[kLightKinds] = {0xF, 0xF, 0xF, 0x7};
// Lists with scale factors: the first three.
constexpr uint32_t kScaledLists = 3;

uint32_t ListField(uint32_t word, uint32_t list)
{
    return (word >> kListShift[list]) & kListMask[list];
}

}  // namespace

uint64_t CLightSet::RecordAreaBytes(uint32_t descriptor)
{
    uint64_t bytes = (descriptor & kLightSetAmbientBit) != 0 ? 16 : 0;
    for (uint32_t list = 0; list < kLightKinds; ++list)
        bytes += uint64_t{kListRecordBytes[list]} * ListField(descriptor, list);
    return bytes;
}

uint64_t CLightSet::ScaleAreaBytes(uint32_t descriptor)
{
    if ((descriptor & kLightSetScalesBit) == 0)
        return 0;
    uint64_t scales = 0;
    for (uint32_t list = 0; list < kScaledLists; ++list)
        scales += ListField(descriptor, list);
    return (scales * sizeof(float) + 15) / 16 * 16;
}

CLightSet::CLightSet(IMemoryAllocator* allocator, uint8_t* records, uint32_t descriptor)
    : m_allocator(allocator), m_records(records), m_descriptor(descriptor)
{
}

CLightSet* CLightSet::Create(const uint32_t* descriptor, IMemoryAllocator* allocator)
{
    if (descriptor == nullptr)
        return nullptr;
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const uint64_t recordBytes = RecordAreaBytes(*descriptor);
    const uint64_t scaleBytes = ScaleAreaBytes(*descriptor);
    const S_ALLOCATION_TAG tag{kLightSetAllocationCategory, 0};
    auto* block = static_cast<uint8_t*>(
        allocator->AllocateAlignedCleared(recordBytes + scaleBytes + sizeof(CLightSet), 16, &tag));
    if (block == nullptr)
        return nullptr;
    auto* set = new (block + recordBytes + scaleBytes) CLightSet(allocator, block, *descriptor);
    auto* scales = reinterpret_cast<float*>(block + recordBytes);
    for (uint64_t i = 0; i < scaleBytes / sizeof(float); ++i)
        scales[i] = 1.0f;
    set->SetReferenceCount(1);
    return set;
}

void CLightSet::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    uint8_t* block = m_records;
    this->~CLightSet();
    allocator->Free(block);
}

uint32_t CLightSet::GetCapacity(uint32_t list) const
{
    return list < kLightKinds ? ListField(m_descriptor, list) : 0;
}

uint32_t CLightSet::GetCount(uint32_t list) const
{
    return list < kLightKinds ? ListField(m_inUse, list) : 0;
}

uint8_t* CLightSet::GetRecords(uint32_t list) const
{
    uint64_t offset = 0;
    for (uint32_t before = 0; before < list && before < kLightKinds; ++before)
        offset += uint64_t{kListRecordBytes[before]} * GetCapacity(before);
    return m_records + offset;
}

const float* CLightSet::GetScales(uint32_t list) const
{
    if ((m_descriptor & kLightSetScalesBit) == 0 || list >= kScaledLists)
        return nullptr;
    uint32_t before = 0;
    for (uint32_t other = 0; other < list; ++other)
        before += GetCapacity(other);
    return reinterpret_cast<const float*>(m_records + RecordAreaBytes(m_descriptor)) + before;
}

const Math::Vector4* CLightSet::Ambient() const
{
    return reinterpret_cast<const Math::Vector4*>(GetRecords(kLightKinds));
}

void CLightSet::SetAmbient(float r, float g, float b, float a)
{
    if ((m_descriptor & kLightSetAmbientBit) == 0)
        return;
    const float values[4] = {r, g, b, a};
    std::memcpy(GetRecords(kLightKinds), values, sizeof(values));
    m_inUse |= kLightSetAmbientBit;
}

void CLightSet::SetList(uint32_t list, uint32_t count, const void* records, const float* scales)
{
    const uint32_t capacity = GetCapacity(list);
    const uint32_t n = count < capacity ? count : capacity;
    if (n > 0 && records != nullptr)
        std::memcpy(GetRecords(list), records, uint64_t{n} * kListRecordBytes[list]);
    m_inUse = (m_inUse & ~(kListMask[list] << kListShift[list])) | (n << kListShift[list]);
    const float* destination = GetScales(list);
    if (scales != nullptr && destination != nullptr && n > 0)
        std::memcpy(const_cast<float*>(destination), scales, n * sizeof(float));
}

void CLightSet::GetLightView(S_LIGHT_VIEW* view) const
{
    for (uint32_t list = 0; list < kLightKinds; ++list) {
        view->counts[list] = static_cast<int32_t>(GetCount(list));
        view->records[list] = reinterpret_cast<const Math::Vector4*>(GetRecords(list));
    }
    view->ambient = (m_inUse & kLightSetAmbientBit) != 0 ? *Ambient() : Math::Vector4{0, 0, 0, 0};
}

void CLightSet::GetLightViewScaled(S_LIGHT_VIEW* view) const
{
    GetLightView(view);
    for (uint32_t list = 0; list < kScaledLists; ++list)
        view->scales[list] = GetScales(list);
}

void CLightSet::ApplyAdditive(S_LIGHT_VIEW* view, CRenderContext* context) const
{
    for (uint32_t list = 0; list < kLightKinds; ++list) {
        if (GetCount(list) != 0)
            context->SetAdditionalLights(list, GetCount(list), reinterpret_cast<const Math::Vector4*>(GetRecords(list)));
    }
    if ((m_inUse & kLightSetAmbientBit) != 0) {
        const Math::Vector4& add = *Ambient();
        view->ambient = Math::Vector4{view->ambient.x + add.x, view->ambient.y + add.y, view->ambient.z + add.z,
                                      view->ambient.w + add.w};
        context->PushAmbient(view->ambient);
    }
}

void CLightSet::RemoveAdditive(S_LIGHT_VIEW* view, CRenderContext* context, const CLightSet* base) const
{
    for (uint32_t list = 0; list < kLightKinds; ++list) {
        if (GetCount(list) != 0)
            context->SetAdditionalLights(list, 0, nullptr);
    }
    if ((m_inUse & kLightSetAmbientBit) != 0) {
        // A base set without an ambient record has a zero ambient colour.
        const bool baseHasAmbient = base != nullptr && (base->m_inUse & kLightSetAmbientBit) != 0;
        view->ambient = baseHasAmbient ? *base->Ambient() : Math::Vector4{0, 0, 0, 0};
        context->PushAmbient(view->ambient);
    }
}

void CLightSet::ApplyReplacing(S_LIGHT_VIEW* view, CRenderContext* context, const CLightSet* previous) const
{
    for (uint32_t list = 0; list < kLightKinds; ++list) {
        const uint32_t before = previous != nullptr ? previous->GetCount(list) : 0;
        if (GetCount(list) + before == 0)
            continue;
        view->counts[list] = static_cast<int32_t>(GetCount(list));
        view->records[list] = reinterpret_cast<const Math::Vector4*>(GetRecords(list));
        context->BaseLightsChanged(list, 0, GetCount(list));
    }
    const bool hadAmbient = previous != nullptr && (previous->m_inUse & kLightSetAmbientBit) != 0;
    const bool hasAmbient = (m_inUse & kLightSetAmbientBit) != 0;
    if (hasAmbient || hadAmbient) {
        view->ambient = hasAmbient ? *Ambient() : Math::Vector4{0, 0, 0, 0};
        context->PushAmbient(view->ambient);
    }
}

}  // namespace qmgl
