// The view of a draw and the constants the render context derives: the
// light arrays and counts, the eye, the view-projection, the derived
// transforms, the shadow depth plane, the shadow filter and texture blending.
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/shader/render_context.h"

namespace qmgl {
namespace {

// Rows of float4 per light record: directional, point, spot, hemisphere.
constexpr uint32_t kRecordRows[kLightKinds] = {2, 4, 6, 3};
constexpr int32_t kLightArrayParameter[kLightKinds] = {kDirLit, kPointLit, kSpotLit, kHemiLit};
constexpr int32_t kLightCountParameter[kLightKinds] = {kDirLitCount, kPointLitCount, kSpotLitCount, kHemiLitCount};
// Texture blend modes: five values each.
constexpr uint32_t kBlendModes = 7;
constexpr float kBlendTable[kBlendModes][5] = {
    {0, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 1, -1, 0},
    {0, 0, 0, 0, 1}, {0, 1, 1, 0, 0}, {0, 0, 0, 0, 0},
};
// A mode beyond the table blends nothing (the all-zero row).
constexpr uint32_t kNeutralBlendMode = 6;
// The stage list: header bytes, bytes per stage, the 16-bit word of the count.
constexpr uint32_t kStageListHeader = 12;
constexpr uint32_t kStageEntryBytes = 12;

uint16_t Word16(const uint8_t* at, uint32_t index)
{
    uint16_t value;
    std::memcpy(&value, at + 2 * index, sizeof(value));
    return value;
}

float ViewDot4(const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

int32_t CRenderContext::LightCount(uint32_t kind) const
{
    const int32_t base = m_lightView != nullptr ? m_lightView->counts[kind] : 0;
    const int32_t sum = base + m_additionalCounts[kind];
    return m_mainLightKind == static_cast<int32_t>(kind) + 1 && sum > 0 ? sum - 1 : sum;
}

void CRenderContext::WriteLightCount(uint32_t kind)
{
    const int32_t count = LightCount(kind);
    m_sets[kSetSelectable]->SetFloatVector(kLightCountParameter[kind], kParameterInt, &count);
}

void CRenderContext::ApplyView(const S_LIGHT_VIEW* view, bool withScales)
{
    if (view == nullptr)
        return;
    m_lightView = view;
    m_scaleView = withScales ? view : nullptr;
    CShaderParameterSet& arrays = *m_sets[kSetLightArray];
    for (uint32_t kind = 0; kind < kLightKinds; ++kind) {
        const int32_t count = view->counts[kind] > 0 ? view->counts[kind] : 0;
        const uint64_t bytes = static_cast<uint64_t>(count) * kRecordRows[kind] * sizeof(Math::Vector4);
        const int32_t index = kLightArrayParameter[kind];
        arrays.SetArrayPointer(index, view->records[kind], bytes <= UINT32_MAX ? static_cast<uint32_t>(bytes) : 0);
        if (CShaderParameterSet::ValueData(arrays.Records()[index]) != nullptr)
            arrays.MarkDirtyRange(index, 0, kRecordRows[kind] * static_cast<uint32_t>(count));
        WriteLightCount(kind);
    }
    m_lightsChanged = 1;
    CShaderParameterSet& light = *m_sets[kSetLight];
    light.SetFloatVector(0, kParameterFloat4, &view->ambient);
    const S_CAMERA* camera = view->camera != nullptr ? view->camera : &m_defaultCamera;
    CShaderParameterSet& eye = *m_sets[kSetEye];
    eye.SetFloatVector(0, kParameterFloat4, &camera->eye);
    const float nearPlane = camera->nearPlane;
    const float range = camera->farPlane - nearPlane;
    eye.SetVector4(1, 1.0f / range, -nearPlane / range, range, nearPlane);
    m_sets[kSetTransform]->SetFloatVector(kW2P, kParameterMatrix, &camera->viewProjection);
    Math::Matrix44 transposed;
    Math::MatrixTranspose(&transposed, camera->rolledView);
    std::memcpy(m_storage->wv, transposed.r, sizeof(m_storage->wv));
    m_sets[kSetSelectable]->MarkDirtyRange(kWV, 0, 3);
    SetFog(view->fog);
}

void CRenderContext::SetViewProjection(const Math::Matrix44& matrix)
{
    m_sets[kSetTransform]->SetFloatVector(kW2P, kParameterMatrix, &matrix);
}

void CRenderContext::SetObjectTransform(const Math::Matrix44& world)
{
    const Math::Vector4 rows[3] = {{world.r[0].x, world.r[1].x, world.r[2].x, world.r[3].x},
                                   {world.r[0].y, world.r[1].y, world.r[2].y, world.r[3].y},
                                   {world.r[0].z, world.r[1].z, world.r[2].z, world.r[3].z}};
    if (std::memcmp(m_storage->l2w, rows, sizeof(rows)) == 0)
        return;
    std::memcpy(m_storage->l2w, rows, sizeof(rows));
    m_sets[kSetTransform]->MarkDirtyRange(kL2W, 0, 3);
}

void CRenderContext::SetMainLight(int32_t kind)
{
    if (kind == 4)
        kind = 0;
    if (kind == m_mainLightKind || kind < 0 || kind > 3)
        return;
    const int32_t old = m_mainLightKind;
    m_mainLightKind = kind;
    if (old != 0)
        WriteLightCount(static_cast<uint32_t>(old - 1));
    if (kind != 0)
        WriteLightCount(static_cast<uint32_t>(kind - 1));
}

void CRenderContext::UpdateDerivedTransforms()
{
    const CShaderParameterSet& transform = *m_sets[kSetTransform];
    CShaderParameterSet& selectable = *m_sets[kSetSelectable];
    const Math::Vector4* rows = m_storage->l2w;
    const bool l2wDirty = (transform.m_dirtyMask >> kL2W & 1) != 0;
    if ((selectable.m_useMask >> kL2P & 1) != 0 && (l2wDirty || (transform.m_dirtyMask >> kW2P & 1) != 0)) {
        Math::Matrix44 local;
        local.r[0] = {rows[0].x, rows[1].x, rows[2].x, 0};
        local.r[1] = {rows[0].y, rows[1].y, rows[2].y, 0};
        local.r[2] = {rows[0].z, rows[1].z, rows[2].z, 0};
        local.r[3] = {rows[0].w, rows[1].w, rows[2].w, 1};
        m_storage->l2p = Math::MatrixMultiply(local, m_storage->w2p);
        if (CShaderParameterSet::ValueData(selectable.Records()[kL2P]) != nullptr)
            selectable.m_dirtyMask |= CShaderParameterSet::DirtyBit(kL2P);
    }
    if ((selectable.m_useMask >> kL2WT & 1) != 0 && l2wDirty) {
        const float a[3][3] = {{rows[0].x, rows[0].y, rows[0].z},
                               {rows[1].x, rows[1].y, rows[1].z},
                               {rows[2].x, rows[2].y, rows[2].z}};
        // Cofactors; their rows over the determinant are the inverse-transpose.
        float c[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
            }
        }
        const float determinant = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
        if (determinant != 0.0f) {
            for (int i = 0; i < 3; ++i)
                m_storage->l2wt.r[i] = {c[i][0] / determinant, c[i][1] / determinant, c[i][2] / determinant, 0.0f};
            m_storage->l2wt.r[3] = {0, 0, 0, 1};
        }
        selectable.MarkDirtyRange(kL2WT, 0, 3);
    }
}

void CRenderContext::UpdateShadowDepthPlane()
{
    const float n = m_shadowDepthNear;
    const float f = m_shadowDepthFar;
    Math::Vector4 plane{0, 0, 0, 1};
    if (f > n) {
        const float s = -1.0f / (f - n);
        const Math::Matrix44& w2p = m_storage->w2p;
        plane = {s * w2p.r[0].w, s * w2p.r[1].w, s * w2p.r[2].w, (w2p.r[3].w - f) * s};
    }
    const Math::Matrix44 inverse = Math::MatrixInverse(nullptr, m_storage->w2s[0]);
    m_sets[kSetSelectable]->SetVector4(kSdPlane, ViewDot4(inverse.r[0], plane), ViewDot4(inverse.r[1], plane),
                                       ViewDot4(inverse.r[2], plane), ViewDot4(inverse.r[3], plane));
}

void CRenderContext::ApplyShadowFilterMode()
{
    CShaderParameterSet& selectable = *m_sets[kSetSelectable];
    const int32_t mode = m_shadowFilterMode;
    if (mode == 0) {
        const int32_t off[3] = {0, 0, 0};
        selectable.SetScalarRange(kSM, 0, 3, off);
        return;
    }
    int32_t filter;
    if ((mode & 4) != 0) {
        const int32_t loops = 8 * mode - 28;
        selectable.SetFloatVector(kSSLoop, kParameterInt, &loops);
        float jitter[4];
        std::memcpy(jitter, selectable.Records()[kJitter].value, sizeof(jitter));
        jitter[2] = 1.0f / static_cast<float>(16 * mode - 48);
        selectable.SetFloatVector(kJitter, kParameterFloat4, jitter);
        filter = 3;
    } else {
        filter = mode > 7 ? 3 : mode - 1;
    }
    const int32_t flags[3] = {1, filter & 1, filter >> 1 & 1};
    selectable.SetScalarRange(kSM, 0, 3, flags);
}

void CRenderContext::SetTextureStages(const void* stageList)
{
    if (stageList == nullptr)
        return;
    const auto* list = static_cast<const uint8_t*>(stageList);
    uint32_t stages = Word16(list, 1);
    // Stages 1-7 have rows; a longer list is cut there.
    stages = stages < kTextureStageModes ? stages : kTextureStageModes;
    uint32_t row = 0;
    for (uint32_t stage = 1; stage < stages; ++stage) {
        const uint8_t* entry = list + kStageListHeader + stage * kStageEntryBytes;
        const uint16_t colourMode = Word16(entry, 2);
        const uint16_t alphaMode = Word16(entry, 3);
        m_textureStageModes[stage][0] = colourMode;
        m_textureStageModes[stage][1] = alphaMode;
        const float* c = kBlendTable[colourMode < kBlendModes ? colourMode : kNeutralBlendMode];
        const float* a = kBlendTable[alphaMode < kBlendModes ? alphaMode : kNeutralBlendMode];
        m_storage->texBlend[row++] = {c[0], a[0], a[1], c[1]};
        m_storage->texBlend[row++] = {c[2], a[2], a[3], c[3]};
        m_storage->texBlend[row++] = {c[4], c[4], c[4], a[4]};
    }
    m_sets[kSetSelectable]->MarkDirtyRange(kTexBlend, 0, row);
}

}  // namespace qmgl
