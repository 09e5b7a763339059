// A trail emitter record (types 4-6) with its parameter block and effect
// header, and one particle record whose point ring a test writes directly.
// Header-only: it builds on engine headers.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"

namespace testsupport {

struct TrailRig {
    qmgl::ParticleEmitter record{};
    alignas(8) uint8_t params[1024] = {};  // strides up to 1024 bytes
    alignas(8) uint8_t header[64] = {};
    std::vector<uint8_t> particle;  // new[] storage: aligned for every field

    template <typename T>
    static int32_t Relative(const void* field, const T* target)
    {
        return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
    }

    // N points every T seconds, fade rate R, smoothing S.
    TrailRig(int32_t type, uint16_t points, float interval, float fadeRate = 0.0f, float smoothing = 0.0f,
             uint16_t flags = 0)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = type;
        record.capacity = 4;
        record.capacityFactor = 1;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        const bool twoEdge = type == 6;
        const uint32_t stride = twoEdge ? qmgl::kEdgeTrailPointsAt + qmgl::kEdgeTrailPointBytes * points
                                        : qmgl::kTrailPointsAt + qmgl::kTrailPointBytes * points;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = Relative(&record.paramsOffset, params);
        record.effectHeaderOffset = Relative(&record.effectHeaderOffset, header);
        SetFade(1.0f);
        record.SetTypeField<uint16_t>(qmgl::kTrailFlagsAt, flags);
        record.SetTypeField<uint16_t>(qmgl::kTrailPointCountAt, points);
        record.SetTypeField<float>(qmgl::kTrailIntervalAt, interval);
        record.SetTypeField<float>(qmgl::kTrailFadeRateAt, fadeRate);
        record.SetTypeField<float>(qmgl::kTrailSmoothingAt, smoothing);
        particle.assign(stride, 0);
        // The template's empty trail: head = tail = 0, point 0 not yet made.
        SetPointAge(0, -1.0f);
    }
    bool TwoEdge() const { return record.typeIndex == 6; }
    uint32_t PointBytes() const { return TwoEdge() ? qmgl::kEdgeTrailPointBytes : qmgl::kTrailPointBytes; }
    uint8_t* Point(uint32_t i)
    {
        return particle.data() + (TwoEdge() ? qmgl::kEdgeTrailPointsAt : qmgl::kTrailPointsAt) + PointBytes() * i;
    }
    void SetFade(float fade) { std::memcpy(header + 52, &fade, sizeof(fade)); }

    template <typename T>
    T Get(uint32_t at) const
    {
        T value;
        std::memcpy(&value, particle.data() + at, sizeof(T));
        return value;
    }
    template <typename T>
    void Set(uint32_t at, T value)
    {
        std::memcpy(particle.data() + at, &value, sizeof(T));
    }
    void SetVector(uint32_t at, float x, float y, float z, float w)
    {
        const float v[4] = {x, y, z, w};
        std::memcpy(particle.data() + at, v, sizeof(v));
    }
    void GetVector(uint32_t at, float out[4]) const { std::memcpy(out, particle.data() + at, 16); }

    uint32_t HeadAt() const { return TwoEdge() ? qmgl::kEdgeTrailHeadAt : qmgl::kTrailHeadAt; }
    uint32_t Head() const { return particle[HeadAt()]; }
    uint32_t Tail() const { return particle[HeadAt() + 1]; }
    void SetRing(uint8_t head, uint8_t tail)
    {
        particle[HeadAt()] = head;
        particle[HeadAt() + 1] = tail;
    }
    uint32_t AgeAt() const { return TwoEdge() ? qmgl::kEdgePointAgeAt : qmgl::kTrailPointAgeAt; }
    uint32_t AlphaAt() const { return TwoEdge() ? qmgl::kEdgePointFadeAt : qmgl::kTrailPointAlphaAt; }
    uint32_t KeyAt() const { return TwoEdge() ? qmgl::kEdgePointKeyAt : qmgl::kTrailPointKeyAt; }
    uint32_t ColourAt() const { return TwoEdge() ? qmgl::kEdgePointColourAt : qmgl::kTrailPointExtraAt; }
    float PointAge(uint32_t i) { return Read<float>(Point(i) + AgeAt()); }
    float PointAlpha(uint32_t i) { return Read<float>(Point(i) + AlphaAt()); }
    uint8_t PointAlphaByte(uint32_t i) { return Point(i)[ColourAt() + 3]; }
    uint8_t PointKey(uint32_t i) { return Point(i)[KeyAt()]; }
    void SetPointAge(uint32_t i, float age) { std::memcpy(Point(i) + AgeAt(), &age, sizeof(age)); }
    void SetPointAlpha(uint32_t i, float alpha) { std::memcpy(Point(i) + AlphaAt(), &alpha, sizeof(alpha)); }
    void SetPointKey(uint32_t i, uint8_t key) { Point(i)[KeyAt()] = key; }
    void SetPoint(uint32_t i, uint32_t edgeAt, float x, float y, float z, float w)
    {
        const float v[4] = {x, y, z, w};
        std::memcpy(Point(i) + edgeAt, v, sizeof(v));
    }
    void GetPoint(uint32_t i, uint32_t edgeAt, float out[4]) { std::memcpy(out, Point(i) + edgeAt, 16); }

    // The particle's position, initial alpha and (types 4-5) point w.
    void SetPosition(float x, float y, float z)
    {
        SetVector(TwoEdge() ? qmgl::kEdgeTrailPositionAt : qmgl::kTrailPositionAt, x, y, z, 1.0f);
    }
    void SetInitialAlpha(float alpha)
    {
        Set<float>(TwoEdge() ? qmgl::kEdgeTrailInitialFadeAt : qmgl::kTrailInitialAlphaAt, alpha);
    }

    void Update(float dt)
    {
        if (TwoEdge())
            qmgl::UpdateTwoEdgeTrail(&record, particle.data(), dt);
        else
            qmgl::UpdateParticleTrail(&record, particle.data(), dt);
    }

private:
    template <typename T>
    static T Read(const uint8_t* at)
    {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    }
};

}  // namespace testsupport
