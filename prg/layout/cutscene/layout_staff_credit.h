// Layout::LayoutStaffCredtit (kind 40, "staff_credit_layout"; the name is
// spelled so): the staff credits scrolling up the screen. Every frame the
// entries of the credit table are placed anew from the elapsed time, each
// visible one on a block of its type's pool of 30 cloned text blocks; more
// visible entries of one type than its pool holds are not drawn in that
// frame. A cutscene starts it with a duration and it runs by itself: first
// a wait of 41 steps with nothing shown, then 2 x duration - 40 scrolling
// steps; pausing the game freezes it with its blocks as they are.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

struct StaffCreditEntry;

class LayoutStaffCredtit : public LayoutBase {
public:
    static constexpr int32_t kKind = 40;
    static constexpr int32_t kPoolCount = 4;
    static constexpr int32_t kPoolSize = 30;
    static constexpr int32_t kTypeCount = 5;
    // Steps waited before the scroll.
    static constexpr int32_t kWaitLength = 40;
    // The visible band of entry positions (inclusive).
    static constexpr float kScreenBottom = -540.0f;
    static constexpr float kScreenTop = 690.0f;

    explicit LayoutStaffCredtit(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutStaffCredtit() override = default;

    // Duration in thirtieths of a second; 20 or less ends the run at the
    // first step after the wait, with nothing shown.
    void Start(int32_t duration);

    void Setup() override;
    void Cleanup() override { m_active = false; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // Shows the entry on its pool's next block when y is within the band
    // and the pool has a block left; the y of the next entry.
    float PlaceEntry(const StaffCreditEntry& entry, float y);
    // Height of an entry of a type (a template's height, or the gap).
    int32_t GetEntryHeight(int32_t type) const;

    bool IsActive() const { return m_active; }
    int32_t GetTargetFrames() const { return m_targetFrames; }
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetTotalHeight() const { return m_totalHeight; }
    int32_t GetUsedCount(int32_t pool) const { return pool >= 0 && pool < kPoolCount ? m_usedCount[pool] : 0; }
    // Block `index` (0-29) of a pool, or null.
    const LayoutObject* GetBlock(int32_t pool, int32_t index) const;

private:
    void HideBlocks();

    bool m_active = false;
    int32_t m_targetFrames = 0;
    int32_t m_frameCount = 0;
    int32_t m_totalHeight = 0;
    int32_t m_usedCount[kPoolCount] = {};
    LayoutObject m_main;
    LayoutObject m_pools[kPoolCount][kPoolSize];
    int32_t m_waitLength = kWaitLength;
    int32_t m_waitCount = 0;
    int32_t m_typeHeights[kTypeCount] = {};
};

// The credits layout, or null while kind 40 is not loaded.
LayoutStaffCredtit* GetStaffCreditLayout();

}  // namespace Layout
