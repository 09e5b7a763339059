#include "game/finder/target_circle/fragment_target_circle.h"

#include <initializer_list>

#include "item/battle/fragment_target.h"

namespace Game::Player {

FragmentTargetCircle::FragmentTargetCircle(Item::FragmentTarget* fragment, float weight) : m_fragment(fragment)
{
    SetWeight(weight);
}

void FragmentTargetCircle::MarkFragmentCaptured()
{
    if (m_fragment != nullptr)
        m_fragment->captured = 1;
}

bool FragmentTargetCircle::FollowFragment(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range,
                                          bool projectionShows)
{
    if (m_fragment == nullptr || m_fragment->active == 0 || view == nullptr) {
        SetLockLevel(kLevelLost);
        return false;
    }
    return FollowPoint(world, view, m_fragment->position, range) && ProjectOrLose(view, projectionShows);
}

NormalFragmentTargetCircle::NormalFragmentTargetCircle(Item::FragmentTarget* fragment, float weight, bool large)
    : FragmentTargetCircle(fragment, weight), m_large(large)
{
    if (fragment != nullptr) {
        fragment->normalCircle = this;
        Item::SetFragmentCircleRelease(&ReleaseFragmentCircles);
    }
}

NormalFragmentTargetCircle::~NormalFragmentTargetCircle()
{
    if (GetSubject() != nullptr && GetSubject()->normalCircle == this)
        GetSubject()->normalCircle = nullptr;
}

void NormalFragmentTargetCircle::Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range)
{
    if (GetLockLevel() != kLevelLost)
        FollowFragment(world, view, range, false);
}

SlowFragmentTargetCircle::SlowFragmentTargetCircle(Item::FragmentTarget* fragment, float weight)
    : FragmentTargetCircle(fragment, weight)
{
    if (fragment != nullptr) {
        fragment->slowCircle = this;
        Item::SetFragmentCircleRelease(&ReleaseFragmentCircles);
    }
}

SlowFragmentTargetCircle::~SlowFragmentTargetCircle()
{
    if (GetSubject() != nullptr && GetSubject()->slowCircle == this)
        GetSubject()->slowCircle = nullptr;
}

void SlowFragmentTargetCircle::Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range)
{
    if (GetLockLevel() == kLevelLost || !FollowFragment(world, view, range, true))
        return;
    if (GetStage() == 0)
        SetLockLevel(kLevelOutside);
    else if (GetLockLevel() == kLevelOutside)
        SetLockLevel(kLevelTracked);
}

void SlowFragmentTargetCircle::AddDwellTime(float seconds)
{
    m_dwellTime += seconds;
    SetStage(DwellStage(m_dwellTime, GetStage()));
}

void ReleaseFragmentCircles(Item::FragmentTarget* fragment)
{
    if (fragment == nullptr)
        return;
    // The normal circle first, then the slow one.
    for (FragmentTargetCircle* circle :
         {static_cast<FragmentTargetCircle*>(fragment->normalCircle), static_cast<FragmentTargetCircle*>(fragment->slowCircle)}) {
        if (circle != nullptr) {
            circle->SetLockLevel(TargetCircleBase::kLevelLost);
            circle->DetachFragment();
        }
    }
    fragment->normalCircle = nullptr;
    fragment->slowCircle = nullptr;
}

}  // namespace Game::Player
