// The light lists of the render context that light sets change between
// draws: additional lights on top of the view, base lists rebound after a
// replacing set wrote them, and the ambient colour.
#include "qmgl/shader/render_context.h"

namespace qmgl {
namespace {

// Rows of float4 per light record, the light-array parameter and the count
// parameter of each kind.
constexpr uint32_t kLightRecordRows[kLightKinds] = {2, 4, 6, 3};
constexpr int32_t kLightArrayOfKind[kLightKinds] = {kDirLit, kPointLit, kSpotLit, kHemiLit};

}  // namespace

void CRenderContext::SetAdditionalLights(uint32_t kind, uint32_t count, const Math::Vector4* records)
{
    if (kind >= kLightKinds)
        return;
    m_additionalCounts[kind] = static_cast<int32_t>(count);
    m_additionalRecords[kind] = records;
    WriteLightCount(kind);
    // Dirty from 0 over what was dirty: the arrays are rebuilt from the start.
    m_sets[kSetLightArray]->MarkDirtyRange(kLightArrayOfKind[kind], 0, 0);
    const bool viewHasDirectional = m_lightView != nullptr && m_lightView->counts[0] > 0;
    if (kind == 3 || (kind == 0 && !viewHasDirectional))
        m_lightsChanged = 1;
}

void CRenderContext::BaseLightsChanged(uint32_t kind, uint32_t first, uint32_t count)
{
    if (kind >= kLightKinds || m_lightView == nullptr)
        return;
    CShaderParameterSet& arrays = *m_sets[kSetLightArray];
    const int32_t index = kLightArrayOfKind[kind];
    const int32_t viewCount = m_lightView->counts[kind] > 0 ? m_lightView->counts[kind] : 0;
    const uint64_t bytes = static_cast<uint64_t>(viewCount) * kLightRecordRows[kind] * sizeof(Math::Vector4);
    arrays.SetArrayPointer(index, m_lightView->records[kind], bytes <= UINT32_MAX ? static_cast<uint32_t>(bytes) : 0);
    const uint64_t start = uint64_t{first} * kLightRecordRows[kind];
    const uint64_t rows = uint64_t{count} * kLightRecordRows[kind];
    arrays.MarkDirtyRange(index, start > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(start),
                          rows > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rows));
    WriteLightCount(kind);
    if (kind == 3 || (kind == 0 && first == 0))
        m_lightsChanged = 1;
}

void CRenderContext::PushAmbient(const Math::Vector4& ambient)
{
    m_sets[kSetLight]->SetFloatVector(0, kParameterFloat4, &ambient);
    m_lightsChanged = 1;
}

}  // namespace qmgl
