// A chain of box decals along a smooth path (a trail, a painted line,
// tracks): a natural cubic spline through the control points (unit
// parameter spacing per span), every span cut into pieces of about the
// piece length, one 128-byte record per piece with its four ground corners,
// its bounding box and its texture V range.
//
// Input point: eight floats (x, y, z, w, width, height, two unused).
// Piece record rows (ends E0/E1, sides S0/S1, widths w0/w1, bottom b,
// height h): 0-3 the corners E0 +- S0 w0/2 and E1 +- S1 w1/2 at height b;
// 4 the box centre; 5 the box half extents; 6 (0, 0, 0, 1); 7 (h,
// -ground length / texture length, -V at the piece start, integer 1 when
// E0 rises to E1). The texture V runs on over the whole path.
//
// Every array comes from the allocator that made the path. A path of more
// than kMaxDecalPieces pieces is refused rather than allocated.
// Thread rules: one thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

// The most pieces one path may cut its spans into.
constexpr uint32_t kMaxDecalPieces = 1u << 16;
// Chords summed per span to measure it (the 16 samples at t = k/16).
constexpr uint32_t kDecalSpanSamples = 16;

struct S_DECAL_POINT {
    float x, y, z, w;
    float width, height;
    float unused[2];
};
static_assert(sizeof(S_DECAL_POINT) == 32, "input points are eight floats");

struct S_DECAL_PIECE {
    Math::Vector4 row[8];
};
static_assert(sizeof(S_DECAL_PIECE) == 128, "piece records are 128 bytes");

class CDecalPath : public CResource {
public:
    // One reference; the engine context's allocator when null.
    static CDecalPath* Create(IMemoryAllocator* allocator);
    void Destroy() override;

    // False (nothing kept) for no points, fewer than 2, a length of 0 or
    // less, a failed allocation or a path that cannot be built.
    bool SetPoints(const S_DECAL_POINT* points, uint32_t count, float pieceLength, float textureLength);
    // The spline solve, then the pieces.
    bool Rebuild();
    // The spline solve alone (the tridiagonal sweep per component).
    bool SolveSpline();

    // The spline at (span, t), 0 <= t <= 1; x picks span min(floor(x), count - 2).
    bool Evaluate(uint32_t span, float t, Math::Vector4* out) const;
    bool EvaluateAt(float x, Math::Vector4* out) const;
    // The normalised derivative (w 0); fails when it is about zero or not finite.
    bool Tangent(uint32_t span, float t, Math::Vector4* out) const;
    bool TangentAt(float x, Math::Vector4* out) const;
    // Across the path on the ground; (1, 0, 0, 0) for an almost vertical tangent.
    bool Side(uint32_t span, float t, Math::Vector4* out) const;
    bool SideAt(float x, Math::Vector4* out) const;
    bool Width(uint32_t span, float t, float* out) const;
    bool WidthAt(float x, float* out) const;
    bool GetPiece(uint32_t index, S_DECAL_PIECE* out) const;

    void SetOverlap(float overlap) { m_overlap = overlap; }
    float GetOverlap() const { return m_overlap; }
    bool IsValid() const;
    uint32_t GetPointCount() const { return m_pointCount; }
    uint32_t GetPieceCount() const { return m_pieceCount; }
    float GetSpanLength(uint32_t span) const;
    // Per point, for tests and the benchmark: cubic, quadratic and linear terms.
    const Math::Vector4* GetCubic() const { return m_cubic; }
    const Math::Vector4* GetQuadratic() const { return m_quadratic; }
    const Math::Vector4* GetLinear() const { return m_linear; }

private:
    explicit CDecalPath(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CDecalPath() override;
    void FreeArrays();
    bool BuildPieces();
    // The span and t of a path coordinate; false outside the path.
    bool SplitCoordinate(float x, uint32_t* span, float* t) const;

    IMemoryAllocator* m_allocator = nullptr;
    Math::Vector4* m_cubic = nullptr;      // A
    Math::Vector4* m_quadratic = nullptr;  // M
    Math::Vector4* m_linear = nullptr;     // C
    Math::Vector4* m_points = nullptr;     // P
    float* m_scratch = nullptr;
    float* m_widths = nullptr;
    float* m_heights = nullptr;
    float* m_spanLengths = nullptr;
    S_DECAL_PIECE* m_pieces = nullptr;
    uint32_t m_pointCount = 0;
    uint32_t m_pieceCount = 0;
    float m_pieceLength = 500.0f;
    float m_textureLength = 500.0f;
    float m_overlap = 1.0f;
};

}  // namespace qmgl
