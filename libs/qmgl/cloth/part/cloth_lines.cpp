// Line building, preparation and the two line solves of the spring sheet.
#include "qmgl/cloth/part/cloth_lines.h"

#include <cmath>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/cloth/cloth_vector_math.h"

namespace qmgl {
namespace {

using Math::Vector4;

// Below this squared length an edge has no direction of its own.
constexpr float kLineShortSq = 1e-6f;

int32_t LineNext(const NunvNodeLinks& l, bool column)
{
    return column ? l.down : l.right;
}

ClothLine* BuildLines(ClothLine* line, uint32_t lineCount, uint32_t fixedCount, const NunvNodeLinks* links,
                      uint32_t nodeCount, const uint32_t* starts, bool column)
{
    for (uint32_t k = 0; k < lineCount; ++k) {
        const uint32_t start = starts[k];
        bool closed = false;
        const uint32_t count = ClothLineLength(links, nodeCount, start, column, &closed);
        const bool fixed = start < fixedCount;
        line->vertexCount = static_cast<int32_t>(count);
        line->flags = (fixed ? ClothLineFlag::kFirstFixed : 0) | (closed ? ClothLineFlag::kClosed : 0) |
                      (fixed && closed ? ClothLineFlag::kClosedFirstFixed : 0);
        line->reserved[0] = line->reserved[1] = 0;
        ClothLineVertex* v = line->Vertices();
        int32_t at = static_cast<int32_t>(start);
        for (uint32_t i = 0; i < count; ++i) {
            const NunvNodeLinks& l = links[at];
            v[i] = ClothLineVertex{};
            v[i].node = at;
            v[i].rest = column ? l.downLength : l.rightLength;
            at = LineNext(l, column);
        }
        line = line->Next();
    }
    return line;
}

// The rows of an open line of m = count - 1 edges: the linearised change of
// every edge's length (or relative velocity) under multipliers along the
// edges, with a held start vertex taking no share. `right` is each row's
// right side.
template <typename Right>
bool SolveOpenLine(const ClothLine* line, ClothSolverRow* rows, Right&& right)
{
    const ClothLineVertex* v = line->Vertices();
    const uint32_t m = static_cast<uint32_t>(line->vertexCount) - 1;
    const bool held = (line->flags & (ClothLineFlag::kFirstFixed | ClothLineFlag::kClosedFirstFixed)) != 0;
    for (uint32_t j = 0; j < m; ++j) {
        const float wj = j == 0 && held ? 0.0f : 1.0f;
        rows[j].a = j > 0 ? wj * v[j].bend : 0.0f;
        rows[j].b = wj + 1.0f;
        rows[j].c = j + 1 < m ? v[j + 1].bend : 0.0f;
        rows[j].y = right(j);
    }
    return SolveTridiagonal(rows, m);
}

// Moves the vertices of an open line by the solved multipliers.
void ApplyOpenLine(const ClothLine* line, Math::Vector4* values, const ClothSolverRow* rows, float factor)
{
    const ClothLineVertex* v = line->Vertices();
    const uint32_t m = static_cast<uint32_t>(line->vertexCount) - 1;
    const bool held = (line->flags & (ClothLineFlag::kFirstFixed | ClothLineFlag::kClosedFirstFixed)) != 0;
    for (uint32_t j = 0; j < m; ++j) {
        const Vector4 move = v[j].direction * (rows[j].y * factor);
        if (j != 0 || !held)
            values[v[j].node] = values[v[j].node] + move;
        values[v[j + 1].node] = values[v[j + 1].node] - move;
    }
}

}  // namespace

uint32_t ClothLineLength(const NunvNodeLinks* links, uint32_t nodeCount, uint32_t start, bool column, bool* closed)
{
    *closed = false;
    uint32_t count = 0;
    int32_t at = static_cast<int32_t>(start);
    while (at >= 0 && count < nodeCount) {
        ++count;
        at = LineNext(links[at], column);
        if (at == static_cast<int32_t>(start)) {
            *closed = true;
            break;
        }
    }
    return count;
}

uint64_t ClothLineBlockSize(const NunvNodeLinks* links, uint32_t nodeCount, const uint32_t* starts,
                            uint32_t columnLines, uint32_t rowLines, uint64_t* longest)
{
    uint64_t vertices = 0;
    uint64_t most = 0;
    for (uint32_t k = 0; k < columnLines + rowLines; ++k) {
        bool closed = false;
        const uint64_t count = ClothLineLength(links, nodeCount, starts[k], k < columnLines, &closed);
        vertices += count;
        most = count > most ? count : most;
    }
    if (longest != nullptr)
        *longest = 16 * most;
    return 16 * (uint64_t{columnLines} + uint64_t{rowLines} + 2 * vertices);
}

ClothLine* ClothBuildColumnLines(ClothLine* block, uint32_t lineCount, uint32_t fixedCount,
                                 const NunvNodeLinks* links, uint32_t nodeCount, const uint32_t* starts)
{
    return BuildLines(block, lineCount, fixedCount, links, nodeCount, starts, true);
}

ClothLine* ClothBuildRowLines(ClothLine* block, uint32_t lineCount, uint32_t fixedCount, const NunvNodeLinks* links,
                              uint32_t nodeCount, const uint32_t* starts)
{
    return BuildLines(block, lineCount, fixedCount, links, nodeCount, starts, false);
}

void ClothPrepareLine(ClothLine* line, const Vector4* positions)
{
    ClothLineVertex* v = line->Vertices();
    const auto count = static_cast<uint32_t>(line->vertexCount);
    const bool closed = line->IsClosed();
    const uint32_t edges = closed ? count : (count > 0 ? count - 1 : 0);
    for (uint32_t j = 0; j < edges; ++j) {
        const uint32_t next = j + 1 < count ? j + 1 : 0;
        const Vector4 e = positions[v[next].node] - positions[v[j].node];
        const float l2 = clothmath::Dot3(e, e);
        float length = l2;
        if (l2 > kLineShortSq) {
            length = std::sqrt(l2);
            v[j].direction = e * (1.0f / length);
        } else {
            v[j].direction = e;
        }
        v[j].stretch = length - v[j].rest;
        const Vector4& previous = j > 0 ? v[j - 1].direction : v[j].direction;
        v[j].bend = -clothmath::Dot3(v[j].direction, previous);
    }
    if (closed && count > 0)
        v[0].bend = -clothmath::Dot3(v[0].direction, v[count - 1].direction);
}

void ClothLineSolveLengths(const ClothLine* line, Vector4* positions, ClothSolverRow* rows, float factor)
{
    const ClothLineVertex* v = line->Vertices();
    const auto count = static_cast<uint32_t>(line->vertexCount);
    if (count < 2)
        return;
    if (line->IsClosed()) {
        const bool held = (line->flags & ClothLineFlag::kClosedFirstFixed) != 0;
        for (uint32_t j = 0; j < count; ++j) {
            const uint32_t next = j + 1 < count ? j + 1 : 0;
            // A held start takes no share; its neighbour then takes both.
            const float lower = held && j == 0 ? 0.0f : (held && next == 0 ? 1.0f : 0.5f);
            const float upper = held && next == 0 ? 0.0f : (held && j == 0 ? 1.0f : 0.5f);
            const float s = factor * v[j].stretch;
            positions[v[j].node] = positions[v[j].node] + v[j].direction * (s * lower);
            positions[v[next].node] = positions[v[next].node] - v[j].direction * (s * upper);
        }
        return;
    }
    if (SolveOpenLine(line, rows, [v](uint32_t j) { return v[j].stretch; }))
        ApplyOpenLine(line, positions, rows, factor);
}

void ClothLineRemoveAxialVelocities(const ClothLine* line, Vector4* velocities, ClothSolverRow* rows, float factor)
{
    const ClothLineVertex* v = line->Vertices();
    if (line->vertexCount < 2 || line->IsClosed())
        return;
    auto relative = [v, velocities](uint32_t j) {
        return clothmath::Dot3(velocities[v[j + 1].node] - velocities[v[j].node], v[j].direction);
    };
    if (SolveOpenLine(line, rows, relative))
        ApplyOpenLine(line, velocities, rows, factor);
}

}  // namespace qmgl
