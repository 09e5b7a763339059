#include "qmgl/sound/sound_shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_shape_math.h"

namespace qmgl::soundshape {

using namespace detail;

namespace {

// A quaternion's w this close to 1 (with x, y, z within EPS) is no rotation.
constexpr float kIdentityWLow = 0.9999881f;
constexpr float kIdentityWHigh = 1.0000119f;

void RotationRows(Math::Matrix44* m, const float* r, bool quaternion)
{
    if (quaternion) {
        const float x = r[0], y = r[1], z = r[2], w = r[3];
        m->r[0] = {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0};
        m->r[1] = {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0};
        m->r[2] = {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0};
        return;
    }
    const float cx = std::cos(r[0]), sx = std::sin(r[0]);
    const float cy = std::cos(r[1]), sy = std::sin(r[1]);
    const float cz = std::cos(r[2]), sz = std::sin(r[2]);
    m->r[0] = {cz * cy, sz * cy, -sy, 0};
    m->r[1] = {cz * sx * sy - cx * sz, sz * sx * sy + cx * cz, sx * cy, 0};
    m->r[2] = {cz * cx * sy + sx * sz, sz * cx * sy - sx * cz, cx * cy, 0};
}

bool IsIdentityRotation(const float* r, bool quaternion)
{
    if (quaternion)
        return Within(r[0]) && Within(r[1]) && Within(r[2]) && r[3] >= kIdentityWLow && r[3] <= kIdentityWHigh;
    return Within(r[0]) && Within(r[1]) && Within(r[2]);
}

// World matrix and inverse of a box or prism; false for a singular rotation.
bool PrepareFrame(S_SOUND_SHAPE* shape, const float* position, const float* rotation, bool quaternion)
{
    shape->identity = IsIdentityRotation(rotation, quaternion);
    if (shape->identity) {
        shape->world.r[0] = {1, 0, 0, 0};
        shape->world.r[1] = {0, 1, 0, 0};
        shape->world.r[2] = {0, 0, 1, 0};
    } else {
        RotationRows(&shape->world, rotation, quaternion);
    }
    shape->world.r[3] = {position[0], position[1], position[2], 1};
    return Matrix34InverseAffine(&shape->inverse, shape->world);
}

Math::Vector4 ToLocal(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    if (shape.identity)
        return AsPoint(Sub(p, shape.world.r[3]));
    return Transform(p, shape.inverse);
}

Math::Vector4 ToWorld(const Math::Vector4& l, const S_SOUND_SHAPE& shape)
{
    if (shape.identity)
        return AsPoint(Add(l, shape.world.r[3]));
    return Transform(l, shape.world);
}

// --- box -------------------------------------------------------------------

S_SOUND_SHAPE_BOX BoxOf(const S_SOUND_SHAPE& shape)
{
    S_SOUND_SHAPE_BOX box;
    std::memcpy(&box, ShapePayload(shape.record), sizeof(box));
    return box;
}

bool BoxInside(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    const S_SOUND_SHAPE_BOX box = BoxOf(shape);
    const Math::Vector4 l = ToLocal(p, shape);
    return std::fabs(l.x) <= box.size[0] / 2 + kEps && std::fabs(l.y) <= box.size[1] / 2 + kEps &&
           std::fabs(l.z) <= box.size[2] / 2 + kEps;
}

Math::Vector4 BoxNearest(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    const S_SOUND_SHAPE_BOX box = BoxOf(shape);
    const Math::Vector4 l = ToLocal(p, shape);
    const float hx = box.size[0] / 2, hy = box.size[1] / 2, hz = box.size[2] / 2;
    if (std::fabs(l.x) <= hx && std::fabs(l.y) <= hy && std::fabs(l.z) <= hz)
        return AsPoint(p);
    const Math::Vector4 c{std::clamp(l.x, -hx, hx), std::clamp(l.y, -hy, hy), std::clamp(l.z, -hz, hz), 1};
    return ToWorld(c, shape);
}

float BoxDistance(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    const S_SOUND_SHAPE_BOX box = BoxOf(shape);
    const Math::Vector4 l = ToLocal(p, shape);
    const float ex = std::max(std::fabs(l.x) - box.size[0] / 2, 0.0f);
    const float ey = std::max(std::fabs(l.y) - box.size[1] / 2, 0.0f);
    const float ez = std::max(std::fabs(l.z) - box.size[2] / 2, 0.0f);
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

// --- line set --------------------------------------------------------------

struct LineSetView {
    int32_t points;
    int32_t segments;
    const float* point;
    const int32_t* segment;
};

LineSetView LineSetOf(const S_SOUND_SHAPE& shape)
{
    S_SOUND_SHAPE_LINE_SET header;
    const uint8_t* payload = ShapePayload(shape.record);
    std::memcpy(&header, payload, sizeof(header));
    const float* points = reinterpret_cast<const float*>(payload + sizeof(header));
    return {header.pointCount, header.segmentCount, points,
            reinterpret_cast<const int32_t*>(points + 4 * header.pointCount)};
}

// Calls `each` (nearest point, squared distance) for every segment.
template <typename Each>
void ForEachSegment(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Each each)
{
    const LineSetView view = LineSetOf(shape);
    for (int32_t i = 0; i < view.segments; ++i) {
        const Math::Vector4 a = Vertex(view.point, view.segment[2 * i]);
        const Math::Vector4 b = Vertex(view.point, view.segment[2 * i + 1]);
        const Math::Vector4 q = SegmentNearest(p, a, b);
        each(q, DistanceSquared(p, q));
    }
}

float LineSetDistance(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest)
{
    float best = std::numeric_limits<float>::infinity();
    Math::Vector4 bestPoint{};
    ForEachSegment(p, shape, [&](const Math::Vector4& q, float s) {
        if (s < best) {
            best = s;
            bestPoint = q;
        }
    });
    if (!std::isfinite(best))
        return -1.0f;
    if (nearest != nullptr)
        *nearest = AsPoint(bestPoint);
    return std::sqrt(best);
}

// --- prism -----------------------------------------------------------------

struct PrismView {
    S_SOUND_SHAPE_PRISM header;
    const float* footprint;  // (x, z) pairs
    const int32_t* triangles;
    const uint32_t* cells;
    const uint8_t* record;
};

PrismView PrismOf(const S_SOUND_SHAPE& shape)
{
    PrismView view;
    const uint8_t* payload = ShapePayload(shape.record);
    std::memcpy(&view.header, payload, sizeof(view.header));
    view.footprint = reinterpret_cast<const float*>(payload + sizeof(view.header));
    view.triangles = reinterpret_cast<const int32_t*>(view.footprint + 2 * view.header.vertexCount);
    view.cells = reinterpret_cast<const uint32_t*>(view.triangles + 3 * PrismTriangleCount(view.header.vertexCount));
    view.record = shape.record;
    return view;
}

// The grid index along one axis, clamped to the grid (NaN gives 0).
int32_t CellIndex(float coordinate, float extent, int32_t cells)
{
    float f = float(cells) * coordinate / extent;
    if (!(f >= 0.0f))
        f = 0.0f;
    if (f > float(cells - 1))
        f = float(cells - 1);
    return int32_t(f);
}

const int32_t* CellList(const PrismView& view, float x, float z)
{
    const int32_t column = CellIndex(x, view.header.size[0], view.header.columns);
    const int32_t row = CellIndex(z, view.header.size[2], view.header.rows);
    return reinterpret_cast<const int32_t*>(view.record + view.cells[row * view.header.columns + column]);
}

struct Flat {
    float x, z;
};

Flat Corner(const PrismView& view, int32_t triangle, int32_t corner)
{
    const int32_t v = view.triangles[3 * triangle + corner];
    return {view.footprint[2 * v], view.footprint[2 * v + 1]};
}

float Cross2(Flat a, Flat b, Flat p)
{
    return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
}

// 0 outside, 1 inside, -1 degenerate triangle.
int32_t TriangleInside(const PrismView& view, int32_t triangle, Flat p)
{
    const Flat a = Corner(view, triangle, 0), b = Corner(view, triangle, 1), c = Corner(view, triangle, 2);
    const float k = Cross2(a, b, c);
    if (Within(k))
        return -1;
    for (const float e : {Cross2(a, b, p), Cross2(b, c, p), Cross2(c, a, p)}) {
        if (!Within(e) && e * k < 0.0f)
            return 0;
    }
    return 1;
}

Flat FlatSegmentNearest(Flat p, Flat a, Flat b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float dd = dx * dx + dz * dz;
    if (dd == 0.0f)
        return a;
    const float u = ((p.x - a.x) * dx + (p.z - a.z) * dz) / dd;
    if (u <= 0.0f)
        return a;
    if (u >= 1.0f)
        return b;
    return {a.x + u * dx, a.z + u * dz};
}

bool PrismInside(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    const PrismView view = PrismOf(shape);
    const Math::Vector4 l = ToLocal(p, shape);
    const float* s = view.header.size;
    if (!(l.x >= -kEps && l.x <= s[0] + kEps && l.y >= -kEps && l.y <= s[1] + kEps && l.z >= -kEps &&
          l.z <= s[2] + kEps))
        return false;
    for (const int32_t* t = CellList(view, l.x, l.z); *t >= 0; ++t) {
        if (TriangleInside(view, *t, {l.x, l.z}) == 1)
            return true;
    }
    return false;
}

float PrismDistance(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest)
{
    const PrismView view = PrismOf(shape);
    const Math::Vector4 l = ToLocal(p, shape);
    const float height = view.header.size[1];
    const float vertical = l.y > height ? l.y - height : (l.y < 0.0f ? -l.y : 0.0f);
    const Flat flat{l.x, l.z};
    float best = std::numeric_limits<float>::infinity();
    Flat bestPoint{};
    for (const int32_t* t = CellList(view, l.x, l.z); *t >= 0; ++t) {
        const int32_t inside = TriangleInside(view, *t, flat);
        if (inside < 0)
            continue;
        if (inside == 1) {
            best = 0.0f;
            bestPoint = flat;
            break;
        }
        for (int32_t e = 0; e < 3; ++e) {
            const Flat q = FlatSegmentNearest(flat, Corner(view, *t, e), Corner(view, *t, (e + 1) % 3));
            const float s = (q.x - flat.x) * (q.x - flat.x) + (q.z - flat.z) * (q.z - flat.z);
            if (s < best) {
                best = s;
                bestPoint = q;
            }
        }
    }
    if (!std::isfinite(best))
        return -1.0f;
    if (nearest != nullptr)
        *nearest = ToWorld({bestPoint.x, std::clamp(l.y, 0.0f, height), bestPoint.z, 1.0f}, shape);
    return std::sqrt(vertical * vertical + best);
}

Math::Vector4 PointOf(const S_SOUND_SHAPE& shape)
{
    float position[4];
    std::memcpy(position, ShapePayload(shape.record), sizeof(position));
    return {position[0], position[1], position[2], 1.0f};
}

}  // namespace

bool Prepare(S_SOUND_SHAPE* shape, SoundShape kind, const void* record, bool quaternion)
{
    *shape = S_SOUND_SHAPE{};
    shape->kind = kind;
    shape->record = static_cast<const uint8_t*>(record);
    if (record == nullptr)
        return false;
    const uint8_t* payload = ShapePayload(record);
    switch (kind) {
    case SoundShape::None:
    case SoundShape::Point:
        shape->valid = true;
        break;
    case SoundShape::LineSet: {
        const LineSetView view = LineSetOf(*shape);
        if (view.points < 2)
            return false;
        Math::Vector4 lo = AsPoint(Vertex(view.point, 0)), hi = lo;
        for (int32_t i = 1; i < view.points; ++i) {
            const Math::Vector4 v = Vertex(view.point, i);
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z), 1};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z), 1};
        }
        shape->boundsMin = lo;
        shape->boundsMax = hi;
        shape->valid = true;
        break;
    }
    case SoundShape::Box: {
        S_SOUND_SHAPE_BOX box;
        std::memcpy(&box, payload, sizeof(box));
        shape->valid = PrepareFrame(shape, box.centre, box.rotation, quaternion);
        break;
    }
    case SoundShape::Prism: {
        S_SOUND_SHAPE_PRISM prism;
        std::memcpy(&prism, payload, sizeof(prism));
        // An empty extent or grid would divide by zero in the cell lookup.
        if (prism.vertexCount < 3 || prism.size[0] == 0.0f || prism.size[2] == 0.0f ||
            prism.columns <= 0 || prism.rows <= 0)
            return false;
        shape->valid = PrepareFrame(shape, prism.origin, prism.rotation, quaternion);
        break;
    }
    case SoundShape::Slab: {
        S_SOUND_SHAPE_SLAB slab;
        std::memcpy(&slab, payload, sizeof(slab));
        const float* vertices = reinterpret_cast<const float*>(payload + sizeof(slab));
        if (!FindPlane(vertices, slab.vertexCount, true, &shape->plane) ||
            !SlabBounds(vertices, slab.vertexCount, slab.thickness, shape->plane, &shape->boundsMin,
                        &shape->boundsMax))
            return false;
        shape->valid = true;
        break;
    }
    }
    return shape->valid;
}

bool IsInside(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    if (!shape.valid)
        return false;
    switch (shape.kind) {
    case SoundShape::Box:
        return BoxInside(p, shape);
    case SoundShape::Slab:
        return SlabInside(p, shape);
    case SoundShape::Prism:
        return PrismInside(p, shape);
    default:
        return false;
    }
}

bool NearestPoint(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest)
{
    if (!shape.valid)
        return false;
    if (shape.kind == SoundShape::Box) {
        *nearest = BoxNearest(p, shape);
        return true;
    }
    if (shape.kind == SoundShape::Prism)
        return PrismDistance(p, shape, nearest) >= 0.0f;
    return false;
}

float Distance(const Math::Vector4& p, const S_SOUND_SHAPE& shape)
{
    if (!shape.valid)
        return -1.0f;
    switch (shape.kind) {
    case SoundShape::Point:
        return std::sqrt(DistanceSquared(p, PointOf(shape)));
    case SoundShape::Box:
        return BoxDistance(p, shape);
    default:
        return DistanceAndNearest(p, shape, nullptr);
    }
}

float DistanceAndNearest(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest)
{
    if (!shape.valid)
        return -1.0f;
    switch (shape.kind) {
    case SoundShape::Point: {
        const Math::Vector4 q = PointOf(shape);
        if (nearest != nullptr)
            *nearest = q;
        return std::sqrt(DistanceSquared(p, q));
    }
    case SoundShape::LineSet:
        return LineSetDistance(p, shape, nearest);
    case SoundShape::Box: {
        const Math::Vector4 q = BoxNearest(p, shape);
        if (nearest != nullptr)
            *nearest = q;
        return std::sqrt(DistanceSquared(p, q));
    }
    case SoundShape::Slab:
        return SlabDistance(p, shape, nearest);
    case SoundShape::Prism:
        return PrismDistance(p, shape, nearest);
    case SoundShape::None:
        break;
    }
    return -1.0f;
}

float AccumulateDirection(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* accumulator)
{
    if (!shape.valid)
        return -1.0f;
    auto add = [&](const Math::Vector4& target) {
        const Math::Vector4 d = Sub(target, p);
        const float s = Dot(d, d);
        *accumulator = Add(*accumulator, Scale(d, 1.0f / (s + 1.0f)));
        return s;
    };
    switch (shape.kind) {
    case SoundShape::Point:
        return add(PointOf(shape));
    case SoundShape::Box:
        return add(BoxNearest(p, shape));
    case SoundShape::Prism: {
        Math::Vector4 q;
        return PrismDistance(p, shape, &q) >= 0.0f ? add(q) : -1.0f;
    }
    case SoundShape::LineSet: {
        float best = std::numeric_limits<float>::infinity();
        ForEachSegment(p, shape, [&](const Math::Vector4& q, float) { best = std::min(best, add(q)); });
        return std::isfinite(best) ? best : -1.0f;
    }
    case SoundShape::Slab:
        return SlabAccumulate(p, shape, accumulator);
    case SoundShape::None:
        break;
    }
    return -1.0f;
}

bool FinishVirtualPosition(const Math::Vector4& p, const Math::Vector4& top, const Math::Vector4& v, float s,
                           Math::Vector4* position)
{
    if (!(s >= 0.0f))
        return false;
    Math::Vector4 w = Scale(v, s + 1.0f);
    const float f = Dot(w, w);
    if (f > s) {
        w = Scale(w, std::sqrt(s) / std::sqrt(f));
    } else if (f < s) {
        const float m = Dot(top, w);
        w = Add(w, Scale(top, std::sqrt(s - (f - m * m)) - m));
    }
    *position = AsPoint(Add(p, w));
    return true;
}

bool VirtualPosition(const Math::Vector4& p, const Math::Vector4& top, const S_SOUND_SHAPE& shape,
                     Math::Vector4* position)
{
    if (!shape.valid || (shape.kind != SoundShape::LineSet && shape.kind != SoundShape::Slab))
        return false;
    Math::Vector4 v{};
    const float s = AccumulateDirection(p, shape, &v);
    return FinishVirtualPosition(p, top, v, s, position);
}

float DistanceGain(float distance, float nearDistance, float farDistance, float rolloff)
{
    if (rolloff <= 0.0f || distance < nearDistance)
        return 1.0f;
    return nearDistance / ((std::min(distance, farDistance) - nearDistance) * rolloff + nearDistance);
}

int32_t FilterCutoff(float a, float b, float c)
{
    // Above this divisor the cut-off follows it; at or below, the filter is
    // as good as open.
    constexpr float kFollowDivisor = 0.67f;
    constexpr int32_t kOpenCutoff = 23880;
    if (b <= 0.0f)
        return 0;
    const float x = (a * c - 2.0f) * (b * 0.3f) + 2.0f;
    if (x > kFollowDivisor)
        return std::max(int32_t(16000.0f / x), 1);
    return kOpenCutoff;
}

}  // namespace qmgl::soundshape
