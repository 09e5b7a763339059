// The numbers the light-list accessories write per draw, and the
// process-wide cluster settings they read.
//
// The settings are process-wide words of the render thread (the renderer
// sets them between frames, the accessories read them while drawing);
// ResetClusterLightSettings is for tests.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Defaults of the cluster settings.
constexpr float kDefaultClusterFirstSlice = 500.0f;    // far end of depth slice 0
constexpr float kDefaultClusterLastSlice = 50000.0f;   // far end of the last slice
constexpr float kDefaultClusterFadeDistance = 2000.0f;  // lights fade over this before the last slice
constexpr float kDefaultClusterScale = 1.0f;            // resolution scale

struct S_CLUSTER_LIGHT_SETTINGS {
    float firstSlice;
    float lastSlice;
    float fadeDistance;
    float scale;
};
const S_CLUSTER_LIGHT_SETTINGS& GetClusterLightSettings();
// The slice distances must be positive and apart (the depth mapping divides
// by the difference of their logarithms); a refused value keeps the old one.
bool SetClusterFirstSliceDistance(float distance);
bool SetClusterLastSliceDistance(float distance);
void SetClusterFadeDistance(float distance);
// A positive scale; others are refused.
bool SetClusterResolutionScale(float scale);
void ResetClusterLightSettings();

// Tiles across a viewport: (width + tileSize - 1) / tileSize; 0 for a tile
// size below 1.
int32_t TileCountX(int32_t viewportWidth, int32_t tileSize);

// {clusters per row, clusters per slice} for a viewport at a resolution scale.
struct S_CLUSTER_PITCH {
    int32_t perRow;
    int32_t perSlice;
};
S_CLUSTER_PITCH ClusterPitch(int32_t width, int32_t height, int32_t clusterSize, float scale);

// {x, y, s, t}: 1/z = x * depth + y, slice = s * log2(1/z) + t. `nearZ` and
// `farZ` are the camera's; reverse depth swaps them.
Math::Vector4 ClusterDepthParameters(float nearZ, float farZ, bool reverseDepth, float firstSlice, float lastSlice,
                                     int32_t sliceCount);
// {-max(last - fade, 0), -last}.
void ClusterFadeDistances(float lastSlice, float fadeDistance, float out[2]);

// The far distance of each slice, n + 1 entries: near, first, ..., last
// (geometric in between). False for fewer than one slice.
bool BuildClusterSliceTable(float nearZ, float firstSlice, float lastSlice, int32_t sliceCount, float* table);

// Bytes of the cluster index buffer for `clusters` clusters and `entries`
// index entries of 4 bytes (32-bit) or 2: c * (4 + w * e) with per-cluster
// lists, else 8 * c + w * e.
uint64_t ClusterIndexBufferBytes(uint64_t clusters, uint64_t entries, bool wideIndices, bool perCluster);
// Element format codes of the index buffer's views.
constexpr int32_t kClusterIndexFormatWide = 24;
constexpr int32_t kClusterIndexFormatNarrow = 32;

}  // namespace qmgl
