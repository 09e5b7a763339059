// The brute-force answer to "which 45-degree cube faces around a point
// light does an axis-aligned box reach": for each face the box is turned
// into the face's frame and tested against the pyramid (capped far beyond
// the box) by separating axes: the box's and pyramid's face normals and
// every cross product of their edge directions, both point sets projected
// on each. Slow and independent of the production table of ranges.
//
// Faces 0 +X, 1 -X, 2 +Y, 3 -Y, 4 -Z, 5 +Z. Header-only.
#pragma once
#include <cstdint>

namespace testsupport {

struct OracleVec {
    float x, y, z;
};

inline OracleVec OracleCross(const OracleVec& a, const OracleVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float OracleDot(const OracleVec& a, const OracleVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Does the box [lo, hi] (in the face frame: x along the face axis) meet the
// pyramid 0 <= |y|, |z| <= x <= cap?
inline bool OracleBoxMeetsPyramid(const float lo[3], const float hi[3], float cap)
{
    OracleVec box[8];
    for (int i = 0; i < 8; ++i)
        box[i] = {(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]};
    const OracleVec pyramid[5] = {{0, 0, 0}, {cap, cap, cap}, {cap, -cap, cap}, {cap, cap, -cap}, {cap, -cap, -cap}};
    const OracleVec boxEdges[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const OracleVec pyramidEdges[6] = {{1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, -1, -1}, {0, 1, 0}, {0, 0, 1}};
    OracleVec axes[3 + 5 + 18];
    int count = 0;
    for (const OracleVec& e : boxEdges)
        axes[count++] = e;
    const OracleVec sides[5] = {{1, -1, 0}, {1, 1, 0}, {1, 0, -1}, {1, 0, 1}, {1, 0, 0}};
    for (const OracleVec& n : sides)
        axes[count++] = n;
    for (const OracleVec& a : boxEdges)
        for (const OracleVec& b : pyramidEdges)
            axes[count++] = OracleCross(a, b);
    for (int k = 0; k < count; ++k) {
        const OracleVec& axis = axes[k];
        if (OracleDot(axis, axis) == 0.0f)
            continue;
        float boxMin = OracleDot(axis, box[0]), boxMax = boxMin;
        for (const OracleVec& p : box) {
            const float d = OracleDot(axis, p);
            boxMin = d < boxMin ? d : boxMin;
            boxMax = d > boxMax ? d : boxMax;
        }
        float pyrMin = OracleDot(axis, pyramid[0]), pyrMax = pyrMin;
        for (const OracleVec& p : pyramid) {
            const float d = OracleDot(axis, p);
            pyrMin = d < pyrMin ? d : pyrMin;
            pyrMax = d > pyrMax ? d : pyrMax;
        }
        if (boxMax < pyrMin || pyrMax < boxMin)
            return false;
    }
    return true;
}

// The faces a light-relative box [lo, hi] reaches.
inline uint32_t OracleCubeFaces(const float lo[3], const float hi[3], float cap = 1e4f)
{
    const int axes[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {1, -1, 1, -1, -1, 1};
    uint32_t bits = 0;
    for (int f = 0; f < 6; ++f) {
        const int a = axes[f];
        const int b = (a + 1) % 3;
        const int c = (a + 2) % 3;
        float l[3];
        float h[3];
        l[0] = signs[f] > 0 ? lo[a] : -hi[a];
        h[0] = signs[f] > 0 ? hi[a] : -lo[a];
        l[1] = lo[b];
        h[1] = hi[b];
        l[2] = lo[c];
        h[2] = hi[c];
        if (OracleBoxMeetsPyramid(l, h, cap))
            bits |= 1u << f;
    }
    return bits;
}

}  // namespace testsupport
