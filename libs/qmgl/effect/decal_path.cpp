#include "qmgl/effect/decal_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

constexpr int32_t kTagCategoryDecalPath = 6;
inline constexpr S_ALLOCATION_TAG kDecalPathTag{kTagCategoryDecalPath, 0};
// A derivative shorter than this has no direction.
constexpr float kDecalMinimumTangent = 1.1920929e-3f;
// |T.y| from which the tangent counts as vertical.
constexpr float kDecalVerticalTangent = 0.9988079f;
// Ends are pushed apart by this many units per unit of overlap.
constexpr float kDecalOverlapStep = 0.01f;
// Widths closer than this are pushed half a unit apart, alternating.
constexpr float kDecalMinimumWidthGap = 1.0f;

template <class T>
T* AllocateDecalArray(IMemoryAllocator* allocator, uint64_t count)
{
    return static_cast<T*>(allocator->AllocateAligned(count * sizeof(T), 16, &kDecalPathTag));
}

float DecalDistance3(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

CDecalPath* CDecalPath::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAligned(sizeof(CDecalPath), 16, &kDecalPathTag);
    if (block == nullptr)
        return nullptr;
    auto* path = new (block) CDecalPath(allocator);
    path->SetReferenceCount(1);
    return path;
}

CDecalPath::~CDecalPath()
{
    FreeArrays();
}

void CDecalPath::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CDecalPath();
    allocator->Free(this);
}

void CDecalPath::FreeArrays()
{
    void* arrays[] = {m_cubic, m_quadratic, m_linear, m_points, m_scratch, m_widths, m_heights, m_spanLengths, m_pieces};
    for (void* array : arrays)
        if (array != nullptr)
            m_allocator->Free(array);
    m_cubic = m_quadratic = m_linear = m_points = nullptr;
    m_scratch = m_widths = m_heights = m_spanLengths = nullptr;
    m_pieces = nullptr;
    m_pieceCount = 0;
}

bool CDecalPath::IsValid() const
{
    return m_pointCount >= 2 && m_cubic != nullptr && m_quadratic != nullptr && m_linear != nullptr &&
           m_points != nullptr && m_scratch != nullptr && m_widths != nullptr && m_heights != nullptr &&
           m_spanLengths != nullptr;
}

bool CDecalPath::SetPoints(const S_DECAL_POINT* points, uint32_t count, float pieceLength, float textureLength)
{
    if (points == nullptr || count < 2 || !(pieceLength > 0.0f) || !(textureLength > 0.0f))
        return false;
    m_pieceLength = pieceLength;
    m_textureLength = textureLength;
    FreeArrays();
    m_pointCount = count;
    m_cubic = AllocateDecalArray<Math::Vector4>(m_allocator, count);
    m_quadratic = AllocateDecalArray<Math::Vector4>(m_allocator, count);
    m_linear = AllocateDecalArray<Math::Vector4>(m_allocator, count);
    m_points = AllocateDecalArray<Math::Vector4>(m_allocator, count);
    m_scratch = AllocateDecalArray<float>(m_allocator, count);
    m_widths = AllocateDecalArray<float>(m_allocator, count);
    m_heights = AllocateDecalArray<float>(m_allocator, count);
    m_spanLengths = AllocateDecalArray<float>(m_allocator, count - 1);
    if (!IsValid()) {
        FreeArrays();
        m_pointCount = 0;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        m_points[i] = {points[i].x, points[i].y, points[i].z, points[i].w};
        m_widths[i] = points[i].width;
        m_heights[i] = points[i].height;
    }
    if (!Rebuild()) {
        // A path that cannot be cut keeps nothing half-built.
        FreeArrays();
        m_pointCount = 0;
        return false;
    }
    return true;
}

bool CDecalPath::Rebuild()
{
    return SolveSpline() && BuildPieces();
}

bool CDecalPath::SolveSpline()
{
    if (!IsValid())
        return false;
    const uint32_t n = m_pointCount;
    Math::Vector4* r = m_quadratic;
    float* s = m_scratch;
    r[0] = {0, 0, 0, 0};
    r[n - 1] = {0, 0, 0, 0};
    s[0] = 0.0f;
    // Forward sweep of the (1, 4, 1) system; the end rows are M = 0.
    for (uint32_t i = 1; i + 1 < n; ++i) {
        const Math::Vector4& a = m_points[i - 1];
        const Math::Vector4& b = m_points[i];
        const Math::Vector4& c = m_points[i + 1];
        s[i] = 1.0f / (4.0f - s[i - 1]);
        // (c - b) - (b - a): neighbouring points subtract exactly, so far
        // coordinates lose nothing to cancellation.
        r[i] = {(3.0f * ((c.x - b.x) - (b.x - a.x)) - r[i - 1].x) * s[i],
                (3.0f * ((c.y - b.y) - (b.y - a.y)) - r[i - 1].y) * s[i],
                (3.0f * ((c.z - b.z) - (b.z - a.z)) - r[i - 1].z) * s[i],
                (3.0f * ((c.w - b.w) - (b.w - a.w)) - r[i - 1].w) * s[i]};
    }
    for (uint32_t i = n - 2; i >= 1; --i) {
        r[i] = {r[i].x - s[i] * r[i + 1].x, r[i].y - s[i] * r[i + 1].y, r[i].z - s[i] * r[i + 1].z,
                r[i].w - s[i] * r[i + 1].w};
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const Math::Vector4& m0 = r[i];
        const Math::Vector4& m1 = r[i + 1];
        Math::Vector4& a = m_cubic[i];
        a = {(m1.x - m0.x) / 3.0f, (m1.y - m0.y) / 3.0f, (m1.z - m0.z) / 3.0f, (m1.w - m0.w) / 3.0f};
        const Math::Vector4& p0 = m_points[i];
        const Math::Vector4& p1 = m_points[i + 1];
        m_linear[i] = {p1.x - p0.x - m0.x - a.x, p1.y - p0.y - m0.y - a.y, p1.z - p0.z - m0.z - a.z,
                       p1.w - p0.w - m0.w - a.w};
    }
    m_cubic[n - 1] = {0, 0, 0, 0};
    m_linear[n - 1] = {0, 0, 0, 0};
    return true;
}

bool CDecalPath::Evaluate(uint32_t span, float t, Math::Vector4* out) const
{
    if (!IsValid() || span + 1 >= m_pointCount || !(t >= 0.0f && t <= 1.0f))
        return false;
    const Math::Vector4& a = m_cubic[span];
    const Math::Vector4& m = m_quadratic[span];
    const Math::Vector4& c = m_linear[span];
    const Math::Vector4& p = m_points[span];
    *out = {((a.x * t + m.x) * t + c.x) * t + p.x, ((a.y * t + m.y) * t + c.y) * t + p.y,
            ((a.z * t + m.z) * t + c.z) * t + p.z, ((a.w * t + m.w) * t + c.w) * t + p.w};
    return true;
}

bool CDecalPath::SplitCoordinate(float x, uint32_t* span, float* t) const
{
    if (!IsValid() || !(x >= 0.0f) || !(x <= static_cast<float>(m_pointCount - 1)))
        return false;
    *span = std::min(static_cast<uint32_t>(x), m_pointCount - 2);
    *t = x - static_cast<float>(*span);
    return true;
}

bool CDecalPath::EvaluateAt(float x, Math::Vector4* out) const
{
    uint32_t span = 0;
    float t = 0.0f;
    return SplitCoordinate(x, &span, &t) && Evaluate(span, t, out);
}

bool CDecalPath::Tangent(uint32_t span, float t, Math::Vector4* out) const
{
    if (!IsValid() || span >= m_pointCount)
        return false;
    if (span == m_pointCount - 1) {
        span = m_pointCount - 2;
        t = 1.0f;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const Math::Vector4& a = m_cubic[span];
    const Math::Vector4& m = m_quadratic[span];
    const Math::Vector4& c = m_linear[span];
    const float x = 3.0f * a.x * t * t + 2.0f * m.x * t + c.x;
    const float y = 3.0f * a.y * t * t + 2.0f * m.y * t + c.y;
    const float z = 3.0f * a.z * t * t + 2.0f * m.z * t + c.z;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > kDecalMinimumTangent))
        return false;
    const Math::Vector4 result{x / length, y / length, z / length, 0.0f};
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z))
        return false;
    *out = result;
    return true;
}

bool CDecalPath::TangentAt(float x, Math::Vector4* out) const
{
    uint32_t span = 0;
    float t = 0.0f;
    return SplitCoordinate(x, &span, &t) && Tangent(span, t, out);
}

bool CDecalPath::Side(uint32_t span, float t, Math::Vector4* out) const
{
    Math::Vector4 tangent;
    if (!Tangent(span, t, &tangent))
        return false;
    if (std::fabs(tangent.y) >= kDecalVerticalTangent) {
        *out = {1.0f, 0.0f, 0.0f, 0.0f};
        return true;
    }
    const float length = std::sqrt(tangent.z * tangent.z + tangent.x * tangent.x);
    *out = {tangent.z / length, 0.0f, -tangent.x / length, 0.0f};
    return true;
}

bool CDecalPath::SideAt(float x, Math::Vector4* out) const
{
    uint32_t span = 0;
    float t = 0.0f;
    return SplitCoordinate(x, &span, &t) && Side(span, t, out);
}

bool CDecalPath::Width(uint32_t span, float t, float* out) const
{
    if (!IsValid() || span + 1 >= m_pointCount)
        return false;
    *out = m_widths[span] + (m_widths[span + 1] - m_widths[span]) * t;
    return true;
}

bool CDecalPath::WidthAt(float x, float* out) const
{
    uint32_t span = 0;
    float t = 0.0f;
    return SplitCoordinate(x, &span, &t) && Width(span, t, out);
}

float CDecalPath::GetSpanLength(uint32_t span) const
{
    return m_spanLengths != nullptr && span + 1 < m_pointCount ? m_spanLengths[span] : 0.0f;
}

bool CDecalPath::GetPiece(uint32_t index, S_DECAL_PIECE* out) const
{
    if (m_pieces == nullptr || index >= m_pieceCount)
        return false;
    *out = m_pieces[index];
    return true;
}

bool CDecalPath::BuildPieces()
{
    if (!IsValid())
        return false;
    if (m_pieces != nullptr)
        m_allocator->Free(m_pieces);
    m_pieces = nullptr;
    m_pieceCount = 0;
    const uint32_t spans = m_pointCount - 1;
    // Measure every span and count its pieces (bounded before anything is allocated).
    uint64_t total = 0;
    for (uint32_t j = 0; j < spans; ++j) {
        Math::Vector4 previous;
        Evaluate(j, 0.0f, &previous);
        float length = 0.0f;
        for (uint32_t k = 1; k < kDecalSpanSamples; ++k) {
            Math::Vector4 next;
            Evaluate(j, static_cast<float>(k) / kDecalSpanSamples, &next);
            length += DecalDistance3(previous, next);
            previous = next;
        }
        m_spanLengths[j] = length;
        const double pieces = std::trunc(static_cast<double>(length) / m_pieceLength);
        if (!(pieces <= kMaxDecalPieces))
            return false;  // a huge or non-finite span is refused, not allocated
        total += std::max<uint64_t>(1, static_cast<uint64_t>(pieces));
    }
    if (total == 0 || total > kMaxDecalPieces)
        return false;
    m_pieces = AllocateDecalArray<S_DECAL_PIECE>(m_allocator, total);
    if (m_pieces == nullptr)
        return false;

    uint32_t out = 0;
    float v = 0.0f;
    for (uint32_t j = 0; j < spans; ++j) {
        const uint32_t c = std::max<uint32_t>(1, static_cast<uint32_t>(std::trunc(m_spanLengths[j] / m_pieceLength)));
        const float height = m_heights[j];
        for (uint32_t k = 0; k < c; ++k) {
            const float t0 = static_cast<float>(k) / c;
            const float t1 = static_cast<float>(k + 1) / c;
            Math::Vector4 e0, e1, s0, s1, tangent0, tangent1;
            float w0 = 0.0f, w1 = 0.0f;
            if (!Evaluate(j, t0, &e0) || !Evaluate(j, t1, &e1) || !Side(j, t0, &s0) || !Side(j, t1, &s1) ||
                !Tangent(j, t0, &tangent0) || !Tangent(j, t1, &tangent1) || !Width(j, t0, &w0) || !Width(j, t1, &w1)) {
                m_allocator->Free(m_pieces);
                m_pieces = nullptr;
                return false;
            }
            if (std::fabs(w0 - w1) < kDecalMinimumWidthGap) {
                const bool odd = ((k + j * c) & 1u) != 0;
                w0 += odd ? 0.5f : -0.5f;
                w1 += odd ? -0.5f : 0.5f;
            }
            const float push = kDecalOverlapStep * m_overlap;
            e0.x -= tangent0.x * push;
            e0.z -= tangent0.z * push;
            e1.x += tangent1.x * push;
            e1.z += tangent1.z * push;
            const float b = std::min(e0.y, e1.y) - height * 0.5f;
            const float h = std::fabs(e0.y - e1.y) + height;

            S_DECAL_PIECE& piece = m_pieces[out++];
            piece.row[0] = {e0.x + s0.x * w0 * 0.5f, b, e0.z + s0.z * w0 * 0.5f, e0.w};
            piece.row[1] = {e0.x - s0.x * w0 * 0.5f, b, e0.z - s0.z * w0 * 0.5f, e0.w};
            piece.row[2] = {e1.x + s1.x * w1 * 0.5f, b, e1.z + s1.z * w1 * 0.5f, e1.w};
            piece.row[3] = {e1.x - s1.x * w1 * 0.5f, b, e1.z - s1.z * w1 * 0.5f, e1.w};
            float minX = piece.row[0].x, maxX = minX, minZ = piece.row[0].z, maxZ = minZ;
            for (int corner = 1; corner < 4; ++corner) {
                minX = std::min(minX, piece.row[corner].x);
                maxX = std::max(maxX, piece.row[corner].x);
                minZ = std::min(minZ, piece.row[corner].z);
                maxZ = std::max(maxZ, piece.row[corner].z);
            }
            piece.row[4] = {(minX + maxX) * 0.5f, b + h * 0.5f, (minZ + maxZ) * 0.5f, (e0.w + e1.w) * 0.5f};
            piece.row[5] = {(maxX - minX) * 0.5f, h * 0.5f, (maxZ - minZ) * 0.5f, std::fabs(e1.w - e0.w) * 0.5f};
            piece.row[6] = {0.0f, 0.0f, 0.0f, 1.0f};
            const float dx = e0.x - e1.x, dz = e0.z - e1.z;
            const float ground = std::sqrt(dx * dx + dz * dz) / m_textureLength;
            const int32_t rises = e0.y < e1.y ? 1 : 0;
            float risesBits;
            std::memcpy(&risesBits, &rises, sizeof(risesBits));
            piece.row[7] = {h, -ground, -v, risesBits};
            v += ground;
        }
    }
    m_pieceCount = out;
    return true;
}

}  // namespace qmgl
