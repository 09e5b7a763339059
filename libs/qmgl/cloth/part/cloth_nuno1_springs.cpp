// The springs of the spring sheet: which ones its entry makes (one routine
// both counts and writes them, so the count a creator sizes the arrays by
// is the count the build writes) and the forces they apply.
#include <cmath>
#include <limits>

#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/part/cloth_nuno1_springs.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

using Math::Vector4;

namespace nuno1 {

// Bend and shear stiffnesses of the entry are per (1/70 s)^2.
constexpr float kStiffnessScale = 4900.0f;
constexpr float kRegularise = 1e-6f;  // inside square roots, so coincident nodes stay finite
constexpr uint32_t kRowBend = 48;
constexpr uint32_t kColumnBend = 52;
constexpr uint32_t kShear = 56;
constexpr uint32_t kNormalSprings = 75;

namespace {

float Dot4(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Distance(const Vector4& a, const Vector4& b)
{
    const Vector4 d = a - b;
    return std::sqrt(clothmath::Dot3(d, d));
}

uint16_t Index(int32_t i)
{
    return static_cast<uint16_t>(i);
}

void AddBend(SpringSink& sink, const Vector4* R, int32_t centre, int32_t e1, int32_t e2, float s)
{
    if (e1 < 0 || e2 < 0)
        return;
    const float around = Distance(R[centre], R[e1]) + Distance(R[e2], R[centre]);
    // Coincident rest nodes give no bend to hold (and k would divide by 0).
    if (!(around > 0.0f))
        return;
    if (sink.bends != nullptr) {
        const float k = Distance(R[e2], R[e1]) * s / (around * around);
        sink.bends[sink.counts.bends] = Nuno1BendSpring{Index(e1), Index(e2), Index(centre), 0, k, std::sqrt(2.0f * k)};
    }
    ++sink.counts.bends;
}

void AddShear(SpringSink& sink, const Vector4* R, int32_t a, int32_t b, int32_t c, int32_t d, float ss)
{
    const float d1 = Distance(R[d], R[a]);
    const float d2 = Distance(R[c], R[b]);
    // A diagonal of length 0 has no ratio to keep.
    if (!(d1 > 0.0f) || !(d2 > 0.0f))
        return;
    if (sink.shears != nullptr) {
        Nuno1ShearSpring& r = sink.shears[sink.counts.shears];
        r.a = Index(a);
        r.b = Index(b);
        r.c = Index(c);
        r.d = Index(d);
        r.r[0] = (Distance(R[c], R[a]) + Distance(R[b], R[a])) / (2.0f * d2);
        r.r[1] = (Distance(R[a], R[b]) + Distance(R[d], R[b])) / (2.0f * d1);
        r.r[2] = (Distance(R[a], R[c]) + Distance(R[d], R[c])) / (2.0f * d1);
        r.r[3] = (Distance(R[c], R[d]) + Distance(R[b], R[d])) / (2.0f * d2);
        r.k = std::fmin(1.0f / (2.0f * d1), 1.0f / (2.0f * d2)) * ss;
        r.damping = std::sqrt(2.0f * r.k);
    }
    ++sink.counts.shears;
}

void AddNormalSpring(SpringSink& sink, const Vector4* R, const NunvSkinRecord* skin, uint32_t c, int32_t i,
                     int32_t e0, int32_t e1, int32_t alt, int32_t far, float s)
{
    const int32_t farNode = far >= 0 ? far : alt;
    if (farNode < 0)
        return;
    if (e0 < 0) {
        if (e1 < 0)
            return;
        e0 = i;
    } else if (e1 < 0) {
        e1 = i;
    }
    if (static_cast<uint32_t>(farNode) < c)
        return;
    const float length = Distance(R[farNode], R[i]);
    if (!(length > 0.0f))
        return;
    if (sink.normals != nullptr) {
        const Vector4 bind{skin[i].bindNormal[0], skin[i].bindNormal[1], skin[i].bindNormal[2], 0.0f};
        const Vector4 n = clothmath::Cross3(R[farNode] - R[i], R[e1] - R[e0]);
        const bool forward = clothmath::Dot3(n, bind) >= 0.0f;
        const float k = s / length;
        sink.normals[sink.counts.normals] = Nuno1NormalSpring{Index(i), Index(farNode), Index(forward ? e0 : e1),
                                                              Index(forward ? e1 : e0), k, 2.0f * std::sqrt(k)};
    }
    ++sink.counts.normals;
}

// The far corner d of node i's quad: L[b].down, or past a hole in the row
// below, the first node from g on along `right` that has an `up` link.
int32_t ShearCorner(const NunvNodeLinks* L, uint32_t n, int32_t d, int32_t g)
{
    if (d == g || L[d].left != -1)
        return d;
    int32_t at = g;
    for (uint32_t steps = 0; at >= 0 && steps < n; ++steps) {
        if (L[at].up != -1)
            return at;
        at = L[at].right;
    }
    return -1;
}

}  // namespace

void MakeSprings(const uint8_t* entry, SpringSink& sink)
{
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, 4);
    const uint32_t c = clothmath::ReadField<uint32_t>(entry, 8);
    const auto* R = clothmath::ReadField<const Vector4*>(entry, 120);
    const auto* L = clothmath::ReadField<const NunvNodeLinks*>(entry, 128);
    const auto* skin = clothmath::ReadField<const NunvSkinRecord*>(entry, 136);
    const float sr = clothmath::ReadField<float>(entry, kRowBend) * kStiffnessScale;
    const float sc = clothmath::ReadField<float>(entry, kColumnBend) * kStiffnessScale;
    const float ss = clothmath::ReadField<float>(entry, kShear) * kStiffnessScale;
    for (uint32_t u = c; u < n; ++u) {
        const auto i = static_cast<int32_t>(u);
        if (sr > 0.0f)
            AddBend(sink, R, i, L[u].left, L[u].right, sr);
        if (sc > 0.0f)
            AddBend(sink, R, i, L[u].up, L[u].down, sc);
        if (!(ss > 0.0f))
            continue;
        const int32_t b = L[u].right;
        const int32_t cc = L[u].down;
        if (b < 0 || cc < 0)
            continue;
        const int32_t d0 = L[b].down;
        const int32_t g = L[cc].right;
        if (d0 < 0 || g < 0)
            continue;
        const int32_t d = ShearCorner(L, n, d0, g);
        if (d >= 0)
            AddShear(sink, R, i, b, cc, d, ss);
    }
    if (entry[kNormalSprings] != 0) {
        for (uint32_t u = 0; u < c; ++u) {
            const auto i = static_cast<int32_t>(u);
            if (sc > 0.0f)
                AddNormalSpring(sink, R, skin, c, i, L[u].left, L[u].right, L[u].up, L[u].down, sc);
            if (sr > 0.0f)
                AddNormalSpring(sink, R, skin, c, i, L[u].up, L[u].down, L[u].right, L[u].left, sr);
        }
    }
}

}  // namespace nuno1

using nuno1::Dot4;

Nuno1SpringCounts CClothNuno1Part::CountRecords(const uint8_t* entry)
{
    nuno1::SpringSink sink;
    nuno1::MakeSprings(entry, sink);
    return sink.counts;
}

void CClothNuno1Part::ApplySprings(Vector4* f, const Vector4* normals)
{
    const Vector4* p = m_current;
    const Vector4* v = m_velocity;
    const bool scaled = GetAccelerationScale() > 0.0f;
    auto unitOf = [](const Vector4& u, float* length) {
        *length = std::sqrt(Dot4(u, u) + nuno1::kRegularise);
        return u * (1.0f / *length);
    };
    auto length3 = [](const Vector4& u) { return std::sqrt(clothmath::Dot3(u, u)); };
    for (uint32_t k = 0; k < m_counts.bends; ++k) {
        const Nuno1BendSpring& r = m_bends[k];
        const float s = scaled ? GetAccelerationScaleOf(r.centre) : 1.0f;
        float d = 0.0f;
        const Vector4 unit = unitOf(p[r.a] - p[r.b], &d);
        const float w = (length3(p[r.centre] - p[r.a]) + length3(p[r.centre] - p[r.b]) - d) * r.k * s -
                        Dot4(v[r.a] - v[r.b], unit) * r.damping * std::sqrt(s);
        f[r.a] = f[r.a] + unit * w;
        f[r.b] = f[r.b] - unit * w;
    }
    for (uint32_t k = 0; k < m_counts.shears; ++k) {
        const Nuno1ShearSpring& r = m_shears[k];
        const float s = scaled ? GetAccelerationScaleOf(r.a) : 1.0f;
        const float lac = length3(p[r.c] - p[r.a]);
        const float lab = length3(p[r.b] - p[r.a]);
        const float lbd = length3(p[r.d] - p[r.b]);
        const float lcd = length3(p[r.d] - p[r.c]);
        float l1 = 0.0f, l2 = 0.0f;
        const Vector4 unit1 = unitOf(p[r.a] - p[r.d], &l1);
        const Vector4 unit2 = unitOf(p[r.b] - p[r.c], &l2);
        const float t1 = ((lcd + lbd) * r.r[3] + (lab + lac) * r.r[0] - l1) * r.k * s -
                         Dot4(v[r.a] - v[r.d], unit1) * r.damping * std::sqrt(s);
        f[r.a] = f[r.a] + unit1 * t1;
        f[r.d] = f[r.d] - unit1 * t1;
        const float t2 = ((lbd + lab) * r.r[1] + (lcd + lac) * r.r[2] - l2) * r.k * s -
                         Dot4(v[r.b] - v[r.c], unit2) * r.damping * std::sqrt(s);
        f[r.b] = f[r.b] + unit2 * t2;
        f[r.c] = f[r.c] - unit2 * t2;
    }
    for (uint32_t k = 0; k < m_counts.normals; ++k) {
        const Nuno1NormalSpring& r = m_normalSprings[k];
        const float s = scaled ? GetAccelerationScaleOf(r.a) : 1.0f;
        const Vector4 e1 = p[r.b] - p[r.a];
        const Vector4 e2 = p[r.d] - p[r.c];
        const Vector4 cross = clothmath::Cross3(e1, e2);
        const Vector4 n = cross * (1.0f / std::sqrt(clothmath::Dot3(cross, cross) + nuno1::kRegularise));
        const Vector4 t = clothmath::Cross3(n, normals[r.a]);
        const float scale = r.k * s / std::sqrt(std::fabs(clothmath::Dot3(normals[r.a], n) + 1.0f) + nuno1::kRegularise);
        const Vector4 g = clothmath::Cross3(t, e1) * scale - (v[r.b] - v[r.a]) * (r.damping * std::sqrt(s));
        f[r.a] = f[r.a] - g;
        f[r.b] = f[r.b] + g;
    }
}

}  // namespace qmgl
