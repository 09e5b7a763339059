#include "qmgl/shader/accessory/cluster_decal_list_accessory.h"

#include <new>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/accessory/cluster_light_math.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

constexpr int32_t kDecalCachedSlots = 16;      // the required slots, like the light lists'
constexpr int32_t kDecalResourceSlots = 128;   // any resource slot of the stage
constexpr uint8_t kDecalStages = 1u << 1;      // pixel

enum DecalParameter : int32_t { kDecalClstPtch, kDecalClstZPrm, kDecalParameterCount };
const S_SHADER_PARAMETER_DESC kDecalParameters[kDecalParameterCount] = {
    {"nDecalClstPtch", kDecalStages, kParameterInt, 2},
    {"vDecalClstZPrm", kDecalStages, kParameterFloat4, 0},
};

bool ReadDecalSlot(const S_SHADER_ACCESSORY_ENTRY* entry, const char* name, int32_t limit, int32_t fallback,
                   int32_t* slot)
{
    const S_SHADER_ACCESSORY_ATTRIBUTE* attribute = FindAttribute(entry, name);
    const int32_t value = attribute != nullptr ? attribute->value : fallback;
    if (value < 0 || value >= limit)
        return false;
    *slot = value;
    return true;
}

const S_CAMERA& DecalViewCamera(const CRenderContext& context)
{
    const S_LIGHT_VIEW* view = context.GetLightView();
    return view != nullptr && view->camera != nullptr ? *view->camera : context.GetDefaultCamera();
}

void BindDecalBuffers(CShader* shader, const int32_t* slots, bool bind)
{
    CGraphicsDevice* device = shader->GetDevice();
    if (device == nullptr)
        return;
    for (uint32_t role = 0; role < kDecalBufferCount; ++role)
        device->SetStageBufferView(kStagePixel, static_cast<uint32_t>(slots[role]),
                                   bind ? GetDecalListBuffer(role) : nullptr);
}

}  // namespace

bool ReadClusterDecalListOptions(const S_SHADER_ACCESSORY_ENTRY* entry, S_CLUSTER_DECAL_LIST_OPTIONS* out)
{
    if (entry == nullptr)
        return false;
    S_CLUSTER_DECAL_LIST_OPTIONS options{};
    // A missing slot is -1 for the required ones: refused below.
    if (!ReadDecalSlot(entry, "IndicesSlot", kDecalCachedSlots, -1, &options.slots[kDecalBufferIndices]) ||
        !ReadDecalSlot(entry, "PositionsSlot", kDecalCachedSlots, -1, &options.slots[kDecalBufferBounds]) ||
        !ReadDecalSlot(entry, "AttributesSlot", kDecalCachedSlots, -1, &options.slots[kDecalBufferAttributes]) ||
        !ReadDecalSlot(entry, "ExAttributesSlot", kDecalResourceSlots, kDefaultDecalExtendedSlot,
                       &options.slots[kDecalBufferExtended]))
        return false;
    const S_SHADER_ACCESSORY_ATTRIBUTE* size = FindAttribute(entry, "ClusterSize");
    const S_SHADER_ACCESSORY_ATTRIBUTE* slices = FindAttribute(entry, "ClusterZNum");
    // A size of 0 divides by zero at every Begin; fewer than one slice has no depth mapping.
    if (size == nullptr || size->value < 1 || slices == nullptr || slices->value < 1)
        return false;
    options.clusterSize = size->value;
    options.sliceCount = slices->value;
    *out = options;
    return true;
}

const S_SHADER_PARAMETER_TABLE* CClusterDecalListAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = kDecalParameterCount;
    m_table.entries = kDecalParameters;
    return &m_table;
}

bool CClusterDecalListAccessory::Begin(CShader* shader)
{
    BindDecalBuffers(shader, m_options.slots, true);
    CShaderParameterSet* set = shader->GetOwnSet();
    CGraphicsDevice* device = shader->GetDevice();
    CRenderContext* context = shader->GetRenderContext();
    if (set == nullptr || device == nullptr || context == nullptr)
        return true;
    const int32_t first = static_cast<int32_t>(m_table.firstIndex);
    const S_VIEWPORT viewport = device->GetViewport(0);
    const int32_t c = m_options.clusterSize;
    const int32_t perRow = (viewport.width + c - 1) / c;
    const int32_t perColumn = (viewport.height + c - 1) / c;
    const int32_t pitch[2] = {perRow, perRow * perColumn};
    set->SetConstant(first + kDecalClstPtch, kParameterInt, 2, pitch);
    float firstSlice = 0.0f;
    float lastSlice = 0.0f;
    GetDecalSliceDistances(&firstSlice, &lastSlice);
    const S_CAMERA& camera = DecalViewCamera(*context);
    const Math::Vector4 depth = ClusterDepthParameters(camera.nearPlane, camera.farPlane,
                                                       (camera.flags & kCameraReversedDepth) != 0, firstSlice,
                                                       lastSlice, m_options.sliceCount);
    set->SetVector4(first + kDecalClstZPrm, depth.x, depth.y, depth.z, depth.w);
    return true;
}

void CClusterDecalListAccessory::End(CShader* shader)
{
    BindDecalBuffers(shader, m_options.slots, false);
}

bool CClusterDecalListCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    S_CLUSTER_DECAL_LIST_OPTIONS options;
    if (memory == nullptr || !ReadClusterDecalListOptions(entry, &options))
        return false;
    new (memory) CClusterDecalListAccessory(options);
    return true;
}

CClusterDecalListCreator* GetClusterDecalListCreator()
{
    static CClusterDecalListCreator creator;
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
