// What the tile and cluster light-list accessories read from their entry's
// options, and the rule that decides which extended-attribute entries a
// light record carries.
//
// Pure functions over a checked accessory entry; any thread.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_SHADER_ACCESSORY_ENTRY;

// Pixel (or compute) resource slots a light buffer may be bound to: the
// device caches 16 texture slots per stage.
constexpr int32_t kLightListSlotCount = 16;
// A slot option that was not given, or a buffer the shader does not use.
constexpr int32_t kLightListNoSlot = -1;

// The entries of one light's extended record, in the order curve,
// occlusion, secondary; each index is -1 when the entry is absent.
struct S_LIGHT_EXTENDED_ENTRIES {
    int32_t curve;
    int32_t occlusion;
    int32_t secondary;
    int32_t count;
};
// For an attenuation curve mode and an occlusion flag.
S_LIGHT_EXTENDED_ENTRIES LightExtendedEntries(int32_t curveMode, int32_t occlusion);

// The same rule one attribute at a time, as the effect light collection
// hands it to the GPU emitters: X is the curve entry, Y the occlusion entry
// and Z the secondary entry; each position is -1 when the attribute is absent.
int32_t GetExtAttributeXPosition(int32_t curveMode);
int32_t GetExtAttributeZPosition(int32_t curveMode, bool occlusion);
int32_t GetExtAttributeYPosition(int32_t curveMode, bool occlusion);
// 0-3; 0 means the light needs no extended attribute buffer.
int32_t CountExtAttributes(int32_t curveMode, bool occlusion);
bool UsesExtAttributeX(int32_t curveMode);
bool UsesExtAttributeZ(int32_t curveMode);

// The six buffer slots, in the order of the light-list buffers: indices,
// positions, attributes, extended attributes, spot attributes, spot
// extended attributes.
enum : uint32_t {
    kLightBufferIndices,
    kLightBufferPositions,
    kLightBufferAttributes,
    kLightBufferExtended,
    kLightBufferSpotAttributes,
    kLightBufferSpotExtended,
    kLightBufferCount
};

struct S_TILE_LIGHT_LIST_OPTIONS {
    int32_t slots[kLightBufferCount];
    int32_t tileSize;
};
// False when a required option is missing ("IndicesSlot", "PositionsSlot",
// "AttributesSlot", "TileSize", an extended slot the entries need), the
// tile size is not positive, or a given slot is outside 0-15: a shader
// with such an entry cannot light, so its creation fails.
bool ReadTileLightListOptions(const S_SHADER_ACCESSORY_ENTRY* entry, S_TILE_LIGHT_LIST_OPTIONS* out);

// Light kinds a cluster list serves.
constexpr int32_t kClusterTargetPoint = 1;
constexpr int32_t kClusterTargetSpot = 2;
// Parameter flags of a cluster list.
constexpr int32_t kClusterWritesInverseProjection = 1;
constexpr int32_t kClusterWritesScale = 2;

struct S_CLUSTER_LIGHT_LIST_OPTIONS {
    int32_t slots[kLightBufferCount];
    int32_t clusterSize;
    int32_t sliceCount;
    int32_t parameterFlags;
    bool fade;
};
// As for the tile list, by "Target"; also false for a cluster size or a
// slice count below 1 or a missing "FadeOut".
bool ReadClusterLightListOptions(const S_SHADER_ACCESSORY_ENTRY* entry, S_CLUSTER_LIGHT_LIST_OPTIONS* out);
// 3 parameters, 4 with the inverse-projection part, 5 with the scale too.
uint32_t ClusterParameterCount(int32_t parameterFlags);

}  // namespace qmgl
