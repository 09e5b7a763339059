#include "qmgl/shader/accessory/light_list_accessories.h"

#include <cmath>
#include <new>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/accessory/cluster_light_math.h"
#include "qmgl/shader/accessory/light_list_buffers.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

// Stage bits of the list parameters: pixel and compute.
constexpr uint8_t kListStages = (1u << 1) | (1u << 5);

const S_SHADER_PARAMETER_DESC kTileParameters[] = {
    {"nTileNumX", kListStages, kParameterInt, 0},
};

enum ClusterParameter : int32_t { kClstPtch, kClstZPrm, kFadeDist, kPartialP2V, kClstScl, kClusterParameterCount };
const S_SHADER_PARAMETER_DESC kClusterParameters[kClusterParameterCount] = {
    {"nClstPtch", kListStages, kParameterInt, 2},
    {"vClstZPrm", kListStages, kParameterFloat4, 0},
    {"vFadeDist", kListStages, kParameterFloat2, 0},
    {"vPartialP2V", kListStages, kParameterFloat4, 0},
    {"fClstScl", kListStages, kParameterFloat, 0},
};

const S_SHADER_PARAMETER_TABLE* ChainTable(S_SHADER_PARAMETER_TABLE* own, const S_SHADER_PARAMETER_TABLE* table,
                                           const S_SHADER_PARAMETER_DESC* entries, uint32_t count)
{
    own->next = table;
    own->firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    own->count = count;
    own->entries = entries;
    return own;
}

// The camera the draw sees: the current view's, else the context's default.
const S_CAMERA& CurrentCamera(const CRenderContext& context)
{
    const S_LIGHT_VIEW* view = context.GetLightView();
    return view != nullptr && view->camera != nullptr ? *view->camera : context.GetDefaultCamera();
}

}  // namespace

CLightListAccessoryBase::~CLightListAccessoryBase()
{
    if (m_owner != nullptr)
        m_owner->ReleaseReference();
    m_owner = nullptr;
}

void CLightListAccessoryBase::Apply(CShader* shader)
{
    // Only the sixteen texture slots exist: a binding without one (16) or
    // any other index is never stored (SetResourceSlot skips it).
    const int32_t entry = ShaderBindingEntryIndex(kLightListTextureBinding);
    const int32_t slot = shader->GetBindingTable().first[entry].sampler;
    if (slot != kNoSamplerSlot)
        shader->SetResourceSlot(slot, m_texture);
}

void CLightListAccessoryBase::Notify(int32_t kind, const void* data, void* object, CShader*)
{
    if (kind != kLightListTextureNotify)
        return;
    auto* owner = static_cast<CResource*>(object);
    if (owner != nullptr)
        owner->AddReference();
    if (m_owner != nullptr)
        m_owner->ReleaseReference();
    m_owner = owner;
    m_texture = static_cast<const S_TEXTURE*>(data);
}

void CLightListAccessoryBase::BindBuffers(CShader* shader, uint32_t stage, const int32_t* slots, bool bind,
                                          bool cluster)
{
    CGraphicsDevice* device = shader->GetDevice();
    if (device == nullptr)
        return;
    for (uint32_t role = 0; role < kLightBufferCount; ++role) {
        if (slots[role] == kLightListNoSlot)
            continue;
        CGpuBuffer* buffer = nullptr;
        if (bind)
            buffer = cluster ? GetClusterLightListBuffer(role) : GetTileLightListBuffer(role);
        device->SetStageBufferView(stage, static_cast<uint32_t>(slots[role]), buffer);
    }
}

const S_SHADER_PARAMETER_TABLE* CTileLightListAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    return ChainTable(&m_table, table, kTileParameters, 1);
}

bool CTileLightListAccessory::Begin(CShader* shader)
{
    BindBuffers(shader, kStagePixel, m_options.slots, true, false);
    CShaderParameterSet* set = shader->GetOwnSet();
    if (set != nullptr && shader->GetDevice() != nullptr) {
        const int32_t tiles = TileCountX(shader->GetDevice()->GetViewport(0).width, m_options.tileSize);
        set->SetConstant(static_cast<int32_t>(m_table.firstIndex), kParameterInt, 1, &tiles);
    }
    return true;
}

void CTileLightListAccessory::End(CShader* shader)
{
    BindBuffers(shader, kStagePixel, m_options.slots, false, false);
}

const S_SHADER_PARAMETER_TABLE* CClusterLightListAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    return ChainTable(&m_table, table, kClusterParameters, ClusterParameterCount(m_options.parameterFlags));
}

bool CClusterLightListAccessory::InitParameters(CShader* shader)
{
    m_shader = shader;
    return true;
}

bool CClusterLightListAccessory::IsEnabled(intptr_t, intptr_t)
{
    if (m_shader != nullptr)
        WriteParameters(m_shader);
    return true;
}

bool CClusterLightListAccessory::Begin(CShader* shader)
{
    m_shader = shader;
    CGraphicsDevice* device = shader->GetDevice();
    const uint32_t stage = m_compute ? kStageCompute : kStagePixel;
    BindBuffers(shader, stage, m_options.slots, true, true);
    if (m_compute && device != nullptr) {
        const int32_t slot = shader->GetBindingTable().first[ShaderBindingEntryIndex(kLightListTextureBinding)].sampler;
        if (slot != kNoSamplerSlot)
            device->SetStageTexture(kStageCompute, static_cast<uint32_t>(slot), m_texture);
    }
    WriteParameters(shader);
    return true;
}

void CClusterLightListAccessory::End(CShader* shader)
{
    const uint32_t stage = m_compute ? kStageCompute : kStagePixel;
    BindBuffers(shader, stage, m_options.slots, false, true);
    CGraphicsDevice* device = shader->GetDevice();
    if (m_compute && device != nullptr) {
        const int32_t slot = shader->GetBindingTable().first[ShaderBindingEntryIndex(kLightListTextureBinding)].sampler;
        if (slot != kNoSamplerSlot)
            device->SetStageTexture(kStageCompute, static_cast<uint32_t>(slot), nullptr);
    }
}

void CClusterLightListAccessory::WriteParameters(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    CGraphicsDevice* device = shader->GetDevice();
    CRenderContext* context = shader->GetRenderContext();
    if (set == nullptr || device == nullptr || context == nullptr)
        return;
    const int32_t first = static_cast<int32_t>(m_table.firstIndex);
    const S_CLUSTER_LIGHT_SETTINGS& settings = GetClusterLightSettings();
    const S_VIEWPORT viewport = device->GetViewport(0);
    const S_CLUSTER_PITCH pitch = ClusterPitch(viewport.width, viewport.height, m_options.clusterSize, settings.scale);
    const int32_t pitchWords[2] = {pitch.perRow, pitch.perSlice};
    set->SetConstant(first + kClstPtch, kParameterInt, 2, pitchWords);
    if ((m_options.parameterFlags & kClusterWritesScale) != 0) {
        const float r = 1.0f / settings.scale;
        set->SetFloatVector(first + kClstScl, kParameterFloat, &r);
    }
    const S_CAMERA& camera = CurrentCamera(*context);
    const Math::Vector4 depth =
        ClusterDepthParameters(camera.nearPlane, camera.farPlane, (camera.flags & kCameraReversedDepth) != 0,
                               settings.firstSlice, settings.lastSlice, m_options.sliceCount);
    set->SetVector4(first + kClstZPrm, depth.x, depth.y, depth.z, depth.w);
    if ((m_options.parameterFlags & kClusterWritesInverseProjection) != 0) {
        Math::Vector4 determinant;
        const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, camera.projection);
        // A camera without a projection yet has no inverse: zeros, not NaNs.
        if (determinant.x != 0.0f && std::isfinite(determinant.x))
            set->SetVector4(first + kPartialP2V, inverse.r[2].z, inverse.r[2].w, inverse.r[3].z, inverse.r[3].w);
        else
            set->SetVector4(first + kPartialP2V, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (m_options.fade) {
        float fade[2];
        ClusterFadeDistances(settings.lastSlice, settings.fadeDistance, fade);
        set->SetFloatVector(first + kFadeDist, kParameterFloat2, fade);
    }
}

bool CTileLightListCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    S_TILE_LIGHT_LIST_OPTIONS options;
    if (memory == nullptr || !ReadTileLightListOptions(entry, &options))
        return false;
    new (memory) CTileLightListAccessory(options);
    return true;
}

uint32_t CClusterLightListCreator::GetParameterCount(const S_SHADER_ACCESSORY_ENTRY* entry) const
{
    S_CLUSTER_LIGHT_LIST_OPTIONS options;
    return ReadClusterLightListOptions(entry, &options) ? ClusterParameterCount(options.parameterFlags) : 3;
}

bool CClusterLightListCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    S_CLUSTER_LIGHT_LIST_OPTIONS options;
    if (memory == nullptr || !ReadClusterLightListOptions(entry, &options))
        return false;
    new (memory) CClusterLightListAccessory(options);
    return true;
}

CTileLightListCreator* GetTileLightListCreator()
{
    static CTileLightListCreator creator;
    creator.EnsureLinked();
    return &creator;
}

CClusterLightListCreator* GetClusterLightListCreator()
{
    static CClusterLightListCreator creator;
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
