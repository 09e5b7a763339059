#include "qmgl/cloth/gpu/cloth_gpu_kernels.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/gpu/cloth_gpu_packing.h"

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

void ClothGpuIntegrateKernel(const ClothGpuIntegrateConstants& k, const ClothGpuIntegrateBuffers& b)
{
    const uint64_t threads =
        std::min({uint64_t{k.vertexNum}, b.positions.count, b.velocities.count, b.position0.count,
                  b.fixPositions.count, b.normals.count, b.normal0.count, b.pointCount});
    const Math::Matrix44& l = k.l2lMatrix;
    const Math::Vector4& w = k.angularVel;
    for (uint64_t i = 0; i < threads; ++i) {
        const ClothGpuControlPoint& c = b.points[i];
        // Entry 0 always counts; entries 1-3 while weightNum exceeds them.
        float m[4][4] = {};
        bool inside = true;
        for (uint32_t e = 0; e < 4 && inside; ++e) {
            if (e > 0 && c.weightNum <= e)
                break;
            if (c.matIndex[e] >= b.matrixCount) {
                inside = false;
                break;
            }
            const Math::Matrix44& mat = b.matrices[c.matIndex[e]];
            for (int r = 0; r < 4; ++r) {
                m[r][0] += c.weight[e] * mat.r[r].x;
                m[r][1] += c.weight[e] * mat.r[r].y;
                m[r][2] += c.weight[e] * mat.r[r].z;
                m[r][3] += c.weight[e] * mat.r[r].w;
            }
        }
        if (!inside)
            continue;
        const Math::Vector4 r = b.position0.data[i];
        Math::Vector4 f{};
        f.x = r.x * m[0][0] + r.y * m[1][0] + r.z * m[2][0] + r.w * m[3][0];
        f.y = r.x * m[0][1] + r.y * m[1][1] + r.z * m[2][1] + r.w * m[3][1];
        f.z = r.x * m[0][2] + r.y * m[1][2] + r.z * m[2][2] + r.w * m[3][2];
        f.w = r.x * m[0][3] + r.y * m[1][3] + r.z * m[2][3] + r.w;
        const Math::Vector4 rn = b.normal0.data[i];
        Math::Vector4 g{};
        g.x = rn.x * m[0][0] + rn.y * m[1][0] + rn.z * m[2][0];
        g.y = rn.x * m[0][1] + rn.y * m[1][1] + rn.z * m[2][1];
        g.z = rn.x * m[0][2] + rn.y * m[1][2] + rn.z * m[2][2];
        g.w = rn.x * m[0][3] + rn.y * m[1][3] + rn.z * m[2][3];

        const Math::Vector4 p = b.positions.data[i];
        const Math::Vector4 v = b.velocities.data[i];
        const Math::Vector4 n = b.normals.data[i];
        const float vx = v.x * l.r[0].x + v.y * l.r[1].x + v.z * l.r[2].x;
        const float vy = v.x * l.r[0].y + v.y * l.r[1].y + v.z * l.r[2].y;
        const float vz = v.x * l.r[0].z + v.y * l.r[1].z + v.z * l.r[2].z;
        const float px = p.x * l.r[0].x + p.y * l.r[1].x + p.z * l.r[2].x + p.w * l.r[3].x;
        const float py = p.x * l.r[0].y + p.y * l.r[1].y + p.z * l.r[2].y + p.w * l.r[3].y;
        const float pz = p.x * l.r[0].z + p.y * l.r[1].z + p.z * l.r[2].z + p.w * l.r[3].z;
        const float pw = px * w.x + py * w.y + pz * w.z;
        const float ax = k.gravity.x - 0.25f * (w.w * px + pw * w.x);
        const float ay = k.gravity.y - 0.25f * (w.w * py + pw * w.y);
        const float az = k.gravity.z - 0.25f * (w.w * pz + pw * w.z);
        Math::Vector4 q{px + (vx + ax * k.dt) * k.drag * k.dt, py + (vy + ay * k.dt) * k.drag * k.dt,
                        pz + (vz + az * k.dt) * k.drag * k.dt, 1.0f};
        const float d = n.x * k.exforce.x + n.y * k.exforce.y + n.z * k.exforce.z;
        const float tangent = 0.005f * k.dt, along = 0.05f * k.dt;
        q.x += (k.exforce.x - d * n.x) * tangent + d * n.x * along;
        q.y += (k.exforce.y - d * n.y) * tangent + d * n.y * along;
        q.z += (k.exforce.z - d * n.z) * tangent + d * n.z * along;
        if (c.isFix == 1) {
            q = f;
            b.normals.data[i] = g;
        }
        b.positions.data[i] = q;
        b.fixPositions.data[i] = f;
    }
}

namespace {

// v x m with v's w as given (1 for a point, 0 for a direction).
Math::Vector4 GpuTransform(const Math::Vector4& v, const Math::Matrix44& m)
{
    Math::Vector4 out{};
    out.x = v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + v.w * m.r[3].x;
    out.y = v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + v.w * m.r[3].y;
    out.z = v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + v.w * m.r[3].z;
    out.w = v.x * m.r[0].w + v.y * m.r[1].w + v.z * m.r[2].w + v.w * m.r[3].w;
    return out;
}

uint64_t GpuShapeThreads(const ClothGpuShapeConstants& k, ClothGpuVectors positions, uint64_t pointCount)
{
    return std::min({uint64_t{k.vertexNum}, positions.count, pointCount});
}

}  // namespace

void ClothGpuSphereKernel(const ClothGpuShapeConstants& k, ClothGpuVectors positions,
                          const ClothGpuControlPoint* points, uint64_t pointCount)
{
    const uint64_t threads = GpuShapeThreads(k, positions, pointCount);
    const float radius = k.size.x;
    for (uint64_t i = 0; i < threads; ++i) {
        if (points[i].isFix == 1)
            continue;
        const Math::Vector4 q = GpuTransform(positions.data[i], k.w2l);
        if (std::fabs(q.x) > radius || std::fabs(q.y) > radius || std::fabs(q.z) > radius)
            continue;
        const float l2 = GpuDot4(q, q);
        if (!(l2 < k.size.w) || !(l2 > 0.0f))
            continue;
        const float length = std::sqrt(l2);
        if (radius - length <= 0.0f)
            continue;
        const float s = radius / length;
        positions.data[i] = GpuTransform(Math::Vector4{q.x * s, q.y * s, q.z * s, 1.0f}, k.l2w);
    }
}

void ClothGpuCapsuleKernel(const ClothGpuShapeConstants& k, ClothGpuVectors positions,
                           const ClothGpuControlPoint* points, uint64_t pointCount)
{
    const uint64_t threads = GpuShapeThreads(k, positions, pointCount);
    const float radius = k.size.x, half = k.size.y;
    for (uint64_t i = 0; i < threads; ++i) {
        if (points[i].isFix == 1)
            continue;
        const Math::Vector4 q = GpuTransform(positions.data[i], k.w2l);
        if (std::fabs(q.y) > radius + half)
            continue;
        const float o = q.y < -half ? q.y + half : q.y > half ? q.y - half : 0.0f;
        const float d2 = q.x * q.x + q.z * q.z + o * o;
        if (!(d2 < k.size.w) || !(d2 > 0.0f))
            continue;
        const float length = std::sqrt(d2);
        const float depth = radius - length;
        if (depth <= 0.0f)
            continue;
        const Math::Vector4 world =
            GpuTransform(Math::Vector4{q.x / length, o / length, q.z / length, 0.0f}, k.l2w);
        Math::Vector4& p = positions.data[i];
        p = Math::Vector4{p.x + depth * world.x, p.y + depth * world.y, p.z + depth * world.z,
                          p.w + depth * world.w};
    }
}

void ClothGpuBoxKernel(const ClothGpuShapeConstants& k, ClothGpuVectors positions,
                       const ClothGpuControlPoint* points, uint64_t pointCount)
{
    const uint64_t threads = GpuShapeThreads(k, positions, pointCount);
    const float size[3] = {k.size.x, k.size.y, k.size.z};
    for (uint64_t i = 0; i < threads; ++i) {
        if (points[i].isFix == 1)
            continue;
        const Math::Vector4 t = GpuTransform(positions.data[i], k.w2l);
        float q[3] = {t.x, t.y, t.z};
        if (std::fabs(q[0]) > size[0] || std::fabs(q[1]) > size[1] || std::fabs(q[2]) > size[2])
            continue;
        float depth[3];
        for (int a = 0; a < 3; ++a)
            depth[a] = q[a] > 0.0f ? size[a] - q[a] : q[a] + size[a];
        int axis;
        if (depth[0] < depth[1])
            axis = depth[2] < depth[0] ? 2 : 0;
        else
            axis = depth[2] < depth[1] ? 2 : 1;
        if (!(depth[axis] > 0.0f))
            continue;
        const float sign = q[axis] > 0.0f ? 1.0f : q[axis] < 0.0f ? -1.0f : 0.0f;
        q[axis] += sign * depth[axis];
        positions.data[i] = GpuTransform(Math::Vector4{q[0], q[1], q[2], 1.0f}, k.l2w);
    }
}

}  // namespace qmgl
