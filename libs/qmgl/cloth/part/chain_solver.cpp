#include "qmgl/cloth/part/chain_solver.h"

#include <cmath>

#include "qmgl/cloth/part/cloth_chain.h"

namespace qmgl {

namespace {

// A pivot below this magnitude means the linearised system is singular or
// nearly so (for example a chain pinned at both ends whose segments are
// collinear, where the pivot 1 - c^2 is 0): dividing by it would send the
// multipliers to infinity. Off-singular pivots of chain systems stay near 1.
constexpr float kMinimumPivot = 1.0e-4f;

// Both ends of a chain's segments get this share when neither is pinned.
constexpr float kHalf = 0.5f;

inline void AddScaled(Math::Vector4& v, const Math::Vector4& u, float s)
{
    v.x += u.x * s;
    v.y += u.y * s;
    v.z += u.z * s;
    v.w += u.w * s;
}

inline float DotXyz(const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Fills one row per segment of an open chain of m >= 2 segments; right holds
// each segment's right side.
template <typename Right>
void FillRows(const ClothChain& chain, ClothSolverRow* rows, uint32_t m, Right&& right)
{
    const ClothChainElement* e = chain.Elements();
    const bool firstPinned = (chain.flags & kClothChainFirstPinned) != 0;
    const bool lastPinned = (chain.flags & kClothChainLastPinned) != 0;
    rows[0] = ClothSolverRow{0.0f, firstPinned ? 1.0f : 2.0f, e[1].coupling, right(0)};
    for (uint32_t j = 1; j + 1 < m; ++j)
        rows[j] = ClothSolverRow{e[j].coupling, 2.0f, e[j + 1].coupling, right(j)};
    rows[m - 1] = ClothSolverRow{e[m - 1].coupling, lastPinned ? 1.0f : 2.0f, 0.0f, right(m - 1)};
}

// Segment j's share for its lower and upper node: a pinned end takes none,
// so the other takes all; a segment with both ends pinned moves nothing.
void Shares(const ClothChain& chain, uint32_t j, uint32_t m, float* lower, float* upper)
{
    const bool lowerPinned = j == 0 && (chain.flags & kClothChainFirstPinned) != 0;
    const bool upperPinned = j + 1 == m && (chain.flags & kClothChainLastPinned) != 0;
    *lower = lowerPinned ? 0.0f : (upperPinned ? 1.0f : kHalf);
    *upper = upperPinned ? 0.0f : (lowerPinned ? 1.0f : kHalf);
}

// The fallback for a singular system: one segment after another, each
// corrected in full between its two nodes, as far as its pins allow.
void RelaxPositions(const ClothChain& chain, Math::Vector4* positions, uint32_t m)
{
    const ClothChainElement* e = chain.Elements();
    for (uint32_t j = 0; j < m; ++j) {
        float lower = 0.0f;
        float upper = 0.0f;
        Shares(chain, j, m, &lower, &upper);
        AddScaled(positions[e[j].node], e[j].direction, e[j].violation * lower);
        AddScaled(positions[e[j + 1].node], e[j].direction, -e[j].violation * upper);
    }
}

void RelaxVelocities(const ClothChain& chain, Math::Vector4* velocities, uint32_t m)
{
    const ClothChainElement* e = chain.Elements();
    for (uint32_t j = 0; j < m; ++j) {
        float lower = 0.0f;
        float upper = 0.0f;
        Shares(chain, j, m, &lower, &upper);
        Math::Vector4& v0 = velocities[e[j].node];
        Math::Vector4& v1 = velocities[e[j + 1].node];
        const Math::Vector4 relative{v1.x - v0.x, v1.y - v0.y, v1.z - v0.z, 0.0f};
        const float s = DotXyz(relative, e[j].direction);
        AddScaled(v0, e[j].direction, s * lower);
        AddScaled(v1, e[j].direction, -s * upper);
    }
}

// The two-node rule: the first pin wins, then the last, else half each.
void SolvePair(const ClothChain& chain, Math::Vector4* values, float amount)
{
    const ClothChainElement* e = chain.Elements();
    const Math::Vector4& u = e[0].direction;
    if (chain.flags & kClothChainFirstPinned) {
        AddScaled(values[e[1].node], u, -amount);
    } else if (chain.flags & kClothChainLastPinned) {
        AddScaled(values[e[0].node], u, amount);
    } else {
        AddScaled(values[e[0].node], u, amount * kHalf);
        AddScaled(values[e[1].node], u, -amount * kHalf);
    }
}

}  // namespace

bool SolveTridiagonal(ClothSolverRow* rows, uint32_t count)
{
    if (count == 0)
        return true;
    if (!(std::fabs(rows[0].b) >= kMinimumPivot))
        return false;
    rows[0].c /= rows[0].b;
    rows[0].y /= rows[0].b;
    for (uint32_t i = 1; i < count; ++i) {
        const float pivot = rows[i].b - rows[i].a * rows[i - 1].c;
        // No pivoting is possible in place; a vanishing pivot is reported.
        if (!(std::fabs(pivot) >= kMinimumPivot))
            return false;
        const float t = 1.0f / pivot;
        rows[i].c *= t;
        rows[i].y = (rows[i].y - rows[i].a * rows[i - 1].y) * t;
    }
    for (uint32_t i = count - 1; i-- > 0;)
        rows[i].y -= rows[i].c * rows[i + 1].y;
    return true;
}

void SolveChainPositions(const ClothChain& chain, Math::Vector4* positions, ClothSolverRow* rows, float stiffness)
{
    const uint32_t n = chain.nodeCount;
    if (n < 2)
        return;
    const ClothChainElement* e = chain.Elements();
    if (chain.flags & kClothChainClosed) {
        for (uint32_t j = 0; j < n; ++j) {
            const float delta = kHalf * stiffness * e[j].violation;
            AddScaled(positions[e[j].node], e[j].direction, delta);
            AddScaled(positions[e[(j + 1) % n].node], e[j].direction, -delta);
        }
        return;
    }
    if (n == 2) {
        SolvePair(chain, positions, e[0].violation);
        return;
    }
    const uint32_t m = n - 1;
    FillRows(chain, rows, m, [&](uint32_t j) { return e[j].violation; });
    // A singular system (both ends pinned, segments in line) is relaxed
    // segment by segment instead, so no infinity reaches the nodes.
    if (!SolveTridiagonal(rows, m)) {
        RelaxPositions(chain, positions, m);
        return;
    }
    if (!(chain.flags & kClothChainFirstPinned))
        AddScaled(positions[e[0].node], e[0].direction, rows[0].y);
    for (uint32_t j = 1; j < m; ++j) {
        AddScaled(positions[e[j].node], e[j].direction, rows[j].y);
        AddScaled(positions[e[j].node], e[j - 1].direction, -rows[j - 1].y);
    }
    if (!(chain.flags & kClothChainLastPinned))
        AddScaled(positions[e[m].node], e[m - 1].direction, -rows[m - 1].y);
}

void SolveChainVelocities(const ClothChain& chain, Math::Vector4* velocities, ClothSolverRow* rows)
{
    const uint32_t n = chain.nodeCount;
    if (n < 2 || (chain.flags & kClothChainClosed))
        return;
    const ClothChainElement* e = chain.Elements();
    const auto relative = [&](uint32_t j) {
        const Math::Vector4& v0 = velocities[e[j].node];
        const Math::Vector4& v1 = velocities[e[j + 1].node];
        return DotXyz(Math::Vector4{v1.x - v0.x, v1.y - v0.y, v1.z - v0.z, 0.0f}, e[j].direction);
    };
    if (n == 2) {
        SolvePair(chain, velocities, relative(0));
        return;
    }
    const uint32_t m = n - 1;
    FillRows(chain, rows, m, relative);
    if (!SolveTridiagonal(rows, m)) {
        RelaxVelocities(chain, velocities, m);
        return;
    }
    for (uint32_t j = 0; j < m; ++j) {
        const float lambda = rows[j].y;
        if (j != 0 || !(chain.flags & kClothChainFirstPinned))
            AddScaled(velocities[e[j].node], e[j].direction, lambda);
        if (j + 1 != m || !(chain.flags & kClothChainLastPinned))
            AddScaled(velocities[e[j + 1].node], e[j].direction, -lambda);
    }
}

}  // namespace qmgl
