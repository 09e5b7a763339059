#include "support/collision/collision_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "support/byte_writer.h"
#include "support/name_table_writer.h"

namespace testsupport {

using Math::Vector4;

namespace {

constexpr uint32_t kPolyhedronVersion = 51;
constexpr uint32_t kMeshVersion = 50;

float Lane(const Vector4& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

void PutVertex(ByteWriter* w, const Vector4& v)
{
    w->F32(v.x).F32(v.y).F32(v.z).F32(1.0f);
}

bool SharesOctant(const Vector4& v, int octant)
{
    for (int i = 0; i < 3; ++i) {
        const bool positive = (octant >> i) & 1;
        if ((positive && Lane(v, i) > 0.0f) || (!positive && Lane(v, i) < 0.0f))
            return true;
    }
    return false;
}

Vector4 FaceNormal(const PolyhedronSpec& spec, const std::array<uint16_t, 3>& t)
{
    return TriangleNormal(spec.vertices, t);
}

// Turns every triangle of a shape around the origin outward.
void OrientOutward(const std::vector<Vector4>& vertices, std::vector<std::array<uint16_t, 3>>* triangles)
{
    for (auto& t : *triangles) {
        const Vector4 n = TriangleNormal(vertices, t);
        const Vector4& a = vertices[t[0]];
        if (n.x * a.x + n.y * a.y + n.z * a.z < 0.0f)
            std::swap(t[1], t[2]);
    }
}

void OrientOutward(PolyhedronSpec* spec)
{
    OrientOutward(spec->vertices, &spec->triangles);
}

}  // namespace

Vector4 TriangleNormal(const std::vector<Vector4>& vertices, const std::array<uint16_t, 3>& t)
{
    const Vector4& a = vertices[t[0]];
    const Vector4& b = vertices[t[1]];
    const Vector4& c = vertices[t[2]];
    const Vector4 u{a.x - b.x, a.y - b.y, a.z - b.z, 0};
    const Vector4 v{a.x - c.x, a.y - c.y, a.z - c.z, 0};
    return Vector4{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x, 0};
}

void PatchBytes32(std::vector<uint8_t>* bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes->data() + at, &value, 4);
}

void PatchBytes16(std::vector<uint8_t>* bytes, size_t at, uint16_t value)
{
    std::memcpy(bytes->data() + at, &value, 2);
}

uint32_t ReadBytes32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// --- Height maps -----------------------------------------------------------

std::vector<uint8_t> HeightMapImage(const HeightMapSpec& spec)
{
    const uint64_t count = (uint64_t{spec.cellsX} + 1) * (uint64_t{spec.cellsZ} + 1);
    ByteWriter w;
    w.Magic("QHM_").Chars("0100").U32(spec.reserved);
    w.U32(spec.fileSize != 0 ? spec.fileSize : static_cast<uint32_t>(count * 4 + 32));
    w.U16(spec.cellsX).U16(spec.cellsZ).F32(spec.cellSize).F32(spec.minHeight).F32(spec.maxHeight);
    for (uint64_t i = 0; i < count; ++i)
        w.U32(i < spec.samples.size() ? spec.samples[i] : 0);
    return w.Take();
}

uint32_t QuantiseHeight(float h, float minHeight, float maxHeight)
{
    if (maxHeight == minHeight)
        return 0;
    return static_cast<uint32_t>((h - minHeight) / (maxHeight - minHeight) * 16777215.0f);
}

HeightMapSpec HeightMapFromHeights(uint16_t cellsX, uint16_t cellsZ, float cellSize, const std::vector<float>& heights,
                                   const std::vector<uint8_t>& flags)
{
    HeightMapSpec spec;
    spec.cellsX = cellsX;
    spec.cellsZ = cellsZ;
    spec.cellSize = cellSize;
    spec.minHeight = *std::min_element(heights.begin(), heights.end());
    spec.maxHeight = *std::max_element(heights.begin(), heights.end());
    for (size_t i = 0; i < heights.size(); ++i) {
        const uint32_t flag = i < flags.size() ? flags[i] : 0;
        spec.samples.push_back(QuantiseHeight(heights[i], spec.minHeight, spec.maxHeight) << 8 | flag);
    }
    return spec;
}

NamedBytes HostileHeightMaps()
{
    HeightMapSpec good;
    good.cellsX = 2;
    good.cellsZ = 3;
    const std::vector<uint8_t> base = HeightMapImage(good);
    NamedBytes out;
    const auto patched = [&](const char* name, size_t at, uint32_t value, bool sixteen = false) {
        std::vector<uint8_t> bytes = base;
        if (sixteen)
            PatchBytes16(&bytes, at, static_cast<uint16_t>(value));
        else
            PatchBytes32(&bytes, at, value);
        out.emplace_back(name, bytes);
    };
    const auto floatBits = [](float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        return bits;
    };
    patched("wrong_magic", 0, 0x514D485Eu);
    patched("wrong_version", 4, 0x30303230u);
    patched("size_one_more", 12, static_cast<uint32_t>(base.size() + 1));
    patched("size_one_less", 12, static_cast<uint32_t>(base.size() - 1));
    patched("no_cells_x", 16, 0, true);
    patched("no_cells_z", 18, 0, true);
    patched("cell_size_zero", 20, 0);
    patched("cell_size_negative", 20, floatBits(-1.0f));
    patched("cell_size_nan", 20, floatBits(std::numeric_limits<float>::quiet_NaN()));
    patched("cell_size_infinite", 20, floatBits(std::numeric_limits<float>::infinity()));
    patched("min_height_infinite", 24, floatBits(-std::numeric_limits<float>::infinity()));
    patched("max_height_nan", 28, floatBits(std::numeric_limits<float>::quiet_NaN()));
    patched("extent_overflows", 20, floatBits(3e38f));
    {
        // 65535 x 65535 cells: the size in 32 bits wraps round to 32.
        std::vector<uint8_t> bytes = base;
        PatchBytes16(&bytes, 16, 65535);
        PatchBytes16(&bytes, 18, 65535);
        PatchBytes32(&bytes, 12, 32);
        out.emplace_back("size_wraps_in_32_bits", bytes);
    }
    {
        out.emplace_back("image_shorter_than_its_size", std::vector<uint8_t>(base.begin(), base.end() - 4));
    }
    out.emplace_back("header_cut_short", std::vector<uint8_t>(base.begin(), base.begin() + 20));
    return out;
}

// --- Meshes ------------------------------------------------------------------

std::vector<uint8_t> MeshBlock(const MeshSpec& spec)
{
    ByteWriter w;
    w.Magic("_BVH").U32(kMeshVersion).U32(0);
    const size_t sizeField = w.Placeholder32();
    w.U32(0);
    const size_t nodeField = w.Placeholder32();
    w.U32(static_cast<uint32_t>(spec.triangles.size()));
    const size_t triangleField = w.Placeholder32();
    w.U32(0);
    const size_t vertexField = w.Placeholder32();
    w.U32(0);  // planes: filled by the loader when asked
    w.Align(16);
    w.PatchHere(nodeField);
    for (const BvhNodeSpec& n : spec.nodes) {
        w.F32(n.max.x).F32(n.max.y).F32(n.max.z).F32(0).F32(n.min.x).F32(n.min.y).F32(n.min.z).F32(0);
        w.U32(n.childCount).U32(n.firstChild).U32(n.triangleCount).U32(n.firstTriangle);
    }
    w.PatchHere(triangleField);
    for (const auto& t : spec.triangles)
        w.U16(t[0]).U16(t[1]).U16(t[2]);
    w.Align(16);
    w.PatchHere(vertexField);
    for (const Vector4& v : spec.vertices)
        PutVertex(&w, v);
    w.PatchHere(sizeField);
    return w.Take();
}

void BuildMeshTree(MeshSpec* spec, uint32_t leafSize, uint32_t fanout)
{
    const auto centroid = [&](const std::array<uint16_t, 3>& t, int axis) {
        return Lane(spec->vertices[t[0]], axis) + Lane(spec->vertices[t[1]], axis) + Lane(spec->vertices[t[2]], axis);
    };
    spec->nodes.assign(1, BvhNodeSpec{});
    struct Work {
        uint32_t node;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<Work> stack{{0, 0, static_cast<uint32_t>(spec->triangles.size())}};
    while (!stack.empty()) {
        const Work work = stack.back();
        stack.pop_back();
        Vector4 high{-1e30f, -1e30f, -1e30f, 0};
        Vector4 low{1e30f, 1e30f, 1e30f, 0};
        for (uint32_t i = work.begin; i < work.end; ++i) {
            for (uint16_t k : spec->triangles[i]) {
                const Vector4& v = spec->vertices[k];
                high = Vector4{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z), 0};
                low = Vector4{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z), 0};
            }
        }
        spec->nodes[work.node].max = high;
        spec->nodes[work.node].min = low;
        const uint32_t count = work.end - work.begin;
        if (count <= leafSize) {
            spec->nodes[work.node].triangleCount = count;
            spec->nodes[work.node].firstTriangle = work.begin;
            continue;
        }
        int axis = 0;
        for (int i = 1; i < 3; ++i) {
            if (Lane(high, i) - Lane(low, i) > Lane(high, axis) - Lane(low, axis))
                axis = i;
        }
        std::sort(spec->triangles.begin() + work.begin, spec->triangles.begin() + work.end,
                  [&](const auto& a, const auto& b) { return centroid(a, axis) < centroid(b, axis); });
        const uint32_t parts = std::min(fanout, count);
        const uint32_t first = static_cast<uint32_t>(spec->nodes.size());
        spec->nodes[work.node].childCount = parts;
        spec->nodes[work.node].firstChild = first - work.node;
        spec->nodes.resize(first + parts);
        for (uint32_t k = 0; k < parts; ++k)
            stack.push_back({first + k, work.begin + count * k / parts, work.begin + count * (k + 1) / parts});
    }
}

MeshSpec CubeMesh(float half, uint32_t leafSize)
{
    const PolyhedronSpec cube = CubePolyhedron(half);
    MeshSpec spec;
    spec.vertices = cube.vertices;
    spec.triangles = cube.triangles;
    BuildMeshTree(&spec, leafSize, 2);
    return spec;
}

MeshSpec SlabMesh(const Vector4& half, uint32_t cells)
{
    MeshSpec spec;
    const auto at = [&](uint32_t c, uint32_t r) { return static_cast<uint16_t>(c + r * (cells + 1)); };
    for (uint32_t r = 0; r <= cells; ++r) {
        for (uint32_t c = 0; c <= cells; ++c) {
            spec.vertices.push_back(Vector4{-half.x + 2.0f * half.x * c / cells, half.y,
                                            -half.z + 2.0f * half.z * r / cells, 0});
        }
    }
    for (uint32_t r = 0; r < cells; ++r) {
        for (uint32_t c = 0; c < cells; ++c) {
            spec.triangles.push_back({at(c, r), at(c, r + 1), at(c + 1, r)});
            spec.triangles.push_back({at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
        }
    }
    // The other five faces over the box's own corners, two triangles each.
    const PolyhedronSpec box = BoxPolyhedron(half);
    const auto first = static_cast<uint16_t>(spec.vertices.size());
    spec.vertices.insert(spec.vertices.end(), box.vertices.begin(), box.vertices.end());
    for (const auto& t : box.triangles) {
        if (TriangleNormal(box.vertices, t).y > 0.0f)
            continue;  // the top: the grid stands for it
        spec.triangles.push_back({static_cast<uint16_t>(first + t[0]), static_cast<uint16_t>(first + t[1]),
                                  static_cast<uint16_t>(first + t[2])});
    }
    OrientOutward(spec.vertices, &spec.triangles);
    BuildMeshTree(&spec, 8, 4);
    return spec;
}

MeshSpec StripMesh(uint32_t count)
{
    MeshSpec spec;
    const uint32_t columns = (count + 1) / 2 + 1;
    for (uint32_t i = 0; i < columns; ++i) {
        spec.vertices.push_back(Vector4{static_cast<float>(i), 0, -0.5f, 0});
        spec.vertices.push_back(Vector4{static_cast<float>(i), 0, 0.5f, 0});
    }
    for (uint32_t t = 0; t < count; ++t) {
        const uint16_t a = static_cast<uint16_t>(2 * (t / 2));
        // Facing up: (a, a+1, a+2) and (a+1, a+3, a+2) wind counter-clockwise seen from above.
        if (t % 2 == 0)
            spec.triangles.push_back({a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2)});
        else
            spec.triangles.push_back({static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                                      static_cast<uint16_t>(a + 2)});
    }
    BuildMeshTree(&spec, 4, 2);
    return spec;
}

MeshSpec GridMesh(uint32_t cells, float cellSize)
{
    MeshSpec spec;
    const float origin = -0.5f * cellSize * static_cast<float>(cells);
    for (uint32_t r = 0; r <= cells; ++r) {
        for (uint32_t c = 0; c <= cells; ++c)
            spec.vertices.push_back(Vector4{origin + cellSize * c, 0, origin + cellSize * r, 0});
    }
    const auto at = [&](uint32_t c, uint32_t r) { return static_cast<uint16_t>(c + r * (cells + 1)); };
    for (uint32_t r = 0; r < cells; ++r) {
        for (uint32_t c = 0; c < cells; ++c) {
            spec.triangles.push_back({at(c, r), at(c, r + 1), at(c + 1, r)});
            spec.triangles.push_back({at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
        }
    }
    BuildMeshTree(&spec, 8, 4);
    return spec;
}

MeshSpec RandomVertexMesh(uint32_t seed, uint32_t vertexCount, float half)
{
    MeshSpec spec;
    uint32_t state = seed * 2654435761u + 1u;
    const auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    // Small triangles (a twentieth of the cube's size) about random centres.
    const float spread = 0.05f * half;
    Vector4 centre{};
    for (uint32_t i = 0; i < vertexCount; ++i) {
        if (i % 3 == 0)
            centre = Vector4{next() * half, next() * half, next() * half, 0};
        spec.vertices.push_back(Vector4{centre.x + next() * spread, centre.y + next() * spread,
                                        centre.z + next() * spread, 0});
    }
    for (uint32_t i = 0; i + 2 < vertexCount; i += 3)
        spec.triangles.push_back(
            {static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
    BuildMeshTree(&spec, 8, 4);
    return spec;
}

NamedBytes HostileMeshBlocks(const MeshSpec& spec)
{
    const std::vector<uint8_t> base = MeshBlock(spec);
    const uint32_t nodeOffset = ReadBytes32(base, kMeshNodeOffsetField);
    NamedBytes out;
    const auto patched = [&](const char* name, size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = base;
        PatchBytes32(&bytes, at, value);
        out.emplace_back(name, bytes);
    };
    const auto node = [&](uint32_t index, uint32_t field) { return nodeOffset + 48 * index + 32 + 4 * field; };
    patched("node_array_past_the_block", kMeshNodeOffsetField, static_cast<uint32_t>(base.size()));
    patched("triangle_count_too_large", kMeshTriangleCountField, 0x20000000u);
    patched("triangle_array_past_the_block", kMeshTriangleOffsetField, static_cast<uint32_t>(base.size() - 2));
    patched("vertex_array_past_the_section", kMeshVertexOffsetField, static_cast<uint32_t>(base.size() + 16));
    patched("section_size_beyond_the_block", 12, static_cast<uint32_t>(base.size() + 1));
    patched("root_with_nine_children", node(0, 0), 9);
    patched("inner_node_pointing_at_itself", node(0, 1), 0);
    patched("child_past_the_node_array", node(0, 1), 0x10000000u);
    {
        // A vertex number beyond the vertices of the section.
        std::vector<uint8_t> bytes = base;
        PatchBytes16(&bytes, ReadBytes32(base, kMeshTriangleOffsetField) + 2,
                     static_cast<uint16_t>(spec.vertices.size()));
        out.emplace_back("vertex_index_beyond_the_count", bytes);
    }
    // The first leaf's triangles run past the triangle count.
    for (uint32_t i = 0; i < spec.nodes.size(); ++i) {
        if (spec.nodes[i].childCount == 0) {
            patched("leaf_triangles_past_the_count", node(i, 3), static_cast<uint32_t>(spec.triangles.size()));
            break;
        }
    }
    {
        // Two children that are one node: it has two parents.
        std::vector<uint8_t> bytes = base;
        if (spec.nodes.size() > 2 && spec.nodes[0].childCount >= 2) {
            PatchBytes32(&bytes, node(1, 0), spec.nodes[0].childCount);
            PatchBytes32(&bytes, node(1, 1), spec.nodes[0].firstChild);
            out.emplace_back("node_with_two_parents", bytes);
        }
    }
    {
        // A chain of single children deeper than the traversal allows.
        MeshSpec chain;
        chain.vertices = {Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{0, 0, 1, 0}};
        chain.triangles = {{0, 1, 2}};
        for (int i = 0; i < 80; ++i) {
            BvhNodeSpec n;
            n.max = Vector4{1, 0, 1, 0};
            n.childCount = i < 79 ? 1 : 0;
            n.firstChild = i < 79 ? 1 : 0;
            n.triangleCount = i < 79 ? 0 : 1;
            chain.nodes.push_back(n);
        }
        out.emplace_back("tree_too_deep", MeshBlock(chain));
    }
    out.emplace_back("header_cut_short", std::vector<uint8_t>(base.begin(), base.begin() + 40));
    return out;
}

// --- Polyhedra -----------------------------------------------------------------

std::vector<uint8_t> PolyhedronBlock(const PolyhedronSpec& input)
{
    PolyhedronSpec spec = input;
    if (spec.computeOctants) {
        spec.hasFaceOctants = true;
        for (int o = 0; o < 8; ++o) {
            spec.vertexOctants[o].clear();
            spec.faceOctants[o].clear();
            for (size_t v = 0; v < spec.vertices.size(); ++v) {
                if (SharesOctant(spec.vertices[v], o))
                    spec.vertexOctants[o].push_back(static_cast<uint16_t>(v));
            }
            for (size_t t = 0; t < spec.triangles.size(); ++t) {
                if (SharesOctant(FaceNormal(spec, spec.triangles[t]), o))
                    spec.faceOctants[o].push_back(static_cast<uint16_t>(t));
            }
        }
    }
    ByteWriter w;
    w.Magic("_PLH").U32(kPolyhedronVersion).U32(0);
    const size_t sizeField = w.Placeholder32();
    w.U32(static_cast<uint32_t>(spec.triangles.size()));
    const size_t triangleField = w.Placeholder32();
    w.U32(static_cast<uint32_t>(spec.vertices.size()));
    const size_t vertexField = w.Size();
    w.U16(0);
    const size_t faceField = w.Size();
    w.U16(0);
    const size_t octantField = w.Size();
    w.Fill(32);
    w.F32(spec.centre.x).F32(spec.centre.y).F32(spec.centre.z).F32(0);
    w.PatchHere(triangleField);
    for (const auto& t : spec.triangles)
        w.U16(t[0]).U16(t[1]).U16(t[2]);
    w.Align(16);
    w.Patch16(vertexField, static_cast<uint16_t>(w.Size()));
    for (const Vector4& v : spec.vertices)
        PutVertex(&w, v);
    for (int o = 0; o < 8; ++o) {
        w.Patch16(octantField + 4 * o, static_cast<uint16_t>(w.Size()));
        w.Patch16(octantField + 4 * o + 2, static_cast<uint16_t>(spec.vertexOctants[o].size()));
        for (uint16_t v : spec.vertexOctants[o])
            w.U16(v);
    }
    if (spec.hasFaceOctants) {
        w.Align(4);
        const size_t table = w.Size();
        w.Patch16(faceField, static_cast<uint16_t>(table));
        w.Fill(32);
        for (int o = 0; o < 8; ++o) {
            w.Patch16(table + 4 * o, static_cast<uint16_t>(w.Size() - table));
            w.Patch16(table + 4 * o + 2, static_cast<uint16_t>(spec.faceOctants[o].size()));
            for (uint16_t t : spec.faceOctants[o])
                w.U16(t);
        }
    }
    w.PatchHere(sizeField);
    return w.Take();
}

NamedBytes HostilePolyhedronBlocks(const PolyhedronSpec& spec)
{
    PolyhedronSpec withLists = spec;
    withLists.computeOctants = true;
    const std::vector<uint8_t> base = PolyhedronBlock(withLists);
    const uint16_t table = static_cast<uint16_t>(base[kPolyhedronFaceTableField] | base[kPolyhedronFaceTableField + 1] << 8);
    NamedBytes out;
    const auto patched = [&](const char* name, size_t at, uint32_t value, bool sixteen) {
        std::vector<uint8_t> bytes = base;
        if (sixteen)
            PatchBytes16(&bytes, at, static_cast<uint16_t>(value));
        else
            PatchBytes32(&bytes, at, value);
        out.emplace_back(name, bytes);
    };
    const uint32_t size = static_cast<uint32_t>(base.size());
    patched("no_vertices", kPolyhedronVertexCountField, 0, false);
    patched("vertex_count_past_the_block", kPolyhedronVertexCountField, 4000, false);
    patched("vertex_array_past_the_block", kPolyhedronVertexOffsetField, size - 8, true);
    patched("triangle_count_past_the_block", kPolyhedronTriangleCountField, 20000, false);
    patched("triangle_array_past_the_block", kPolyhedronTriangleOffsetField, size, false);
    patched("vertex_index_beyond_the_count", 80 + 2, static_cast<uint32_t>(spec.vertices.size()), true);
    patched("vertex_octant_list_past_the_block", kPolyhedronVertexOctantsField + 4 * 3, size - 2, true);
    patched("vertex_octant_count_past_the_block", kPolyhedronVertexOctantsField + 4 * 5 + 2, 40000, true);
    {
        std::vector<uint8_t> bytes = base;
        const uint16_t list = static_cast<uint16_t>(bytes[kPolyhedronVertexOctantsField] |
                                                    bytes[kPolyhedronVertexOctantsField + 1] << 8);
        PatchBytes16(&bytes, list, static_cast<uint16_t>(spec.vertices.size()));
        out.emplace_back("vertex_octant_entry_beyond_the_count", bytes);
    }
    patched("face_table_past_the_block", kPolyhedronFaceTableField, size - 16, true);
    patched("face_octant_list_past_the_block", table + 4 * 2, size, true);
    {
        std::vector<uint8_t> bytes = base;
        const uint16_t list = static_cast<uint16_t>(table + (bytes[table] | bytes[table + 1] << 8));
        PatchBytes16(&bytes, list, static_cast<uint16_t>(spec.triangles.size()));
        out.emplace_back("face_octant_entry_beyond_the_count", bytes);
    }
    {
        std::vector<uint8_t> bytes = base;
        bytes.insert(bytes.end(), 70000 - base.size(), uint8_t{0});
        out.emplace_back("block_larger_than_a_section", bytes);
    }
    out.emplace_back("header_cut_short", std::vector<uint8_t>(base.begin(), base.begin() + 60));
    return out;
}

PolyhedronSpec CubePolyhedron(float half)
{
    return BoxPolyhedron(Vector4{half, half, half, 0});
}

PolyhedronSpec BoxPolyhedron(const Vector4& half)
{
    PolyhedronSpec spec;
    for (int i = 0; i < 8; ++i)
        spec.vertices.push_back(
            Vector4{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z, 0});
    // Two triangles per face: corners whose bit `axis` equals `side`.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            std::vector<uint16_t> corners;
            for (int i = 0; i < 8; ++i) {
                if (((i >> axis) & 1) == side)
                    corners.push_back(static_cast<uint16_t>(i));
            }
            // corners 0, 1, 3, 2 go round the face.
            spec.triangles.push_back({corners[0], corners[1], corners[3]});
            spec.triangles.push_back({corners[0], corners[3], corners[2]});
        }
    }
    OrientOutward(&spec);
    return spec;
}

PolyhedronSpec IcosahedronPolyhedron()
{
    PolyhedronSpec spec;
    const float phi = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const float s = 1.0f / std::sqrt(1.0f + phi * phi);
    for (float a : {-1.0f, 1.0f}) {
        for (float b : {-phi, phi}) {
            spec.vertices.push_back(Vector4{0, a * s, b * s, 0});
            spec.vertices.push_back(Vector4{a * s, b * s, 0, 0});
            spec.vertices.push_back(Vector4{b * s, 0, a * s, 0});
        }
    }
    // Faces: the triples of vertices that are pairwise one edge apart.
    const float edge = 2.0f * s;
    const auto adjacent = [&](size_t i, size_t j) {
        const Vector4& a = spec.vertices[i];
        const Vector4& b = spec.vertices[j];
        const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
        return std::fabs(d - edge) < 1e-3f;
    };
    const size_t n = spec.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            for (size_t k = j + 1; k < n; ++k) {
                if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k))
                    spec.triangles.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(j), static_cast<uint16_t>(k)});
            }
        }
    }
    OrientOutward(&spec);
    return spec;
}

// --- Collision data (G1CO) ----------------------------------------------------

std::vector<uint8_t> CollisionDataImage(const CollisionDataSpec& spec)
{
    ByteWriter w;
    const int count = spec.recordCount != CollisionDataSpec::kCountOfKinds ? spec.recordCount
                      : spec.kinds.empty()                                  ? 1
                                                                            : int(spec.kinds.size());
    w.Magic("G1CO").U32(spec.version).U8(0).I8(spec.extraHeaderLength).I8(static_cast<int8_t>(count));
    w.U8(spec.content);
    const size_t totalField = w.Placeholder32();
    if (spec.extraHeaderLength > 0)
        w.Fill(static_cast<size_t>(spec.extraHeaderLength), 0xEE);
    if (spec.content == 1 || spec.content == 2) {
        w.Bytes(spec.section.data(), spec.section.size());
    } else {
        for (int8_t kind : spec.kinds)
            w.I8(kind);
        for (const std::vector<float>& record : spec.records) {
            for (float f : record)
                w.F32(f);
        }
    }
    std::vector<uint8_t> bytes = w.Take();
    PatchBytes32(&bytes, totalField, spec.totalSize != 0 ? spec.totalSize : static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::vector<float> BoxRecord(const Vector4& centre, const Vector4& half)
{
    return {centre.x, centre.y, centre.z, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, half.x, half.y, half.z, 0};
}

std::vector<float> SphereRecord(const Vector4& centre, float radius)
{
    return {centre.x, centre.y, centre.z, 0, radius};
}

std::vector<float> AxialRecord(const Vector4& centre, const Vector4& axis, float halfLength, float radius)
{
    return {centre.x, centre.y, centre.z, 0, axis.x, axis.y, axis.z, 0, halfLength, radius};
}

}  // namespace testsupport

// --- Stage collision data (keyed table) ---

namespace testsupport {
namespace {

constexpr uint32_t kFileFlagKeys[38] = {
    0x2AEABB39u, 0xFFDFB986u, 0x88929169u, 0xF296AFBCu, 0xBA7B0B18u, 0x9AFDB91Bu, 0x72D609F8u, 0x98C32DB6u,
    0x3C63DA11u, 0x60A5EA45u, 0x46116E61u, 0xB1CD1344u, 0xCB568B0Fu, 0xC509174Fu, 0xCFCBA212u, 0x26D02E2Du,
    0xB9B6B0C0u, 0x02946308u, 0xE0DAD826u, 0x98B2B485u, 0x417A313Fu, 0xAE62BC81u, 0x4EF1F74Au, 0xBD2E5057u,
    0xD9A6BB6Bu, 0x9C5B0575u, 0xB174C052u, 0xB1554BA1u, 0xF5FD3FB8u, 0x1A0E2C48u, 0xDABA43B6u, 0xD1AE6FF0u,
    0x600E1223u, 0xED718926u, 0x80F4198Cu, 0x7834B57Eu, 0xFEEE1B59u, 0x064BC9B7u};

constexpr uint32_t kCollisionTypeBool = 0x01000000u;
constexpr uint32_t kCollisionTypeInt = 0x02000000u;
constexpr uint32_t kCollisionTypeIntArray = 0x12000000u;
constexpr uint32_t kCollisionTypeFloats = 0x14000000u;
constexpr uint32_t kCollisionTypeTable = 0x40000000u;
constexpr uint32_t kCollisionTypeBlob = 0x81000000u;

std::vector<uint8_t> WordBytes(const uint32_t* words, size_t count)
{
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    return bytes;
}

template <typename T>
std::vector<uint8_t> ListBytes(const std::vector<T>& values)
{
    std::vector<uint32_t> words;
    for (T v : values)
        words.push_back(static_cast<uint32_t>(v));
    return WordBytes(words.data(), words.size());
}

// A table whose key i sits at cells 2i and 2i + 1.
KeyedTableWriter TableOf(const char* name, const std::vector<std::pair<uint32_t, uint32_t>>& keys)
{
    KeyedTableWriter table(name, kKeyedMagicSdp, static_cast<uint32_t>(keys.size() * 2 + 1),
                           static_cast<uint32_t>(keys.size() * 2));
    for (size_t i = 0; i < keys.size(); ++i)
        table.AddEntry({2u << 24, keys[i].first}, keys[i].first, keys[i].second, static_cast<uint32_t>(i * 2));
    return table;
}

}  // namespace

uint32_t CollisionFlagKey(uint32_t bit)
{
    return kFileFlagKeys[bit];
}

std::vector<uint32_t> CollisionFaceRuns(const std::vector<uint16_t>& elements)
{
    constexpr size_t kLongestRun = 0x10000;
    std::vector<uint32_t> runs;
    for (size_t i = 0; i < elements.size();) {
        size_t end = i + 1;
        while (end < elements.size() && elements[end] == elements[i] && end - i < kLongestRun)
            ++end;
        runs.push_back(static_cast<uint32_t>(end - i - 1) << 16 | elements[i]);
        i = end;
    }
    return runs;
}

uint32_t AddCollisionName(CollisionFileSpec* spec, const std::string& name)
{
    const uint32_t offset = static_cast<uint32_t>(spec->namePool.size());
    spec->namePool.push_back(static_cast<uint8_t>(name.size()));
    spec->namePool.insert(spec->namePool.end(), name.begin(), name.end());
    return offset;
}

void AppendCollisionEntry(CollisionFileSpec* spec, uint32_t nameOffset, int32_t node, int32_t flags, int32_t number)
{
    spec->entryWords.insert(spec->entryWords.end(), {static_cast<int32_t>(nameOffset), node, flags, number});
}

std::vector<uint8_t> CollisionFileImage(const CollisionFileSpec& spec)
{
    KeyedTableWriter nodes = TableOf("nodes", {{0x08ACF0D3u, kCollisionTypeFloats | 4},
                                               {0x6FAA0AC7u, kCollisionTypeFloats | 3},
                                               {0x16E332AAu, kCollisionTypeInt},
                                               {0xECA952CDu, kCollisionTypeBlob},
                                               {0x190B60AAu, kCollisionTypeIntArray},
                                               {0x89AF0C8Au, kCollisionTypeIntArray}});
    for (const CollisionNodeSpec& node : spec.nodes) {
        std::vector<uint32_t> cells(12, 0);
        if (node.hasRotation) {
            std::vector<uint32_t> words(4);
            std::memcpy(words.data(), node.rotation.data(), 16);
            cells[0] = nodes.AddData(WordBytes(words.data(), 4));
        }
        if (node.hasPosition) {
            std::vector<uint32_t> words(3);
            std::memcpy(words.data(), node.position.data(), 12);
            cells[2] = nodes.AddData(WordBytes(words.data(), 3));
        }
        if (node.hasValue) {
            cells[4] = 1;
            cells[5] = static_cast<uint32_t>(node.value);
        }
        if (!node.shape.empty()) {
            cells[6] = nodes.AddData(node.shape);
            cells[7] = static_cast<uint32_t>(node.shape.size());
        }
        if (!node.flagList.empty()) {
            cells[8] = nodes.AddData(ListBytes(node.flagList));
            cells[9] = static_cast<uint32_t>(node.flagList.size() * 4);
        }
        if (!node.faceRuns.empty()) {
            cells[10] = nodes.AddData(ListBytes(node.faceRuns));
            cells[11] = static_cast<uint32_t>(node.faceRuns.size() * 4);
        }
        nodes.AddRow(cells);
    }

    std::vector<std::pair<uint32_t, uint32_t>> flagKeys;
    for (uint32_t key : kFileFlagKeys)
        flagKeys.emplace_back(key, kCollisionTypeBool);
    KeyedTableWriter flagSets = TableOf("flags", flagKeys);
    for (const CollisionFlagSetSpec& set : spec.flagSets) {
        std::vector<uint32_t> cells(76, 0);
        for (const auto& [bit, value] : set.flags) {
            cells[bit * 2] = 1;
            cells[bit * 2 + 1] = value ? 1 : 0;
        }
        flagSets.AddRow(cells);
    }

    KeyedTableWriter root = TableOf("collide", {{0x5B324C4Du, kCollisionTypeTable},
                                                {0x190B60AAu, kCollisionTypeTable},
                                                {0xA4F787C5u, kCollisionTypeIntArray},
                                                {0xF6DE1DE3u, kCollisionTypeBlob}});
    std::vector<uint32_t> cells(8, 0);
    if (spec.withNodes)
        cells[0] = root.AddData(nodes.Build());
    if (spec.withFlagSets)
        cells[2] = root.AddData(flagSets.Build());
    if (spec.withEntries && !spec.entryWords.empty()) {
        cells[4] = root.AddData(ListBytes(spec.entryWords));
        cells[5] = static_cast<uint32_t>(spec.entryWords.size() * 4);
    }
    if (spec.withNamePool && !spec.namePool.empty()) {
        cells[6] = root.AddData(spec.namePool);
        cells[7] = static_cast<uint32_t>(spec.namePool.size());
    }
    root.AddRow(cells);
    return root.Build();
}

}  // namespace testsupport
