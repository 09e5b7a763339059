// The "ClusterDecalList" accessory: shaders that paint the clustered decals
// bind the four process-wide decal buffers (decal_list_buffers.h) at the
// pixel stage and get the decal cluster numbers: "nDecalClstPtch" =
// {clusters per row, clusters per slice} of the current viewport and
// "vDecalClstZPrm", the depth-to-slice mapping of the current camera with
// the decal slice distances (ClusterDepthParameters).
//
// Options: "IndicesSlot", "PositionsSlot", "AttributesSlot" (required,
// 0-15), "ExAttributesSlot" (0-127; absent = 19: the buffer list past the
// cached slots), "ClusterSize" and "ClusterZNum" (required, at least 1).
//
// Thread rules: the render thread, like the shader that carries it.
#pragma once
#include <cstdint>

#include "qmgl/shader/accessory/decal_list_buffers.h"
#include "qmgl/shader/accessory/shader_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

constexpr int32_t kDefaultDecalExtendedSlot = 19;

struct S_CLUSTER_DECAL_LIST_OPTIONS {
    int32_t slots[kDecalBufferCount];  // in the roles of decal_list_buffers.h
    int32_t clusterSize;
    int32_t sliceCount;
};
// False for a missing required option, a slot out of range, or a cluster
// size or slice count below 1: such a shader cannot paint decals, and its
// creation fails.
bool ReadClusterDecalListOptions(const S_SHADER_ACCESSORY_ENTRY* entry, S_CLUSTER_DECAL_LIST_OPTIONS* out);

class CClusterDecalListAccessory final : public CShaderAccessory {
public:
    explicit CClusterDecalListAccessory(const S_CLUSTER_DECAL_LIST_OPTIONS& options) : m_options(options) {}

    const S_SHADER_PARAMETER_TABLE* BindParameters(const S_SHADER_PARAMETER_TABLE* table) override;
    // Binds the buffers, then writes each parameter that changed; true.
    bool Begin(CShader* shader) override;
    // Binds null to the four slots.
    void End(CShader* shader) override;

    const S_CLUSTER_DECAL_LIST_OPTIONS& GetOptions() const { return m_options; }

private:
    S_CLUSTER_DECAL_LIST_OPTIONS m_options;
    S_SHADER_PARAMETER_TABLE m_table{};
};

class CClusterDecalListCreator final : public CShaderAccessoryCreator {
public:
    CClusterDecalListCreator() : CShaderAccessoryCreator("ClusterDecalList") {}
    uint32_t GetParameterCount(const S_SHADER_ACCESSORY_ENTRY*) const override { return 2; }
    uint64_t GetObjectSize(const S_SHADER_ACCESSORY_ENTRY*) const override
    {
        return sizeof(CClusterDecalListAccessory);
    }
    // False for null memory or options ReadClusterDecalListOptions refuses.
    bool Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile* file) override;
};

CClusterDecalListCreator* GetClusterDecalListCreator();

}  // namespace qmgl
