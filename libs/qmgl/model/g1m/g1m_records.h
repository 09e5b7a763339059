// The runtime tables of a loaded G1M model, as they lie in the model's single
// memory block. Every table is {32-bit count, then the records or record
// pointers}; S_G1M_ARRAY gives the records of a table whose records start
// after a header of HeaderBytes (8 for pointer and 8-byte-aligned records,
// 16 for 16-byte-aligned arrays, 4 for 4-byte records).
//
// Records that the cloth, soft-body, hair and collision code interpret keep
// their file bytes at fixed offsets, followed by the pointers to their arrays
// (g1m_attachment_records.h). Read-only once loaded.
#pragma once
#include <cstdint>

namespace qmgl {

class CVertexBuffer;
class CIndexBuffer;
class CVertexFormat;

template <typename T, uint32_t HeaderBytes = 8>
struct S_G1M_ARRAY {
    uint32_t count;
    T* Items() { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(this) + HeaderBytes); }
    const T* Items() const { return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(this) + HeaderBytes); }
    T& operator[](uint32_t i) { return Items()[i]; }
    const T& operator[](uint32_t i) const { return Items()[i]; }
};

// Skeleton header; the id table (I + X signed 16-bit entries) follows it.
struct S_G1M_SKELETON {
    uint32_t flags;
    uint16_t jointCount;
    int16_t idCount;          // I: local joint index per id, negative = none
    int16_t extraCount;       // X: the second table, extra counts as complements
    uint16_t totalJointCount;
    const int16_t* Ids() const { return reinterpret_cast<const int16_t*>(this + 1); }
};
static_assert(sizeof(S_G1M_SKELETON) == 12);

// Bind record of a joint: scale (parent index in the fourth word), rotation
// quaternion, position.
struct S_G1M_JOINT {
    float scale[3];
    int32_t parent;  // bit 31 set: no parent in this skeleton (-1, or an attach id)
    float rotation[4];
    float position[4];
};
static_assert(sizeof(S_G1M_JOINT) == 48);

struct S_G1M_SKELETON_ENTRY {
    S_G1M_SKELETON* header;
    S_G1M_JOINT* joints;
};

// Input-format record, carried as read: flags at 28, a render-state byte at 62.
struct S_G1M_INPUT_FORMAT {
    uint8_t bytes[64];
};

struct S_G1M_TEXTURE {
    uint16_t index;  // texture index; the draw code adds the texture base
    uint16_t words[5];
};
static_assert(sizeof(S_G1M_TEXTURE) == 12);

constexpr uint32_t kG1MMaxMaterialTextures = 16;  // texture entries of one material record

struct S_G1M_MATERIAL {
    uint16_t textureCount;
    uint16_t a;
    uint16_t b;
    uint16_t zero;
    S_G1M_TEXTURE textures[kG1MMaxMaterialTextures];
};
static_assert(sizeof(S_G1M_MATERIAL) == 200);

struct S_G1M_SHADER_PARAM {
    uint32_t dataSize;
    uint32_t nameLength;
    uint32_t c;  // low 16 bits 2 for the parameter named "fBW"
    uint16_t type;
    uint16_t elementCount;
    const char* name;
    const uint8_t* data;  // null when dataSize is 0
};
static_assert(sizeof(S_G1M_SHADER_PARAM) == 32);

using S_G1M_PARAM_LIST = S_G1M_ARRAY<S_G1M_SHADER_PARAM>;

struct S_G1M_BUFFER {
    uint32_t stride;
    uint32_t offset;
    CVertexBuffer* buffer;
};
static_assert(sizeof(S_G1M_BUFFER) == 16);

struct S_G1M_INDEX_BUFFER {
    uint32_t firstIndex;
    uint32_t reserved;
    CIndexBuffer* buffer;
};
static_assert(sizeof(S_G1M_INDEX_BUFFER) == 16);

// A vertex layout; its n vertex-buffer indices follow the count.
struct S_G1M_LAYOUT {
    CVertexFormat* format;
    uint32_t streamCount;
    uint32_t* BufferIndices() { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(this) + 12); }
    const uint32_t* BufferIndices() const
    {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(this) + 12);
    }
};

struct S_G1M_JOINT_MAP_ENTRY {
    uint32_t joint;  // bit 31: a joint of the second kind
    uint32_t a;
    uint32_t b;
};
using S_G1M_JOINT_MAP = S_G1M_ARRAY<S_G1M_JOINT_MAP_ENTRY, 4>;

struct S_G1M_DRAW_RANGE {
    uint32_t primitive;
    uint32_t a;
    uint32_t b;
    uint32_t firstIndex;
    uint32_t indexCount;
};
static_assert(sizeof(S_G1M_DRAW_RANGE) == 20);

struct S_G1M_SUBMESH {
    uint32_t flags;  // bit 0: the input format comes from this model
    uint32_t layoutIndex;
    uint32_t jointMapIndex;
    uint32_t inputFormatIndex;
    uint32_t value16;
    uint32_t paramListIndex;
    uint32_t materialIndex;
    uint32_t indexBufferIndex;
    uint32_t rangeCount;
    S_G1M_DRAW_RANGE* Ranges() { return reinterpret_cast<S_G1M_DRAW_RANGE*>(this + 1); }
    const S_G1M_DRAW_RANGE* Ranges() const { return reinterpret_cast<const S_G1M_DRAW_RANGE*>(this + 1); }
};
static_assert(sizeof(S_G1M_SUBMESH) == 36);

// A mesh entry; its submesh indices follow it.
struct S_G1M_MESH {
    uint32_t nameHash;
    int16_t shaderSlot;  // -1 until bound
    uint16_t kind;       // 3: no palette space from "2400" on
    uint8_t c;
    uint8_t pairIndex;
    uint16_t e;
    uint32_t paletteOffset;
    uint32_t submeshCount;
    const uint32_t* Submeshes() const { return reinterpret_cast<const uint32_t*>(this + 1); }
    uint32_t* Submeshes() { return reinterpret_cast<uint32_t*>(this + 1); }
};
static_assert(sizeof(S_G1M_MESH) == 20);

// A mesh group; its A + B entry pointers follow it.
struct S_G1M_MESH_GROUP {
    S_G1M_SKELETON* skeleton;
    S_G1M_JOINT* joints;
    uint32_t flag;
    uint32_t countA;
    uint32_t countB;
    uint32_t paletteSize;
    uint32_t paletteRanges[4];  // first regular, regular range, first flagged, flagged range
    S_G1M_MESH** Entries() { return reinterpret_cast<S_G1M_MESH**>(this + 1); }
    S_G1M_MESH* const* Entries() const { return reinterpret_cast<S_G1M_MESH* const*>(this + 1); }
};
static_assert(sizeof(S_G1M_MESH_GROUP) == 48);

// Two lists of mesh groups; the groups of each list are contiguous.
struct S_G1M_MESH_DIRECTORY {
    uint32_t groupCount;
    uint32_t listCount[2];
    uint32_t reserved;
    S_G1M_MESH_GROUP** firstGroup[2];  // into the group pointers below; null when empty
    S_G1M_MESH_GROUP** Groups() { return reinterpret_cast<S_G1M_MESH_GROUP**>(this + 1); }
    S_G1M_MESH_GROUP* const* Groups() const { return reinterpret_cast<S_G1M_MESH_GROUP* const*>(this + 1); }
};
static_assert(sizeof(S_G1M_MESH_DIRECTORY) == 32);

using S_G1M_MATRIX_TABLE = S_G1M_ARRAY<float[16], 16>;
using S_G1M_INPUT_FORMAT_TABLE = S_G1M_ARRAY<S_G1M_INPUT_FORMAT, 16>;
using S_G1M_MATERIAL_TABLE = S_G1M_ARRAY<S_G1M_MATERIAL>;
using S_G1M_PARAM_LIST_TABLE = S_G1M_ARRAY<S_G1M_PARAM_LIST*>;
using S_G1M_BUFFER_TABLE = S_G1M_ARRAY<S_G1M_BUFFER>;
using S_G1M_INDEX_BUFFER_TABLE = S_G1M_ARRAY<S_G1M_INDEX_BUFFER>;
using S_G1M_LAYOUT_TABLE = S_G1M_ARRAY<S_G1M_LAYOUT*>;
using S_G1M_JOINT_MAP_TABLE = S_G1M_ARRAY<S_G1M_JOINT_MAP*>;
using S_G1M_SUBMESH_TABLE = S_G1M_ARRAY<S_G1M_SUBMESH*>;
using S_G1M_SKELETON_TABLE = S_G1M_ARRAY<S_G1M_SKELETON_ENTRY>;

// One pair of joints whose distance drives a weight: points in each
// joint's space, the distances where the weight reaches 0 (far) and 1 (near).
struct S_JOINT_DISTANCE_ENTRY {
    int32_t jointId1;
    int32_t jointId2;
    float point1[3];
    float point2[3];
    float farDistance;
    float nearDistance;
    uint8_t unused[8];
};
static_assert(sizeof(S_JOINT_DISTANCE_ENTRY) == 48);

// {count, flags (bit 0: the ids need the attach parent), entries}.
struct S_JOINT_DISTANCE_TABLE {
    int32_t count;
    int32_t flags;
    const S_JOINT_DISTANCE_ENTRY* Entries() const { return reinterpret_cast<const S_JOINT_DISTANCE_ENTRY*>(this + 1); }
};
static_assert(sizeof(S_JOINT_DISTANCE_TABLE) == 8);

// A table of fixed-size attachment records (the bytes of each record are
// described in g1m_attachment_records.h).
using S_G1M_RECORD_TABLE = S_G1M_ARRAY<uint8_t>;

}  // namespace qmgl
