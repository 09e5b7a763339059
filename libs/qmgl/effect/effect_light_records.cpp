// Effect lights: the record conversions of the render queue, the box frame
// inverse, the hand-over to the clustered light list and the effect
// system's collection entry points.
#include "qmgl/effect/effect_light_records.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/shader/accessory/cluster_light_list.h"
#include "qmgl/shader/accessory/cluster_records.h"
#include "qmgl/shader/accessory/light_list_options.h"

namespace qmgl {

namespace {

// A conversion takes the slot from the fill and from the draw alike.
constexpr uint32_t kLightConversionBusy = 1u << kEffectSlotFilling | 1u << kEffectSlotDrawing;
constexpr float kEffectLightConeAngle = 3.14159265f;  // both cone angles: no cone
constexpr float kEffectLightScalar = 0.5f;
constexpr uint32_t kViewModeBits[2] = {1u, 2u};       // view mode 0, 1; others take both
constexpr uint32_t kBothViewBits = 3u;

// Where the two record kinds keep what the conversion reads.
struct S_EFFECT_LIGHT_RECORD_LAYOUT {
    uint32_t extents;
    uint32_t id;
    uint32_t window;
    uint32_t axes;
    uint32_t position;
};
constexpr S_EFFECT_LIGHT_RECORD_LAYOUT kNarrowLayout = {32, 44, 48, 64, 112};
constexpr S_EFFECT_LIGHT_RECORD_LAYOUT kWideLayout = {48, 60, 64, 80, 128};
constexpr uint32_t kRecordViewMask = 2;
constexpr uint32_t kRecordFlags = 3;
constexpr uint32_t kRecordLightKind = 4;     // kind 9
constexpr uint32_t kRecordRectangle = 8;
constexpr uint32_t kRecordColour = 16;
constexpr uint32_t kRecordTrailing = 128;    // kind 8: three light values
constexpr uint32_t kRecordCones = 32;        // kind 9: two angles, then the scalar
constexpr uint32_t kRecordFurther = 144;     // kind 9

float ReadFloat(const uint8_t* record, uint32_t at)
{
    float value = 0.0f;
    std::memcpy(&value, record + at, sizeof(value));
    return value;
}

Math::Vector4 ReadVector(const uint8_t* record, uint32_t at)
{
    Math::Vector4 v;
    std::memcpy(&v, record + at, sizeof(v));
    return v;
}

// What both record kinds give a light: its frame and the texture values.
struct S_EFFECT_LIGHT_SOURCE {
    Math::Vector4 position;
    Math::Vector4 size;
    Math::Matrix44 axes;     // unit axis rows, translation row (0, 0, 0, 1)
    Math::Matrix44 inverse;  // of the scaled frame at the position
    float rectangle[4];
    int32_t frame;
    float window[4];         // left, top, right, bottom
    uint16_t id;
};

// False for a record whose frame has an axis or extent of length 0: its
// normalisation and inverse would divide by zero.
bool ReadLightSource(const uint8_t* record, const S_EFFECT_LIGHT_RECORD_LAYOUT& layout, bool mirror,
                     S_EFFECT_LIGHT_SOURCE* out)
{
    Math::Matrix44 frame{};
    out->axes = Math::Matrix44{};
    for (uint32_t i = 0; i < 3; ++i) {
        const Math::Vector4 axis = ReadVector(record, layout.axes + 16 * i);
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const float extent = ReadFloat(record, layout.extents + 4 * i);
        if (!(length > 0.0f) || !std::isfinite(length))
            return false;
        const Math::Vector4 unit{axis.x / length, axis.y / length, axis.z / length, 0.0f};
        const float size = length * extent;
        (&out->size.x)[i] = size;
        out->axes.r[i] = unit;
        frame.r[i] = Math::Vector4{unit.x * size, unit.y * size, unit.z * size, 0.0f};
    }
    out->size.w = 0.0f;
    out->axes.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    out->position = ReadVector(record, layout.position);
    frame.r[3] = Math::Vector4{out->position.x, out->position.y, out->position.z, 1.0f};
    if (!BoxFrameInverse(&out->inverse, frame))
        return false;
    for (uint32_t i = 0; i < 4; ++i)
        out->window[i] = ReadFloat(record, layout.window + 4 * i);
    out->frame = out->window[0] >= 1.0f ? static_cast<int32_t>(std::floor(out->window[0])) : 0;
    const float sign = mirror ? -1.0f : 1.0f;
    for (uint32_t i = 0; i < 4; ++i) {
        uint16_t value = 0;
        std::memcpy(&value, record + kRecordRectangle + 2 * i, sizeof(value));
        out->rectangle[i] = sign * static_cast<float>(value);
    }
    if (mirror)
        out->frame = -out->frame;
    std::memcpy(&out->id, record + layout.id, sizeof(out->id));
    return true;
}

void CopyMatrix(float* out, const Math::Matrix44& m)
{
    std::memcpy(out, &m, sizeof(m));
}

// The 112-byte record: the rectangle and colour as its two vectors, the
// frame as its integer, the three light values; no cone (pi, pi), 0.5.
// The texture window reaches the shaders only through the frame.
void PackNarrowLight(void* records, uint32_t index, const uint8_t* record, const S_EFFECT_LIGHT_SOURCE& source)
{
    S_EFFECT_LIGHT_A light{};
    CopyMatrix(light.matrix, source.inverse);
    std::memcpy(light.first, source.rectangle, sizeof(light.first));
    std::memcpy(light.second, record + kRecordColour, sizeof(light.second));
    light.value = source.frame;
    std::memcpy(light.values, record + kRecordTrailing, sizeof(light.values));
    light.coneAngles[0] = kEffectLightConeAngle;
    light.coneAngles[1] = kEffectLightConeAngle;
    light.scalar = kEffectLightScalar;
    light.flags = record[kRecordFlags] & 1u;
    PackEffectLightA(records, index, light);
}

// The 128-byte record: the colour as its vector; the frame and three
// rectangle values, the last rectangle value and the window size, then the
// window origin and the further value as its three groups; the record's
// cone angles and scalar.
void PackWideLight(void* records, uint32_t index, const uint8_t* record, const S_EFFECT_LIGHT_SOURCE& source)
{
    S_EFFECT_LIGHT_B light{};
    CopyMatrix(light.matrix, source.inverse);
    std::memcpy(light.vector, record + kRecordColour, sizeof(light.vector));
    uint16_t kind = 0;
    std::memcpy(&kind, record + kRecordLightKind, sizeof(kind));
    light.kind = kind;
    light.firstValue = source.frame;
    std::memcpy(light.first, source.rectangle, sizeof(light.first));
    light.secondValue = static_cast<int32_t>(source.rectangle[3]);
    light.second[0] = source.window[2] - source.window[0];
    light.second[1] = source.window[3] - source.window[1];
    light.third[0] = source.window[0];
    light.third[1] = source.window[1];
    light.third[2] = ReadFloat(record, kRecordFurther);
    light.coneAngles[0] = ReadFloat(record, kRecordCones);
    light.coneAngles[1] = ReadFloat(record, kRecordCones + 4);
    light.scalar = ReadFloat(record, kRecordCones + 8);
    light.flags = record[kRecordFlags] & 1u;
    light.secondFlags = record[kRecordFlags] >> 1 & 1u;
    PackEffectLightB(records, index, light);
}

uint32_t CollectWith(CEffectRenderQueue* queue, int32_t mode, int32_t curve, bool occlusion,
                     S_EFFECT_LIGHT_TARGET* target, S_EFFECT_LIGHT_LAYOUT* layout, bool wide)
{
    if (layout != nullptr)
        BuildEffectLightLayout(mode, curve, occlusion, layout);
    if (queue == nullptr)
        return 0;
    return wide ? queue->ConvertLightRecordsB(target) : queue->ConvertLightRecordsA(target);
}

}  // namespace

void BuildEffectLightLayout(int32_t mode, int32_t curve, bool occlusion, S_EFFECT_LIGHT_LAYOUT* out)
{
    *out = S_EFFECT_LIGHT_LAYOUT{-1, -1, -1, {0, 0}, curve};
    // Both light kinds lay their attributes out by the same rule.
    if (mode != 0 && mode != 1)
        return;
    out->x = GetExtAttributeXPosition(curve);
    out->z = GetExtAttributeZPosition(curve, occlusion);
    out->y = GetExtAttributeYPosition(curve, occlusion);
}

void InsertEffectLight(IClusterLightList* list, int32_t kind, uint32_t index, const Math::Vector4& a,
                       const Math::Vector4& b, const Math::Matrix44& matrix)
{
    if (list == nullptr)
        return;
    if (kind == 0)
        list->InsertLight(index, a, b, matrix);
    else if (kind == 1)
        list->InsertSecondKindLight(index, a, b, matrix);
}

bool BoxFrameInverse(Math::Matrix44* out, const Math::Matrix44& frame)
{
    float scale[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const Math::Vector4& a = frame.r[i];
        const float squared = a.x * a.x + a.y * a.y + a.z * a.z;
        if (!(squared > 0.0f) || !std::isfinite(squared))
            return false;
        scale[i] = 1.0f / squared;
    }
    const Math::Vector4& t = frame.r[3];
    Math::Matrix44 m{};
    for (uint32_t i = 0; i < 3; ++i) {
        const Math::Vector4& a = frame.r[i];
        float* column = &m.r[0].x + i;
        column[0] = a.x * scale[i];
        column[4] = a.y * scale[i];
        column[8] = a.z * scale[i];
        column[12] = -(t.x * a.x + t.y * a.y + t.z * a.z) * scale[i];
    }
    m.r[3].w = 1.0f;
    *out = m;
    return true;
}

uint32_t CEffectRenderQueue::ConvertLightRecordsA(S_EFFECT_LIGHT_TARGET* target)
{
    return ConvertLightRecords(target, false);
}

uint32_t CEffectRenderQueue::ConvertLightRecordsB(S_EFFECT_LIGHT_TARGET* target)
{
    return ConvertLightRecords(target, true);
}

uint32_t CEffectRenderQueue::ConvertLightRecords(S_EFFECT_LIGHT_TARGET* target, bool wide)
{
    const int32_t index = m_drawSlot.load(std::memory_order_acquire);
    if (target == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_slotCount || m_recordCounts == nullptr)
        return 0;
    S_EFFECT_QUEUE_SLOT& slot = m_slots[index];
    // Waiting and claiming are one step under the state lock, so two
    // converters, or a converter and the fill or the draw, never share the slot.
    WaitAndSet(slot, kLightConversionBusy, kEffectSlotFilling);
    uint32_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        count = m_recordCounts[index];
    }
    const int16_t wanted = wide ? kEffectWideLightRecordKind : kEffectLightRecordKind;
    const uint32_t viewBits =
        target->viewMode == 0 || target->viewMode == 1 ? kViewModeBits[target->viewMode] : kBothViewBits;
    const S_EFFECT_LIGHT_RECORD_LAYOUT& layout = wide ? kWideLayout : kNarrowLayout;
    uint32_t made = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = m_records + (uint64_t{static_cast<uint32_t>(index)} * m_recordCapacity + i) *
                                                kEffectRecordBytes;
        int16_t kind = 0;
        std::memcpy(&kind, record, sizeof(kind));
        if (kind != wanted || (record[kRecordViewMask] & viewBits) == 0)
            continue;
        S_EFFECT_LIGHT_SOURCE source;
        if (!ReadLightSource(record, layout, target->mirror != 0, &source))
            continue;
        const uint32_t j = static_cast<uint32_t>(target->firstIndex) + i;
        InsertEffectLight(target->list, target->listParameter, j, source.position, source.size, source.axes);
        if (target->ids != nullptr)
            target->ids[j] = source.id;
        if (target->records != nullptr) {
            if (wide)
                PackWideLight(target->records, j, record, source);
            else
                PackNarrowLight(target->records, j, record, source);
        }
        ++made;
    }
    SetState(slot, kEffectSlotReady);
    return made;
}

uint32_t CEffectSystem::CollectLights(int32_t mode, CEffectRenderQueue* queue, int32_t curve, bool occlusion,
                                      S_EFFECT_LIGHT_TARGET* target, S_EFFECT_LIGHT_LAYOUT* layout)
{
    return CollectWith(queue, mode, curve, occlusion, target, layout, false);
}

uint32_t CEffectSystem::CollectProjectedLights(int32_t mode, CEffectRenderQueue* queue, int32_t curve,
                                               bool occlusion, S_EFFECT_LIGHT_TARGET* target,
                                               S_EFFECT_LIGHT_LAYOUT* layout)
{
    return CollectWith(queue, mode, curve, occlusion, target, layout, true);
}

}  // namespace qmgl
