#include "qmgl/scl/pane/text/text_box_pane.h"

#include <algorithm>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"
#include "qmgl/scl/draw/text_draw_item.h"
#include "qmgl/scl/pane/text/text_scroller.h"

namespace qmgl::scl {

namespace {

// Track groups a text box takes curves for: 0, 2, 6, 7 and 10.
constexpr uint32_t kTextBoxGroups = 0x4C5;

}  // namespace

CTextBoxPane::CTextBoxPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_mainQuad(this, true),
      m_item(this, this),
      m_layerQuads{CQuadGeometry(this, true), CQuadGeometry(this, true)},
      m_layerItems{CTextBoxItem(this, this, kKind, 1), CTextBoxItem(this, this, kKind, 2)},
      m_scrollerAccess(this),
      m_extentAccess(this),
      m_fitAccess(this)
{
    SShaderParameters::Init(&m_shaderParameters);
    for (uint32_t& colour : m_colours)
        colour = kWhiteColour;
    SRenderState::Init(&m_renderState);
    STextStyle::Init(&m_style);
}

CTextBoxPane::~CTextBoxPane()
{
    DestroyTextObject(kObjectFitOrScroll);
    DestroyTextObject(kObjectExtent);
    DestroyTextObject(kObjectScroller);
    DestroyDirectRecord();
    // Jobs may still draw into the targets: they go through the queue.
    ReleaseTargets();
    m_commands.Release();
    m_commands.SetAllocator(nullptr);
    m_bytes.Release();
    m_bytes.SetAllocator(nullptr);
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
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
    CAllocatorHolder::Retain(options.holder);
    pane->m_holder = options.holder;
    pane->m_commands.SetAllocator(options.holder);
    pane->m_bytes.SetAllocator(options.holder);
    pane->m_services = options.services;
    pane->m_device = options.device;
    pane->m_wantLayers[0] = options.wantSecond;
    pane->m_wantLayers[1] = options.wantThird;
    bool made = pane->m_slots.Init(options.holder, options.slotCount);
    // Texts drawn from the shared area need no targets of their own.
    const bool sharedArea = options.services.sharedArea[0] > 0 && options.services.sharedArea[1] > 0;
    if (made && !options.noRenderTargets && !sharedArea)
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
    if (CLayoutSystem* system = factory->GetLayoutSystem()) {
        options.device = system->GetDevice();
        options.services.fonts = system->GetFontSystem();
        options.services.queue = system->GetJobQueue();
        options.services.jobs = &system->GetJobCreateInfo();
        options.services.objects = system->GetObjectAllocator();
        options.services.system = system;
        options.services.sharedArea[0] = system->GetOffscreenTextSize()[0];
        options.services.sharedArea[1] = system->GetOffscreenTextSize()[1];
    }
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
    // A copy scrolls as its source does: a screen that clones a row of a
    // ticker name gives the copy's scroller its speed. The copy used to take
    // the style alone, so a cloned row's text never scrolled.
    if (const CTextScroller* scroller = from.m_scroller) {
        if (!to->CreateTextObject(kObjectScroller))
            return false;
        CTextScroller* own = to->m_scroller;
        own->SetDirection(scroller->GetDirection());
        own->SetLoop(scroller->GetLoop());
        own->SetSpeed(scroller->GetSpeed());
        own->SetDelay(scroller->GetDelay());
        own->SetGap(scroller->GetGap());
        own->SetLengthCheck(scroller->GetLengthCheck());
        if (scroller->IsRunning())
            own->Start(true);
    }
    return true;
}

uint64_t CTextBoxPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CTextBoxPane), name, userString);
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

CTextureSlot* CTextBoxPane::GetTextureSlot(int32_t textureMap, int32_t material)
{
    return textureMap == 0 && material == 0 ? &m_settings : nullptr;
}

bool CTextBoxPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    if (!CPane::PrepareStorage(childCount, trackCount, holder))
        return false;
    if (m_settings.GetAllocator() == nullptr)
        m_settings.SetAllocator(holder);
    return true;
}

void CTextBoxPane::OnAddedToLayout()
{
    CPane::OnAddedToLayout();
    if ((m_slots.GetFlags() & kFlagNoTargets) != 0 || IsSharedAreaOn())
        MakeDirectRecord();
}

bool CTextBoxPane::HasAnimationTarget(int32_t /*target*/, int32_t category) const
{
    return category >= 0 && category < 32 && (kTextBoxGroups & (1u << category)) != 0;
}

uint32_t CTextBoxPane::GetSharedLayerCount() const
{
    if (!IsSharedAreaOn())
        return 0;
    return (m_wantLayers[0] ? 1u : 0u) + (m_wantLayers[1] ? 1u : 0u);
}

// From the shared area the second and third quad draw beside the main one.
uint64_t CTextBoxPane::GetVertexBytes() const
{
    return uint64_t{kCorners} * (1 + GetSharedLayerCount()) * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CTextBoxPane::GetCacheBytes() const
{
    uint64_t bytes = uint64_t{m_mainQuad.GetSnapshotSize()} + m_item.GetSnapshotSize();
    for (int32_t layer = 0; layer < 2; ++layer)
        if (IsSharedAreaOn() && m_wantLayers[layer])
            bytes += uint64_t{m_layerQuads[layer].GetSnapshotSize()} + m_layerItems[layer].GetSnapshotSize();
    return bytes;
}

void CTextBoxPane::SetText(const char16_t* text, int32_t length)
{
    m_slots.SetText(text, length);
    if (m_scroller != nullptr)
        RestartScroller(false);
    if (m_extent != nullptr)
        StoreExtent();
    if (m_fit != nullptr)
        RequestFit();
}

IMemoryAllocator* CTextBoxPane::GetObjectMemory() const
{
    return m_services.objects != nullptr ? m_services.objects : m_holder->GetAllocator();
}

bool CTextBoxPane::CreateTextObject(int32_t which)
{
    IMemoryAllocator* memory = GetObjectMemory();
    switch (which) {
    case kObjectScroller:
        if (m_scroller == nullptr) {
            m_scroller = CTextScroller::Create(memory);
            if (m_scroller == nullptr)
                return false;
            m_scroller->SetTarget(&m_style);
            MeasureText();
            m_scroller->SetTextSize(m_measured[0], m_measured[1]);
            m_scroller->SetBoxSize(GetWidth(), GetHeight());
        }
        return true;
    case kObjectExtent:
        if (m_extent == nullptr) {
            void* block = memory->AllocateCleared(sizeof(S_TEXT_EXTENT), &kLayoutTag);
            if (block == nullptr)
                return false;
            m_extent = new (block) S_TEXT_EXTENT{};
            m_extent->paneSize[0] = GetWidth();
            m_extent->paneSize[1] = GetHeight();
            StoreExtent();
        }
        return true;
    case kObjectFitOrScroll:
        if (m_fit == nullptr) {
            if (!CreateTextObject(kObjectScroller))
                return false;
            void* block = memory->Allocate(sizeof(S_FIT_OR_SCROLL), &kLayoutTag);
            if (block == nullptr)
                return false;
            m_fit = new (block) S_FIT_OR_SCROLL{};
            RequestFit();
        }
        return true;
    default:
        return false;
    }
}

void CTextBoxPane::DestroyTextObject(int32_t which)
{
    switch (which) {
    case kObjectScroller:
        if (m_scroller != nullptr)
            m_scroller->Destroy();
        m_scroller = nullptr;
        break;
    case kObjectExtent:
        if (m_extent != nullptr)
            GetObjectMemory()->Free(m_extent);
        m_extent = nullptr;
        break;
    case kObjectFitOrScroll:
        if (m_fit != nullptr)
            GetObjectMemory()->Free(m_fit);
        m_fit = nullptr;
        break;
    default:
        break;
    }
}

void CTextBoxPane::RequestFit()
{
    if (m_fit != nullptr)
        m_slots.SetFlags(kFlagFitPending, true);
}

void CTextBoxPane::StoreExtent()
{
    MeasureText();
    const int32_t width = std::max<int32_t>(GetWidth(), m_measured[0]);
    const int32_t height = std::max<int32_t>(GetHeight(), m_measured[1]);
    m_extent->textExtent[0] = width;
    m_extent->textExtent[1] = height;
    m_extent->lineHeight = static_cast<uint32_t>(height) / static_cast<uint32_t>(std::max(m_measuredLines, 1));
    m_extent->extentWidth = width;
}

void CTextBoxPane::RestartScroller(bool newBox)
{
    m_scroller->Stop();
    MeasureText();
    m_scroller->SetTextSize(m_measured[0], m_measured[1]);
    if (newBox)
        m_scroller->SetBoxSize(GetWidth(), GetHeight());
    m_scroller->Start(true);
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
