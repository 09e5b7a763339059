// Builds G1M model files for tests: the 24-byte header, the G1MF size chunk
// and any further chunks in the order they are added. The G1MF words default
// to 0 apart from word 8 (offset 32, a byte total) which gets room for every
// table the content can make, and word 9 (the shader-parameter budget) which
// gets 4096 bytes; tests that check the sizing set the words.
//
// Bodies are built with the helpers below (one skeleton, matrices, a
// geometry chunk of sections with one mesh, counted entries of the
// attachment chunks) or byte by byte on a ByteWriter.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

struct G1MChunk {
    std::string tag;
    std::string version;
    ByteWriter body;
    uint32_t sizeOverride = 0;  // 0: the real size
};

class G1MWriter {
public:
    G1MWriter& FileVersion(std::string_view version);
    // Bytes between the 24-byte header and the first chunk.
    G1MWriter& HeaderPadding(uint32_t bytes);
    // Overrides the header's chunk count (default: G1MF plus every chunk added).
    G1MWriter& ChunkCount(uint32_t count);
    G1MWriter& SizeVersion(std::string_view version);
    // Sets one 32-bit word of the G1MF body (index = body offset / 4).
    G1MWriter& SizeWord(uint32_t index, uint32_t value);
    // No automatic room: the G1MF words are exactly the ones set.
    G1MWriter& ExactSizes();
    G1MWriter& Chunk(std::string_view tag, std::string_view version, const ByteWriter& body, uint32_t sizeOverride = 0);

    std::vector<uint8_t> Build() const;

private:
    std::string m_version = "3300";
    std::string m_sizeVersion = "4300";
    uint32_t m_headerPadding = 0;
    int64_t m_chunkCount = -1;
    bool m_exactSizes = false;
    std::array<uint32_t, 99> m_sizeWords{};
    std::vector<G1MChunk> m_chunks;
};

// Versions compare as the engine compares them (as little-endian words):
// "9200" < "0300" < "0400" < "1400".
std::string VersionKey(std::string_view version);

// ---- bodies -----------------------------------------------------------------

struct G1MJointSpec {
    float scale[3] = {1, 1, 1};
    int32_t parent = -1;
    float rotation[4] = {0, 0, 0, 1};
    float position[4] = {0, 0, 0, 1};
};

struct G1MSkeletonSpec {
    uint32_t flags = 0;
    std::vector<int16_t> ids;    // I entries
    std::vector<int16_t> extra;  // X entries
    uint32_t gapBytes = 0;       // between the padded id table and the joints
    std::vector<G1MJointSpec> joints;
};
ByteWriter G1MSkeletonBody(const G1MSkeletonSpec& spec);

ByteWriter G1MMatricesBody(const std::vector<std::array<float, 16>>& matrices);

// A geometry chunk body: the header with bounds and the sections added.
class G1MGeometryWriter {
public:
    G1MGeometryWriter& Bounds(const std::array<float, 3>& minimum, const std::array<float, 3>& maximum);
    // A section of `kind` whose body is written as is.
    G1MGeometryWriter& Section(uint32_t kind, const ByteWriter& body);
    ByteWriter Build() const;

private:
    std::array<float, 6> m_bounds{};
    std::vector<std::pair<uint32_t, ByteWriter>> m_sections;
};

// A complete model of one mesh in one geometry version: one input format,
// one material, one parameter list {"fBW", "tex"}, one vertex buffer of
// `vertexCount` 12-byte vertices, one layout, one joint map of two joints,
// one index buffer of `indexCount` 16-bit indices, one submesh and one mesh
// group (list 0) of one entry naming skeleton 0. Add a skeleton first.
struct G1MOneMeshSpec {
    std::string version = "4400";
    uint32_t vertexCount = 3;
    uint32_t indexCount = 3;
    uint32_t usage = 0;
    // When set: these vertices (position x, y, z, normal x, y, z) in one
    // 24-byte stream with a position and a normal element, in place of the
    // positions (v, 0, 1); vertexCount is then their number.
    std::vector<std::array<float, 6>> positionsAndNormals;
    // With positionsAndNormals: the layout lists the normal element only.
    bool normalElementOnly = false;
};
ByteWriter G1MOneMeshGeometry(const G1MOneMeshSpec& spec);

// An entry-list chunk body: count, then the entries as given.
ByteWriter G1MEntryList(const std::vector<ByteWriter>& entries);
// A counted entry {kind, S, N, content}; S counts from the kind word.
ByteWriter G1MCountedEntry(uint32_t kind, uint32_t count, const ByteWriter& content, uint32_t extraBytes = 0);

// ---- cloth and collision attachments ------------------------------------------

// A COLL kind-1 shape: its type, the joint id it follows and its local
// matrix (rows 0-2 the axes, row 3 the position). The extents are written
// as the axis lengths, so the loaded matrix is the one given, unless
// `sizes` are given (a capsule's radius and half length beside its rigid
// matrix).
struct G1MCollisionShapeSpec {
    uint32_t type = 0;
    int32_t joint = 0;
    std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 3> sizes{};
};
struct G1MCollisionGroupSpec {
    uint32_t id = 1;
    std::vector<G1MCollisionShapeSpec> shapes;
};
// The COLL kind-1 entry (112-byte shapes: a "1300" or later chunk).
ByteWriter G1MCollisionGroupsEntry(const std::vector<G1MCollisionGroupSpec>& groups);

// A cloth entry of the smallest form: the root joint id in word 0, every
// count 0 except the collision group list (NUNO kind 3 only: count at 12,
// the indices after the header).
struct G1MClothPartSpec {
    int32_t rootJoint = 0;
    std::vector<int32_t> groups;
};
// A NUNO entry of `kind` 1-5 in the layouts of a "6200" chunk.
ByteWriter G1MClothEntry(uint32_t kind, const std::vector<G1MClothPartSpec>& parts);
// A full rod chain (NUNO kind 2) entry of a "6200" chunk: the 80-byte
// header, the 32-byte node descriptors and the collision group indices.
struct G1MRodNodeSpec {
    int32_t joint = 0;
    float restLength = 10.0f;
    float widthA = 1.0f;
    float widthB = 1.0f;
};
struct G1MRodChainSpec {
    int32_t rootJoint = 0;
    int32_t tipJoint = -1;
    float gravityScale = 1.0f;
    float drag = 0.01f;
    float anchorStiffness = 0.0f;
    float stiffness[3] = {1.0f, 1.0f, 1.0f};
    float stretchLimit = 1.2f;
    float friction = 1.0f;
    float rateFactor = 1.0f;
    uint8_t rateMultiplier = 60;
    uint8_t keepRelations = 1;
    uint8_t anchorBits = 0;
    float warmUpTime = 0.0f;
    float warmUpStep = 0.0f;
    float noiseAmplitude = 0.0f;
    float noiseScale = 1.0f;
    float windAttenuation = 0.0f;
    std::vector<G1MRodNodeSpec> nodes;
    std::vector<int32_t> groups;
};
ByteWriter G1MRodChainEntry(const std::vector<G1MRodChainSpec>& chains);
// A full vertex sheet (NUNV kind 1) entry of a "1100" chunk: the 116-byte
// header (the 96 parameter bytes as given), rest positions, 24-byte link
// records {left, right, up, down, rightLength, downLength}, 48-byte skin
// records and the collision group indices.
struct G1MSheetLinkSpec {
    int32_t left = -1, right = -1, up = -1, down = -1;
    float rightLength = 0.0f, downLength = 0.0f;
};
struct G1MSheetSkinSpec {
    std::array<float, 4> normal{0, 0, 1, 0};
    std::array<float, 4> weights{1, 0, 0, 0};
    uint32_t influences = 1;
    std::array<uint8_t, 4> slots{0, 0, 0, 0};
};
struct G1MVertexSheetSpec {
    int32_t rootJoint = 0;
    uint32_t fixedCount = 0;
    int32_t linkList = 0;
    std::array<uint8_t, 96> parameters{};
    std::vector<std::array<float, 4>> rest;
    std::vector<G1MSheetLinkSpec> links;
    std::vector<G1MSheetSkinSpec> skin;
    std::vector<int32_t> groups;
};
ByteWriter G1MVertexSheetEntry(const std::vector<G1MVertexSheetSpec>& sheets);
// A full spring sheet (NUNO kind 1) entry of a "6200" chunk: the 116-byte
// header, rest positions, link records, skin records, the line starts
// (column lines first) and the collision group indices.
struct G1MSpringSheetSpec {
    int32_t rootJoint = 0;
    uint32_t fixedCount = 0;
    int32_t linkList = 0;
    float gravityScale = 1.0f;
    float totalDrag = 0.02f;
    float tangentialDrag = 0.01f;
    float rowBend = 0.0f;
    float columnBend = 0.0f;
    float shear = 0.0f;
    float stretchLimit = 1.2f;
    float margin = 0.0f;
    float rateFactor = 1.0f;
    uint16_t rateMultiplier = 60;
    uint8_t normalSprings = 0;
    float warmUpTime = 0.0f;
    float warmUpStep = 0.0f;
    float noiseAmplitude = 0.0f;
    float noiseScale = 1.0f;
    float lineFactor = 1.0f;
    float windAttenuation = 0.0f;
    std::vector<std::array<float, 4>> rest;
    std::vector<G1MSheetLinkSpec> links;
    std::vector<G1MSheetSkinSpec> skin;
    std::vector<uint32_t> columnStarts;
    std::vector<uint32_t> rowStarts;
    std::vector<int32_t> groups;
};
ByteWriter G1MSpringSheetEntry(const std::vector<G1MSpringSheetSpec>& sheets);
// A full joint sheet (NUNS kind 1) entry: the 192-byte header (the 96
// parameter bytes at 48 as given), rest positions, 32-byte link records
// with their fixed flag, joint ids, collision group indices, 48-byte fixed
// node records, 16-byte extension records, the extension data and the
// ranges (none: the reader makes one from the default end).
struct G1MJointSheetLinkSpec {
    G1MSheetLinkSpec links;
    bool fixed = false;
};
struct G1MJointSheetFixedSpec {
    uint32_t node = 0;
    std::vector<std::pair<int32_t, float>> influences;  // {id, weight}
};
struct G1MJointSheetSpec {
    int32_t rootJoint = 0;
    uint32_t defaultEnd = 0;
    std::array<uint8_t, 96> parameters{};
    std::vector<std::array<float, 4>> rest;
    std::vector<G1MJointSheetLinkSpec> links;
    std::vector<uint32_t> joints;
    std::vector<int32_t> groups;
    std::vector<G1MJointSheetFixedSpec> fixed;
    std::vector<std::pair<uint32_t, uint32_t>> extensions;  // {tag, offset}
    std::vector<uint8_t> extensionData;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;      // {first, last}
};
ByteWriter G1MJointSheetEntry(const std::vector<G1MJointSheetSpec>& sheets);
// A full grid cloth (NUNO kind 3) entry of a "0300" chunk: the 40 header
// bytes, a parameter block (the 176 parameter bytes, or `block` as the
// whole payload when given), rest positions, grid link records, one zero
// 48-byte skin record per fixed node (or `skin`, one per fixed node, when
// given), collision group indices, simulated
// ranges (none: the reader makes one over every node), long-range sources
// {node, anchor, distance} and attach pairs {node, target}.
struct G1MGridClothSpec {
    int32_t rootJoint = 0;
    uint32_t fixedCount = 0;
    int32_t linkList = 0;
    int32_t angleMarker = 0;
    std::array<uint8_t, 176> parameters{};
    std::vector<uint8_t> block;
    std::vector<std::array<float, 4>> rest;
    std::vector<G1MSheetLinkSpec> links;
    std::vector<G1MSheetSkinSpec> skin;
    std::vector<int32_t> groups;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    struct LongRange {
        int32_t node, anchor;
        float distance;
    };
    std::vector<LongRange> longRange;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};
ByteWriter G1MGridClothEntry(const std::vector<G1MGridClothSpec>& parts);
// A mesh cloth (NUNO kind 5) entry of a "3300" or later chunk: per group
// the 36 header bytes {root joint, joint-link list, variant count, main
// variant, group value, selector, 12 bytes 0}, then each variant record:
// the 48-byte header {node count, flags (bit 0 influences, bit 1 rest
// positions, bit 2 segment hints, each set when its list is not empty),
// the ten counts}, the parameter block {8 + payload size, 0, payload} and
// the arrays in record order (no sized items). `nodeCount` lies about the
// nodes written when set.
struct G1MMeshNodeSpec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 1.0f;
    int32_t word0 = -1, right = -1, up = -1, parent = -1;
    uint32_t flags = 0;  // bit 0 fixed
};
struct G1MMeshVariantSpec {
    struct Influence {
        std::array<float, 4> weights{1, 0, 0, 0};
        int32_t count = 1;
        std::array<uint8_t, 4> joints{0, 0, 0, 0};
    };
    struct Distance {
        int32_t a = 0, b = 0;
        uint8_t kindCode = 0;
    };
    struct Bend {
        uint16_t a = 0, b = 0, c = 0;  // c the middle node
    };
    struct Weight {
        int32_t node = 0, anchor = 0;
        float distance = 0.0f;
    };
    struct Segment {
        uint32_t jointA = 0, jointB = 0;
        std::array<float, 4> profile{1, 1, 1, 0.5f};
    };
    struct Chain {
        uint32_t forward = 1;
        std::vector<uint32_t> nodes;
    };
    std::vector<uint8_t> parameters;
    std::vector<G1MMeshNodeSpec> nodes;
    std::vector<Influence> influences;
    std::vector<std::array<float, 6>> rest;
    std::vector<int32_t> groups;
    std::vector<Distance> distance;
    std::vector<Bend> bend;
    std::vector<Weight> weights;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<Segment> segments;
    std::vector<std::array<float, 8>> capsules;
    std::vector<int32_t> hints;
    std::vector<Chain> chains;
    uint32_t nodeCount = UINT32_MAX;
};
struct G1MMeshGroupSpec {
    int32_t rootJoint = 0;
    int32_t linkList = -1;
    uint32_t mainVariant = 0;
    uint32_t groupValue = 0;
    int32_t selector = 0;
    std::vector<G1MMeshVariantSpec> variants;
};
ByteWriter G1MMeshClothEntry(const std::vector<G1MMeshGroupSpec>& groups);
// A strand section (NUNO kind 4) entry: the header (20 bytes before
// "1300": no attachment count; 40 from "1300"), the parameters (the 64
// fixed bytes up to "9200", later a sized block {size, word, record bytes}
// holding `parameters`, or the 64 fixed bytes when it is empty), strand
// starts, one 3x3 frame per strand (identity when `frames` is empty), the
// 28-byte data nodes, collision group indices, joint bindings {data node,
// joint} and the attachments, each an 8-byte head {node, u16 0, u16 total}
// and its payload words. Hostile sections come from the overrides: a node
// count that lies about the nodes written, and an attachment total that
// lies about its payload (the payload is then cut or padded to the total,
// so the file stays readable and only the fields lie).
struct G1MStrandNodeSpec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t strandWord = 0;  // bit 31: bound to the parent joint
    float strandParam = 0.0f;
    float restLength = 0.0f;
};
struct G1MStrandAttachmentSpec {
    uint32_t node = 0;
    std::vector<uint32_t> payload;  // flags, then the fields the flags name
    int32_t totalOverride = -1;
};
struct G1MStrandSectionSpec {
    uint32_t parentJoint = 0;
    uint32_t sectionWord = 0;
    std::vector<uint32_t> starts;
    std::vector<std::array<float, 9>> frames;
    std::vector<G1MStrandNodeSpec> nodes;
    std::vector<uint32_t> groups;
    std::vector<uint32_t> bindings;  // pairs {data node, joint}
    std::vector<G1MStrandAttachmentSpec> attachments;
    std::array<uint8_t, 64> fixed{};
    std::vector<uint8_t> parameters;
    uint32_t nodeCountOverride = UINT32_MAX;
};
ByteWriter G1MStrandSectionEntry(const std::vector<G1MStrandSectionSpec>& sections, const char* version);
// A "G1MG" body with only the joint-link lists (section 6): each record
// {bind matrix index, second joint id, joint id}.
ByteWriter G1MJointLinkGeometry(const std::vector<std::vector<std::array<uint32_t, 3>>>& lists);
// The NUNV kind-1 entry of a "1100" chunk and the NUNS kind-1 entry.
ByteWriter G1MClothVertexSetEntry(const std::vector<G1MClothPartSpec>& parts);
ByteWriter G1MClothSetEntry(const std::vector<G1MClothPartSpec>& parts);

// A "4400" geometry chunk of one mesh group per skeleton (group i names
// skeleton i), each holding mesh entries {kind, cloth reference} without
// submeshes: the cloth references of the skeleton variants.
using G1MMeshReference = std::pair<uint16_t, uint16_t>;
ByteWriter G1MClothReferenceGeometry(const std::vector<std::vector<G1MMeshReference>>& perSkeleton);

}  // namespace testsupport
