// The scripted movers: PLAYER_MAIN_MoveEvent (acts 69..72, the scripted
// macro chose the motion) and PLAYER_MAIN_MoveEventGrapple (73..75, a
// scripted grasp that plays from the owner's motion set).
#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

// The character whose motion set the scripted grasp plays from: the
// player itself when its type is the owner type, else the first of that
// type; null when none exists.
Character::CharacterObject* FindGraspOwner(const PlayerMover& m)
{
    const int32_t type = m.blackboard.FindInt(Act::Keys::EventMotionOwnerType);
    if (m.character->GetType() == type)
        return m.character;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c->GetType() == type) {
            walk.End();
            return c;
        }
    }
    return nullptr;
}

}  // namespace

int32_t PLAYER_MAIN_MoveEvent::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    const bool entry = m.Entry();
    switch (m.Act()) {
    case PlayerAct::EVENT_OPEN_DOOR_LOCKED:
        if (!entry && (m.MotionEnded() || m.PassedOn())) {
            m.PlayKey(kStandKey);
            m.End();
        }
        break;
    case PlayerAct::EVENT_PROD_TO_STAND:
        if (entry)
            m.PlayEventMotion(m.EventBlend());
        else
            m.LeaveRule(true);
        break;
    case PlayerAct::EVENT_PROD_LOOP:
        if (entry)
            m.PlayEventMotion(m.EventBlend());
        else if (m.MotionEnded())
            m.End();
        break;
    case PlayerAct::EVENT_PROD_FORCE_LOOP: {
        // Never ends by itself: the script ends it. The start frame counts
        // event frames, as the blend does.
        const float start = static_cast<float>(blackboard.FindInt(Act::Keys::EventStartFrame)) / kEventFramesPerSecond;
        if (entry)
            m.PlayEventMotion(0.0f, start);
        else if (m.MotionEnded())
            m.PlayEventMotion(m.EventBlend(), start);
        break;
    }
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

int32_t PLAYER_MAIN_MoveEventGrapple::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    Character::CharacterObject* owner = FindGraspOwner(m);
    if (owner == nullptr) {
        m.End();
        return Act::kBehaviorSuccess;
    }
    const bool entry = m.Entry();
    const int32_t motion = blackboard.FindInt(Act::Keys::EventMotion);
    switch (m.Act()) {
    case PlayerAct::EVENT_GRAPPLE_IN:
        if (entry) {
            m.animation->PlayMotionOf(owner, motion, kGraspMotionMode, 0.0f, 1.0f, 0.0f);
            m.SetMoveMode(kMoveModeStand);
        } else if (m.PassedOn() || m.MotionEnded()) {
            m.End();
        }
        break;
    case PlayerAct::EVENT_GRAPPLE_OUT:
        m.Hold();
        if (entry) {
            m.animation->PlayMotionOf(owner, motion, kGraspMotionMode, 0.0f, 1.0f, kOwnBlend);
            m.SetMoveMode(kMoveModeStand);
        } else if (m.MotionEnded()) {
            m.End();
        }
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
