#include "support/content/characters/template_models.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/device/g1t_writer.h"
#include "support/model/g1h_writer.h"
#include "support/package_writer.h"

namespace testsupport::template_models {
namespace {

// The geometry chunk's version: long buffer and group headers.
constexpr const char kGeometryVersion[] = "4400";
// Vertex layout: position, blend weights, blend indices, normal, texture
// coordinate (element type, semantic code and offset of each).
struct VertexElement {
    uint16_t offset;
    uint8_t type;
    uint8_t semantic;
};
constexpr uint8_t kFloat2 = 1, kFloat3 = 2, kByte4Uint = 5, kByte4Unorm = 13;
constexpr uint8_t kPosition = 0, kBlendWeight = 1, kBlendIndices = 2, kNormal = 3, kTexCoord = 5;
constexpr VertexElement kElements[] = {
    {0, kFloat3, kPosition},     {12, kByte4Unorm, kBlendWeight}, {16, kByte4Uint, kBlendIndices},
    {20, kFloat3, kNormal},      {32, kFloat2, kTexCoord},
};
constexpr uint32_t kVertexStride = 40;
constexpr uint32_t kVerticesPerBox = 24;  // four per face: each face its own normal
constexpr uint32_t kTriangleList = 4;     // a draw range's primitive kind
constexpr uint32_t kIndexBits = 16;
// Joints of each prop model: a root and one child hung on it, enough to
// attach by.
constexpr int kPropModelJoints = 2;
// A mesh entry of this kind is bound to a cloth part.
constexpr uint16_t kClothMeshKind = 1;
constexpr uint32_t kOwnMaterial = 1;      // sub-mesh flag: its material record is this model's
constexpr uint32_t kInputFormatBytes = 64;
// The material's texture entry: texture 0 of the set, sampled as the
// diffuse map, tiled in both directions.
constexpr uint16_t kDiffuseTexture[6] = {0, 0, 1, 1, 4, 4};
constexpr uint16_t kNoSpecialMap = 0xFFFF;
// A material parameter's entry: its 16-byte header, then name and value; a
// value entry (kind 0) of one element.
constexpr uint32_t kParameterHeaderBytes = 16;
constexpr uint32_t kValueParameter = 0;
constexpr uint32_t kOneElement = 1;
// A translucent part's diffuse alpha.
constexpr float kVeilAlpha = 0.5f;
// The checker's cell, in texels.
constexpr uint32_t kCheckerCell = 4;
constexpr uint8_t kRgba8Format = 0;
constexpr uint8_t kTextureLog2Side = 4;
static_assert((1u << kTextureLog2Side) == kTextureSide, "the texture's side as the file stores it");

struct Face {
    int axis;   // the axis the face looks along
    float sign;
};
constexpr Face kFaces[] = {{0, 1.0f}, {0, -1.0f}, {1, 1.0f}, {1, -1.0f}, {2, 1.0f}, {2, -1.0f}};
constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

void BoxVertices(const MeshBox& box, ByteWriter& out)
{
    for (const Face& face : kFaces) {
        const int u = (face.axis + 1) % 3;
        const int v = (face.axis + 2) % 3;
        for (const auto& corner : kCorners) {
            float position[3];
            position[face.axis] = box.centre[face.axis] + face.sign * box.half[face.axis];
            position[u] = box.centre[u] + corner[0] * box.half[u];
            position[v] = box.centre[v] + corner[1] * box.half[v];
            for (float p : position)
                out.F32(p);
            out.U8(255).U8(0).U8(0).U8(0);
            out.U8(static_cast<uint8_t>(box.joint)).U8(0).U8(0).U8(0);
            for (int axis = 0; axis < 3; ++axis)
                out.F32(axis == face.axis ? face.sign : 0.0f);
            out.F32((corner[0] + 1.0f) / 2.0f).F32((corner[1] + 1.0f) / 2.0f);
        }
    }
}

// Two triangles a face, wound the same way seen from outside.
void BoxIndices(uint32_t first, std::vector<uint16_t>& out)
{
    for (uint32_t f = 0; f < 6; ++f) {
        const uint32_t base = first + f * 4;
        const bool flip = kFaces[f].sign < 0.0f;
        const uint32_t quad[6] = {0, flip ? 2u : 1u, flip ? 1u : 2u, 0, flip ? 3u : 2u, flip ? 2u : 3u};
        for (uint32_t corner : quad)
            out.push_back(static_cast<uint16_t>(base + corner));
    }
}

// A joint's place in bind space: its turn (a unit quaternion x, y, z, w)
// and its position, each its parent's with its own local ones after them.
struct BindPose {
    std::array<float, 4> turn{0, 0, 0, 1};
    std::array<float, 3> position{0, 0, 0};
};

// v turned by the unit quaternion q.
std::array<float, 3> Turned(const std::array<float, 4>& q, const std::array<float, 3>& v)
{
    // t = 2 (q x v), v' = v + w t + q x t; a joint without a turn leaves v as it is.
    const std::array<float, 3> t{2 * (q[1] * v[2] - q[2] * v[1]), 2 * (q[2] * v[0] - q[0] * v[2]),
                                 2 * (q[0] * v[1] - q[1] * v[0])};
    return {v[0] + q[3] * t[0] + (q[1] * t[2] - q[2] * t[1]), v[1] + q[3] * t[1] + (q[2] * t[0] - q[0] * t[2]),
            v[2] + q[3] * t[2] + (q[0] * t[1] - q[1] * t[0])};
}

// The turn a then b (b applied first): a b.
std::array<float, 4> Compose(const std::array<float, 4>& a, const std::array<float, 4>& b)
{
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// Where each joint stands in bind space: its local place turned by its
// parents' turns and added to their positions (a parent comes before its
// children).
std::vector<BindPose> BindPoses(const G1MSkeletonSpec& skeleton)
{
    std::vector<BindPose> poses(skeleton.joints.size());
    for (size_t j = 0; j < skeleton.joints.size(); ++j) {
        const G1MJointSpec& joint = skeleton.joints[j];
        const std::array<float, 4> turn{joint.rotation[0], joint.rotation[1], joint.rotation[2], joint.rotation[3]};
        const std::array<float, 3> local{joint.position[0], joint.position[1], joint.position[2]};
        if (joint.parent >= 0 && static_cast<size_t>(joint.parent) < j) {
            const BindPose& parent = poses[static_cast<size_t>(joint.parent)];
            const std::array<float, 3> placed = Turned(parent.turn, local);
            poses[j].turn = Compose(parent.turn, turn);
            for (int axis = 0; axis < 3; ++axis)
                poses[j].position[axis] = parent.position[axis] + placed[axis];
        } else {
            poses[j] = BindPose{turn, local};
        }
    }
    return poses;
}

// The inverse of each joint's bind pose, rows the engine's way: the turned
// axes' components, then minus the position along each axis.
std::vector<std::array<float, 16>> InverseBinds(const G1MSkeletonSpec& skeleton)
{
    std::vector<std::array<float, 16>> matrices;
    for (const BindPose& pose : BindPoses(skeleton)) {
        const std::array<float, 3> axes[3] = {Turned(pose.turn, {1, 0, 0}), Turned(pose.turn, {0, 1, 0}),
                                              Turned(pose.turn, {0, 0, 1})};
        const std::array<float, 3>& p = pose.position;
        std::array<float, 3> along{};
        for (int a = 0; a < 3; ++a)
            along[a] = -(p[0] * axes[a][0] + p[1] * axes[a][1] + p[2] * axes[a][2]);
        matrices.push_back({axes[0][0], axes[1][0], axes[2][0], 0, axes[0][1], axes[1][1], axes[2][1], 0, axes[0][2],
                            axes[1][2], axes[2][2], 0, along[0], along[1], along[2], 1});
    }
    return matrices;
}

struct PartRange {
    uint32_t firstIndex;
    uint32_t indexCount;
};

// One vertex of a cloth part's sheet: its node on `joint`, facing +z, its
// texture coordinate by its place in the sheet.
void ClothVertex(const std::array<float, 3>& node, int32_t joint, float u, float v, ByteWriter& out)
{
    out.F32(node[0]).F32(node[1]).F32(node[2]);
    out.U8(255).U8(0).U8(0).U8(0);
    out.U8(static_cast<uint8_t>(joint)).U8(0).U8(0).U8(0);
    out.F32(0.0f).F32(0.0f).F32(1.0f);
    out.F32(u).F32(v);
}

// The sheet's vertices (its nodes, in order, from vertex `first`) and two
// triangles a cell between two rows.
void ClothSheet(const ClothMeshPart& part, uint32_t first, ByteWriter& vertices, std::vector<uint16_t>& indices)
{
    const uint32_t width = std::max<uint32_t>(part.rowLength, 1);
    const uint32_t rows = static_cast<uint32_t>(part.nodes.size()) / width;
    for (uint32_t n = 0; n < part.nodes.size(); ++n) {
        const float u = width > 1 ? static_cast<float>(n % width) / static_cast<float>(width - 1) : 0.0f;
        const float v = rows > 1 ? static_cast<float>(n / width) / static_cast<float>(rows - 1) : 0.0f;
        ClothVertex(part.nodes[n], part.joint, u, v, vertices);
    }
    for (uint32_t row = 0; row + 1 < rows; ++row) {
        for (uint32_t column = 0; column + 1 < width; ++column) {
            const uint32_t a = first + row * width + column;
            const uint32_t below = a + width;
            for (uint32_t corner : {a, below, a + 1, a + 1, below, below + 1})
                indices.push_back(static_cast<uint16_t>(corner));
        }
    }
}

// A mesh entry drawing one sub-mesh: kind 0 (skinned) or 1 (bound to the
// cloth part its reference e names), c, the main entry whose palette a
// second-pass entry shares (the first), e, not read.
void MeshEntry(ByteWriter& groups, const char* shader, uint16_t kind, uint16_t reference, uint32_t submesh)
{
    std::string name = shader;
    name.resize(16, '\0');
    groups.Chars(name);
    groups.U16(kind).U8(0).U8(0).U16(reference).U16(0).U32(1);
    groups.U32(submesh);
}

// The mesh entries of one list, its first-range (A) parts, its cloth parts
// (also in A) and then its second-range (B) ones: part p of `first` and
// `second` draws sub-mesh `firstSubmesh` + p, cloth part k sub-mesh
// `firstClothSubmesh` + k.
void MeshGroup(ByteWriter& groups, uint32_t list, const std::vector<MeshPart>& first,
               const std::vector<MeshPart>& second, uint32_t firstSubmesh,
               const std::vector<ClothMeshPart>& cloth = {}, uint32_t firstClothSubmesh = 0)
{
    // skeleton 0, list, not read, A entries, B entries, four palette words
    groups.U32(0).U32(list).U32(0).U32(static_cast<uint32_t>(first.size() + cloth.size()));
    groups.U32(static_cast<uint32_t>(second.size()));
    groups.U32(0).U32(0).U32(0).U32(0);
    for (size_t p = 0; p < first.size(); ++p)
        MeshEntry(groups, first[p].shader, 0, 0, firstSubmesh + static_cast<uint32_t>(p));
    for (size_t k = 0; k < cloth.size(); ++k)
        MeshEntry(groups, cloth[k].shader, kClothMeshKind, cloth[k].reference,
                  firstClothSubmesh + static_cast<uint32_t>(k));
    for (size_t p = 0; p < second.size(); ++p)
        MeshEntry(groups, second[p].shader, 0, 0, firstSubmesh + static_cast<uint32_t>(first.size() + p));
}

// A parameter list: {count}, then each value's entry {entry size, name size
// (its terminator included), kind 0 (a value) with no handle yet (the model's
// binding to its shader writes it), type with one element}, its name and its
// word.
void MaterialValueList(const std::vector<MaterialValue>& values, ByteWriter& out)
{
    out.U32(static_cast<uint32_t>(values.size()));
    for (const MaterialValue& value : values) {
        const std::string name = value.name;
        const auto nameBytes = static_cast<uint32_t>(name.size() + 1);
        out.U32(kParameterHeaderBytes + nameBytes + 4).U32(nameBytes).U32(kValueParameter);
        out.U32(static_cast<uint32_t>(value.type) | kOneElement << 16);
        out.Chars(name).U8(0).U32(value.word);
    }
}

void Widen(const float low[3], const float high[3], bool* first, std::array<float, 3>& minimum,
           std::array<float, 3>& maximum)
{
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = *first ? low[axis] : std::min(minimum[axis], low[axis]);
        maximum[axis] = *first ? high[axis] : std::max(maximum[axis], high[axis]);
    }
    *first = false;
}

ByteWriter Geometry(const G1MSkeletonSpec& skeleton, const MeshSpec& mesh)
{
    std::vector<const MeshPart*> parts;
    for (const std::vector<MeshPart>* list :
         {&mesh.main, &mesh.secondRange, &mesh.secondPass, &mesh.secondPassSecondRange}) {
        for (const MeshPart& part : *list)
            parts.push_back(&part);
    }

    // The boxes' sub-meshes, then the cloth parts' (sub-mesh parts.size() + k).
    ByteWriter vertices;
    std::vector<uint16_t> indices;
    std::vector<PartRange> ranges;
    std::array<float, 3> minimum{0, 0, 0};
    std::array<float, 3> maximum{0, 0, 0};
    bool first = true;
    uint32_t vertexCount = 0;
    for (const MeshPart* part : parts) {
        const uint32_t firstIndex = static_cast<uint32_t>(indices.size());
        for (const MeshBox& box : part->boxes) {
            BoxVertices(box, vertices);
            BoxIndices(vertexCount, indices);
            vertexCount += kVerticesPerBox;
            float low[3], high[3];
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = box.centre[axis] - box.half[axis];
                high[axis] = box.centre[axis] + box.half[axis];
            }
            Widen(low, high, &first, minimum, maximum);
        }
        ranges.push_back({firstIndex, static_cast<uint32_t>(indices.size()) - firstIndex});
    }
    for (const ClothMeshPart& part : mesh.cloth) {
        const uint32_t firstIndex = static_cast<uint32_t>(indices.size());
        ClothSheet(part, vertexCount, vertices, indices);
        vertexCount += static_cast<uint32_t>(part.nodes.size());
        for (const std::array<float, 3>& node : part.nodes)
            Widen(node.data(), node.data(), &first, minimum, maximum);
        ranges.push_back({firstIndex, static_cast<uint32_t>(indices.size()) - firstIndex});
    }
    const size_t submeshCount = ranges.size();

    G1MGeometryWriter geometry;
    geometry.Bounds(minimum, maximum);

    // One material record (colours) a sub-mesh: white, a translucent part
    // half clear.
    ByteWriter inputs;
    inputs.U32(static_cast<uint32_t>(submeshCount)).U32(0);
    for (size_t p = 0; p < submeshCount; ++p) {
        const bool translucent = p >= mesh.main.size() && p < parts.size();
        inputs.F32(1.0f).F32(1.0f).F32(1.0f).F32(translucent ? kVeilAlpha : 1.0f);
        inputs.Fill(kInputFormatBytes - 16);
    }
    geometry.Section(1, inputs);

    ByteWriter materials;
    materials.U32(1).U32(0).U32(1).U32(0).U32(kNoSpecialMap);
    for (uint16_t word : kDiffuseTexture)
        materials.U16(word);
    geometry.Section(2, materials);

    // List 0 is empty, for the parts without values of their own; each part
    // with values has a list of its own after it.
    std::vector<uint32_t> parameterLists(submeshCount, 0);
    ByteWriter parameters;
    uint32_t listCount = 1;
    for (size_t p = 0; p < parts.size(); ++p)
        listCount += parts[p]->values.empty() ? 0 : 1;
    parameters.U32(listCount).U32(0);
    for (size_t p = 0, list = 1; p < parts.size(); ++p) {
        if (parts[p]->values.empty())
            continue;
        parameterLists[p] = static_cast<uint32_t>(list++);
        MaterialValueList(parts[p]->values, parameters);
    }
    geometry.Section(3, parameters);

    ByteWriter buffers;
    buffers.U32(1).U32(0).U32(kVertexStride).U32(vertexCount).U32(0);
    buffers.Bytes(vertices.Data(), vertices.Size());
    geometry.Section(4, buffers);

    ByteWriter layouts;
    layouts.U32(1).U32(1).U32(0).U32(static_cast<uint32_t>(std::size(kElements)));
    for (const VertexElement& element : kElements)
        layouts.I16(0).U16(element.offset).U8(element.type).U8(0).U8(element.semantic).U8(0);
    geometry.Section(5, layouts);

    // The palette is the whole skeleton: entry j {inverse bind j, marker 0, joint j}.
    ByteWriter maps;
    maps.U32(1).U32(static_cast<uint32_t>(skeleton.joints.size()));
    for (uint32_t j = 0; j < skeleton.joints.size(); ++j)
        maps.U32(j).U32(0).U32(j);
    geometry.Section(6, maps);

    ByteWriter indexBuffers;
    indexBuffers.U32(1).U32(static_cast<uint32_t>(indices.size())).U32(kIndexBits).U32(0);
    for (uint16_t index : indices)
        indexBuffers.U16(index);
    indexBuffers.Align(4);
    geometry.Section(7, indexBuffers);

    // flags, layout, joint map, material record, -, parameter list, material, index buffer, ranges
    ByteWriter submeshes;
    submeshes.U32(static_cast<uint32_t>(submeshCount));
    for (size_t p = 0; p < submeshCount; ++p) {
        submeshes.U32(kOwnMaterial).U32(0).U32(0).U32(static_cast<uint32_t>(p)).U32(0).U32(parameterLists[p]);
        submeshes.U32(0).U32(0).U32(1);
        submeshes.U32(kTriangleList).U32(0).U32(0).U32(ranges[p].firstIndex).U32(ranges[p].indexCount);
    }
    geometry.Section(8, submeshes);

    ByteWriter groups;
    const bool secondPassSet = !mesh.secondPass.empty() || !mesh.secondPassSecondRange.empty();
    groups.U32(secondPassSet ? 2 : 1);
    MeshGroup(groups, 0, mesh.main, mesh.secondRange, 0, mesh.cloth, static_cast<uint32_t>(parts.size()));
    if (secondPassSet)
        MeshGroup(groups, 1, mesh.secondPass, mesh.secondPassSecondRange,
                  static_cast<uint32_t>(mesh.main.size() + mesh.secondRange.size()));
    geometry.Section(9, groups);
    return geometry.Build();
}

}  // namespace

MaterialValue FloatValue(const char* name, float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return {name, qmgl::kParameterFloat, word};
}

MaterialValue IntValue(const char* name, int32_t value)
{
    return {name, qmgl::kParameterInt, static_cast<uint32_t>(value)};
}

std::vector<uint8_t> ModelFile(const G1MSkeletonSpec& skeleton, const MeshSpec& mesh,
                               const std::function<void(G1MWriter&)>& more)
{
    G1MWriter writer;
    writer.FileVersion("3300");
    writer.Chunk("G1MS", "0100", G1MSkeletonBody(skeleton));
    writer.Chunk("G1MM", "0100", G1MMatricesBody(InverseBinds(skeleton)));
    writer.Chunk("G1MG", kGeometryVersion, Geometry(skeleton, mesh));
    if (more)
        more(writer);
    return writer.Build();
}

std::vector<uint8_t> TexturePixels(uint32_t ink)
{
    const uint32_t colours[2] = {ink & 0xFFFFFFu, ~ink & 0xFFFFFFu};
    std::vector<uint8_t> pixels;
    pixels.reserve(kTextureSide * kTextureSide * 4);
    for (uint32_t y = 0; y < kTextureSide; ++y) {
        for (uint32_t x = 0; x < kTextureSide; ++x) {
            const uint32_t colour = colours[(x / kCheckerCell + y / kCheckerCell) % 2];
            pixels.push_back(static_cast<uint8_t>(colour >> 16));
            pixels.push_back(static_cast<uint8_t>(colour >> 8));
            pixels.push_back(static_cast<uint8_t>(colour));
            pixels.push_back(255);
        }
    }
    return pixels;
}

std::vector<uint8_t> TextureListFile(const std::vector<uint32_t>& inks)
{
    G1TWriter writer;
    for (uint32_t ink : inks) {
        G1TTextureSpec texture;
        texture.format = kRgba8Format;
        texture.log2Width = kTextureLog2Side;
        texture.log2Height = kTextureLog2Side;
        texture.pixels = TexturePixels(ink);
        writer.Texture(texture);
    }
    return writer.Build();
}

std::vector<uint8_t> TextureFile(uint32_t ink)
{
    return TextureListFile({ink});
}

namespace {

// A prop's shape data: one morph set over the model's vertex layout 0. A
// target's positions are offsets from the base (the base box's vertex plus
// the weight times the target's), so a target box about the origin moves
// the base box's corners outwards by its halves; its normals, which the
// blend takes whole, are those of the same faces, so they stay.
std::vector<uint8_t> PropShapeData(const G1MSkeletonSpec& skeleton, const MeshPart& base,
                                   const std::vector<std::vector<MeshBox>>& targets)
{
    G1HSpec spec;
    G1HEntrySpec entry;
    entry.layoutIndex = 0;
    for (const std::vector<MeshBox>& target : targets) {
        MeshPart moved = base;
        // A box the target names no box for stays where it is.
        for (size_t i = 0; i < moved.boxes.size(); ++i)
            for (int axis = 0; axis < 3; ++axis) {
                moved.boxes[i].centre[axis] = 0.0f;
                moved.boxes[i].half[axis] = i < target.size() ? target[i].half[axis] : 0.0f;
            }
        entry.targets.push_back(ModelFile(skeleton, MeshSpec{{moved}, {}, {}}));
    }
    spec.entries = {entry};
    return BuildG1H(spec);
}

}  // namespace

std::vector<uint8_t> PropModelPackage(const PropShape& shape)
{
    G1MSkeletonSpec skeleton;
    skeleton.extra = {static_cast<int16_t>(kPropModelJoints - 1)};
    for (int i = 0; i < kPropModelJoints; ++i)
        skeleton.ids.push_back(static_cast<int16_t>(i));
    skeleton.joints.resize(kPropModelJoints);
    skeleton.joints[1].parent = 0;
    for (int axis = 0; axis < 3; ++axis)
        skeleton.joints[1].position[axis] = shape.tip[axis];
    MeshPart part{kOpaqueShader, {shape.body}};
    part.boxes.insert(part.boxes.end(), shape.more.begin(), shape.more.end());
    ModelPackageSpec spec;
    spec.blobs = {ModelFile(skeleton, MeshSpec{{part}, {}, {}}), TextureFile(shape.ink)};
    spec.entries = {ModelPackageEntrySpec{-2, 0, 1, -1}};
    spec.names = {shape.name};
    if (!shape.shapeTargets.empty()) {
        spec.entries[0].morph = 2;
        spec.blobs.push_back(PropShapeData(skeleton, part, shape.shapeTargets));
    }
    return BuildModelPackage(spec).bytes;
}

}  // namespace testsupport::template_models
