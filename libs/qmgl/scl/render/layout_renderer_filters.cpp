// Screen filters (draw kind 5): antialiasing, radial blur and depth of
// field over the current target, each one draw with its own shader mode.
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/draw/filter_draw_item.h"
#include "qmgl/scl/shader/layout_blur_pass.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_list_renderer.h"

namespace qmgl::scl {

namespace {

// Filter types: antialiasing constants, radial blur samples, depth of field.
constexpr int32_t kFilterAntialias = kFilterConstants;
constexpr int32_t kFilterRadialBlur = kFilterSamples;
constexpr int32_t kFilterDepthOfField = kFilterSpread;
// The accessory kind a depth-of-field draw notifies with its user object.
constexpr int32_t kDepthOfFieldAccessory = 128;
// A filter draws its geometry as a triangle list.
constexpr uint32_t kFilterTopology = 3;
// The depth-of-field textures of the parameter block: the half-size work
// texture of the source's blur and the texture that takes the scene depth.
constexpr uint32_t kSpreadHalfSize = 1;
constexpr uint32_t kSpreadDepth = 3;

CTexture* SpreadTexture(const S_FILTER_RECORD& record, uint32_t index)
{
    // The filter panes hand their targets on as the device's textures.
    return static_cast<CTexture*>(const_cast<void*>(record.parameters.spread.textures[index]));
}

int32_t FilterShaderMode(int32_t filter)
{
    switch (filter) {
    case kFilterAntialias:
        return kLayoutModeAntialias;
    case kFilterRadialBlur:
        return kLayoutModeRadialBlur;
    case kFilterDepthOfField:
        return kLayoutModeDepthOfField;
    default:
        return -1;
    }
}

}  // namespace

void CLayoutListRenderer::ComputeDepthOfField(float g, float e, float f, const S_NODE_CAMERA& camera, float out[5])
{
    out[0] = NodeCameraDepth(g, camera);
    const float nearPlus = NodeCameraDepth(g + e, camera);
    const float farPlus = NodeCameraDepth(g + f, camera);
    const float nearMinus = NodeCameraDepth(g - e, camera);
    const float farMinus = NodeCameraDepth(g - f, camera);
    if (!(farPlus < farMinus)) {
        out[1] = nearPlus;
        out[2] = farPlus;
        out[3] = nearMinus;
        out[4] = farMinus;
    } else {
        out[1] = nearMinus;
        out[2] = farMinus;
        out[3] = nearPlus;
        out[4] = farPlus;
    }
}

// Before a depth-of-field draw: the filter's part of the screen drawn so
// far is copied into the source and blurred down its mip chain through the
// half-size texture (when the renderer has a blur shader), and the scene
// depth of that part is copied into the depth texture, with the depth test
// on for the copy.
void CLayoutListRenderer::PrepareDepthOfField(const S_FILTER_RECORD& record)
{
    const int32_t rect[4] = {record.rect.left, record.rect.top, record.rect.right, record.rect.bottom};
    CTexture* half = SpreadTexture(record, kSpreadHalfSize);
    if (half != nullptr && m_blurShader != nullptr) {
        const S_LAYOUT_BLUR_CHAIN chain{m_blurShader, static_cast<CTexture*>(const_cast<void*>(record.capture)), half};
        const S_FILTER_SPREAD_PARAMETERS& spread = record.parameters.spread;
        if (RunLayoutBlurPass(m_device, chain, m_camera, spread.passCount, spread.passStrength, rect) ==
            LayoutBlurResult::kSkipped)
            ++m_skippedBlurPasses;
    }
    CTexture* depth = SpreadTexture(record, kSpreadDepth);
    CRenderTarget* destination = depth != nullptr ? depth->GetRenderTarget(0) : nullptr;
    if (destination == nullptr)
        return;
    RecordState(MakeCommand(DL_SET_DEPTH_TEST, 1));
    m_device->CopyDepth(rect, destination, rect);
    RecordState(MakeCommand(DL_SET_DEPTH_TEST, m_saved.depthTest));
}

int32_t CLayoutListRenderer::DrawFilterNodes(CLayoutDrawList* list, uint32_t* cursor)
{
    const uint32_t count = list->GetNodeCount();
    int32_t consumed = 0;
    while (*cursor < count) {
        const S_DRAW_LIST_NODE& node = *list->GetNode(*cursor);
        if (node.item->GetDrawKind() != kDrawKindEffect)
            break;
        ReapplySavedStates();
        BindListBuffers(list);
        // Draw kind 5 is the screen filter's item.
        const auto* filter = static_cast<const IFilterDrawItem*>(node.item);
        const int32_t type = filter->GetFilterType();
        const int32_t mode = FilterShaderMode(type);
        if (mode < 0)
            break;
        m_currentShader->SelectMode(mode, false, false);
        RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0000));
        RecordState(MakeCommand(DL_SET_ALPHA_TEST, 0));
        m_currentShader->SetGlobalAlpha(1.0f);
        S_FILTER_RECORD record{};
        record.type = type;
        filter->GetFilterRecord(&record);
        if (type == kFilterDepthOfField && record.capture == nullptr)
            break;
        if (type == kFilterDepthOfField)
            PrepareDepthOfField(record);
        const int32_t rect[4] = {record.rect.left, record.rect.top, record.rect.right, record.rect.bottom};
        float values[5] = {};
        uint32_t valueCount = 0;
        if (type == kFilterAntialias) {
            for (uint32_t i = 0; i < 4; ++i)
                values[i] = record.parameters.constants[i];
            valueCount = 4;
        } else if (type == kFilterRadialBlur) {
            values[0] = record.parameters.samples[0];
            values[1] = record.parameters.samples[1];
            valueCount = 2;
        } else {
            const S_FILTER_SPREAD_PARAMETERS& spread = record.parameters.spread;
            ComputeDepthOfField(spread.level, spread.lowerSpread, spread.upperSpread, m_filterDepthCamera, values);
            valueCount = 5;
        }
        // The shader takes the source and the rectangle before Begin, which
        // refuses a filter mode without its source texture.
        m_currentShader->SetFilter(type, record.capture, rect, values, valueCount);
        if (!m_currentShader->Begin())
            break;
        const bool began = m_currentShader->BeginPass(0);
        if (began) {
            S_LAYOUT_TEXTURE_BINDING binding;
            binding.count = 1;
            m_currentShader->SetInstancing(0);
            UploadWorldMatrix(node.item, 0);
            m_currentShader->SetTextures(binding, &record.capture, 1);
            if (type == kFilterDepthOfField && record.userObject != nullptr)
                m_currentShader->NotifyAccessory(kDepthOfFieldAccessory, nullptr, record.userObject);
            m_currentShader->ApplyParameters();
            RecordIndexedDraw(kFilterTopology, m_indexTotal, node.indexCount);
            m_indexTotal += node.indexCount;
            m_currentShader->EndPass();
        }
        m_currentShader->End();
        ++*cursor;
        ++consumed;
        if (!began)
            break;
    }
    return consumed;
}

}  // namespace qmgl::scl
