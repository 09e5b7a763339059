#include "qmgl/scl/pane/screen_filter_pane.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"
#include "qmgl/scl/geometry/pane_screen_rect.h"

namespace qmgl::scl {

namespace {

// The kind record slot the filter curves (track group 9) write through.
constexpr int32_t kFilterRecordSlotNumber = 30;
// Kind 13's capture keeps three levels for its spread passes.
constexpr int32_t kSpreadCaptureLevels = 3;
constexpr int32_t kFilterGroupTransform = 0;
constexpr int32_t kFilterGroupVisibility = 6;
constexpr int32_t kFilterGroupRecord = 9;

// size x screen / reference, truncated to 16 bits as the capture sizes are;
// 0 when the reference is 0 (no division by zero).
int32_t ScaleCaptureSize(int32_t size, int32_t screen, int32_t reference)
{
    if (reference == 0)
        return 0;
    return static_cast<int16_t>(static_cast<int64_t>(size) * screen / reference);
}

void ReleaseTexture(CTexture** texture)
{
    if (*texture != nullptr)
        (*texture)->ReleaseReference();
    *texture = nullptr;
}

// A shared filter texture with a count for the caller, or null.
CTexture* TakeSharedFilterTexture(uint32_t slot)
{
    CTexture* texture = GetSharedFilterTexture(slot);
    if (texture != nullptr)
        texture->AddReference();
    return texture;
}

}  // namespace

CScreenFilterPane::CScreenFilterPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage,
                                     uint8_t kind, int32_t type)
    : CPane(arena, block.source, block.name, block.text, kind, block.world, block.local, ownStorage, 1, nullptr),
      m_geometry(this), m_item(this, &m_state)
{
    m_state.parameters = S_FILTER_PARAMETERS::Defaults(type);
    m_state.rect = S_PIXEL_RECT{};
    m_state.capture = nullptr;
    m_state.type = type;
}

CScreenFilterPane::~CScreenFilterPane()
{
    ReleaseTextures();
}

void CScreenFilterPane::ReleaseTextures()
{
    ReleaseTexture(&m_capture);
    ReleaseTexture(&m_previous);
    ReleaseTexture(&m_textureB);
    ReleaseTexture(&m_textureD);
    m_state.capture = nullptr;
    if (m_state.type == kFilterSpread) {
        for (const void*& texture : m_state.parameters.spread.textures)
            texture = nullptr;
    }
    m_token = 0;
}

bool CScreenFilterPane::CopyFilterData(CPane* copy, const CPane& source)
{
    auto* to = static_cast<CScreenFilterPane*>(copy);
    to->m_state.parameters = static_cast<const CScreenFilterPane&>(source).m_state.parameters;
    // The source's textures are not the copy's: it takes its own when it joins a layout.
    if (to->m_state.type == kFilterSpread) {
        for (const void*& texture : to->m_state.parameters.spread.textures)
            texture = nullptr;
    }
    return true;
}

void CScreenFilterPane::SetCapture(CTexture* texture)
{
    m_capture = texture;
    m_state.capture = texture;
}

void* CScreenFilterPane::GetKindRecord(int32_t slot, int32_t material)
{
    if (slot == kFilterRecordSlotNumber && material == 0)
        return &m_state.parameters;
    return CPane::GetKindRecord(slot, material);
}

bool CScreenFilterPane::HasAnimationTarget(int32_t /*target*/, int32_t /*category*/) const
{
    return true;
}

uint64_t CScreenFilterPane::GetVertexBytes() const
{
    return uint64_t{kQuadCorners} * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CScreenFilterPane::GetCacheBytes() const
{
    return uint64_t{m_geometry.GetSnapshotSize()} + m_item.GetSnapshotSize();
}

uint64_t CScreenFilterPane::IssueToken()
{
    CLayout* layout = GetLayout();
    if (layout == nullptr)
        return 0;
    if (ILayoutGpuTokens* tokens = layout->GetGpuTokens())
        return tokens->IssueToken();
    return layout->GetDevice() != nullptr ? layout->GetDevice()->IssueFence() : 0;
}

bool CScreenFilterPane::IsTokenPassed(uint64_t token)
{
    CLayout* layout = GetLayout();
    if (layout == nullptr)
        return true;  // nothing can read a target whose layout is gone
    if (ILayoutGpuTokens* tokens = layout->GetGpuTokens())
        return tokens->IsTokenPassed(token);
    return layout->GetDevice() == nullptr || layout->GetDevice()->IsFenceDone(token);
}

void CScreenFilterPane::OnAddedToLayout()
{
    if (!HasLiveLayout() || m_capture != nullptr)
        return;
    CLayout* layout = GetLayout();
    if (m_state.type == kFilterSpread) {
        TakeSpreadTargets(layout);
        return;
    }
    // A reference or capture size of 0 makes no target (the pane then draws nothing).
    const int32_t width = ScaleCaptureSize(GetWidth(), layout->GetScreenWidth(), layout->GetReferenceWidth());
    const int32_t height = ScaleCaptureSize(GetHeight(), layout->GetScreenHeight(), layout->GetReferenceHeight());
    if (width <= 0 || height <= 0)
        return;
    SetCapture(layout->GetRenderTarget(width, height, GetCaptureMipLevels()));
}

void CScreenFilterPane::TakeSpreadTargets(CLayout* layout)
{
    // The steps stop at the first texture that cannot be had.
    if (GetLayoutRenderSettings().privateTargets != 0) {
        SetCapture(layout->CreateScreenTarget(GetCaptureMipLevels()));
        if (m_capture != nullptr)
            m_textureB = layout->CreateHalfScreenTarget();
        if (m_textureB != nullptr)
            m_textureD = layout->CreateScreenTexture();
    } else {
        SetCapture(TakeSharedFilterTexture(kSharedFilterCapture));
        if (m_capture != nullptr)
            m_textureB = TakeSharedFilterTexture(kSharedFilterHalfSize);
        if (m_textureB != nullptr)
            m_textureD = TakeSharedFilterTexture(kSharedFilterDepth);
    }
    m_state.parameters.spread.textures[1] = m_textureB;
    m_state.parameters.spread.textures[3] = m_textureD;
}

void CScreenFilterPane::FollowTargetSize(int32_t targetWidth, int32_t targetHeight)
{
    CLayout* layout = GetLayout();
    if (m_previous != nullptr || layout == nullptr)
        return;
    // A target without a size gives no capture size: keep the current one.
    const int32_t width = ScaleCaptureSize(GetWidth(), layout->GetScreenWidth(), targetWidth);
    const int32_t height = ScaleCaptureSize(GetHeight(), layout->GetScreenHeight(), targetHeight);
    if (width <= 0 || height <= 0)
        return;
    const S_TEXTURE& record = m_capture->Record();
    if (width == record.width && height == record.height)
        return;
    const uint64_t token = IssueToken();
    if (token == 0)
        return;
    CTexture* replacement = layout->GetRenderTarget(width, height, GetCaptureMipLevels());
    if (replacement == nullptr)
        return;  // the token is dropped; drawing goes on with the old target
    m_previous = m_capture;
    m_token = token;
    SetCapture(replacement);
}

bool CScreenFilterPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (m_capture == nullptr)
        return false;
    if (m_state.type == kFilterSpread) {
        // This frame's shared textures, uncounted: the settings keep them.
        m_state.parameters.spread.textures[0] = GetSharedFilterTexture(kSharedFilterFrameA);
        m_state.parameters.spread.textures[2] = GetSharedFilterTexture(kSharedFilterFrameC);
    }
    S_DRAW_TARGET target;
    if (context == nullptr || !context->GetDrawTarget(&target))
        return true;
    S_TEXCOORD corners[kQuadCorners];
    ComputeScreenRect(*this, target, &m_state.rect, corners);
    S_TEXCOORD* uv = m_geometry.GetTexCoords();
    if (m_state.type == kFilterSpread) {
        for (int32_t i = 0; i < kQuadCorners; ++i)
            uv[i] = corners[i];
    } else {
        FollowTargetSize(target.width, target.height);
        GetDefaultTextureQuad(&uv[0], &uv[1], &uv[2], &uv[3]);
    }
    return context->AddQuad(&m_geometry, &m_item, (GetFlags() & kPaneFactoryMode) != 0, nullptr);
}

void CScreenFilterPane::Update(const Math::Vector4* viewPoint, float step)
{
    CPane::Update(viewPoint, step);
    if (m_previous == nullptr)
        return;
    if (m_token == 0) {
        if (CLayout* layout = GetLayout())
            layout->RemoveRenderTarget(m_previous);
        ReleaseTexture(&m_previous);
    } else if (IsTokenPassed(m_token)) {
        // Released on the next update, never in the frame the token passed.
        m_token = 0;
    }
}

// ---- the kinds ----

namespace {

struct S_FILTER_KIND_TRAITS {
    int32_t type;
    int32_t captureLevels;
};

constexpr S_FILTER_KIND_TRAITS FilterKindTraits(uint8_t kind)
{
    return kind == 11 ? S_FILTER_KIND_TRAITS{kFilterConstants, 1}
           : kind == 12 ? S_FILTER_KIND_TRAITS{kFilterSamples, 1}
                        : S_FILTER_KIND_TRAITS{kFilterSpread, kSpreadCaptureLevels};
}

}  // namespace

template <uint8_t KindCode>
CScreenFilterPaneKind<KindCode>::CScreenFilterPaneKind(const LayoutArena& arena, const S_PANE_BLOCK& block,
                                                       bool ownStorage)
    : CScreenFilterPane(arena, block, ownStorage, KindCode, FilterKindTraits(KindCode).type)
{
}

template <uint8_t KindCode>
CScreenFilterPaneKind<KindCode>* CScreenFilterPaneKind<KindCode>::Create(LayoutArena* arena, const char* name,
                                                                         const char* userString, int16_t width,
                                                                         int16_t height, bool ownStorage)
{
    return CreateSizedPane<CScreenFilterPaneKind>(arena, name, userString, width, height, ownStorage);
}

template <uint8_t KindCode>
CPane* CScreenFilterPaneKind<KindCode>::CreateForFactory(CPaneFactory* factory, const char* name,
                                                         const char* userString, const S_PANE_CREATE_PARAMS& params,
                                                         bool ownStorage)
{
    return CreateSizedPaneForFactory<CScreenFilterPaneKind>(factory, name, userString, params, ownStorage);
}

template <uint8_t KindCode>
bool CScreenFilterPaneKind<KindCode>::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source,
                                                   CLayout* /*targetLayout*/, CAllocatorHolder* /*holder*/)
{
    return CopyFilterData(copy, source);
}

template <uint8_t KindCode>
uint64_t CScreenFilterPaneKind<KindCode>::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CScreenFilterPaneKind), name, userString);
}

template <uint8_t KindCode>
bool CScreenFilterPaneKind<KindCode>::HasAnimationTarget(int32_t /*target*/, int32_t category) const
{
    if (KindCode == 11)
        return category == kFilterGroupTransform || category == kFilterGroupVisibility;
    if (KindCode == 12)
        return category == kFilterGroupRecord;
    return false;
}

template <uint8_t KindCode>
int32_t CScreenFilterPaneKind<KindCode>::GetCaptureMipLevels() const
{
    return FilterKindTraits(KindCode).captureLevels;
}

template class CScreenFilterPaneKind<11>;
template class CScreenFilterPaneKind<12>;
template class CScreenFilterPaneKind<13>;

}  // namespace qmgl::scl
