// A light set: the lights of one drawing situation in four fixed-capacity
// lists (directional 32-byte, point 64-byte, spot 96-byte and hemisphere
// 48-byte records), an optional ambient record and optional per-light scale
// factors. Capacities come from a packed descriptor given at creation:
// bits 0-3, 4-7, 8-11 capacities of the first three lists (0-15), bits 12-14
// that of the 48-byte list (0-7), bit 15 an ambient record, bit 24 scale
// factors for the first three lists. The set copies, counts and hands out
// pointers; the light constants interpret the records.
//
// One block ({category 7, 0}) holds the record area, the scale area and the
// object at its end. Not locked: the game fills it on the frame thread, the
// draw context reads it on the render thread; plain reference counts.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;
class CRenderContext;
struct S_LIGHT_VIEW;

constexpr int32_t kLightSetAllocationCategory = 7;
constexpr uint32_t kLightSetAmbientBit = 1u << 15;
constexpr uint32_t kLightSetScalesBit = 1u << 24;
// In-use word: bits 25-31 are the set's mode for the draw context.
constexpr uint32_t kLightSetModeMask = 0xFE000000u;
constexpr uint32_t kLightSetAdditiveMode = 0x02000000u;  // 0x2000000-0x3FFFFFF: additive

class CLightSet final : public CResource {
public:
    // A set with every list empty and every scale 1.0, reference count 1;
    // null when the allocation fails. A null allocator is the engine
    // context's.
    static CLightSet* Create(const uint32_t* descriptor, IMemoryAllocator* allocator);
    // Bytes of the record area and of the scale area of a descriptor.
    static uint64_t RecordAreaBytes(uint32_t descriptor);
    static uint64_t ScaleAreaBytes(uint32_t descriptor);

    void Destroy() override;

    // Only with descriptor bit 15: stores the record and sets in-use bit 15.
    void SetAmbient(float r, float g, float b, float a);
    // Each copies min(count, capacity) records and sets that count; the
    // scaled forms also copy as many scales when the set has them.
    void SetDirectionalLights(uint32_t count, const void* records) { SetList(0, count, records, nullptr); }
    void SetDirectionalLightsScaled(uint32_t count, const void* records, const float* scales) { SetList(0, count, records, scales); }
    void SetLights64(uint32_t count, const void* records) { SetList(1, count, records, nullptr); }
    void SetLights64Scaled(uint32_t count, const void* records, const float* scales) { SetList(1, count, records, scales); }
    void SetLights96(uint32_t count, const void* records) { SetList(2, count, records, nullptr); }
    void SetLights96Scaled(uint32_t count, const void* records, const float* scales) { SetList(2, count, records, scales); }
    void SetLights48(uint32_t count, const void* records) { SetList(3, count, records, nullptr); }

    // Counts, record pointers and ambient colour into the view; the scaled
    // form also the three scale pointers (null without scales).
    void GetLightView(S_LIGHT_VIEW* view) const;
    void GetLightViewScaled(S_LIGHT_VIEW* view) const;

    // Adds this set's lists on top of the view's as additional lights and
    // its ambient record to the view's ambient colour.
    void ApplyAdditive(S_LIGHT_VIEW* view, CRenderContext* context) const;
    // Takes them away again; the view's ambient becomes the base set's.
    void RemoveAdditive(S_LIGHT_VIEW* view, CRenderContext* context, const CLightSet* base) const;
    // Makes this set's lists the view's (lists empty in both sets untouched).
    void ApplyReplacing(S_LIGHT_VIEW* view, CRenderContext* context, const CLightSet* previous) const;

    uint32_t GetDescriptor() const { return m_descriptor; }
    uint32_t GetInUse() const { return m_inUse; }
    // The draw-context mode (bits 25-31 of the in-use word).
    void SetMode(uint32_t modeBits) { m_inUse = (m_inUse & ~kLightSetModeMask) | (modeBits & kLightSetModeMask); }
    uint32_t GetCapacity(uint32_t list) const;
    uint32_t GetCount(uint32_t list) const;
    uint8_t* GetRecords(uint32_t list) const;
    const float* GetScales(uint32_t list) const;  // null without scales or for the 48-byte list
    const uint8_t* GetRecordArea() const { return m_records; }

private:
    CLightSet(IMemoryAllocator* allocator, uint8_t* records, uint32_t descriptor);
    void SetList(uint32_t list, uint32_t count, const void* records, const float* scales);
    const Math::Vector4* Ambient() const;

    IMemoryAllocator* m_allocator;
    uint8_t* m_records;  // also the start of the block
    uint32_t m_descriptor;
    uint32_t m_inUse = 0;
};

}  // namespace qmgl
