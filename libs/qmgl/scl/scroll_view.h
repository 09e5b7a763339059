// The scroll view: a large content layout seen through the rectangle of a
// small viewport layout. The content's root pane is placed by the scroll
// offsets relative to the viewport's root pane, and a stencil mask element
// over the viewport root's rectangle clips the content. The view holds a
// count on both layouts while attached and one on its mask element.
//
// The offsets are plain values the owner writes; the view clamps nothing
// (the ranges say how far the content can move).
//
// Thread rules: the thread that updates and draws the layouts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CLayout;
class CLayoutRenderer;
class CMaskElement;
class CPane;

// What scroll views and lists share: whether `viewport` (its root a null
// pane) and `content` (both roots at origin 0, top left) can be shown one
// through the other; the mask over the viewport root's rectangle (its
// matrix recomputed without a parent); and every pane of a tree drawn
// through mask number `maskId`.
bool CanScrollThrough(const CLayout* viewport, const CLayout* content);
void UpdateViewportMask(CMaskElement* mask, CPane* viewportRoot);
void MaskPaneTree(CPane* pane, int32_t maskId);

class CScrollView final : public CResource {
public:
    // A detached view with count 1 and a mask element of its own, both from
    // `allocator` (16-aligned, layout tag); its memory goes back there at
    // the last release. Null, keeping nothing, without memory.
    static CScrollView* Create(IMemoryAllocator* allocator);

    ~CScrollView() override;
    CScrollView(const CScrollView&) = delete;
    CScrollView& operator=(const CScrollView&) = delete;
    void Destroy() override;

    // Shows `content` through `viewport`. False, changing nothing, when
    // already attached, when either layout has no pane, when the viewport's
    // root is not a null pane (kind 0) or when either root's origin byte is
    // not 0 (top left).
    bool Attach(CLayout* viewport, CLayout* content);
    // Drops both layouts (nothing when detached).
    void Detach();
    bool IsAttached() const { return m_attached != 0; }

    // How far the content can move: content size minus view size, at least
    // 0 (0 when detached).
    uint32_t GetHorizontalRange() const;
    uint32_t GetVerticalRange() const;
    // The viewport root's size: width low, height high.
    uint32_t GetViewSize() const;
    // Where the content stands, from the panes' world positions, within
    // 0 and the range (0 when detached or without range).
    int32_t GetHorizontalPosition() const;
    int32_t GetVerticalPosition() const;
    CPane* GetViewportRoot() const;
    CPane* GetContentRoot() const;

    void SetHorizontalOffset(float offset) { m_horizontalOffset = offset; }
    void SetVerticalOffset(float offset) { m_verticalOffset = offset; }
    float GetHorizontalOffset() const { return m_horizontalOffset; }
    float GetVerticalOffset() const { return m_verticalOffset; }

    // Applies the offsets, then updates the viewport and the content layout
    // (panes, then animations) by `elapsed`.
    void Update(float elapsed);
    // Submits the mask; on success every content pane is drawn through the
    // mask's number and the content layout goes to the builder. True when
    // both succeeded.
    bool Submit(CLayoutRenderer* builder);

    CMaskElement* GetMask() const { return m_mask; }

private:
    CScrollView(IMemoryAllocator* owner, CMaskElement* mask) : m_owner(owner), m_mask(mask) {}

    void UpdateMask();
    void ApplyOffsets();
    // The content size minus the view size along one axis, at least 0.
    static uint32_t RangeOf(int32_t content, int32_t view);

    IMemoryAllocator* m_owner;
    CLayout* m_viewport = nullptr;  // counted while attached
    CLayout* m_content = nullptr;   // counted while attached
    CMaskElement* m_mask;           // counted
    int16_t m_contentWidth = 0;
    int16_t m_contentHeight = 0;
    uint32_t m_verticalRange = 0;
    uint32_t m_horizontalRange = 0;
    float m_verticalOffset = 0.0f;
    float m_horizontalOffset = 0.0f;
    uint8_t m_attached = 0;
};

}  // namespace qmgl::scl
