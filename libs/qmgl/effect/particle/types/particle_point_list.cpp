#include "qmgl/effect/particle/types/particle_point_list.h"

#include <cstring>

#include "qmgl/effect/cubic_spline4.h"

namespace qmgl {

namespace {

constexpr uint64_t kPointListHeaderBytes = sizeof(ParticlePointList);

uint64_t AlignPointList(uint64_t bytes)
{
    return (bytes + 15) & ~uint64_t{15};
}

}  // namespace

uint64_t ParticlePointListBytes(uint16_t capacity)
{
    const uint32_t splinePoints = capacity < 2 ? 2 : capacity;
    return kPointListHeaderBytes + AlignPointList(16 * uint64_t{capacity}) +
           AlignPointList(CubicSpline4BlockSize(splinePoints)) + 16;
}

ParticlePointList* InitParticlePointList(void* block, uint16_t capacity)
{
    auto* list = static_cast<ParticlePointList*>(block);
    std::memset(list, 0, sizeof(*list));
    list->capacity = capacity;
    list->dirty = 1;
    auto* bytes = static_cast<uint8_t*>(block);
    list->entries = reinterpret_cast<Math::Vector4*>(bytes + kPointListHeaderBytes);
    uint8_t* spline = bytes + kPointListHeaderBytes + AlignPointList(16 * uint64_t{capacity});
    list->spline = InitCubicSpline4(spline, capacity < 2 ? 2 : capacity);
    return list;
}

void ClearParticlePointList(ParticlePointList* list)
{
    list->count = 0;
}

bool AppendParticlePoint(ParticlePointList* list, const float entry[4])
{
    if (list->count >= list->capacity)
        return false;
    std::memcpy(static_cast<void*>(&list->entries[list->count]), entry, sizeof(Math::Vector4));
    ++list->count;
    return true;
}

void UploadParticlePointList(ParticlePointList* list)
{
    S_CUBIC_SPLINE4* spline = list->spline;
    if (spline == nullptr || list->count < 2 || list->count > spline->capacity) {
        list->segmentA = list->segmentB = list->segmentC = list->segmentD = nullptr;
        return;
    }
    std::memcpy(static_cast<void*>(spline->points), list->entries, sizeof(Math::Vector4) * list->count);
    spline->count = list->count;
    spline->dirty = 1;
    SolveCubicSpline4(spline);
    list->segmentA = spline->points;
    list->segmentB = spline->linear;
    list->segmentC = spline->quadratic;
    list->segmentD = spline->cubic;
}

}  // namespace qmgl
