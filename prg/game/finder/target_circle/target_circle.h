// Game::Player::TargetCircleBase: the Finder's marker for one aim point
// while the Finder is raised (a ghost's part, a spirit fragment or a hint
// point). It follows its aim point on screen, carries a lock level, yields
// a lock power and drives one HUD object that draws it.
//
// Lock levels: 0 lost (the Finder destroys it at the end of the frame),
// 1 new, 2 outside the frame or without dwell time, 3 tracked, 4 and 5
// candidate, 6 the target locked onto, 7 a part of the ghost that holds
// the player.
//
// The subject (character, fragment or hint point) is not owned; both sides
// clear each other's link when they go. The HUD objects are owned and come
// from the layout arena. Update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Layout {
class FinderSlowTarget;
class FinderTarget;
class MainFinderLayout;
}  // namespace Layout
namespace qmgl {
class CCamera;
class CCollisionWorld;
}  // namespace qmgl

namespace Game::Player {

class TargetCircleBase {
public:
    static constexpr int32_t kLevelLost = 0;
    static constexpr int32_t kLevelNew = 1;
    static constexpr int32_t kLevelOutside = 2;
    static constexpr int32_t kLevelTracked = 3;
    static constexpr int32_t kLevelLocked = 6;
    static constexpr int32_t kLevelHeld = 7;
    // Largest on-screen radius that counts, in reference pixels.
    static constexpr float kMaxScreenRadius = 200.0f;
    // World radius of a circle per unit of weight.
    static constexpr float kWorldRadiusPerWeight = 12.5f;

    TargetCircleBase() = default;
    virtual ~TargetCircleBase();
    TargetCircleBase(const TargetCircleBase&) = delete;
    TargetCircleBase& operator=(const TargetCircleBase&) = delete;

    virtual void SetLockLevel(int32_t level) { m_lockLevel = level; }
    virtual bool IsSelectable() const { return true; }
    // One frame's follow-up; a circle at level 0 does nothing.
    virtual void Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range) = 0;

    int32_t GetLockLevel() const { return m_lockLevel; }
    bool IsLockLevel(int32_t level) const { return m_lockLevel == level; }
    bool IsCandidateLevel() const { return m_lockLevel == 4 || m_lockLevel == 5; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    void SetChargedFlag(bool charged) { m_charged = charged; }
    void SetAltFlag(bool alternate) { m_alternate = alternate; }
    void SetInFrame(bool inFrame) { m_inFrame = inFrame; }
    bool IsInFrame() const { return m_inFrame; }
    void SetExcluded(bool excluded) { m_excluded = excluded; }
    bool IsExcluded() const { return m_excluded; }

    void GetScreenPosition(int32_t* x, int32_t* y) const
    {
        *x = m_screenX;
        *y = m_screenY;
    }
    float GetDistanceFromCentre() const;
    float GetScreenRadius() const { return m_radiusRatio * kMaxScreenRadius; }
    float GetRadiusRatio() const { return m_radiusRatio; }
    float GetRotation() const { return m_rotation; }
    float GetWeight() const { return m_weight; }
    const Math::Vector4& GetWorldPosition() const { return m_worldPosition; }
    int32_t GetStage() const { return m_stage; }
    float GetDistanceFactor() const { return m_distanceFactor; }
    float GetScreenFactor() const { return m_screenFactor; }
    float GetWeightFactor() const { return m_weightFactor; }

    // Distance factor x screen factor x weight factor (0 without a view);
    // the near curve is the shot evaluation's, the far one the charge's.
    float ComputeLockPower(const qmgl::CCamera* view, bool nearCurve);
    // The screen radius from the view, then the HUD objects' states.
    void UpdateDisplay(const qmgl::CCamera* view);
    // The HUD objects, on the layout's marker panes; false without a
    // layout or when the layout arena is out of room.
    bool CreateDisplay(Layout::MainFinderLayout* layout);
    bool CreateSlowDisplay(Layout::MainFinderLayout* layout);
    Layout::FinderTarget* GetDisplay() const { return m_display; }
    Layout::FinderSlowTarget* GetSlowDisplay() const { return m_slowDisplay; }

protected:
    // Projects the world position; the screen position changes only on success.
    bool ProjectWorldPosition(const qmgl::CCamera* view);
    // The projection again: the visible flag takes the result when
    // `projectionShows`, otherwise a failed projection loses the circle.
    // False when the circle was lost.
    bool ProjectOrLose(const qmgl::CCamera* view, bool projectionShows);
    // Puts the circle on `point`: a new circle is tracked from now on, an
    // older one is lost unless it sees the point within `range`.
    bool FollowPoint(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, const Math::Vector4& point,
                     float range);
    void ResetPowerFactors() { m_distanceFactor = m_screenFactor = m_weightFactor = 0.0f; }
    void SetWorldPosition(const Math::Vector4& position) { m_worldPosition = position; }
    void SetWeight(float weight) { m_weight = weight; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    void SetStage(int32_t stage) { m_stage = stage; }

private:
    int32_t m_lockLevel = kLevelNew;
    bool m_visible = false;
    bool m_charged = false;
    bool m_alternate = false;
    int32_t m_screenX = 0;
    int32_t m_screenY = 0;
    Math::Vector4 m_worldPosition{0.0f, 0.0f, 0.0f, 1.0f};
    float m_rotation = 0.0f;
    float m_weight = 1.0f;
    int32_t m_stage = 0;
    bool m_inFrame = true;
    bool m_excluded = false;
    Layout::FinderTarget* m_display = nullptr;
    Layout::FinderSlowTarget* m_slowDisplay = nullptr;
    float m_screenRadius = 0.0f;
    float m_radiusRatio = 1.0f;
    float m_distanceFactor = 0.0f;
    float m_screenFactor = 0.0f;
    float m_weightFactor = 0.0f;
};

// Slow circles' stage from their dwell time: above 0 s 1, above 1.5 s 2,
// above 3 s 3; the stage never falls.
int32_t DwellStage(float dwellTime, int32_t stage);

// Whether any circle of a list is at the lock level; null entries are skipped.
template <class List>
bool AnyCircleAtLevel(const List& circles, int32_t level)
{
    for (const auto* circle : circles)
        if (circle != nullptr && circle->GetLockLevel() == level)
            return true;
    return false;
}

}  // namespace Game::Player
