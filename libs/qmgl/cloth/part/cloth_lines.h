// Lines of a spring sheet: the polylines that follow the `down` links
// (column lines) or the `right` links (row lines) from a start node, built
// in a block of scratch at every step, and the routines that keep their
// edges at rest length and remove the velocity along their edges.
//
// A line is a 16-byte header and one 32-byte vertex per node, lines packed
// one after another. A walk ends at a missing link, back at its start (a
// closed line) or after `nodeCount` vertices, so a link cycle that misses
// the start cannot run away. Link records are {left, right, up, down,
// rightLength, downLength} (NunvNodeLinks); node indices are trusted here
// (the parts check them when they are built). Nothing allocates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothSolverRow;
struct NunvNodeLinks;

namespace ClothLineFlag {
constexpr int32_t kFirstFixed = 1 << 0;        // the start node is a fixed node
constexpr int32_t kClosedFirstFixed = 1 << 1;  // a closed line whose start node is fixed
constexpr int32_t kClosed = 1 << 2;            // the walk came back to its start
}  // namespace ClothLineFlag

struct ClothLineVertex {
    Math::Vector4 direction;  // unit edge direction to the next vertex
    float stretch;            // edge length - rest length
    float rest;               // rest length of the outgoing link
    float bend;               // -(direction . previous edge's direction)
    int32_t node;
};
static_assert(sizeof(ClothLineVertex) == 32, "a line vertex is 32 bytes");

struct ClothLine {
    int32_t vertexCount;
    int32_t flags;
    int32_t reserved[2];
    ClothLineVertex* Vertices() { return reinterpret_cast<ClothLineVertex*>(this + 1); }
    const ClothLineVertex* Vertices() const { return reinterpret_cast<const ClothLineVertex*>(this + 1); }
    bool IsClosed() const { return (flags & ClothLineFlag::kClosed) != 0; }
    // The line that follows this one in its block.
    ClothLine* Next() { return reinterpret_cast<ClothLine*>(Vertices() + vertexCount); }
    const ClothLine* Next() const { return reinterpret_cast<const ClothLine*>(Vertices() + vertexCount); }
};
static_assert(sizeof(ClothLine) == 16, "a line header is 16 bytes");

// Vertices of the line walked from `start` (along `down` for columns, else
// along `right`) and whether it closes.
uint32_t ClothLineLength(const NunvNodeLinks* links, uint32_t nodeCount, uint32_t start, bool column, bool* closed);
// Bytes of the column lines then the row lines of a start list: 16 x
// (lines + 2 x total vertices); *longest gets 16 x the largest vertex count.
uint64_t ClothLineBlockSize(const NunvNodeLinks* links, uint32_t nodeCount, const uint32_t* starts,
                            uint32_t columnLines, uint32_t rowLines, uint64_t* longest);
// Writes one line per start node into `block` and answers the end of the
// written lines; the row form takes the start list after the column starts.
ClothLine* ClothBuildColumnLines(ClothLine* block, uint32_t lineCount, uint32_t fixedCount,
                                 const NunvNodeLinks* links, uint32_t nodeCount, const uint32_t* starts);
ClothLine* ClothBuildRowLines(ClothLine* block, uint32_t lineCount, uint32_t fixedCount, const NunvNodeLinks* links,
                              uint32_t nodeCount, const uint32_t* starts);
// Fills each vertex's direction, stretch and bend value from the nodes'
// positions (or any 4-float array indexed by node).
void ClothPrepareLine(ClothLine* line, const Math::Vector4* positions);
// Removes the stretch of the prepared line's edges from `positions`: a
// closed line edge by edge (each end moved factor x 0.5 x stretch), an open
// line through one tridiagonal solve over its edges (rows: one per edge),
// its fixed start vertex held. A singular system moves nothing.
void ClothLineSolveLengths(const ClothLine* line, Math::Vector4* positions, ClothSolverRow* rows, float factor);
// Removes the relative velocity of neighbouring vertices along their common
// edges of an open prepared line (its fixed start held); closed lines are
// left alone.
void ClothLineRemoveAxialVelocities(const ClothLine* line, Math::Vector4* velocities, ClothSolverRow* rows,
                                    float factor);

}  // namespace qmgl
