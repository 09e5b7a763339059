#include "layout/finder/finder_reticle.h"

#include <cmath>
#include <numbers>

#include "layout/resource/layout_data_resource.h"
#include "layout/object/layout_panes.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {
namespace {

// From this capture level on the level line counts as aligned.
constexpr int32_t kAlignedLevel = 2;
// Rolls closer than this, in degrees, are aligned.
constexpr float kAlignedDegrees = 8.0f;
// The level line repeats every quarter turn and folds at its half.
constexpr float kQuarterTurnDegrees = 90.0f;
constexpr float kHalfQuarterDegrees = 45.0f;

enum CrossHairsState : int32_t { kCrossIdle = 0, kCrossIn, kCrossLoop, kCrossEffectIn, kCrossEffectLoop };

float Degrees(float radians)
{
    return static_cast<float>(static_cast<double>(radians) * 180.0 / std::numbers::pi);
}

}  // namespace

float FinderRollDifference(float rollRadians, float targetRadians)
{
    float d = std::fabs(Degrees(targetRadians) - Degrees(rollRadians));
    d = std::fmod(d, kQuarterTurnDegrees);
    return d > kHalfQuarterDegrees ? kQuarterTurnDegrees - d : d;
}

FinderCrossHairs::FinderCrossHairs(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderCrossHairs::Setup();
}

FinderCrossHairs::~FinderCrossHairs() { m_handle.Clear(); }

void FinderCrossHairs::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "crosshairs_parts"));
    SetupFinderHandle(&m_handle, GetLayoutInstance());
}

void FinderCrossHairs::Update(FinderHudState state)
{
    if (qmgl::scl::CPane* root = GetRootPane())
        root->SetVisible(IsVisible() && state.targetAimed == 0);
    if (state.ghostNearby != 0) {
        if (m_state == kCrossEffectIn && !m_handle.IsAnimationPlaying()) {
            RestartFinderAnimation(&m_handle, "crosshairs_eff_loop", true);
            m_state = kCrossEffectLoop;
        } else if (m_state != kCrossEffectIn && m_state != kCrossEffectLoop) {
            RestartFinderAnimation(&m_handle, "crosshairs_eff_in", true);
            m_state = kCrossEffectIn;
        }
    } else if (state.hintPending != 0) {
        if (m_state == kCrossIn && !m_handle.IsAnimationPlaying()) {
            RestartFinderAnimation(&m_handle, "crosshairs_loop", true);
            m_state = kCrossLoop;
        } else if (m_state != kCrossIn && m_state != kCrossLoop) {
            RestartFinderAnimation(&m_handle, "crosshairs_in", true);
            m_state = kCrossIn;
        }
    } else if (m_state != kCrossIdle) {
        StopFinderHandle(&m_handle);
        m_handle.SetAnimationFrameByName("lockon_effect", 0);
        m_state = kCrossIdle;
    }
}

FinderLevelLine::FinderLevelLine(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderLevelLine::Setup();
}

FinderLevelLine::~FinderLevelLine() { m_handle.Clear(); }

void FinderLevelLine::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "level_line_parts"));
    SetupFinderHandle(&m_handle, GetLayoutInstance());
}

void FinderLevelLine::Reset()
{
    m_tiltShown = false;
    m_handle.SeekAnimation("hit_target_tilt", 0.0f);
}

void FinderLevelLine::Update(FinderHudState state)
{
    const bool aligned =
        state.grade >= kAlignedLevel || FinderRollDifference(state.rollAngle, state.aimAngle) < kAlignedDegrees;
    const bool wanted = state.targetAimed != 0 && aligned;
    if (wanted == m_tiltShown)
        return;
    m_tiltShown = wanted;
    RestartFinderAnimation(&m_handle, "hit_target_tilt", wanted);
}

FinderReticle::FinderReticle(LayoutInstance* instance, int32_t missionKind)
    : LayoutParts(instance), m_missionKind(missionKind)
{
    FinderReticle::Setup();
}

FinderReticle::~FinderReticle() { ReleaseParts(); }

void FinderReticle::ReleaseParts()
{
    System::DeleteInArena(System::get_layout_data_allocator(), m_crossHairs);
    System::DeleteInArena(System::get_layout_data_allocator(), m_levelLine);
    m_crossHairs = nullptr;
    m_levelLine = nullptr;
}

void FinderReticle::Setup()
{
    if (m_missionKind == kFinderHideMissionKind)
        return;
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "reticle_all"));
    ReleaseParts();
    qmgl::IMemoryAllocator* arena = System::get_layout_data_allocator();
    m_crossHairs = System::NewInArena<FinderCrossHairs>(arena, &kFinderPartTag, GetLayoutInstance());
    m_levelLine = System::NewInArena<FinderLevelLine>(arena, &kFinderPartTag, GetLayoutInstance());
}

void FinderReticle::Reset()
{
    if (m_levelLine != nullptr)
        m_levelLine->Reset();
}

void FinderReticle::Update(FinderHudState state)
{
    if (m_crossHairs != nullptr)
        m_crossHairs->Update(state);
    if (m_levelLine != nullptr)
        m_levelLine->Update(state);
}

}  // namespace Layout
