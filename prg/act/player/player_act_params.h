// CharacterAct::PLAYER_ComBehavior::PlayerActParams: the tuning values the
// player's act decisions read. One writable record for all player
// characters (tuning pages and tests change it); angles in radians,
// counters in frames.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace CharacterAct::PLAYER_ComBehavior {

struct PlayerActParams {
    float turnYawLimit = 1.55334f;          // a stick this far from the facing starts a turn (89 degrees)
    float wideTurnLimit = 2.26893f;         // crawl: beyond this the crawl turns about (130 degrees)
    float turnInnerLimitCam = 0.174533f;    // inner limit of the camera-reset turn (10 degrees)
    float turnInnerLimitTarget = 0.349066f; // inner limit of the turn to a target (20 degrees)
    float controlTurnMin = -2.0944f;        // under control a turn starts outside this window
    float controlTurnMax = 2.0944f;
    float facingBlendYaw = 0.349066f;       // scripted walks keep the body facing within this
    float facingBlendYawZavuro = 0.785398f; // the same for character type 5
    float runToTargetDistance = 300.0f;     // a run to a target goes straight only beyond this
    float grappleDefenceTime = 2.5f;        // act timer of the defence towards the Finder
    float finderReentryTime = 1.0f;         // act timer of raising the Finder in a grapple
    int32_t runThreshold = 3;               // RunCounter above this runs
    int32_t runInHold = 20;                 // RunCounter above this ends the run start
    int32_t hitShakeDuration = 15;          // frames of the hit camera shakes
    int32_t hitShakeLight = 22;             // shake presets of a light and a heavy hit
    int32_t hitShakeHeavy = 21;

    // The movers.
    float turnSettleYaw = 0.523599f;        // a pad turn ends within this of the wanted direction (30 degrees)
    float turnEndWindow = 1.74533f;         // a pad turn turns on while at most 360 minus this (100 degrees)
    float turnTime = 0.6666667f;            // ActTimer of a turn is 1 + this
    float shortTimeExtra = 0.3333333f;      // ActTimer of a walk start is 1 + this
    float walkSteerDelay = 0.0333333f;      // a walk start steers after this motion time
    float walkOutCancelTime = 0.5f;         // a walk end may be cut before this motion time
    float backWalkYawMin = -2.44346f;       // under control, outside this window walks backwards
    float backWalkYawMax = 2.44346f;
    float runInBlend = 0.5f;                // blend of the run start from a walk or a turn
    float walkFromRunBlend = 0.5f;          // blend of a walk start after a run
    float strafeYaw = 1.0472f;              // stand strafe threshold (60 degrees)
    float carefulSteer = 0.0436332f;        // careful walk turn per unit of right stick (2.5 degrees)
    float carefulLook = 0.349066f;          // careful stand look offset per unit (20 degrees)
    float walkOutBackSpeed = 1.5f;          // speed factor of the backward walk end
    float groundRunSpeed = 1.5f;            // run factor on ground with attribute 0x40000000
    float runSpeedVud = 0.82f;              // run factors of types 4 and 5 on the special motion class
    float runSpeedZavuro = 0.75f;
    float walkStickMin = 0.125f;            // walk speed from the stick
    float walkStickMax = 0.875f;
    float walkSpeedMin = 0.5f;
    float walkSpeedMax = 1.15f;
    float runStickMin = 0.125f;             // run speed from the stick
    float runStickMax = 0.875f;
    float runSpeedMin = 1.0f;
    float runSpeedMax = 1.0f;
    float slowRunFactor = 0.63f;            // run speed while the slow flag is set
    float slowRunFactorVud = 0.9f;          // the same for type 4
    float avoidMaxYaw = 1.570796f;          // largest turn of an avoid (90 degrees)
    float avoidSpeedWindow = 2.191739f;     // avoid playback speed inside an evade window
    float avoidSpeedWindowZavuro = 1.2f;    // the same for type 5
    float avoidSpeed = 1.0f;                // and outside
    int32_t idleShareA = 45;                // weights of the idle variations
    int32_t idleShareB = 5;
    int32_t idleShareNone = 50;
    float runToTargetStop = 10.0f;          // a run to a target stops closer than this
    float runAlignYaw = 0.261799f;          // a run start ends this close to the turn target (15 degrees)
    float carefulStrafeYaw = 0.0f;          // strafe threshold with the careful flag
    float crawlStickMin = 0.125f;           // crawl speed from the stick
    float crawlStickMax = 0.875f;
    float crawlSpeedMin = 0.5f;
    float crawlSpeedMax = 1.5f;
    float crawlPlaybackSpeed = 1.0f;
    float crawlBackPlaybackSpeed = 1.0f;
    float crawlMotionVector[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    float checkAvoidWindow = 0.3333333f;    // motion time in which a knock-down may be avoided
    float downTimeExtra = 0.3333333f;       // ActTimer of FACE_UP is 1 + this
    float finderOutTimeExtra = 0.3333333f;  // ActTimer of CAM_OUT is 1 + this
};

// The one record; its fields start at the defaults above.
PlayerActParams& GetPlayerActParams();

}  // namespace CharacterAct::PLAYER_ComBehavior
