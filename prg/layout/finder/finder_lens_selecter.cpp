#include "layout/finder/finder_lens_selecter.h"

#include "layout/services/finder_customize_view.h"
#include "layout/finder/finder_lens_parts.h"
#include "layout/finder/pane_search.h"
#include "qmgl/scl/pane/pane.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

// The low byte of the lens-shot kind is the two-lens missions' shot flag.
constexpr int32_t kLensShotByteMask = 0xFF;

const FinderCustomizeView* SelecterCustomize() { return GetFinderCustomizeView(); }

}  // namespace

FinderLensSelecter::FinderLensSelecter(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderLensSelecter::Setup();
}

FinderLensSelecter::~FinderLensSelecter()
{
    // The two-lens missions hold no slot parts.
    ClearSlots();
    m_use.Clear();
    m_change.Clear();
}

void FinderLensSelecter::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "lens_all"));
    SetupFinderHandle(&m_use, GetLayoutInstance());
    SetupFinderHandle(&m_change, GetLayoutInstance());
    Rebuild();
    m_state = kReady;
}

void FinderLensSelecter::Cleanup() { ClearSlots(); }

FinderLensSlotParts* FinderLensSelecter::GetSlotPart(int32_t n) const
{
    return n >= 0 && n < m_slotCount ? m_slots[n] : nullptr;
}

void FinderLensSelecter::ClearSlots()
{
    for (FinderLensSlotParts*& slot : m_slots) {
        System::DeleteInGameArena(slot);
        slot = nullptr;
    }
    m_slotCount = 0;
}

void FinderLensSelecter::CreateSlots()
{
    ClearSlots();
    for (int32_t position = 0; position < kSlotCount; ++position) {
        FinderLensSlotParts* slot =
            System::NewInGameArena<FinderLensSlotParts>(&kFinderPartTag, GetLayoutInstance(), position);
        // A failed allocation leaves the position out of the list.
        if (slot != nullptr)
            m_slots[m_slotCount++] = slot;
    }
}

void FinderLensSelecter::ReassignSlots()
{
    for (int32_t n = 0; n < m_slotCount; ++n)
        m_slots[n]->SetSlot((n + m_selected) % kSlotCount);
}

void FinderLensSelecter::RebuildSlots()
{
    CreateSlots();
    ReassignSlots();
}

void FinderLensSelecter::Rebuild()
{
    const FinderCustomizeView* customize = SelecterCustomize();
    if (GetFinderMissionKind() == kFinderTwoLensMissionKind) {
        m_selected = customize->GetAltLensMode();
        if (qmgl::scl::CPane* icon = FindChildPane(GetRootPane(), "lens_icon_00"))
            icon->SetVisible(customize->GetAltLensSlot(0) != -1);
        if (qmgl::scl::CPane* icon = FindChildPane(GetRootPane(), "lens_icon_01"))
            icon->SetVisible(customize->GetAltLensSlot(1) != -1);
        m_change.SeekAnimation(m_selected != 0 ? "lens_change_R" : "lens_change_L", 1.0f);
        return;
    }
    m_selected = customize->GetSelectedLensSlot();
    RebuildSlots();
    for (int32_t n = 0; n < m_slotCount; ++n)
        m_slots[n]->Reset();
}

void FinderLensSelecter::Update(FinderHudState state)
{
    if (GetFinderMissionKind() == kFinderTwoLensMissionKind)
        UpdateTwoLens(state);
    else
        UpdateSlots(state);
}

void FinderLensSelecter::UpdateSlots(const FinderHudState& state)
{
    // The use animation follows the end of the lens shot.
    if (m_lastLensShot && state.lensShot == 0)
        m_use.PlayAnimation("lens_use", 1.0f, true);
    m_lastLensShot = state.lensShot != 0;
    if (m_state == kReady) {
        if (state.nextLens != 0 || state.previousLens != 0) {
            m_selected = SelecterCustomize()->GetSelectedLensSlot();
            m_state = kTurning;
            m_change.PlayAnimation(state.nextLens != 0 ? "lens_change_R" : "lens_change_L", 1.0f, true);
        }
    } else if (m_state == kTurning && !m_change.IsAnimationPlaying()) {
        m_state = kReady;
        m_change.JumpAnimationFrame(0);
        ReassignSlots();
    }
    for (int32_t n = 0; n < m_slotCount; ++n)
        m_slots[n]->Update(state);
}

void FinderLensSelecter::UpdateTwoLens(const FinderHudState& state)
{
    const bool shot = (state.burstRunning & kLensShotByteMask) != 0;
    if (m_lastLensShot && !shot)
        m_use.PlayAnimation(m_selected != 0 ? "lens_use_4" : "lens_use_8", 1.0f, true);
    m_lastLensShot = shot;
    if (m_state == kReady) {
        // Only the forward request switches between the two modes.
        if (state.nextLens != 0) {
            m_selected = SelecterCustomize()->GetAltLensMode();
            m_change.PlayAnimation(m_selected != 0 ? "lens_change_R" : "lens_change_L", 1.0f, true);
            m_state = kTurning;
        }
    } else if (m_state == kTurning && !m_change.IsAnimationPlaying()) {
        m_state = kReady;
    }
}

}  // namespace Layout
