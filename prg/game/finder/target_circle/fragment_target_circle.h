// Game::Player::FragmentTargetCircle and its two kinds: the circles on
// spirit fragments and projectiles, which aim at the item's aim-point
// record. The normal kind is a lock-on circle (large or small by the
// weight the Finder passes); the slow kind gathers dwell time. Neither can
// become the candidate.
//
// The record is not owned: the circle sets and clears its own link in it,
// and an item that goes first hands the record to ReleaseFragmentCircles.
//
// Update thread only.
#pragma once
#include <cstdint>

#include "game/finder/target_circle/target_circle.h"

namespace Item {
struct FragmentTarget;
}

namespace Game::Player {

class FragmentTargetCircle : public TargetCircleBase {
public:
    FragmentTargetCircle(Item::FragmentTarget* fragment, float weight);
    ~FragmentTargetCircle() override = default;

    Item::FragmentTarget* GetSubject() const { return m_fragment; }
    // Marks the fragment as taken by the shot.
    void MarkFragmentCaptured();
    void DetachFragment() { m_fragment = nullptr; }

protected:
    // The fragment's position, its range and line of sight and its
    // projection (into the visible flag when `projectionShows`, otherwise a
    // failed projection loses the circle). False when the circle was lost.
    bool FollowFragment(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range, bool projectionShows);

private:
    Item::FragmentTarget* m_fragment;
};

class NormalFragmentTargetCircle final : public FragmentTargetCircle {
public:
    NormalFragmentTargetCircle(Item::FragmentTarget* fragment, float weight, bool large);
    ~NormalFragmentTargetCircle() override;

    bool IsSelectable() const override { return false; }
    void Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range) override;
    bool IsLarge() const { return m_large; }

private:
    bool m_large;
};

class SlowFragmentTargetCircle final : public FragmentTargetCircle {
public:
    SlowFragmentTargetCircle(Item::FragmentTarget* fragment, float weight);
    ~SlowFragmentTargetCircle() override;

    bool IsSelectable() const override { return false; }
    void Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range) override;
    void AddDwellTime(float seconds);
    float GetDwellTime() const { return m_dwellTime; }

private:
    float m_dwellTime = 0.0f;
};

// What an item does with its aim-point record before it goes: both
// circles drop to level 0 and forget it.
void ReleaseFragmentCircles(Item::FragmentTarget* fragment);

}  // namespace Game::Player
