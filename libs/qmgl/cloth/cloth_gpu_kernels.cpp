#include "qmgl/cloth/cloth_gpu_kernels.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_gpu_packing.h"

namespace qmgl {

namespace {

Math::Vector4 GpuSub4(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Math::Vector4 GpuScale4(const Math::Vector4& a, float s) { return Math::Vector4{a.x * s, a.y * s, a.z * s, a.w * s}; }

float GpuDot4(const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

uint64_t GpuThreads(uint32_t constantCount, uint64_t elements) { return std::min<uint64_t>(constantCount, elements); }

// The neighbour index as the kernels use it: negative names the node
// itself; false when it lies outside the buffer.
bool GpuNeighbourIndex(int32_t link, uint64_t self, uint64_t count, uint64_t* out)
{
    *out = link < 0 ? self : static_cast<uint64_t>(link);
    return *out < count;
}

// normalize(b x a) with a = P[x2] - P[x1], b = P[z2] - P[z1]; 0 when
// degenerate, false when an index lies outside the buffer.
bool GpuSurfaceNormal(const ClothGpuNeighbour& n, uint64_t self, ClothGpuVectors p, Math::Vector4* out)
{
    uint64_t x1, x2, z1, z2;
    if (!GpuNeighbourIndex(n.x1, self, p.count, &x1) || !GpuNeighbourIndex(n.x2, self, p.count, &x2) ||
        !GpuNeighbourIndex(n.z1, self, p.count, &z1) || !GpuNeighbourIndex(n.z2, self, p.count, &z2))
        return false;
    const float ax = p.data[x2].x - p.data[x1].x, ay = p.data[x2].y - p.data[x1].y, az = p.data[x2].z - p.data[x1].z;
    const float bx = p.data[z2].x - p.data[z1].x, by = p.data[z2].y - p.data[z1].y, bz = p.data[z2].z - p.data[z1].z;
    const float cx = by * az - bz * ay, cy = bz * ax - bx * az, cz = bx * ay - by * ax;
    const float length = std::sqrt(cx * cx + cy * cy + cz * cz);
    *out = length > 0.0f ? Math::Vector4{cx / length, cy / length, cz / length, 0.0f}
                         : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return true;
}

}  // namespace

void ClothGpuVelocityNormalKernel(uint32_t vertexNum, float dt, ClothGpuVectors positions, ClothGpuVectors previous,
                                  ClothGpuVectors velocities, ClothGpuVectors normals,
                                  const ClothGpuNeighbour* neighbours, uint64_t neighbourCount)
{
    const uint64_t threads =
        std::min({uint64_t{vertexNum}, positions.count, previous.count, velocities.count, normals.count,
                  neighbourCount});
    const float invDt = 1.0f / dt;
    for (uint64_t i = 0; i < threads; ++i) {
        const Math::Vector4 p = positions.data[i];
        velocities.data[i] = GpuScale4(GpuSub4(p, previous.data[i]), invDt);
        previous.data[i] = p;
        Math::Vector4 normal{};
        if (GpuSurfaceNormal(neighbours[i], i, positions, &normal))
            normals.data[i] = normal;
    }
}

void ClothGpuSurfaceKernel(uint32_t vertexNum, ClothGpuVectors positions, ClothGpuVectors fixPositions,
                           const ClothGpuNeighbour* neighbours, uint64_t neighbourCount)
{
    const uint64_t threads = std::min({uint64_t{vertexNum}, positions.count, fixPositions.count, neighbourCount});
    for (uint64_t i = 0; i < threads; ++i) {
        Math::Vector4 s{};
        if (!GpuSurfaceNormal(neighbours[i], i, fixPositions, &s))
            continue;
        const Math::Vector4 f = fixPositions.data[i];
        Math::Vector4 p = positions.data[i];
        const Math::Vector4 d = GpuSub4(p, f);
        const float l2 = GpuDot4(d, d);
        const float limit = neighbours[i].fixDistScale * 150.0f;
        if (limit < l2) {
            const float k = std::sqrt(limit / l2);
            p = Math::Vector4{f.x + d.x * k, f.y + d.y * k, f.z + d.z * k, f.w + d.w * k};
        }
        const float k = (f.x * s.x + f.y * s.y + f.z * s.z) - (p.x * s.x + p.y * s.y + p.z * s.z);
        if (k > 0.0f) {
            p.x += s.x * k;
            p.y += s.y * k;
            p.z += s.z * k;
        }
        positions.data[i] = p;
    }
}

void ClothGpuDistanceKernel(uint32_t constraintNum, float constraintWeight, ClothGpuVectors positions,
                            const ClothGpuDistance* constraints, uint64_t constraintCount, ClothGpuVectors results)
{
    for (uint64_t t = 0; t < GpuThreads(constraintNum, constraintCount); ++t) {
        const ClothGpuDistance& c = constraints[t];
        if (c.id1 >= positions.count || c.id2 >= positions.count || c.outId1 >= results.count ||
            c.outId2 >= results.count)
            continue;
        const Math::Vector4 d = GpuSub4(positions.data[c.id1], positions.data[c.id2]);
        const float l2 = GpuDot4(d, d);
        Math::Vector4 r1{0.0f, 0.0f, 0.0f, 0.0f};
        Math::Vector4 r2 = r1;
        if (l2 > kClothGpuMinimumLengthSq) {
            const float l = std::sqrt(l2);
            const Math::Vector4 u = GpuScale4(d, 1.0f / l);
            const float s = (l - c.length) * constraintWeight;
            r1 = GpuScale4(u, s * c.weight1);
            r2 = GpuScale4(u, s * c.weight2);
        }
        results.data[c.outId1] = r1;
        results.data[c.outId2] = r2;
    }
}

void ClothGpuBendKernel(uint32_t constraintNum, float constraintWeight, ClothGpuVectors positions,
                        const ClothGpuBend* constraints, uint64_t constraintCount, ClothGpuVectors results)
{
    const float third = 1.0f / 3.0f;
    for (uint64_t t = 0; t < GpuThreads(constraintNum, constraintCount); ++t) {
        const ClothGpuBend& c = constraints[t];
        if (c.id1 >= positions.count || c.id2 >= positions.count || c.id3 >= positions.count ||
            c.outId1 >= results.count || c.outId2 >= results.count || c.outId3 >= results.count)
            continue;
        const Math::Vector4& p1 = positions.data[c.id1];
        const Math::Vector4& p2 = positions.data[c.id2];
        const Math::Vector4& p3 = positions.data[c.id3];
        const Math::Vector4 centre{(p1.x + p2.x + p3.x) * third, (p1.y + p2.y + p3.y) * third,
                                   (p1.z + p2.z + p3.z) * third, (p1.w + p2.w + p3.w) * third};
        const Math::Vector4 d = GpuSub4(p3, centre);
        const float l2 = GpuDot4(d, d);
        Math::Vector4 r[3] = {};
        if (l2 > kClothGpuMinimumLengthSq) {
            const float s = (1.0f - c.carvature / l2) * constraintWeight;
            r[0] = GpuScale4(d, s * c.weight1);
            r[1] = GpuScale4(d, s * c.weight2);
            r[2] = GpuScale4(d, s * c.weight3);
        }
        results.data[c.outId1] = r[0];
        results.data[c.outId2] = r[1];
        results.data[c.outId3] = r[2];
    }
}

void ClothGpuApplyKernel(uint32_t vertexNum, uint32_t maxSlots, ClothGpuVectors positions,
                         const ClothGpuSlotRange* ranges, uint64_t rangeCount, ClothGpuVectors results,
                         const ClothGpuControlPoint* points, uint64_t pointCount)
{
    const uint64_t threads = std::min({uint64_t{vertexNum}, positions.count, rangeCount, pointCount});
    for (uint64_t i = 0; i < threads; ++i) {
        Math::Vector4& p = positions.data[i];
        if (points[i].isFix == 0) {
            const ClothGpuSlotRange& range = ranges[i];
            const uint64_t used = std::min<uint64_t>(range.indexNum, maxSlots);
            float sx = 0.0f, sy = 0.0f, sz = 0.0f;
            for (uint64_t k = 0; k < used; ++k) {
                const uint64_t slot = uint64_t{range.startIndex} + k;
                if (slot >= results.count)
                    break;
                sx += results.data[slot].x;
                sy += results.data[slot].y;
                sz += results.data[slot].z;
            }
            p.x += sx * range.invNum;
            p.y += sy * range.invNum;
            p.z += sz * range.invNum;
            p.w = 1.0f;
        }
    }
}

void ClothGpuTetherKernel(uint32_t constraintNum, ClothGpuVectors positions, const ClothGpuTether* tethers,
                          uint64_t tetherCount)
{
    for (uint64_t t = 0; t < GpuThreads(constraintNum, tetherCount); ++t) {
        const ClothGpuTether& c = tethers[t];
        if (c.targetID >= positions.count || c.fixID >= positions.count)
            continue;
        Math::Vector4 target = positions.data[c.targetID];
        const Math::Vector4 fix = positions.data[c.fixID];
        const Math::Vector4 d = GpuSub4(target, fix);
        const float l2 = GpuDot4(d, d);
        if (c.distance0_2 < l2) {
            const float k = std::sqrt(c.distance0_2 / l2);
            target = Math::Vector4{fix.x + d.x * k, fix.y + d.y * k, fix.z + d.z * k, fix.w + d.w * k};
        }
        positions.data[c.targetID] = target;
    }
}

}  // namespace qmgl
