// CharacterAct::PLAYER_ComBehavior::PlayerDecision: the vocabulary the
// player's act checkers decide in, over one Run of one node: the tree's
// blackboard, its character and player object and the player's act work.
//
//   Hold      ActTimer := 1.0 (the act in force goes on)
//   GoTo(x)   hold, then NextAct := x
//   keep      NextAct stays as it is (nothing is written)
//   Latch     the move record takes the active view and the move stick
//   the stick moves: MoveStick is longer than 0.1
//   Within(y, L): -L < y < L
//
// A decision is made only with a player object (Valid); the nodes do
// nothing without one.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}
namespace Character {
class CharacterObject;
}
namespace Game::Player {
class PlayerObject;
struct PlayerActWork;
}

namespace CharacterAct::PLAYER_ComBehavior {

struct PlayerActParams;

// The character type of ZAVURO, whose facing, stances and turns differ.
constexpr int32_t kZavuroType = 5;

// Game actions the player's decisions read.
namespace PlayerAction {
enum : int32_t {
    Finder = 21,        // raise or put away the Finder
    LookAction = 37,    // the look action; also stops a run start
    CameraReset = 38,   // under control: turn with a camera reset
    Run = 39,
    Evade = 42,         // evade; also ends the down acts
    Careful = 45,       // the careful step; a turn to the camera
    FinderOut = 55,     // put the Finder away
};
}  // namespace PlayerAction

class PlayerDecision {
public:
    explicit PlayerDecision(Act::Blackboard& blackboard);

    bool Valid() const { return player != nullptr; }

    int32_t RequestedAct() const;
    bool Ended() const;
    float Timer() const;
    void SetTimer(float seconds);
    void Hold() { SetTimer(1.0f); }
    void GoTo(int32_t act);
    void SetAct(int32_t act);
    void SetMode(int32_t mode);

    bool StickMoves() const;
    void Latch();
    static bool Pressed(int32_t action);
    static bool Held(int32_t action);
    bool IsType(int32_t type) const;
    bool IsCareful() const;

    // The stick through the latched camera basis, and the same on the
    // ground, normalised.
    Math::Vector4 StickThroughBasis() const;
    Math::Vector4 BasisDirection() const;
    // The character's move state direction (its SetDirection).
    void SetMoveDirection(const Math::Vector4& direction);

    // With the Finder permission and the Finder pressed: GoTo(act), true.
    bool FinderDecision(int32_t act);
    // Ends a transitional act: run, walk, the Finder or stand.
    void ResumeDecision();
    // The evade: with action 42 pressed in an evade window the player
    // avoids along the stick; true when taken (the node stops there).
    bool EvadeTest();

    Act::Blackboard& blackboard;
    Character::CharacterObject* character;
    Game::Player::PlayerObject* player;
    Game::Player::PlayerActWork* work;
    const PlayerActParams& params;
};

float Yaw(const Math::Vector4& a, const Math::Vector4& b);
inline bool Within(float yaw, float limit) { return -limit < yaw && yaw < limit; }
// x, y, z over their length (w kept); short vectors unchanged.
Math::Vector4 NormalizedSafe(const Math::Vector4& v);
// The horizontal part of `v`, normalised.
Math::Vector4 Flattened(const Math::Vector4& v);

}  // namespace CharacterAct::PLAYER_ComBehavior
