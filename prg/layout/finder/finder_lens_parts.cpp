#include "layout/finder/finder_lens_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "layout/services/finder_customize_view.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

// Room for a formatted pane or animation name, terminator included.
constexpr int32_t kLensNameSize = 64;
constexpr int32_t kLensCount = 12;
constexpr int32_t kLensesPerGroup = 4;
constexpr int32_t kLensGroupCount = 3;
constexpr int32_t kLevelPips = 3;
// Spirit units per whole gauge, as lens costs count them.
constexpr float kSpiritUnits = 10000.0f;
// The common lens part layout, and the Finder layout kind it is kept for.
constexpr int32_t kCommonLensLayoutKind = 142;
constexpr int32_t kCommonLensParentKind = 105;

constexpr const char* kLensGroupColours[kLensGroupCount] = {"blue", "red", "green"};
constexpr const char* kLevelPipTextures[kLensGroupCount] = {"lens_level_blue", "lens_level_red", "lens_level_green"};
// The state animations by lamp state.
constexpr const char* kLensStateFormats[FinderLensParts::kStateHandles] = {"lens_off_%02d", "lens_on_%02d",
                                                                          "lens_loop_%02d"};

struct LensName {
    char text[kLensNameSize];
    // Empty when the formatted name did not fit: it then finds nothing.
    const char* c_str() const { return text; }
};

template <class... Args>
LensName FormatLensName(const char* format, Args... args)
{
    LensName name;
    const int written = std::snprintf(name.text, sizeof(name.text), format, args...);
    if (written < 0 || written >= kLensNameSize)
        name.text[0] = '\0';
    return name;
}

LensName StateAnimation(int32_t state, int32_t position)
{
    return FormatLensName(kLensStateFormats[state], position);
}

}  // namespace

// ---- the lens icon ----

FinderLensParts::FinderLensParts(LayoutInstance* instance, int32_t position)
    : LayoutParts(instance), m_slot(position), m_position(position)
{
    Bind();
}

FinderLensParts::~FinderLensParts()
{
    for (LayoutObject& handle : m_stateHandles)
        handle.Clear();
    m_pips.Clear();
}

void FinderLensParts::Bind()
{
    SetupFinderHandle(&m_stateHandles[0], GetLayoutInstance());
    for (int32_t i = 1; i < kStateHandles; ++i)
        m_stateHandles[i].CopyFrom(m_stateHandles[0]);
    SetupFinderHandle(&m_pips, GetLayoutInstance());
    for (int32_t i = 0; i < kStateHandles; ++i)
        m_stateHandles[i].PrepareAnimation(StateAnimation(i, m_position).c_str());
    SetRootPane(FindLayoutPane(GetLayoutInstance(), FormatLensName("icon_slot_%02d", m_position).c_str()));
    if (LayoutManager* manager = LayoutManager::GetInstance()) {
        const LayoutBase* common = manager->GetLayout<LayoutBase>(kCommonLensLayoutKind, kCommonLensParentKind);
        const LayoutInstance* instance = common != nullptr ? common->GetLayoutInstance() : nullptr;
        qmgl::scl::CPane* root =
            instance != nullptr && instance->GetLayout() != nullptr ? instance->GetLayout()->GetRootPane() : nullptr;
        if (root != nullptr)
            root->SetVisible(false);
    }
    ReadLens();
    RefreshIcon();
    RefreshLevel();
}

void FinderLensParts::ReadLens()
{
    const FinderCustomizeView* customize = GetFinderCustomizeView();
    m_lens = customize->GetLensInSlot(m_slot);
    m_hasLens = m_lens != -1 && customize->IsPartActive(kFinderLensPart);
    if (m_hasLens) {
        m_group = customize->GetLensGroup(m_lens);
        m_level = customize->GetLensLevel(m_lens);
        m_cost = customize->GetLensGaugeCost(m_lens);
    } else {
        m_group = -1;
        m_level = 0;
        m_cost = 0;
    }
}

void FinderLensParts::RefreshIcon()
{
    if (qmgl::scl::CPane* root = GetRootPane())
        for (uint32_t i = 0; i < root->GetChildCount(); ++i)
            root->GetChild(i)->SetVisible(m_hasLens);
    LayoutObject& handle = m_stateHandles[0];
    handle.SetPaneVisible(FormatLensName("lens_level_frame_%02d", m_position).c_str(), true);
    handle.SetPaneVisible(FormatLensName("lens_frame_%02d", m_position).c_str(), true);
    if (!m_hasLens || m_lens < 0 || m_lens >= kLensCount)
        return;
    const LensName icon =
        FormatLensName("lens_%s_%02d", kLensGroupColours[m_lens / kLensesPerGroup], m_lens % kLensesPerGroup + 1);
    handle.SetPaneTexture(FormatLensName("lens_icon_dummy_%02d", m_position).c_str(), icon.c_str(), 0);
    handle.SetPaneTexture(FormatLensName("lens_icon_dummy_r_%02d", m_position).c_str(), icon.c_str(), 0);
}

void FinderLensParts::RefreshLevel()
{
    for (int32_t j = 0; j < kLevelPips; ++j) {
        const LensName pane = FormatLensName("slot_%02d_lens_level_%02d", m_position, j);
        if (!m_hasLens) {
            m_pips.SetPaneVisible(pane.c_str(), false);
            continue;
        }
        if (m_group >= 0 && m_group < kLensGroupCount)
            m_pips.SetPaneTexture(pane.c_str(), kLevelPipTextures[m_group], 0);
        m_pips.SetPaneVisible(pane.c_str(), j < m_level);
    }
}

int32_t FinderLensParts::NextState(bool enough) const
{
    if (m_slotChanged)
        return enough ? kLit : kOff;
    switch (m_state) {
    case kOff:
        return enough ? kSwitchingOn : kOff;
    case kSwitchingOn:
        if (m_stateHandles[kSwitchingOn].IsAnimationPlaying())
            return kSwitchingOn;
        return enough ? kLit : kOff;
    case kLit:
        return enough ? kLit : kOff;
    default:
        return m_state;
    }
}

void FinderLensParts::RefreshState()
{
    const int32_t next = NextState(m_spirit >= m_cost);
    if (next == m_state)
        return;
    for (LayoutObject& handle : m_stateHandles)
        StopFinderHandle(&handle);
    m_state = next;
    m_stateHandles[next].PlayAnimation(StateAnimation(next, m_position).c_str(), 1.0f, true);
}

void FinderLensParts::Update(int32_t slot, FinderHudState state)
{
    m_slotChanged = slot != m_slot;
    m_slot = slot;
    if (GetFinderCustomizeView()->GetLensInSlot(m_slot) != m_lens) {
        ReadLens();
        RefreshIcon();
        RefreshLevel();
    }
    // Compared unsigned, as the costs are; a gauge below empty counts as
    // empty, not as the largest amount.
    m_spirit = static_cast<uint32_t>(std::max(0, Math::SaturateToInt32(std::trunc(state.psychoGauge * kSpiritUnits))));
    RefreshState();
}

void FinderLensParts::SetState(int32_t state, int32_t slot)
{
    m_state = state;
    m_slot = slot;
    if (state == kOff)
        m_stateHandles[0].PlayAnimation(StateAnimation(kOff, m_position).c_str(), 1.0f, true);
}

// ---- the icon position ----

FinderLensSlotParts::FinderLensSlotParts(LayoutInstance* instance, int32_t position)
    : LayoutParts(instance), m_position(position), m_slot(position)
{
    FinderLensSlotParts::Setup();
}

FinderLensSlotParts::~FinderLensSlotParts() { ReleaseLens(); }

void FinderLensSlotParts::ReleaseLens()
{
    System::DeleteInArena(System::get_layout_data_allocator(), m_lens);
    m_lens = nullptr;
}

void FinderLensSlotParts::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), FormatLensName("icon_slot_%02d", m_position).c_str()));
    ReleaseLens();
    m_lens = System::NewInArena<FinderLensParts>(System::get_layout_data_allocator(), &kFinderPartTag,
                                                 GetLayoutInstance(), m_position);
}

void FinderLensSlotParts::Cleanup() { ReleaseLens(); }

void FinderLensSlotParts::Reset()
{
    if (m_lens != nullptr)
        m_lens->SetState(FinderLensParts::kOff, m_slot);
}

void FinderLensSlotParts::Update(FinderHudState state)
{
    if (m_lens != nullptr)
        m_lens->Update(m_slot, state);
}

}  // namespace Layout
