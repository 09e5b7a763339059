// Game::Player::PlayerActWork: what the player's deciding and moving trees
// keep on the player object between frames. The act work update refills the
// input and facing part at the start of every decide step; the data-set
// leaf, the checkers and the movers write the rest; player code sets the
// careful and avoid-cancel bytes.
//
// The latched camera basis and stick direction are the move record's basis
// and direction (PlayerMoveRecord::SetBasisFromCamera); the hit direction
// and the hit flags (the attack code, GetAttackCode), which the hit code
// writes, the control countdown, the evade window (the scripts' avoid
// bytes) with its direction (the enemy-alert direction) and the stance (the act work state) stay where the player object
// keeps them.
//
// Directions are unit vectors with w = 0 unless a field says otherwise;
// angles are radians.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {

struct PlayerActWork {
    // RunCounter while the run action is not held.
    static constexpr int32_t kNotRunning = -1;

    Math::Vector4 moveStick{};       // left stick as (x, 0, -y), dead zone applied
    Math::Vector4 rawStick{};        // the same before the dead zone
    Math::Vector4 cameraForward{0.0f, 0.0f, 1.0f, 0.0f};  // the view direction on the ground
    Math::Vector4 latchedMoveDir{};  // the stick through the latched basis, on the ground
    Math::Vector4 cameraMoveDir{0.0f, 0.0f, 1.0f, 0.0f};  // the stick through the current view
    // The look facing, or the body facing for character type 5; the story
    // events' facing conditions read it.
    Math::Vector4 facing{};
    Math::Vector4 bodyFacing{};      // the world matrix's forward row
    Math::Vector4 lookFacing{};      // the motion root's forward row
    float turnOuterLimit = 0.0f;     // limits of the current turn act
    float turnInnerLimit = 0.0f;
    int32_t runCounter = kNotRunning;  // frames the run action has been held
    int32_t lookCounter = 0;         // frames the look action has been held
    uint8_t finderPressed = 0;       // the Finder action was pressed this frame
    // The act shows the Finder view this frame (movers set it; cleared at
    // the start of each act work update); read by story-event conditions.
    uint8_t finderViewFlag = 0;
    uint8_t turningFlag = 0;         // a mover turns the character in place
    // Set while action 45 is held and the player is not running (type 5
    // also needs not wet and life above a tenth).
    uint8_t carefulFlag = 0;
    uint8_t avoidCancel = 0;         // the Finder may cut an avoid short
    uint8_t faceUpGround = 0;        // fell face up on ground with the face-up flags
    uint8_t hitWhileAiming = 0;      // a heavy hit landed while the Finder was up
    Math::Vector4 turnStartFacing{}; // the facing when a turn began
    uint8_t finderFace = 0;          // the Finder is raised from a face-up or grasp act
    uint8_t slowFlag = 0;            // set by the player code; slows the run
    uint8_t avoidFlag = 0;           // set when an avoid starts
};

}  // namespace Game::Player
