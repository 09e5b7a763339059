#include "qmgl/shader/accessory/cluster_light_math.h"

#include <cmath>

namespace qmgl {

namespace {

constexpr S_CLUSTER_LIGHT_SETTINGS kDefaultSettings = {kDefaultClusterFirstSlice, kDefaultClusterLastSlice,
                                                       kDefaultClusterFadeDistance, kDefaultClusterScale};
S_CLUSTER_LIGHT_SETTINGS g_clusterSettings = kDefaultSettings;

bool UsableSlicePair(float first, float last)
{
    return first > 0.0f && last > 0.0f && std::isfinite(first) && std::isfinite(last) && first != last;
}

}  // namespace

const S_CLUSTER_LIGHT_SETTINGS& GetClusterLightSettings()
{
    return g_clusterSettings;
}

bool SetClusterFirstSliceDistance(float distance)
{
    if (!UsableSlicePair(distance, g_clusterSettings.lastSlice))
        return false;
    g_clusterSettings.firstSlice = distance;
    return true;
}

bool SetClusterLastSliceDistance(float distance)
{
    if (!UsableSlicePair(g_clusterSettings.firstSlice, distance))
        return false;
    g_clusterSettings.lastSlice = distance;
    return true;
}

void SetClusterFadeDistance(float distance)
{
    g_clusterSettings.fadeDistance = distance;
}

bool SetClusterResolutionScale(float scale)
{
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return false;
    g_clusterSettings.scale = scale;
    return true;
}

void ResetClusterLightSettings()
{
    g_clusterSettings = kDefaultSettings;
}

int32_t TileCountX(int32_t viewportWidth, int32_t tileSize)
{
    if (tileSize < 1)
        return 0;
    return (viewportWidth + tileSize - 1) / tileSize;
}

S_CLUSTER_PITCH ClusterPitch(int32_t width, int32_t height, int32_t clusterSize, float scale)
{
    if (clusterSize < 1 || !(scale > 0.0f))
        return {0, 0};
    const float r = 1.0f / scale;
    const float size = static_cast<float>(clusterSize);
    const int32_t perRow = static_cast<int32_t>((static_cast<float>(width) * r + size - 1.0f) / size);
    const int32_t perColumn = static_cast<int32_t>((static_cast<float>(height) * r + size - 1.0f) / size);
    return {perRow, perRow * perColumn};
}

Math::Vector4 ClusterDepthParameters(float nearZ, float farZ, bool reverseDepth, float firstSlice, float lastSlice,
                                     int32_t sliceCount)
{
    const float a = reverseDepth ? farZ : nearZ;
    const float b = reverseDepth ? nearZ : farZ;
    const float x = (a - b) / (a * b);
    const float y = 1.0f / a;
    const float logFirst = std::log2(firstSlice);
    const float s = static_cast<float>(sliceCount - 1) / (logFirst - std::log2(lastSlice));
    return {x, y, s, s * logFirst + 1.0f};
}

void ClusterFadeDistances(float lastSlice, float fadeDistance, float out[2])
{
    const float span = lastSlice - fadeDistance;
    out[0] = -(span > 0.0f ? span : 0.0f);
    out[1] = -lastSlice;
}

bool BuildClusterSliceTable(float nearZ, float firstSlice, float lastSlice, int32_t sliceCount, float* table)
{
    if (sliceCount < 1)
        return false;
    table[0] = nearZ;
    table[1] = firstSlice;
    const float logFirst = std::log2(firstSlice);
    const float logLast = std::log2(lastSlice);
    for (int32_t k = 2; k < sliceCount; ++k)
        table[k] = std::exp2(logFirst + static_cast<float>(k - 1) * (logLast - logFirst) /
                                            static_cast<float>(sliceCount - 1));
    table[sliceCount] = lastSlice;
    return true;
}

uint64_t ClusterIndexBufferBytes(uint64_t clusters, uint64_t entries, bool wideIndices, bool perCluster)
{
    const uint64_t width = wideIndices ? 4 : 2;
    return perCluster ? clusters * (4 + width * entries) : 8 * clusters + width * entries;
}

}  // namespace qmgl
