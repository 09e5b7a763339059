// Capture groups: a begin node pushes the group's texture as the only
// colour target with a projection of the group's own area; the end node
// fixes the captured alpha up, pops the target, restores the outer group's
// projection and clip rectangle and draws the texture back as a quad.
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/draw/view_draw_items.h"

namespace qmgl::scl {

namespace {

// The push of a group target: clear everything to opaque black.
constexpr uint32_t kCaptureClearFlags = 15;
constexpr uint32_t kCaptureClearColour = 0xFF000000u;
// The blend word of the fix-up quad, and its stencil function (not equal, 0, 255).
constexpr uint32_t kFixUpBlendWord = 0x00019000u;
constexpr uint32_t kFixUpStencilFunction = 5u | 0u << 8 | 255u << 16;

}  // namespace

void CLayoutListRenderer::ComputeClipRect(int32_t out[4]) const
{
    const S_STACK_ENTRY& top = m_stack[m_stackCount != 0 ? m_stackCount - 1 : 0];
    const float cx = static_cast<float>(m_width) / 2.0f + top.offset.x;
    const float cy = static_cast<float>(m_height) / 2.0f - top.offset.y;
    const float halfWidth = static_cast<float>(top.size[0]) / 2.0f;
    const float halfHeight = static_cast<float>(top.size[1]) / 2.0f;
    out[0] = static_cast<int32_t>(cx - halfWidth);
    out[1] = static_cast<int32_t>(cy - halfHeight);
    out[2] = static_cast<int32_t>(cx + halfWidth);
    out[3] = static_cast<int32_t>(cy + halfHeight);
}

int32_t CLayoutListRenderer::BeginCaptureGroup(CLayoutDrawList* list, uint32_t* cursor)
{
    ReapplySavedStates();
    const auto* anchor = static_cast<const IAnchorDrawItem*>(list->GetNode(*cursor)->item);
    S_VIEW_PLACEMENT group{nullptr, 0, 0, {0.0f, 0.0f, 0.0f, 1.0f}};
    anchor->GetAnchorPlacement(&group);
    const auto* texture = static_cast<const CTextureObject*>(group.resource);
    CRenderTarget* target = texture != nullptr ? texture->GetRenderTarget(0) : nullptr;
    // Groups past the stack's depth are refused like a failed push.
    bool pushed = target != nullptr && m_stackCount <= kMaxCaptureDepth && m_pushedCount <= kMaxCaptureDepth &&
                  m_device->PushRenderTargets(&target, 1, true, kCaptureClearFlags, kCaptureClearColour);
    if (pushed) {
        RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
        S_STACK_ENTRY& entry = m_stack[m_stackCount++];
        entry.target = texture;
        entry.pushed = 1;
        entry.offset = Math::Vector4{group.position[0], group.position[1], 0.0f, 1.0f};
        entry.size[0] = group.width;
        entry.size[1] = group.height;
        entry.projection = BuildScreenProjection(group.position[0], group.position[1], group.width, group.height);
        m_currentShader->SetViewProjection(entry.projection);
        ++m_captureDepth;
        int32_t clip[4];
        ComputeClipRect(clip);
        m_currentShader->SetOverlay(texture, clip, true);
    }
    if (m_pushedCount <= kMaxCaptureDepth)
        m_pushedFlags[m_pushedCount++] = pushed ? 1 : 0;
    ++*cursor;
    return pushed ? 1 : 0;
}

int32_t CLayoutListRenderer::EndCaptureGroup(CLayoutDrawList* list, uint32_t* cursor)
{
    const S_DRAW_LIST_NODE& node = *list->GetNode(*cursor);
    const bool pushed = m_pushedCount != 0 && m_pushedFlags[--m_pushedCount] != 0;
    if (pushed && m_stackCount > 1) {
        const S_STACK_ENTRY& group = m_stack[m_stackCount - 1];
        if (m_device->Begin2D()) {
            // The captured picture is opaque where anything was drawn: write
            // its alpha channel over the whole group before it is sampled.
            RecordState(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), kFixUpBlendWord);
            RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
            // The device's own 2D programs draw the fix-up: no caller's
            // vertex program, pixel selection 0 without a program (each
            // recorded only when the device holds another).
            m_device->Set2DVertexShader(nullptr);
            m_device->Set2DPixelShader(0, nullptr);
            RecordState(MakeCommand(DL_SET_STENCIL_ENABLE, 0));
            RecordState(MakeCommand(DL_SET_STENCIL_FUNCTION, 0), kFixUpStencilFunction);
            RecordState(MakeCommand(DL_SET_STENCIL_OPS, 0), 0);
            m_device->SetPixelTexture(0, nullptr);
            const int32_t position[4] = {0, 0, group.size[0], group.size[1]};
            const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            m_device->DrawQuadI(position, uv, 0xFFFFFFFFu, 1.0f);
            m_device->End2D();
        }
        RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0000));
        m_device->PopRenderTargets(1);
        BindListBuffers(list);
        ReapplySavedStates();
        --m_captureDepth;
        --m_stackCount;
        const S_STACK_ENTRY& outer = m_stack[m_stackCount - 1];
        m_currentShader->SetViewProjection(outer.projection);
        int32_t clip[4];
        ComputeClipRect(clip);
        m_currentShader->SetOverlay(outer.target, clip, m_captureDepth > 0);
        IQuadDrawItem* quad = node.item->AsQuad();
        m_currentShader->SelectMode(kLayoutModeQuad, quad != nullptr && quad->GetDrawOption(), false);
        DrawQuadItem(list, node, kQuadPlain);
    }
    ++*cursor;
    return 1;
}

}  // namespace qmgl::scl
