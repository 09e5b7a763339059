#include "game/finder/target_circle/solid_target_circle.h"


#include "game/hint_subject/hint_point.h"

namespace Game::Player {

SolidTargetCircle::SolidTargetCircle(HintSubject::HintPoint* hint, HintSubject::HintSubPoint* subPoint)
    : m_hint(hint), m_subPoint(subPoint)
{
    if (hint == nullptr)
        return;
    if (subPoint != nullptr)
        subPoint->circle = this;
    else
        hint->circle = this;
}

SolidTargetCircle::~SolidTargetCircle()
{
    if (m_subPoint != nullptr) {
        if (m_subPoint->circle == this)
            m_subPoint->circle = nullptr;
    } else if (m_hint != nullptr && m_hint->circle == this) {
        m_hint->circle = nullptr;
    }
}

bool SolidTargetCircle::IsSelectable() const
{
    return m_subPoint == nullptr && m_hint != nullptr && m_hint->selectable != 0 && !IsExcluded();
}

void SolidTargetCircle::Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range)
{
    if (GetLockLevel() == kLevelLost)
        return;
    if (m_hint == nullptr || !m_hint->IsTargetable() || view == nullptr) {
        SetLockLevel(kLevelLost);
        return;
    }
    const Math::Vector4& point = m_subPoint != nullptr ? m_subPoint->position : m_hint->position;
    if (FollowPoint(world, view, point, range))
        ProjectOrLose(view, false);
}

}  // namespace Game::Player
