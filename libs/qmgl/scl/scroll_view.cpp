#include "qmgl/scl/scroll_view.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

namespace {

// The viewport root must be a null pane.
constexpr uint8_t kViewportRootKind = 0;
// The mask draws its content inside.
constexpr int32_t kMaskInside = 1;
// Bit 1 of a pane's mask word: drawn through a mask.
constexpr uint32_t kMaskWordMasked = 0x2;

}  // namespace

void MaskPaneTree(CPane* pane, int32_t maskId)
{
    pane->SetMaskWord(pane->GetMaskWord() | kMaskWordMasked);
    pane->SetMaskId(maskId);
    for (uint32_t i = 0; i < pane->GetChildCount(); ++i)
        MaskPaneTree(pane->GetChild(i), maskId);
}

bool CanScrollThrough(const CLayout* viewport, const CLayout* content)
{
    if (viewport == nullptr || content == nullptr)
        return false;
    const CPane* view = viewport->GetRootPane();
    const CPane* root = content->GetRootPane();
    return view != nullptr && root != nullptr && view->GetKindCode() == kViewportRootKind && view->GetOrigin() == 0 &&
           root->GetOrigin() == 0;
}

void UpdateViewportMask(CMaskElement* mask, CPane* view)
{
    if (view == nullptr)
        return;
    view->UpdateMatrix(nullptr, true);
    const Math::Vector4 translation = view->GetTranslation();
    mask->SetTranslation(translation.x, translation.y, translation.z);
    mask->SetSize(view->GetWidth(), view->GetHeight());
    mask->SetAlignment(view->GetOrigin());
    mask->SetMatrix(*view->GetWorldMatrix());
}

CScrollView* CScrollView::Create(IMemoryAllocator* allocator)
{
    CMaskElement* mask = CMaskElement::Create(allocator);
    if (mask == nullptr)
        return nullptr;
    mask->AddReference();
    void* memory = allocator->AllocateAligned(sizeof(CScrollView), 16, &kLayoutTag);
    if (memory == nullptr) {
        mask->ReleaseReference();
        return nullptr;
    }
    auto* view = new (memory) CScrollView(allocator, mask);
    view->SetReferenceCount(1);
    return view;
}

CScrollView::~CScrollView()
{
    Detach();
    if (m_mask != nullptr)
        m_mask->ReleaseReference();
    m_mask = nullptr;
}

void CScrollView::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CScrollView();
    if (owner != nullptr)
        owner->Free(this);
}

bool CScrollView::Attach(CLayout* viewport, CLayout* content)
{
    if (m_attached != 0 || !CanScrollThrough(viewport, content))
        return false;
    const CPane* root = content->GetRootPane();
    viewport->AddReference();
    content->AddReference();
    m_viewport = viewport;
    m_content = content;
    m_attached = 1;
    m_contentWidth = root->GetWidth();
    m_contentHeight = root->GetHeight();
    m_mask->SetMaskSense(kMaskInside);
    UpdateMask();
    m_horizontalRange = RangeOf(m_contentWidth, m_mask->GetWidth());
    m_verticalRange = RangeOf(m_contentHeight, m_mask->GetHeight());
    ApplyOffsets();
    return true;
}

void CScrollView::Detach()
{
    if (m_attached == 0)
        return;
    m_viewport->ReleaseReference();
    m_content->ReleaseReference();
    m_viewport = nullptr;
    m_content = nullptr;
    m_attached = 0;
}

uint32_t CScrollView::RangeOf(int32_t content, int32_t view)
{
    return content > view ? static_cast<uint32_t>(content - view) : 0;
}

uint32_t CScrollView::GetHorizontalRange() const
{
    return m_attached != 0 ? RangeOf(m_contentWidth, m_mask->GetWidth()) : 0;
}

uint32_t CScrollView::GetVerticalRange() const
{
    return m_attached != 0 ? RangeOf(m_contentHeight, m_mask->GetHeight()) : 0;
}

uint32_t CScrollView::GetViewSize() const
{
    return static_cast<uint32_t>(static_cast<uint16_t>(m_mask->GetHeight())) << 16 |
           static_cast<uint16_t>(m_mask->GetWidth());
}

CPane* CScrollView::GetViewportRoot() const
{
    return m_viewport != nullptr ? m_viewport->GetRootPane() : nullptr;
}

CPane* CScrollView::GetContentRoot() const
{
    return m_content != nullptr ? m_content->GetRootPane() : nullptr;
}

namespace {

// `distance` truncated, within 0 and `range`.
int32_t ClampPosition(float distance, uint32_t range)
{
    const float truncated = std::trunc(distance);
    if (!(truncated >= 0.0f))
        return 0;
    return truncated < static_cast<float>(range) ? static_cast<int32_t>(truncated) : static_cast<int32_t>(range);
}

}  // namespace

int32_t CScrollView::GetHorizontalPosition() const
{
    const uint32_t range = GetHorizontalRange();
    if (range == 0)
        return 0;
    const float view = GetViewportRoot()->GetWorldMatrix()->r[3].x;
    const float content = GetContentRoot()->GetWorldMatrix()->r[3].x;
    return ClampPosition(view - content, range);
}

int32_t CScrollView::GetVerticalPosition() const
{
    const uint32_t range = GetVerticalRange();
    if (range == 0)
        return 0;
    const float view = GetViewportRoot()->GetWorldMatrix()->r[3].y;
    const float content = GetContentRoot()->GetWorldMatrix()->r[3].y;
    return ClampPosition(content - view, range);
}

void CScrollView::UpdateMask()
{
    UpdateViewportMask(m_mask, GetViewportRoot());
}

void CScrollView::ApplyOffsets()
{
    if (m_attached == 0)
        return;
    UpdateMask();
    CPane* root = GetContentRoot();
    const Math::Vector4 current = root->GetTranslation();
    // SetTranslation ignores components within the change threshold.
    root->SetTranslation(-m_horizontalOffset, m_verticalOffset, current.z);
    root->UpdateMatrix(GetViewportRoot()->GetWorldMatrix(), true);
}

void CScrollView::Update(float elapsed)
{
    if (m_attached == 0)
        return;
    ApplyOffsets();
    for (CLayout* layout : {m_viewport, m_content}) {
        layout->UpdatePanes(nullptr, elapsed);
        layout->AdvanceAnimations(elapsed);
    }
}

bool CScrollView::Submit(CLayoutRenderer* builder)
{
    if (m_attached == 0 || builder == nullptr)
        return false;
    if (!m_mask->SubmitNodes(builder))
        return false;
    MaskPaneTree(GetContentRoot(), m_mask->GetMaskId());
    return builder->AddLayout(m_content);
}

}  // namespace qmgl::scl
