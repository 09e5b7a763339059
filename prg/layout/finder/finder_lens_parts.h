// Layout::FinderLensParts: one lens icon of the Finder's lens selector at
// icon position 0-2: the icon of the lens in its slot, its level pips in
// the colour of the lens group, and the lamp that is off, switching on or
// lit as the spirit gauge holds enough for the lens's cost.
// Layout::FinderLensSlotParts: the icon position that owns it and the slot
// it shows.
//
// Lamp states: 0 off, 1 switching on, 2 lit.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderLensParts : public LayoutParts {
public:
    static constexpr int32_t kOff = 0;
    static constexpr int32_t kSwitchingOn = 1;
    static constexpr int32_t kLit = 2;
    static constexpr int32_t kStateHandles = 3;

    FinderLensParts(LayoutInstance* instance, int32_t position);
    ~FinderLensParts() override;

    void Update(int32_t slot, FinderHudState state);
    // The state step alone, on the stored values.
    void RefreshState();
    // Stores both; state 0 plays "lens_off_%02d" on the first handle.
    void SetState(int32_t state, int32_t slot);
    void RefreshIcon();
    void RefreshLevel();

    int32_t GetState() const { return m_state; }
    int32_t GetSlot() const { return m_slot; }
    int32_t GetPosition() const { return m_position; }
    int32_t GetLens() const { return m_lens; }
    bool HasLens() const { return m_hasLens; }

private:
    void Bind();
    void ReadLens();
    // The state wanted now from `enough`.
    int32_t NextState(bool enough) const;

    int32_t m_state = kOff;
    LayoutObject m_stateHandles[kStateHandles];
    LayoutObject m_pips;
    int32_t m_slot;
    int32_t m_position;
    bool m_hasLens = false;
    int32_t m_lens = -1;
    int32_t m_group = -1;
    int32_t m_level = 0;
    uint32_t m_cost = 0;
    uint32_t m_spirit = 0;
    bool m_slotChanged = false;
};

class FinderLensSlotParts : public LayoutParts {
public:
    FinderLensSlotParts(LayoutInstance* instance, int32_t position);
    ~FinderLensSlotParts() override;

    void Setup() override;
    void Cleanup() override;
    void SetSlot(int32_t slot) { m_slot = slot; }
    // The lens part takes this slot, off.
    void Reset();
    void Update(FinderHudState state);

    FinderLensParts* GetLensParts() const { return m_lens; }
    int32_t GetPosition() const { return m_position; }
    int32_t GetSlot() const { return m_slot; }

private:
    void ReleaseLens();

    FinderLensParts* m_lens = nullptr;
    int32_t m_position;
    int32_t m_slot;
};

}  // namespace Layout
