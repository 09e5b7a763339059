// The node handlers of the layout renderer's walk (quads, lines, meshes),
// the per-draw state they share (buffers, saved states, blending, masks,
// world matrices, textures) and the stencil writers of mask sources.
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/scl/draw/blur_draw_items.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/draw/draw_item_proxy.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/shader/layout_blur_pass.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/shader/mask_stencil_states.h"
#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

namespace {

// Topologies of the indexed draw.
constexpr uint32_t kTopologyLineList = 1;
constexpr uint32_t kTopologyTriangleList = 3;
// Indices of one quad.
constexpr int32_t kNodeQuadIndexCount = 6;
// Alpha-test function that always passes.
constexpr uint8_t kAlphaAlways = 7;

// What a node without a render state of its own draws with.
constexpr S_NODE_RENDER_STATE kDefaultNodeState{CLayoutListRenderer::kDefaultBlendWord, kAlphaAlways, 0, 0, 255};

S_NODE_RENDER_STATE NodeState(const IDrawItem* item)
{
    S_NODE_RENDER_STATE state = kDefaultNodeState;
    if (const ITexturedDrawItem* textured = item->AsTextured())
        textured->GetRenderState(&state);
    return state;
}

}  // namespace

// ---- the device state cache ----

bool CLayoutListRenderer::RecordState(uint32_t word) { return m_device->RecordStateCommand(&word, 1); }

bool CLayoutListRenderer::RecordState(uint32_t word, uint32_t payload)
{
    const uint32_t words[2] = {word, payload};
    return m_device->RecordStateCommand(words, 2);
}

void CLayoutListRenderer::RecordIndexedDraw(uint32_t topology, int32_t first, int32_t count)
{
    const uint32_t words[3] = {MakeCommand(DL_DRAW_INDEXED, topology), static_cast<uint32_t>(first),
                               static_cast<uint32_t>(count)};
    m_device->RecordDrawCommand(words, 3);
}

bool CLayoutListRenderer::BeginMaskWrite(int32_t bit)
{
    if (!RecordMaskWriteStates(m_device, bit)) {
        CountMaskRefusal();
        return false;
    }
    return true;
}

bool CLayoutListRenderer::BeginMaskCheck(int32_t bit, bool sense)
{
    if (!RecordMaskTestStates(m_device, bit, sense)) {
        CountMaskRefusal();
        return false;
    }
    return true;
}

// ---- per-draw state ----

void CLayoutListRenderer::BindListBuffers(CLayoutDrawList* list)
{
    m_device->BindVertexBuffer(0, list->GetVertexBuffer(), static_cast<uint32_t>(list->GetVertexStride()), 0);
    m_device->BindIndexBuffer(list->GetIndexBuffer());
    m_device->BindVertexFormat(m_vertexFormat);
}

void CLayoutListRenderer::ReapplySavedStates()
{
    RecordState(MakeCommand(DL_SET_DEPTH_WRITE, m_saved.depthWrite));
    RecordState(MakeCommand(DL_SET_DEPTH_TEST, m_saved.depthTest));
    const uint32_t channels = (m_saved.colourChannels & 7u) | (m_saved.alphaChannel != 0 ? 0x10u : 0u);
    RecordState(MakeCommand(DL_SET_WRITE_MASK, channels << 8));
}

void CLayoutListRenderer::ApplyBlend(uint32_t blendWord, uint8_t function, uint8_t reference, uint8_t blendOff)
{
    if (blendOff == 0) {
        RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
        RecordState(MakeCommand(DL_SET_ALPHA_TEST, 1));
        RecordState(MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), blendWord);
    } else {
        RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0000));
    }
    RecordState(MakeCommand(DL_SET_ALPHA_FUNCTION, uint32_t{function} | uint32_t{reference} << 8));
}

// A masked node tests against its mask source's bit; the sense is the
// source's quad extra. Numbers taken by command lists have no source in
// the array and test with "equal". Everything else draws with the stencil
// off, except inside capture groups, whose stencil state is left alone.
void CLayoutListRenderer::ApplyMask(const IDrawItem* item)
{
    if (item->IsMasked()) {
        const int32_t number = item->GetMaskNumber();
        if (number >= 0 && number < m_extraCount) {
            bool sense = true;
            if (static_cast<uint32_t>(number) < m_extraObjects.GetCount()) {
                IDrawItem* source = *m_extraObjects.At(static_cast<uint32_t>(number));
                if (IQuadDrawItem* quad = source != nullptr ? source->AsQuad() : nullptr)
                    sense = quad->GetQuadExtra() != 0;
            }
            if (BeginMaskCheck(number, sense))
                return;
        }
    }
    if (m_captureDepth == 0)
        RecordState(MakeCommand(DL_SET_STENCIL_ENABLE, 0));
}

void CLayoutListRenderer::UploadWorldMatrix(const IDrawItem* item, uint32_t instance)
{
    Math::Matrix44 world{};
    world.r[0].x = world.r[1].y = world.r[2].z = world.r[3].w = 1.0f;
    if (const Math::Matrix44* matrix = item->GetWorldMatrix())
        world = *matrix;
    if (m_depthMapping != nullptr)
        world.r[3].z = m_depthMapping(world.r[3].z);
    Math::Vector4 rows[kLayoutInstanceRows];
    for (uint32_t c = 0; c < kLayoutInstanceRows; ++c) {
        const float* column[4] = {&world.r[0].x, &world.r[1].x, &world.r[2].x, &world.r[3].x};
        rows[c] = Math::Vector4{column[0][c], column[1][c], column[2][c], column[3][c]};
    }
    m_currentShader->WriteConstantRows(kLayoutInstanceFirstRow + kLayoutInstanceRows * instance, rows,
                                       kLayoutInstanceRows);
}

bool CLayoutListRenderer::BindItemTextures(CLayoutDrawList* list, const IDrawItem* item,
                                           S_LAYOUT_TEXTURE_BINDING* binding)
{
    *binding = S_LAYOUT_TEXTURE_BINDING{};
    const ITexturedDrawItem* textured = item->AsTextured();
    if (textured == nullptr)
        return true;
    const uint32_t count = textured->GetTextureCount();
    for (uint32_t i = 0; i < count && i < kMaxItemTextures; ++i) {
        S_DRAW_TEXTURE_REF reference{};
        textured->GetTexture(i, &reference);
        if (reference.texture == nullptr)
            continue;
        const int32_t index = list->FindTexture(reference.texture);
        if (index < 0)
            return false;
        binding->tableIndex[binding->count] = static_cast<int16_t>(index);
        binding->slot[binding->count] = static_cast<int16_t>(i);
        ++binding->count;
    }
    return true;
}

// ---- kind 0: textured quads ----

int32_t CLayoutListRenderer::DrawQuadNodes(CLayoutDrawList* list, uint32_t* cursor)
{
    const uint32_t count = list->GetNodeCount();
    int32_t consumed = 0;
    while (*cursor < count) {
        const S_DRAW_LIST_NODE& node = *list->GetNode(*cursor);
        const int32_t kind = node.item->GetDrawKind();
        if (kind == kDrawKindPlaceholder) {
            ++*cursor;
            ++m_nodeCounter;
            continue;
        }
        if (kind != kDrawKindQuad)
            break;
        ReapplySavedStates();
        BindListBuffers(list);
        IQuadDrawItem* quad = node.item->AsQuad();
        const int32_t style = quad != nullptr ? quad->GetQuadKind() : kQuadNotDrawable;
        const bool flag = quad != nullptr && quad->GetDrawOption();
        uint32_t take = 1;
        bool drawn = false;
        if (style == kQuadRoutine) {
            m_currentShader->SelectMode(kLayoutModeBlur, m_captureDepth > 0, false);
            drawn = DrawBlurQuad(node);
        } else if (list->IsBatching()) {
            const S_DRAW_BATCH* batch = list->GetBatch(m_nodeCounter);
            if (batch == nullptr || batch->count < 1)
                break;
            if (style == kQuadPlain) {
                take = static_cast<uint32_t>(batch->count);
                if (take > count - *cursor)
                    take = count - *cursor;
                m_currentShader->SelectMode(kLayoutModeQuad, flag, true);
                drawn = DrawQuadBatch(list, *cursor, take);
            } else if (style == kQuadText) {
                m_currentShader->SelectMode(kLayoutModeQuad, flag, true);
                drawn = DrawTextBoxNode(list, node);
            } else if (style == kQuadMaskWriter) {
                m_currentShader->SelectMode(kLayoutModeQuad, false, true);
                drawn = DrawQuadItem(list, node, style);
            } else if (style == kQuadEffect) {
                m_currentShader->SelectMode(kLayoutModeEffect, false, false);
                drawn = DrawQuadItem(list, node, style);
            } else {
                break;
            }
        } else if (style == kQuadText) {
            m_currentShader->SelectMode(kLayoutModeQuad, flag, false);
            drawn = DrawTextBoxNode(list, node);
        } else if (style == kQuadPlain || style == kQuadMaskWriter || style == kQuadEffect) {
            m_currentShader->SelectMode(kLayoutModeQuad, flag, false);
            drawn = DrawQuadItem(list, node, style);
        }
        if (!drawn)
            break;
        *cursor += take;
        ++m_nodeCounter;
        consumed += static_cast<int32_t>(take);
    }
    return consumed;
}

// One node drawn alone: the pass bracket around its state, mask, matrix,
// material, textures and one indexed draw. False when no pass began.
bool CLayoutListRenderer::DrawSingleNode(CLayoutDrawList* list, IDrawItem* item, const S_SINGLE_DRAW& draw)
{
    if (!m_currentShader->Begin())
        return false;
    const bool began = m_currentShader->BeginPass(0);
    if (began) {
        const S_NODE_RENDER_STATE state = NodeState(item);
        m_currentShader->SetGlobalAlpha(static_cast<float>(state.alpha) / 255.0f);
        ApplyBlend(state.blendWord, state.compare, state.byte5, state.blendOff);
        if (draw.maskSource)
            BeginMaskWrite(m_extraCount);
        else
            ApplyMask(item);
        m_currentShader->SetInstancing(0);
        UploadWorldMatrix(item, 0);
        UploadMaterial(draw.material ? item : nullptr);
        if (draw.binding != nullptr)
            m_currentShader->SetTextures(*draw.binding, list->GetTextureTable(), list->GetTextureCount());
        else
            m_currentShader->SetTextures(S_LAYOUT_TEXTURE_BINDING{}, nullptr, 0);
        m_currentShader->ApplyParameters();
        if (draw.maskSource) {
            m_extraObjects.Add(item);
            ++m_extraCount;
        }
        RecordIndexedDraw(draw.topology, m_indexTotal, draw.indices);
        m_indexTotal += draw.indices;
        m_currentShader->EndPass();
    }
    m_currentShader->End();
    return began;
}

// The item's saturation and gamma (1.0, 1.0 without an item).
void CLayoutListRenderer::UploadMaterial(const IDrawItem* item)
{
    SShaderParameters material{};
    SShaderParameters::Init(&material);
    float saturation = 1.0f;
    float gamma = 1.0f;
    if (const ITexturedDrawItem* textured = item != nullptr ? item->AsTextured() : nullptr) {
        textured->GetShaderParameters(&material);
        saturation = material.value;
        gamma = material.secondValue;
    }
    m_currentShader->SetMaterial(saturation, gamma, GetFormatGains());
}

// ---- style 1: text boxes ----

// A quad of the text box: the item's matrix and material, one texture (or
// none) from `table`, six indices at quad `position` of the box.
void CLayoutListRenderer::DrawTextBoxQuad(const IDrawItem* item, const S_LAYOUT_TEXTURE_BINDING& binding,
                                          const void* const* table, uint32_t tableCount, int32_t position)
{
    m_currentShader->SetInstancing(0);
    UploadWorldMatrix(item, 0);
    UploadMaterial(item);
    m_currentShader->SetTextures(binding, table, tableCount);
    m_currentShader->ApplyParameters();
    RecordIndexedDraw(kTopologyTriangleList, m_indexTotal + kNodeQuadIndexCount * position, kNodeQuadIndexCount);
}

// The part quads (through a proxy of the box) and then the main quad. The
// parts sample the offscreen text target when the box draws from it, else
// their own texture views in the list's table. Answers the indices the
// parts place the box over (6 past its last quad), 0 when a second part
// failed, or -1 when a texture is not in the table (the run ends).
int32_t CLayoutListRenderer::DrawTextBox(CLayoutDrawList* list, const S_DRAW_LIST_NODE& node,
                                         const ITextBoxDrawItem& box)
{
    S_TEXT_BOX_LAYOUT layout{};
    box.GetTextBoxLayout(&layout);
    const bool fromTarget = box.DrawsFromTextTarget();
    const void* const textTable[1] = {m_offscreenTarget};
    const void* const* partTable = fromTarget ? textTable : list->GetTextureTable();
    const uint32_t partTableCount = fromTarget ? 1u : list->GetTextureCount();
    int32_t positions[2] = {box.GetFirstPartPosition(), box.GetSecondPartPosition()};
    for (int32_t& position : positions)
        position = position < 0 ? 0 : position;
    const uint8_t present[2] = {layout.firstPart, layout.secondPart};
    for (int32_t part = 0; part < 2; ++part) {
        if (present[part] == 0)
            continue;
        // A second part that could not be made spoils the box: nothing more
        // is drawn.
        if (part == 1 && layout.secondFailed != 0)
            return 0;
        S_LAYOUT_TEXTURE_BINDING binding{};
        int32_t index = 0;
        if (!fromTarget)
            index = list->FindTexture(part == 0 ? box.GetFirstPartTexture() : box.GetSecondPartTexture());
        if (index < 0)
            return -1;
        binding.count = 1;
        binding.tableIndex[0] = static_cast<int16_t>(index);
        CDrawItemProxy proxy;
        proxy.Set(part == 0 ? CDrawItemProxy::kFirstPart : CDrawItemProxy::kSecondPart, &box);
        DrawTextBoxQuad(&proxy, binding, partTable, partTableCount, positions[part]);
    }
    S_LAYOUT_TEXTURE_BINDING binding{};
    if (fromTarget) {
        binding.count = 1;
        DrawTextBoxQuad(node.item, binding, textTable, 1, 0);
    } else if (box.IsUntextured()) {
        DrawTextBoxQuad(node.item, binding, nullptr, 0, 0);
    } else {
        const int32_t index = list->FindTexture(box.GetMainTexture());
        if (index < 0)
            return -1;
        binding.count = 1;
        binding.tableIndex[0] = static_cast<int16_t>(index);
        DrawTextBoxQuad(node.item, binding, list->GetTextureTable(), list->GetTextureCount(), 0);
    }
    const int32_t last = positions[0] > positions[1] ? positions[0] : positions[1];
    return kNodeQuadIndexCount * last + kNodeQuadIndexCount;
}

// A quad of style 1. One that is no text box has nothing to draw: it is
// stepped over with its indices, so that the rest of the screen still draws.
bool CLayoutListRenderer::DrawTextBoxNode(CLayoutDrawList* list, const S_DRAW_LIST_NODE& node)
{
    const IQuadDrawItem* quad = node.item->AsQuad();
    const ITextBoxDrawItem* box = quad != nullptr ? quad->AsTextBox() : nullptr;
    if (box == nullptr) {
        m_indexTotal += node.indexCount;
        return true;
    }
    if (!m_currentShader->Begin())
        return false;
    bool drawn = m_currentShader->BeginPass(0);
    if (drawn) {
        const S_NODE_RENDER_STATE state = NodeState(node.item);
        m_currentShader->SetGlobalAlpha(static_cast<float>(state.alpha) / 255.0f);
        ApplyBlend(state.blendWord, state.compare, state.byte5, state.blendOff);
        ApplyMask(node.item);
        // The box's quads end where its list entry says: a box whose part
        // positions claim fewer or more quads than it wrote must not shift
        // the nodes after it onto the wrong indices.
        if (DrawTextBox(list, node, *box) < 0)
            drawn = false;
        else
            m_indexTotal += node.indexCount;
        m_currentShader->EndPass();
    }
    m_currentShader->End();
    return drawn;
}

bool CLayoutListRenderer::DrawQuadItem(CLayoutDrawList* list, const S_DRAW_LIST_NODE& node, int32_t style)
{
    S_LAYOUT_TEXTURE_BINDING binding;
    if (!BindItemTextures(list, node.item, &binding))
        return false;
    return DrawSingleNode(list, node.item,
                          S_SINGLE_DRAW{&binding, true, style == kQuadMaskWriter, kTopologyTriangleList,
                                        kNodeQuadIndexCount});
}

namespace {

template <class T>
void ReplaceBlurReference(T** slot, T* value)
{
    if (value != nullptr)
        value->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = value;
}

}  // namespace

void CLayoutListRenderer::SetBlurChain(CMipChainBlurShader* shader, CTexture* texture, CTexture* intermediate,
                                       int32_t taps)
{
    ReplaceBlurReference(&m_blurShader, shader);
    ReplaceBlurReference(&m_blurTexture, texture);
    ReplaceBlurReference(&m_blurIntermediate, intermediate);
    m_blurTaps = taps;
}

// The two-pass blur: pass 0 blurs the captured source into the work
// texture, pass 1 draws the work texture back with the node's blend. Both
// passes draw the node's quad; the node's indices are stepped over after.
// A blur of amount 1 or less is not drawn.
bool CLayoutListRenderer::DrawBlurQuad(const S_DRAW_LIST_NODE& node)
{
    const auto* blur = static_cast<const IBlurQuadDrawItem*>(node.item->AsQuad());
    S_BLUR_PARAMETERS parameters = S_BLUR_PARAMETERS::Defaults();
    blur->GetBlurParameters(&parameters);
    if (!(parameters.amount > 1.0f)) {
        m_indexTotal += node.indexCount;
        return true;
    }
    // The mip chain the blur reads is filled first from the screen so far;
    // the amount is the pass's strength.
    const S_LAYOUT_BLUR_CHAIN chain{m_blurShader, m_blurTexture, m_blurIntermediate};
    if (RunLayoutBlurPass(m_device, chain, m_camera, m_blurTaps, parameters.amount) == LayoutBlurResult::kSkipped)
        ++m_skippedBlurPasses;
    S_PIXEL_RECT rect{};
    blur->GetScreenRect(&rect);
    RecordState(MakeCommand(DL_SET_BLEND_ENABLE, 0x0100));
    RecordState(MakeCommand(DL_SET_ALPHA_TEST, 0));
    m_currentShader->SetGlobalAlpha(1.0f);
    ApplyMask(node.item);
    const int32_t area[4] = {rect.left, rect.top, rect.right, rect.bottom};
    m_currentShader->SetBlur(area, parameters.amount, parameters.mode != 0, parameters.scale);
    if (m_captureDepth > 0)
        m_currentShader->SetViewProjection(BuildScreenProjection(static_cast<float>(rect.left),
                                                                 static_cast<float>(rect.top), rect.right - rect.left,
                                                                 rect.bottom - rect.top));
    if (!m_currentShader->Begin())
        return false;
    const bool began = m_currentShader->BeginPass(0);
    if (began) {
        m_currentShader->SetInstancing(0);
        UploadWorldMatrix(node.item, 0);
        m_currentShader->BindBlurTexture(false);
        m_currentShader->ApplyParameters();
        RecordIndexedDraw(kTopologyTriangleList, m_indexTotal, kNodeQuadIndexCount);
        m_currentShader->EndPass();
        if (m_currentShader->BeginPass(1)) {
            if (m_captureDepth == 0) {
                const S_NODE_RENDER_STATE state = NodeState(node.item);
                ApplyBlend(state.blendWord, state.compare, state.byte5, state.blendOff);
                m_currentShader->SetGlobalAlpha(static_cast<float>(state.alpha) / 255.0f);
            }
            m_currentShader->BindBlurTexture(true);
            m_currentShader->ApplyParameters();
            RecordIndexedDraw(kTopologyTriangleList, m_indexTotal, kNodeQuadIndexCount);
            m_currentShader->EndPass();
        }
        m_indexTotal += node.indexCount;
    }
    m_currentShader->End();
    return began;
}

bool CLayoutListRenderer::DrawQuadBatch(CLayoutDrawList* list, uint32_t first, uint32_t count)
{
    IDrawItem* lead = list->GetNode(first)->item;
    S_LAYOUT_TEXTURE_BINDING binding;
    if (!BindItemTextures(list, lead, &binding))
        return false;
    if (!m_currentShader->Begin())
        return false;
    const bool began = m_currentShader->BeginPass(0);
    if (began) {
        const S_NODE_RENDER_STATE state = NodeState(lead);
        // Each node's alpha is already in its vertex colours.
        m_currentShader->SetGlobalAlpha(1.0f);
        ApplyBlend(state.blendWord, state.compare, state.byte5, state.blendOff);
        ApplyMask(lead);
        m_currentShader->SetInstancing(count);
        for (uint32_t i = 0; i < count; ++i)
            UploadWorldMatrix(list->GetNode(first + i)->item, i);
        SShaderParameters material{};
        SShaderParameters::Init(&material);
        if (const ITexturedDrawItem* textured = lead->AsTextured())
            textured->GetShaderParameters(&material);
        m_currentShader->SetMaterial(material.value, material.secondValue, GetFormatGains());
        m_currentShader->SetTextures(binding, list->GetTextureTable(), list->GetTextureCount());
        m_currentShader->ApplyParameters();
        const int32_t indices = kNodeQuadIndexCount * static_cast<int32_t>(count);
        RecordIndexedDraw(kTopologyTriangleList, m_indexTotal, indices);
        m_indexTotal += indices;
        m_currentShader->EndPass();
    }
    m_currentShader->End();
    return began;
}

// ---- kind 1: line lists ----

int32_t CLayoutListRenderer::DrawLineNodes(CLayoutDrawList* list, uint32_t* cursor)
{
    const uint32_t count = list->GetNodeCount();
    int32_t consumed = 0;
    while (*cursor < count) {
        const S_DRAW_LIST_NODE& node = *list->GetNode(*cursor);
        if (node.item->GetDrawKind() != kDrawKindTextSecond)
            break;
        ReapplySavedStates();
        BindListBuffers(list);
        m_currentShader->SelectMode(kLayoutModeQuad, false, false);
        ++*cursor;
        ++consumed;
        if (!DrawSingleNode(list, node.item, S_SINGLE_DRAW{nullptr, false, false, kTopologyLineList, node.indexCount}))
            break;
    }
    return consumed;
}

// ---- kind 3: meshes ----

int32_t CLayoutListRenderer::DrawMeshNodes(CLayoutDrawList* list, uint32_t* cursor)
{
    const uint32_t count = list->GetNodeCount();
    int32_t consumed = 0;
    while (*cursor < count) {
        const S_DRAW_LIST_NODE& node = *list->GetNode(*cursor);
        if (node.item->GetDrawKind() != kDrawKindSprite)
            break;
        ReapplySavedStates();
        BindListBuffers(list);
        ++*cursor;
        ++consumed;
        const auto* sprite = static_cast<const ISpriteDrawItem*>(node.item->AsTextured());
        const int32_t mode = sprite != nullptr ? sprite->GetSpriteMode() : 2;
        // Only cylinders (0) and meshes (1) are drawn; anything else ends the
        // run. Its indices are stepped over, so that later nodes draw their own.
        if (mode > 1 || mode < 0) {
            m_indexTotal += node.indexCount;
            break;
        }
        S_LAYOUT_TEXTURE_BINDING binding;
        if (!BindItemTextures(list, node.item, &binding))
            break;
        m_currentShader->SelectMode(kLayoutModeMesh, false, false);
        if (!DrawSingleNode(list, node.item,
                            S_SINGLE_DRAW{&binding, true, false, kTopologyTriangleList, node.indexCount}))
            break;
    }
    return consumed;
}

}  // namespace qmgl::scl
