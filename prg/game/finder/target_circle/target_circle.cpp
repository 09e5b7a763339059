#include "game/finder/target_circle/target_circle.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/finder/target_circle/target_circle_geometry.h"
#include "layout/finder/finder_target.h"
#include "layout/layout_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Game::Player {
namespace {

// The HUD objects' place in the layout arena's books.
constexpr qmgl::S_ALLOCATION_TAG kCircleDisplayTag{48, 0};
// The mission kind whose HUD has no main lock marker.
constexpr int32_t kMissionWithoutLockMarker = 3;
constexpr float kCircleRadiansToDegrees = 180.0f / 3.14159265358979f;
// Slow stage thresholds in seconds (strictly above).
constexpr float kStageTwoDwell = 1.5f;
constexpr float kStageThreeDwell = 3.0f;
constexpr float kWeightFactorPerWeight = 10.0f;
// The screen factor of a circle outside the Finder frame, wherever it is.
constexpr float kOutOfFrameScreenFactor = 0.1f;

template <class T, class... Args>
T* NewDisplay(Args... args)
{
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), &kCircleDisplayTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) T(args...);
}

template <class T>
void DeleteDisplay(T* display)
{
    if (display == nullptr)
        return;
    display->~T();
    if (qmgl::IMemoryAllocator* arena = System::get_layout_allocator())
        arena->Free(display);
}

// A view-space point into reference pixels (y down); false behind the viewer.
bool ProjectViewPoint(const Math::Matrix44& projection, const Math::Vector4& p, float* x, float* y)
{
    const Math::Matrix44& m = projection;
    const float w = p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w;
    if (!(std::fabs(w) > 0.0f))
        return false;
    const float nx = (p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x) / w;
    const float ny = (p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y) / w;
    *x = nx * kReferenceCentreX + kReferenceCentreX;
    *y = kReferenceScreenHeight - (ny * kReferenceCentreY + kReferenceCentreY);
    return true;
}

}  // namespace

int32_t DwellStage(float dwellTime, int32_t stage)
{
    if (dwellTime > kStageThreeDwell)
        return 3;
    if (dwellTime > kStageTwoDwell)
        return 2;
    if (dwellTime > 0.0f)
        return 1;
    return stage;
}

TargetCircleBase::~TargetCircleBase()
{
    DeleteDisplay(m_display);
    DeleteDisplay(m_slowDisplay);
    m_display = nullptr;
    m_slowDisplay = nullptr;
}

float TargetCircleBase::GetDistanceFromCentre() const
{
    const float dx = static_cast<float>(m_screenX - kReferenceCentreX);
    const float dy = static_cast<float>(m_screenY - kReferenceCentreY);
    return std::sqrt(dx * dx + dy * dy);
}

bool TargetCircleBase::ProjectWorldPosition(const qmgl::CCamera* view)
{
    return WorldToScreen(view, m_worldPosition, &m_screenX, &m_screenY);
}

bool TargetCircleBase::ProjectOrLose(const qmgl::CCamera* view, bool projectionShows)
{
    const bool onScreen = ProjectWorldPosition(view);
    if (projectionShows) {
        SetVisible(onScreen);
        return true;
    }
    if (!onScreen)
        SetLockLevel(kLevelLost);
    return onScreen;
}

bool TargetCircleBase::FollowPoint(qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                                   const Math::Vector4& point, float range)
{
    m_worldPosition = Math::Vector4{point.x, point.y, point.z, 1.0f};
    if (m_lockLevel == kLevelNew) {
        SetLockLevel(kLevelTracked);
        return true;
    }
    if (IsInSightWithin(world, point, view, range))
        return true;
    SetLockLevel(kLevelLost);
    return false;
}

float TargetCircleBase::ComputeLockPower(const qmgl::CCamera* view, bool nearCurve)
{
    if (view == nullptr)
        return 0.0f;
    const float dx = m_worldPosition.x - view->eye.x;
    const float dy = m_worldPosition.y - view->eye.y;
    const float dz = m_worldPosition.z - view->eye.z;
    m_distanceFactor = LockDistanceFactor(std::sqrt(dx * dx + dy * dy + dz * dz), nearCurve);
    m_screenFactor = m_inFrame ? LockScreenFactor(GetDistanceFromCentre()) : kOutOfFrameScreenFactor;
    m_weightFactor = kWeightFactorPerWeight * m_weight;
    return m_distanceFactor * m_screenFactor * m_weightFactor;
}

void TargetCircleBase::UpdateDisplay(const qmgl::CCamera* view)
{
    if (view != nullptr) {
        // The radius is measured sideways in view space, so the circle keeps
        // its size whichever way the view rolls.
        const Math::Vector4 centre = Math::Vector4Transform(
            Math::Vector4{m_worldPosition.x, m_worldPosition.y, m_worldPosition.z, 1.0f}, view->view);
        Math::Vector4 side = centre;
        side.x += kWorldRadiusPerWeight * m_weight;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        if (ProjectViewPoint(view->projection, centre, &x0, &y0) && ProjectViewPoint(view->projection, side, &x1, &y1))
            m_screenRadius = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
        const float pixels = std::clamp(std::trunc(m_screenRadius), 0.0f, kMaxScreenRadius);
        m_radiusRatio = pixels / kMaxScreenRadius;
    }
    const Math::Vector4 position{static_cast<float>(m_screenX - kReferenceCentreX),
                                 static_cast<float>(kReferenceCentreY - m_screenY), 0.0f, 1.0f};
    const float degrees = m_rotation * kCircleRadiansToDegrees;
    const float zoom = m_radiusRatio * 100.0f;
    if (m_display != nullptr) {
        Layout::FinderTargetState state;
        state.visible = m_visible ? 1 : 0;
        state.main = IsSelectable() ? 1 : 0;
        state.locked = m_lockLevel >= 3 ? 1 : 0;
        state.lockedHigh = m_lockLevel >= 5 ? 1 : 0;
        state.lockedMax = m_lockLevel >= 6 ? 1 : 0;
        state.chance = m_charged ? 1 : 0;
        state.chanceSub = m_alternate ? 1 : 0;
        state.position = position;
        state.angle = degrees;
        state.zoom = zoom;
        m_display->SetState(state);
        m_display->Update();
    }
    if (m_slowDisplay != nullptr) {
        Layout::FinderSlowTargetState state;
        state.visible = m_visible ? 1 : 0;
        state.locked = m_lockLevel >= 3 ? 1 : 0;
        state.lockedHigh = m_lockLevel >= 5 ? 1 : 0;
        state.slowLevel = static_cast<uint32_t>(m_stage);
        state.position = position;
        state.angle = degrees;
        state.zoom = zoom;
        m_slowDisplay->SetState(state);
        m_slowDisplay->Update();
    }
}

bool TargetCircleBase::CreateDisplay(Layout::MainFinderLayout* layout)
{
    if (layout == nullptr || m_display != nullptr)
        return false;
    const Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    const bool lockMarker = manager == nullptr || manager->GetMissionKind() != kMissionWithoutLockMarker;
    qmgl::scl::CPane* pane = layout->CreateTargetMarker();
    qmgl::scl::CPane* lockPane = lockMarker ? layout->CreateMainLockMarker() : nullptr;
    m_display = NewDisplay<Layout::FinderTarget>(layout->GetLayoutInstance(), pane, lockPane);
    return m_display != nullptr;
}

bool TargetCircleBase::CreateSlowDisplay(Layout::MainFinderLayout* layout)
{
    if (layout == nullptr || m_slowDisplay != nullptr)
        return false;
    m_slowDisplay = NewDisplay<Layout::FinderSlowTarget>(layout->GetLayoutInstance(), layout->CreateSlowMarker());
    return m_slowDisplay != nullptr;
}

}  // namespace Game::Player
