// Game::Player::SolidTargetCircle: the circle on a hint point, on the whole
// hint or on one of its sub-points. Only a whole hint whose selectable flag
// is set can become the candidate.
//
// The hint point is not owned: the circle registers itself in the sub-point
// or the hint point and clears that link when it goes; the hint point
// manager sets lock level 0 and calls Detach when the hint goes first, or
// SetHintPoint when the hint is replaced.
//
// Update thread only.
#pragma once

#include "game/finder/target_circle/target_circle.h"

namespace Game::HintSubject {
struct HintPoint;
struct HintSubPoint;
}  // namespace Game::HintSubject

namespace Game::Player {

class SolidTargetCircle final : public TargetCircleBase {
public:
    SolidTargetCircle(HintSubject::HintPoint* hint, HintSubject::HintSubPoint* subPoint);
    ~SolidTargetCircle() override;

    bool IsSelectable() const override;
    void Update(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range) override;

    HintSubject::HintPoint* GetSubject() const { return m_hint; }
    HintSubject::HintSubPoint* GetSubPoint() const { return m_subPoint; }
    void Detach() { m_hint = nullptr, m_subPoint = nullptr; }
    void SetHintPoint(HintSubject::HintPoint* hint) { m_hint = hint; }

private:
    HintSubject::HintPoint* m_hint;
    HintSubject::HintSubPoint* m_subPoint;
};

}  // namespace Game::Player
