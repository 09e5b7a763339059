// Layout::FinderLensSelecter: the lens selector of the Finder. It shows the
// three lens slots as three icons (Layout::FinderLensSlotParts), the
// selected slot in the first position, turns them when the selected slot
// changes and plays the use animation after a lens shot. In the two-lens
// missions it shows the two fixed lens modes instead, without slot parts.
// Not built in the hide mode.
//
// Selector states: 2 ready, 4 turning; a change request counts only when
// ready.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderLensSlotParts;

class FinderLensSelecter : public LayoutParts {
public:
    static constexpr int32_t kReady = 2;
    static constexpr int32_t kTurning = 4;
    static constexpr int32_t kSlotCount = 3;

    explicit FinderLensSelecter(LayoutInstance* instance);
    ~FinderLensSelecter() override;

    void Setup() override;
    void Cleanup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}

    // Reads the selection again and builds the slot parts anew.
    void Rebuild();
    // The slot parts anew with the stored selection.
    void RebuildSlots();
    void Update(FinderHudState state);
    // The Finder switches lenses only while this is false.
    bool IsChanging() const { return m_state != kReady; }
    // Slot part n shows slot (n + selected) mod 3.
    void ReassignSlots();
    void ClearSlots();

    int32_t GetState() const { return m_state; }
    int32_t GetSelected() const { return m_selected; }
    int32_t GetSlotPartCount() const { return m_slotCount; }
    // Slot part n (0-2) in list order; null outside.
    FinderLensSlotParts* GetSlotPart(int32_t n) const;

private:
    void UpdateSlots(const FinderHudState& state);
    void UpdateTwoLens(const FinderHudState& state);
    void CreateSlots();

    LayoutObject m_use;
    LayoutObject m_change;
    FinderLensSlotParts* m_slots[kSlotCount] = {};  // in position order, from the game arena
    int32_t m_slotCount = 0;
    int32_t m_state = kReady;
    int32_t m_selected = 0;
    bool m_lastLensShot = false;
};

}  // namespace Layout
