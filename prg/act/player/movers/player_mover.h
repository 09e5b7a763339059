// CharacterAct::PLAYER_MoveBehavior::PlayerMover: the vocabulary the
// player's movers perform in, over one Run of one mover: the blackboard,
// the character, its player object and act work, and the main animation.
//
//   Entry        ActEnded is set (the act began, its timer ran out or an
//                end was requested)
//   End          EndActRequest := true (the next decide moves on)
//   PlayKey      the motion of a motion key (blend < 0: the record's own)
//   PassedOn     the motion ran out and went on (a restarting loop too)
//   CancelWindow the current motion may be interrupted
//
// A mover performs only with a player object (Valid).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/player/player_names.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}
namespace Character {
class CharacterObject;
class CharacterAnimationObject;
}
namespace Game::Player {
class PlayerObject;
struct PlayerActWork;
}

namespace CharacterAct::PLAYER_ComBehavior {
struct PlayerActParams;
}

namespace CharacterAct::PLAYER_MoveBehavior {

namespace PlayerAct = PLAYER_ComBehavior::PlayerAct;

// A blend that takes the motion record's own.
constexpr float kOwnBlend = -1.0f;
// The blend of a return to standing, in seconds.
constexpr float kStandBlend = 0.3333333f;
// Stick lengths above this count as moving.
constexpr float kMovingStick = 0.1f;
// Event blends count frames of this many per second.
constexpr float kEventFramesPerSecond = 30.0f;
// The stand motion key.
constexpr int32_t kStandKey = 0;
// The motion mode that holds the motion's root in place.
constexpr int32_t kHeldRootMode = 3;
// The move mode of facing a direction in place.
constexpr int32_t kMoveModeFace = 10;
// The move mode of standing in place.
constexpr int32_t kMoveModeStand = 12;
// The motion mode of the paired grasp motions.
constexpr int32_t kGraspMotionMode = 5;

class PlayerMover {
public:
    explicit PlayerMover(Act::Blackboard& blackboard);

    bool Valid() const { return player != nullptr; }

    int32_t Act() const;
    bool Entry() const;
    void End();
    float Timer() const;
    void SetTimer(float seconds);
    // ActTimer := 1.0: the act in force goes on.
    void Hold() { SetTimer(1.0f); }

    void PlayKey(int32_t key, int32_t mode = 0, float blend = kOwnBlend);
    // Start phase = the current motion's normalised phase; its speed.
    void PlayKeyPhaseMatched(int32_t key, int32_t mode = 0, float blend = kOwnBlend);
    void PlayMotion(int32_t motion, int32_t mode = 0, float blend = kOwnBlend, float start = 0.0f);
    // EventMotion with EventMotionMode and the blend given.
    void PlayEventMotion(float blend, float start = 0.0f);
    float EventBlend() const;

    // The current motion's normalised phase (0 without a length).
    float Phase() const;
    // The right stick's x: negated with the third-person horizontal invert
    // option, 0 while any input or the script is locked.
    float RightStickX() const;
    // The right stick's squared length is above 0.01.
    static bool RightStickPushed();

    bool Variant(int32_t key) const;
    bool MotionEnded() const;
    bool PassedOn() const;
    bool CancelWindow() const;
    float MotionTime() const;
    // The playback rate (a motion already requested starts at it).
    void SetPlaybackSpeed(float speed);

    void SetMoveMode(int32_t mode);
    void Face(const Math::Vector4& direction);
    void HoldRootMotion();

    float StickLength() const;
    // A request for the default camera mode with blendFromPrevious set.
    void PostDefaultCamera(bool restart = true);
    // The leave rule of the acts that fall back to standing; with
    // `passOnEnds` the motion passing on ends the act as its end does.
    void LeaveRule(bool passOnEnds);

    Act::Blackboard& blackboard;
    Character::CharacterObject* character;
    Game::Player::PlayerObject* player;
    Game::Player::PlayerActWork* work;
    Character::CharacterAnimationObject* animation;
    const PLAYER_ComBehavior::PlayerActParams& params;
};

}  // namespace CharacterAct::PLAYER_MoveBehavior
