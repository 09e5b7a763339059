// What a terrain draw tells the blend-map shader: patches, morph planes and
// draw ranges become its own parameters and draw textures; the screen-buffer
// pass switches blending and depth writes range by range.
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_records.h"

namespace qmgl {

namespace {

constexpr uint8_t kBothStages = 0x3;  // vertex and pixel

const S_SHADER_PARAMETER_DESC kOwnParameters[kBlendMapTerrainParameterCount] = {
    {"scale", kBothStages, kParameterFloat4, 0},
    {"gMrpRng", kBothStages, kParameterFloat4, 0},
    {"texsize0", kBothStages, kParameterFloat4, 0},
    {"texsize1", kBothStages, kParameterFloat4, 0},
    {"bmsize", kBothStages, kParameterFloat4, 0},
    {"clipToRTT", kBothStages, kParameterFloat4, 0},
    {"spec0", kBothStages, kParameterFloat4, 0},
    {"spec1", kBothStages, kParameterFloat4, 0},
    {"texsizeFar", kBothStages, kParameterFloat4, 0},
    {"mNormalL2V", kBothStages, kParameterFloat4, 3},
    {"heightmapScale", kBothStages, kParameterFloat4, 0},
};

// The screen-buffer pass's blend word for every target and its alpha test.
constexpr uint32_t kScreenBufferBlendWord = 0x111100;
constexpr uint32_t kTerrainAllTargets = 0xFF;
constexpr uint32_t kScreenBufferAlphaFunction = 4;

// Draw modes after which a range sets no textures, and those that take the
// caller's, pack B's and pack C's textures.
bool StopsAtVariation(uint32_t mode)
{
    return mode == kTerrainDrawShadow || mode == kTerrainDrawBase || mode == kTerrainDrawMask;
}
bool TakesPatchTextures(uint32_t mode)
{
    return mode == kTerrainDrawMain || mode == kTerrainDrawZonesAB || mode == kTerrainDrawZoneC ||
           mode == kTerrainDrawByZone;
}

// The light-array and direct-light rows whose change makes a shader resend its lights.
constexpr uint64_t kTerrainLightArrayBits = 0xF;
constexpr uint64_t kTerrainDirectLightBits = 0x3F8;

constexpr uint32_t kClassAny = ~0u;
constexpr uint32_t kVariationClassMask = 0x7000;

// Per draw texture T0-T7: the entry in files of version 0002 and later, in
// older files, and the classes it binds for.
struct S_DRAW_TEXTURE_ROUTE {
    int32_t entry;
    int32_t olderEntry;
    uint32_t classes[2];
};
constexpr S_DRAW_TEXTURE_ROUTE kDrawTextureRoutes[8] = {
    {1, 2, {kClassAny, kClassAny}}, {2, 3, {kClassAny, kClassAny}}, {3, 4, {0x1000, 0x1000}},
    {0, 0, {kClassAny, kClassAny}}, {5, 6, {kClassAny, kClassAny}}, {4, 1, {kClassAny, kClassAny}},
    {7, 4, {0x2000, 0x3000}},       {3, 5, {0x3000, 0x4000}},
};

}  // namespace

const S_SHADER_PARAMETER_TABLE kBlendMapTerrainParameters = {nullptr, 0, kBlendMapTerrainParameterCount,
                                                             kOwnParameters};
const S_SHADER_PARAMETER_TABLE kBlendMapTerrainShadowParameters = {nullptr, 0, 2, kOwnParameters};

int32_t TerrainDrawTextureEntry(uint32_t texture, bool olderFile, uint32_t variationClass)
{
    if (texture >= 8)
        return -1;
    const S_DRAW_TEXTURE_ROUTE& route = kDrawTextureRoutes[texture];
    const uint32_t cls = variationClass & kVariationClassMask;
    if (route.classes[0] != kClassAny && route.classes[0] != cls && route.classes[1] != cls)
        return -1;
    return olderFile ? route.olderEntry : route.entry;
}

Math::Matrix44 TerrainOffsetViewProjection(const S_CAMERA& camera, float offset)
{
    Math::Matrix44 projection = camera.projection;
    const float n = camera.nearPlane;
    const float f = camera.farPlane;
    if (offset > 0.0f && f != n) {
        const float shift = 2.0f * offset * f * n / (f - n);
        projection.r[3].z += (camera.flags & 2u) != 0 ? -shift : shift;
    }
    return Math::MatrixMultiply(camera.view, projection);
}

void CBlendMapTerrainShader::SetDepthOffset(float offset)
{
    m_depthOffset = offset;
    CRenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    m_plainViewProjection = context->Storage().w2p;
    m_offsetViewProjection = m_plainViewProjection;
    const S_LIGHT_VIEW* view = context->GetLightView();
    if (offset > 0.0f && view != nullptr && view->camera != nullptr)
        m_offsetViewProjection = TerrainOffsetViewProjection(*view->camera, offset);
}

namespace {

Math::Vector4 TerrainTransformRow(const Math::Vector4& v, const Math::Matrix44& m)
{
    return {v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + v.w * m.r[3].x,
            v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + v.w * m.r[3].y,
            v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + v.w * m.r[3].z,
            v.x * m.r[0].w + v.y * m.r[1].w + v.z * m.r[2].w + v.w * m.r[3].w};
}

// The light classes whose light lists follow the terrain's space.
bool IsTerrainLitClass(uint32_t variationClass)
{
    return variationClass == 0x2000 || variationClass == 0x3000 || variationClass == 0x4000;
}

}  // namespace

const S_CAMERA* CBlendMapTerrainShader::ViewCamera() const
{
    const CRenderContext* context = GetRenderContext();
    const S_LIGHT_VIEW* view = context != nullptr ? context->GetLightView() : nullptr;
    return view != nullptr ? view->camera : nullptr;
}

void CBlendMapTerrainShader::SetEyeParameter(bool transformed)
{
    const S_CAMERA* camera = ViewCamera();
    CShaderParameterSet* eye = GetRenderContext() != nullptr ? GetRenderContext()->GetSet(kSetEye) : nullptr;
    if (camera == nullptr || eye == nullptr)
        return;
    const Math::Vector4 value = transformed ? TerrainTransformRow(camera->eye, m_lightTransform) : camera->eye;
    eye->SetFloatVector(0, kParameterFloat4, &value);
}

void CBlendMapTerrainShader::UpdateNormalLocalToView()
{
    const S_CAMERA* camera = ViewCamera();
    if (camera == nullptr)
        return;
    // The rigid inverse of the view matrix: rotation transposed, translation -t·r.
    const Math::Matrix44& v = camera->view;
    const Math::Vector4& t = v.r[3];
    Math::Matrix44 inverse;
    inverse.r[0] = {v.r[0].x, v.r[1].x, v.r[2].x, 0.0f};
    inverse.r[1] = {v.r[0].y, v.r[1].y, v.r[2].y, 0.0f};
    inverse.r[2] = {v.r[0].z, v.r[1].z, v.r[2].z, 0.0f};
    inverse.r[3] = {-(t.x * v.r[0].x + t.y * v.r[0].y + t.z * v.r[0].z),
                    -(t.x * v.r[1].x + t.y * v.r[1].y + t.z * v.r[1].z),
                    -(t.x * v.r[2].x + t.y * v.r[2].y + t.z * v.r[2].z), 1.0f};
    Math::Matrix44 rows;
    for (int i = 0; i < 4; ++i)
        rows.r[i] = TerrainTransformRow(inverse.r[i], m_lightTransform);
    if (std::memcmp(&rows, &m_normalL2V, 3 * sizeof(Math::Vector4)) == 0)
        return;
    m_normalL2V = rows;
    if (GetOwnSet() != nullptr && kTerrainParamNormalL2V < GetOwnSet()->GetParameterCount())
        GetOwnSet()->MarkDirtyRange(kTerrainParamNormalL2V, 0, 3);
}

bool CBlendMapTerrainShader::Begin()
{
    const bool begun = CShader::Begin();
    if (!m_worldSpaceLights)
        SetEyeParameter(true);
    m_offsetProjectionInUse = false;
    if (CGraphicsDevice* device = GetDevice()) {
        m_saved.alphaFunction = device->GetAlphaFunction();
        m_saved.alphaReference = device->GetAlphaReference();
        m_saved.blendFunction = device->GetBlendFunction(0);
        m_saved.alphaTest = device->IsAlphaTestEnabled();
        m_saved.blend = (device->GetBlendKey() >> blend_key::kEnable & 1u) != 0;
        m_saved.depthWrite = (device->GetDepthStencilKey() & depth_stencil_key::kDepthWrite) != 0;
    }
    UpdateNormalLocalToView();
    return begun;
}

void CBlendMapTerrainShader::End()
{
    if (CGraphicsDevice* device = GetDevice()) {
        // Only slots that hold a texture or a sampler record a clear.
        for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot)
            device->SetPixelTexture(slot, nullptr);
    }
    for (const S_TEXTURE*& texture : m_drawTextures)
        texture = nullptr;
    if (!m_worldSpaceLights)
        SetEyeParameter(false);
    if (CGraphicsDevice* device = GetDevice()) {
        // Each switch records only what differs from the device's state.
        RecordStateSwitch(device, DL_SET_ALPHA_FUNCTION, (m_saved.alphaFunction & 0xFF) | (m_saved.alphaReference & 0xFF) << 8);
        if (device->GetBlendFunction(0) != m_saved.blendFunction) {
            const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0), m_saved.blendFunction};
            device->RecordStateCommand(words, 2);
        }
        RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0 | (m_saved.blend ? 1u : 0u) << 8);
        RecordStateSwitch(device, DL_SET_ALPHA_TEST, m_saved.alphaTest ? 1 : 0);
        RecordStateSwitch(device, DL_SET_DEPTH_WRITE, m_saved.depthWrite ? 1 : 0);
    }
    CRenderContext* context = GetRenderContext();
    if (context != nullptr) {
        if (m_offsetProjectionInUse)
            context->SetViewProjection(m_plainViewProjection);
        context->SetProgramSet(nullptr);
    }
    m_offsetProjectionInUse = false;
    CShader::End();
}

bool CBlendMapTerrainShader::IsOlderFile() const
{
    return GetFile() != nullptr && GetFile()->GetHeader().contentVersion <= kTerrainOlderFileVersion;
}

void CBlendMapTerrainShader::SetOwnVector(int32_t index, const float* value)
{
    if (GetOwnSet() != nullptr && index < GetOwnSet()->GetParameterCount())
        GetOwnSet()->SetFloatVector(index, kParameterFloat4, value);
}

const S_TEXTURE* CBlendMapTerrainShader::PackTexture(uint32_t slot, int32_t index) const
{
    const auto* pack = static_cast<const CTextureSet*>(GetTerrainTexture(slot));
    if (pack == nullptr || index < 0)
        return nullptr;
    return pack->GetTexture(static_cast<uint32_t>(index));
}

void CBlendMapTerrainShader::BeginTerrainPass(CGraphicsDevice* device, uint32_t mode, int32_t /*pass*/)
{
    m_drawMode = mode;
    if (mode == kTerrainDrawMain) {
        SelectBaseVariation(0);
        SetTargetSizeConstant(device);
        if (device != nullptr)
            RecordStateSwitch(device, DL_SET_ALPHA_TEST, 0);
    } else if (mode == kTerrainDrawScreenBuffer) {
        SelectBaseVariation(1);
        if (device == nullptr)
            return;
        RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0 | 1u << 8);
        RecordStateSwitch(device, DL_SET_ALPHA_TEST, 1);
        if (device->GetBlendFunction(0) != kScreenBufferBlendWord) {
            const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, kTerrainAllTargets), kScreenBufferBlendWord};
            device->RecordStateCommand(words, 2);
        }
        RecordStateSwitch(device, DL_SET_ALPHA_FUNCTION, kScreenBufferAlphaFunction | 0u << 8);
    }
}

bool CBlendMapTerrainShader::BeginDrawRange(CGraphicsDevice* device, const S_TERRAIN_DRAW_RANGE&, uint32_t position)
{
    if (m_drawMode != kTerrainDrawScreenBuffer || device == nullptr)
        return true;
    const bool first = position == 0;
    RecordStateSwitch(device, DL_SET_ALPHA_TEST, first ? 0 : 1);
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0 | (first ? 0u : 1u) << 8);
    RecordStateSwitch(device, DL_SET_DEPTH_WRITE, first ? 1 : 0);
    if (first != m_offsetProjectionInUse && GetRenderContext() != nullptr)
        GetRenderContext()->SetViewProjection(first ? m_offsetViewProjection : m_plainViewProjection);
    m_offsetProjectionInUse = first;
    return true;
}

void CBlendMapTerrainShader::SetTargetSizeConstant(CGraphicsDevice* device)
{
    const CRenderTarget* target = device != nullptr ? device->GetRenderTarget(0) : nullptr;
    if (target == nullptr || target->GetWidth() <= 0 || target->GetHeight() <= 0)
        return;
    const S_VIEWPORT viewport = device->GetViewport(0);
    const float x = static_cast<float>(viewport.width) / (2.0f * static_cast<float>(target->GetWidth()));
    const float y = static_cast<float>(viewport.height) / (2.0f * static_cast<float>(target->GetHeight()));
    const float value[4] = {x, x, -y, y};
    SetOwnVector(kTerrainParamClipToTarget, value);
}

void CBlendMapTerrainShader::SetDescription(const S_TERRAIN_DESC& description)
{
    SetInputFormat(description.vertexInputFlags, nullptr);
    UpdateInputVariant(0, 0, 0, 0);
}

void CBlendMapTerrainShader::SetLayers(CTextureSet* pack, const S_TERRAIN_LAYER* layers,
                                       const S_TERRAIN_LAYER_EX* extensions)
{
    SetTerrainTexture(kTerrainSlotLayerPack, pack);
    m_layers = layers;
    m_layerExtensions = extensions;
}

void CBlendMapTerrainShader::SetPatch(const S_TERRAIN_PATCH_PARAM& parameters, const Math::Matrix44& world,
                                      float drawConstant, float nearDistance)
{
    if (!m_worldInverseValid) {
        Math::Matrix44 inverse;
        if (Matrix34InverseAffine(&inverse, world))
            m_lightTransform = inverse;
        m_worldInverseValid = true;
    }
    if (GetRenderContext() != nullptr)
        GetRenderContext()->SetObjectTransform(world);
    const float scale[4] = {drawConstant, parameters.values[0], drawConstant, parameters.values[1]};
    SetOwnVector(kTerrainParamScale, scale);
    SetOwnVector(kTerrainParamBlendMapSize, parameters.vector2);
    SetOwnVector(kTerrainParamTexSizeFar, parameters.vector1);
    m_nearDistance = nearDistance;
}

void CBlendMapTerrainShader::SetMorph(const Math::Vector4& plane, uint32_t level)
{
    const float value[4] = {plane.x, plane.y, plane.z, plane.w};
    SetOwnVector(kTerrainParamMorphRange, value);
    m_patchLevel = level;
}

void CBlendMapTerrainShader::SetDrawRange(const S_TERRAIN_DRAW_RANGE& range, const S_TERRAIN_PATCH_PARAM& parameters)
{
    int32_t variation = range.variation;
    if ((range.flags & kTerrainRangeAlternative) != 0 && m_nearDistance > 0.0f) {
        const int32_t found = FindVariationKey(GetVariationKey(variation) & ~0x8000u);
        if (found >= 0)
            variation = found;
    }
    if (m_forcedVariation >= 0)
        variation = m_forcedVariation;
    SelectVariationIfNew(variation);
    if (m_forcedVariation >= 0 || StopsAtVariation(m_drawMode))
        return;

    // Layers the range does not name leave no texture of an earlier range behind.
    const S_TERRAIN_LAYER* used[kTerrainMaxRangeLayers] = {};
    const uint32_t count = range.layerCount < kTerrainMaxRangeLayers ? range.layerCount : kTerrainMaxRangeLayers;
    for (uint32_t i = 0; i < kTerrainMaxRangeLayers; ++i) {
        std::memset(m_layerValues[i], 0, sizeof(m_layerValues[i]));
        m_drawTextures[i] = nullptr;
        if (i >= count || m_layers == nullptr)
            continue;
        const uint8_t index = range.layers[i];
        const S_TERRAIN_LAYER& layer = m_layers[index];
        used[i] = &layer;
        m_layerValues[i][0] = layer.values[0];
        m_layerValues[i][1] = layer.values[1];
        if (m_layerExtensions != nullptr) {
            m_layerValues[i][2] = m_layerExtensions[index].values[0];
            m_layerValues[i][3] = m_layerExtensions[index].values[1];
        }
        m_drawTextures[i] = PackTexture(kTerrainSlotLayerPack, layer.texture);
    }
    for (uint32_t n = 3; n < kTerrainDrawTextures; ++n)
        m_drawTextures[n] = nullptr;
    if ((range.flags & kTerrainRangePackA) != 0)
        m_drawTextures[5] = PackTexture(kTerrainSlotPackA, int32_t{range.textureA} + parameters.textureABase);
    if (!TakesPatchTextures(m_drawMode))
        return;

    if ((range.flags & kTerrainRangeCallerTexture) != 0) {
        // Caller textures are texture objects.
        const auto* caller = static_cast<const CTextureObject*>(GetTerrainTexture(kTerrainSlotCaller0));
        m_drawTextures[6] = caller != nullptr ? &caller->Record() : nullptr;
    }
    if ((range.flags & kTerrainRangePackB) != 0)
        m_drawTextures[7] = PackTexture(kTerrainSlotPackB, parameters.textureBC);
    if (GetTerrainTexture(kTerrainSlotPackC) != nullptr && parameters.textureBC >= 0) {
        m_drawTextures[8] = PackTexture(kTerrainSlotPackC, parameters.textureBC);
        NotifyAccessories(17, m_drawTextures[8], GetTerrainTexture(kTerrainSlotPackC));
    }

    const S_TERRAIN_LAYER* first = used[0];
    const S_TERRAIN_LAYER* second = used[1];
    const bool firstHas = first != nullptr && (first->flags & kTerrainLayerSecondTexture) != 0;
    const bool secondHas = second != nullptr && (second->flags & kTerrainLayerSecondTexture) != 0;
    if (firstHas)
        m_drawTextures[3] = PackTexture(kTerrainSlotLayerPack, first->secondTexture);
    if (secondHas)
        m_drawTextures[firstHas ? 4 : 3] = PackTexture(kTerrainSlotLayerPack, second->secondTexture);
    if (first != nullptr && (first->flags & kTerrainLayerConstant) != 0)
        SetOwnVector(kTerrainParamSpec0, first->constant);
    if (second != nullptr && (second->flags & kTerrainLayerConstant) != 0)
        SetOwnVector(kTerrainParamSpec1, second->constant);
}

void CBlendMapTerrainShader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    const uint32_t key = GetVariationCount() > 0 ? GetVariationKey(static_cast<int32_t>(GetOptionIndex(kOptionVariation)))
                                                 : kNoTerrainVariationKey;
    const uint32_t variationClass = key & kVariationClassMask;
    const bool older = IsOlderFile();
    const S_SHADER_BINDING_TABLE& bindings = GetBindingTable();
    for (uint32_t n = 0; n < 8; ++n) {
        const int32_t entry = TerrainDrawTextureEntry(n, older, variationClass);
        if (entry < 0)
            continue;
        const int32_t sampler = entry == 0 ? bindings.second[0].sampler : bindings.first[entry].sampler;
        if (sampler >= 0 && sampler != kNoSamplerSlot)
            SetResourceSlot(sampler, m_drawTextures[n]);
    }
    const float size0[4] = {m_layerValues[0][0], m_layerValues[0][1], m_layerValues[1][1], m_layerValues[1][0]};
    const float size1[4] = {m_layerValues[2][0], m_layerValues[2][1], 0.0f, 0.0f};
    const float heights[4] = {m_layerValues[0][2], m_layerValues[0][3], m_layerValues[1][2], m_layerValues[1][3]};
    SetOwnVector(kTerrainParamTexSize0, size0);
    SetOwnVector(kTerrainParamTexSize1, size1);
    SetOwnVector(kTerrainParamHeightmapScale, heights);
    CRenderContext* context = GetRenderContext();
    if (context != nullptr && IsTerrainLitClass(variationClass) && !m_worldSpaceLights) {
        // The lights in the terrain's space; the base then finds nothing left to send.
        context->BuildLightConstants(GetRenderState().lightCounts, m_lightTransform, 0);
        context->GetSet(kSetLightArray)->m_dirtyMask &= ~kTerrainLightArrayBits;
        context->GetSet(kSetLight)->m_dirtyMask &= ~kTerrainDirectLightBits;
    }
    CShader::ApplyParameters();
}

}  // namespace qmgl
