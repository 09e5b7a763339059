// The constants of the three child ghosts (BOY_K, GIRL_G, GIRL_K): one
// record per kind that parameterises the family's single implementation of
// every node class and of the movement root. Each kind's namespace has a
// tag, `Kind`, whose kConstants is its record; the node templates take the
// tag, so the three kinds' classes are distinct types.
//
// Act numbers are positions in the kind's act lists; decision modes are
// positions in the decision mode list (the same 22 names for all three),
// movement modes positions in the kind's move mode list.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_d/group_d_kind.h"

namespace CharacterAct::ChildGhost {

// The acts at the same position in all three kinds.
namespace ChildAct {
enum : int32_t {
    STAND = 0,
    TURN_LEFT = 1,
    TURN_RIGHT = 2,
    MOVE_TO_TARGET = 3,
    MOVE_TO_TARGET_SHORT = 4,
    MOVE_TO_TARGET_STOP = 5,
    MOVE_LEFT = 6,
    MOVE_RIGHT = 7,
    MOVE_BACK = 8,
    ATTACK = 9,
    MOVE_TO_TARGET_ATTACK = 10,
    DOWN_GRAPPLE = 11,
    DAMAGE_REACTION_L = 12,
    DEAD_REACTION = 13,
    WARP_RANDOM = 14,
    DOWN_MOVE_WARP = 15,
    DOWN = 16,
    GRASP = 17,
    COUNTDOWN_ATTACK_CALL = 18,
    COUNTDOWN_ATTACK_CALL_WAIT = 19,
    COUNTDOWN_ATTACK_WARP = 20,
    COUNTDOWN_ATTACK_STAND = 21,
    COUNTDOWN_ATTACK_FEINT_STAND = 22,
    COUNTDOWN_ATTACK_MOVE1 = 23,
    COUNTDOWN_ATTACK_MOVE2 = 24,
    COUNTDOWN_ATTACK_MOVE3 = 25,
    COUNTDOWN_ATTACK_MOVE4 = 26,
    COUNTDOWN_ATTACK_SUCCESS = 27,
    MORROW_REACTION = 28,
    // The hide-and-seek act.
    ZARNE_KAKURENBO = 40,
};
}  // namespace ChildAct

// Decision modes every kind names.
namespace ChildDecideMode {
enum : int32_t {
    BOY_K_CRY_MODE = 2,
    GIRL_K_CRY_MODE = 5,
    GIRL_G_CRY_MODE = 8,
    CHILDREN_CDATK_CALL_MODE = 9,
    CHILDREN_CDATK_READY_MODE = 10,
    CHILDREN_CDATK_FAILURE_MODE = 11,
    CHILDREN_CDATK_00 = 12,
    CHILDREN_CDATK_04 = 16,
    CHILDREN_CDATK_VOICE_BOY_K = 17,
    CHILDREN_CDATK_VOICE_GIRL_G = 19,
    MINI_GAME_MODE = 20,
    DISABLED = 21,
};
}  // namespace ChildDecideMode

// The act command queue's shared slots the countdown uses: the pattern and
// the voice of the current countdown, the last pattern played, and the
// story's switch of the random pattern.
namespace ChildSlot {
enum : int32_t {
    kPattern = 0,
    kVoice = 1,
    kLastPattern = 2,
    kSwitch = 11,
};
}  // namespace ChildSlot

// Movement modes: the kind's own three, then the countdown's.
namespace ChildMoveMode {
enum : int32_t {
    OWN_FREE = 0,
    OWN_DOWN = 1,
    OWN_CRY = 2,
    CHILDREN_CDATK_CALL_MODE = 3,
    CHILDREN_CDATK_READY_MODE = 4,
};
}  // namespace ChildMoveMode

// Motions of a kind by role (-1: the kind has none).
struct ChildMotions {
    int32_t idle, walkStart, approachStart, walkLoop, stop, countdownWalk;
    int32_t fallDown, lieDown, getUp, turnLeft, turnRight, attack, downGrapple;
    int32_t damage, heavyA, heavyB, dead, warp, hideLoop, sit, runAway, act41, act42;
};

// One line of the countdown chant: at `frame` updates into the walk, the
// sound base + `offset`; a voice line only while shared slot 1 holds the
// kind's voice mode.
struct ChantLine {
    uint32_t frame;
    int32_t offset;
    bool voice;
};
constexpr int32_t kChantLinesPerWalk = 4;
constexpr int32_t kCountdownWalks = 4;
struct ChantWalk {
    int32_t count;
    ChantLine lines[kChantLinesPerWalk];
};

// The most macros a kind's list holds.
constexpr int32_t kMaxChildMacros = 18;
// A macro with no act of its own in the kind's table (carried out apart).
constexpr int32_t kNoMacroAct = -1;
// The countdown's five patterns, chosen by b = 100 r against four thresholds.
constexpr int32_t kPatternThresholds = 4;

// How a kind's down state gets up at its decision point.
struct GetUpRule {
    float minimumDistance;
    float maximumDistance;  // exclusive
    float maximumAngle;     // exclusive; a huge value ignores the facing
    bool forced;
};

// Which of the family's event-act shapes a kind plays.
enum class RunAwayStyle : int32_t { kTurnThenRun, kRunOnly, kRunThenVanish };

struct ChildKind {
    GroupD::Kind lists;
    int32_t actCount;
    // Acts whose positions differ between the kinds (-1: none).
    int32_t buddyGrapple, buddyToSafe, safeWarp;
    int32_t evPosRunIn, evWalkAttack, cmnEnemyStand, cmnEnemyStandTurn, evSit, eventCmnWarpAppear;
    int32_t evChildRunAway, escapeAct, act41, act42;
    // Decision modes: own free and cry; the movement list's voice mode.
    int32_t freeMode, cryMode, voiceMoveMode;

    // Decision nodes: the attack band (from, below), whether an approach
    // needs the front of the target, the fall's time base.
    float attackFrom, attackBelow;
    bool approachNeedsFront;
    float downTimeBase;

    // Movement root.
    ChildMotions motions;
    int32_t seBase;
    bool speedByMotion;          // the animation speed set every frame
    bool safeWarpCountedAlways;  // passes counted before the grasp test
    bool warpByGroundPoint;      // reappearance by ground point (else local point)
    float getUpExtraTime;
    bool approachEndsWhenFarBehind;  // "MOVE_TO_TARGET" (else when near)
    float approachEndBelow;          // the girls' "MOVE_TO_TARGET" end distance
    float shortApproachEndBelow;     // the girls' "MOVE_TO_TARGET_SHORT" end; 0: none
    float stopDistance;              // "MOVE_TO_TARGET_STOP"
    float approachAttackDistance;    // "MOVE_TO_TARGET_ATTACK"
    int32_t downRollFactor;
    float moveBackEntrySpeed, moveBackVanishSpeed;
    float downRowAt, downDecisionAt;
    GetUpRule getUp;
    float deadFadeAt;
    float countdownStandSoundAt;
    float countdownWalkDegrees;
    float successAttackDistance, buddyAttackDistance, walkAttackDistance;
    float runInStopRadiusSquared;
    RunAwayStyle runAway;
    float act41VanishAt;  // 0: at the motion's end
    // The escape act: the turn's length before running (0: runs at once)
    // and how far into the run it vanishes (s).
    float escapeTurnAt, escapeVanishAt;
    ChantWalk chant[kCountdownWalks];

    // The countdown attack. The down-to-cry time is downTimeBase + r.
    int32_t otherTypes[2];     // the other two children's character types
    int32_t otherCryModes[2];  // their cry modes, tested in this order
    int32_t downMode;
    int32_t patternThresholds[kPatternThresholds];
    // The place in the formation: distance, angle scale * r + base.
    float formationDistance, formationAngleScale, formationAngleBase;
    // Where the success strike comes from (distance, angle).
    float successWarpDistance, successWarpAngle;
    // Readiness steps of a middle and a short range action.
    int32_t middleReadiness, shortReadiness;

    // Events and the pad: the act of each macro position (kNoMacroAct for
    // the combat and common macros), the macro of actions 9 + 8, the run-in
    // macro of action 9 alone (-1: action 9 approaches) and the act of
    // actions 10 + 8.
    int32_t macroActs[kMaxChildMacros];
    int32_t padMacro, padRunInMacro, padAction10Act;
};

// No facing limit for a get-up.
constexpr float kAnyAngle = 1.0e30f;
// An attack band without a lower end.
constexpr float kNoLowerEnd = -3.4028235e38f;

inline constexpr ChildKind kBoyKConstants{
    GroupD::Kind::kBoyK, 43,
    37, 38, 39,
    29, 30, 31, 32, 33, 34,
    35, 36, 41, 42,
    0, 2, 11,
    kNoLowerEnd, 230.0f, true, 10.8f,
    {0, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 31, 32, 33, 34, 35, 37, 40, 49, 42, 39},
    93440, true, false, true, 5.5000005f,
    true, 0.0f, 0.0f, 350.0f, 180.0f, 450, 0.8f, 0.7f,
    1.5000001f, 8.666667f, {kNoLowerEnd, 230.0f, kAnyAngle, true},
    6.666667014360428f, 0.33333334f, 45.0f,
    150.0f, 200.0f, 200.0f, 62500.0f,
    RunAwayStyle::kTurnThenRun, 3.0000002f,
    1.6666667f, 3.0000002f,
    {{4, {{60, 4, false}, {240, 7, false}, {420, 10, false}, {600, 13, false}}},
     {4, {{90, 6, false}, {180, 9, false}, {270, 12, false}, {300, 13, false}}},
     {3, {{120, 5, false}, {300, 15, true}, {420, 13, false}}},
     {2, {{180, 6, false}, {360, 14, true}}}},
    {63, 64}, {5, 8}, 1, {20, 45, 70, 85},
    300.0f, 10.0f, -5.0f,
    350.0f, 0.0f,
    3, 2,
    {-1, -1, -1, 29, 30, 33, -1, -1, -1, 35, 36, 36, 41, 36, 32, 42, 40, -1},
    16, 3, 36,
};

inline constexpr ChildKind kGirlGConstants{
    GroupD::Kind::kGirlG, 42,
    29, 30, 31,
    32, 33, 34, 35, 36, 37,
    38, 39, 41, -1,
    6, 8, 13,
    200.0f, 400.0f, false, 16.0f,
    {0, 2, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 30, 31, 32, 33, 34, 42, 39, 50, 39, -1},
    98560, false, true, false, 7.6333337f,
    false, 300.0f, 400.0f, 290.0f, 300.0f, 500, 1.0f, 0.4f,
    1.1666667f, 13.833334f, {180.0f, 300.0f, 90.0f, false},
    6.666667014360428f, 1.6666667f, -45.0f,
    300.0f, 250.0f, 200.0f, 10000.0f,
    RunAwayStyle::kRunOnly, 7.0000005f,
    0.0f, 4.666667f,
    {{4, {{180, 6, false}, {360, 9, false}, {540, 12, false}, {600, 13, false}}},
     {4, {{60, 5, false}, {150, 8, false}, {240, 11, false}, {300, 13, false}}},
     {4, {{60, 4, false}, {240, 7, false}, {300, 15, true}, {420, 13, false}}},
     {3, {{120, 5, false}, {300, 8, false}, {360, 14, true}}}},
    {62, 63}, {2, 5}, 7, {20, 45, 70, 85},
    250.0f, 9.0f, -24.0f,
    250.0f, -55.0f,
    2, 1,
    {-1, -1, -1, 32, 33, 36, -1, -1, -1, 38, 35, 39, 39, 39, 40, 41, -1, -1},
    4, -1, 38,
};

inline constexpr ChildKind kGirlKConstants{
    GroupD::Kind::kGirlK, 42,
    29, 30, 31,
    32, 33, 34, 35, 36, 37,
    38, 39, 41, -1,
    3, 5, 12,
    kNoLowerEnd, 270.0f, false, 16.0f,
    {0, 1, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 29, 30, 31, 32, 33, 42, 38, 48, 39, -1},
    96000, false, true, false, 8.633334f,
    false, 300.0f, 400.0f, 290.0f, 180.0f, 400, 1.0f, 0.4f,
    1.1666667f, 13.833334f, {50.0f, 270.0f, 90.0f, true},
    3.333333507180214f, 1.1666667f, 45.0f,
    200.0f, 250.0f, 150.0f, 10000.0f,
    RunAwayStyle::kRunThenVanish, 0.0f,
    3.3333335f, 2.5000002f,
    {{4, {{120, 5, false}, {300, 8, false}, {480, 11, false}, {600, 13, false}}},
     {4, {{30, 4, false}, {120, 7, false}, {210, 10, false}, {300, 13, false}}},
     {4, {{180, 6, false}, {300, 15, true}, {360, 12, false}, {420, 13, false}}},
     {3, {{60, 4, false}, {240, 7, false}, {360, 14, true}}}},
    {62, 64}, {2, 8}, 4, {20, 35, 50, 75},
    250.0f, 9.0f, 15.0f,
    300.0f, 55.0f,
    2, 1,
    {-1, -1, -1, 32, 33, 36, -1, -1, -1, 34, 34, 38, 39, 39, 41, 38, 38, 40},
    17, -1, 9,
};

}  // namespace CharacterAct::ChildGhost

namespace CharacterAct::BOY_K_ComBehavior {
struct Kind {
    static constexpr const ChildGhost::ChildKind& kConstants = ChildGhost::kBoyKConstants;
};
}  // namespace CharacterAct::BOY_K_ComBehavior
namespace CharacterAct::GIRL_G_ComBehavior {
struct Kind {
    static constexpr const ChildGhost::ChildKind& kConstants = ChildGhost::kGirlGConstants;
};
}  // namespace CharacterAct::GIRL_G_ComBehavior
namespace CharacterAct::GIRL_K_ComBehavior {
struct Kind {
    static constexpr const ChildGhost::ChildKind& kConstants = ChildGhost::kGirlKConstants;
};
}  // namespace CharacterAct::GIRL_K_ComBehavior
