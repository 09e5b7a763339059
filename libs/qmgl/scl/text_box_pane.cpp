#include "qmgl/scl/text_box_pane.h"

#include <new>

#include "qmgl/scl/geometry_writer.h"
#include "qmgl/scl/layout_render_settings.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane_block.h"
#include "qmgl/scl/pane_kind_creation.h"
#include "qmgl/scl/text_scroller.h"

namespace qmgl::scl {

namespace {

// Track groups a text box takes curves for: 0, 2, 6, 7 and 10.
constexpr uint32_t kTextBoxGroups = 0x4C5;

}  // namespace

CTextBoxPane::CTextBoxPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_item(this, this)
{
    SShaderParameters::Init(&m_shaderParameters);
    for (uint32_t& colour : m_colours)
        colour = kWhiteColour;
    SRenderState::Init(&m_renderState);
    STextStyle::Init(&m_style);
}

CTextBoxPane::~CTextBoxPane()
{
    if (m_scroller != nullptr)
        m_scroller->Destroy();
}

CTextBoxPane* CTextBoxPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                   int16_t height, bool ownStorage, const S_TEXT_BOX_OPTIONS& options)
{
    // A ring without slots has nowhere to write: refused before anything is made.
    if (options.slotCount < 1 || options.holder == nullptr)
        return nullptr;
    CTextBoxPane* pane = CreateSizedPane<CTextBoxPane>(arena, name, userString, width, height, ownStorage);
    if (pane == nullptr)
        return nullptr;
    bool made = pane->m_slots.Init(options.holder, options.slotCount);
    if (made && !options.noRenderTargets)
        made = options.device != nullptr &&
               pane->m_targets.Create(options.device, width, height, options.wantSecond, options.wantThird);
    if (!made) {
        // Nothing was posted yet: the targets, when any, are let go directly.
        pane->ReleaseReference();
        return nullptr;
    }
    if (options.noRenderTargets)
        pane->m_slots.SetFlags(kFlagNoTargets, true);
    return pane;
}

CPane* CTextBoxPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                      const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr || factory->GetArena() == nullptr || factory->GetArena()->allocator == nullptr)
        return nullptr;
    CAllocatorHolder* holder =
        CAllocatorHolder::Create(factory->GetArena()->allocator, factory->GetArena()->allocator);
    if (holder == nullptr)
        return nullptr;
    S_TEXT_BOX_OPTIONS options;
    options.holder = holder;
    options.slotCount = kFactorySlotCount;
    options.device = factory->GetLayoutSystem() != nullptr ? factory->GetLayoutSystem()->GetDevice() : nullptr;
    options.noRenderTargets = options.device == nullptr;
    options.wantSecond = params.bytes[4] != 0;
    options.wantThird = params.bytes[5] != 0;
    CTextBoxPane* pane = Create(factory->GetArena(), name, userString, static_cast<int16_t>(params.GetWidth()),
                                static_cast<int16_t>(params.GetHeight()), ownStorage, options);
    // The slots keep their own reference.
    CAllocatorHolder::Drop(holder);
    return pane;
}

bool CTextBoxPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*target*/,
                                CAllocatorHolder* /*holder*/)
{
    auto* to = static_cast<CTextBoxPane*>(copy);
    const auto& from = static_cast<const CTextBoxPane&>(source);
    for (int32_t corner = 0; corner < kCorners; ++corner)
        to->m_colours[corner] = from.m_colours[corner];
    to->m_shaderParameters = from.m_shaderParameters;
    to->m_renderState = from.m_renderState;
    to->m_style = from.m_style;
    return true;
}

uint64_t CTextBoxPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CTextBoxPane), name, userString);
}

bool CTextBoxPane::Draw(CLayoutRenderer* /*context*/, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (m_slots.TakeShownText() == nullptr)
        return true;
    // Laying the glyphs out and posting the render job wait for the text
    // renderer's drawing operations.
    return true;
}

uint32_t CTextBoxPane::GetVertexColor(int32_t corner) const
{
    return corner >= 0 && corner < kCorners ? m_colours[corner] : 0;
}

void CTextBoxPane::SetVertexColor(int32_t corner, uint32_t colour)
{
    if (corner >= 0 && corner < kCorners)
        m_colours[corner] = colour;
}

S_TEXCOORD* CTextBoxPane::GetTexCoord(S_TEXCOORD* out, int32_t /*texture*/, int32_t vertex,
                                      int32_t /*material*/) const
{
    out->u = (vertex == 1 || vertex == 3) ? 1.0f : 0.0f;
    out->v = (vertex == 2 || vertex == 3) ? 1.0f : 0.0f;
    return out;
}

SShaderParameters* CTextBoxPane::GetColorPairRecord(int32_t material)
{
    return material == 0 ? &m_shaderParameters : nullptr;
}

SRenderState* CTextBoxPane::GetAlphaRecord(int32_t material)
{
    return material == 0 ? &m_renderState : nullptr;
}

bool CTextBoxPane::HasAnimationTarget(int32_t /*target*/, int32_t category) const
{
    return category >= 0 && category < 32 && (kTextBoxGroups & (1u << category)) != 0;
}

uint64_t CTextBoxPane::GetVertexBytes() const
{
    return uint64_t{kCorners} * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CTextBoxPane::GetCacheBytes() const
{
    return m_item.GetSnapshotSize();
}

void CTextBoxPane::SetText(const char16_t* text, int32_t length)
{
    m_slots.SetText(text, length);
}

const void* CTextBoxPane::GetRenderTexture(uint32_t index) const
{
    return m_targets.Get(static_cast<int32_t>(index));
}

bool CTextBoxPane::IsScrollerMoving() const
{
    return m_scroller != nullptr && m_scroller->IsMoving(false);
}

bool CTextBoxPane::IsScrolledOutside() const
{
    return m_scroller != nullptr && m_scroller->IsScrolledOutside();
}

void CTextBoxPane::GetScrollOffset(float out[2]) const
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    if (IsScrolledOutside())
        m_scroller->GetScrollOffset(out);
}

void CTextBoxPane::GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const
{
    *out = index < 3 ? m_regions[index] : S_TEXT_TEXTURE_REGION{};
}

void CTextBoxPane::GetPartLayout(float out[4]) const
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = static_cast<float>(GetWidth());
    out[3] = static_cast<float>(GetHeight());
}

}  // namespace qmgl::scl
