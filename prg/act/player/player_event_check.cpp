// PLAYER_MAIN_EventCheck: turns the act macro asked for in MacroIndex (by
// story events, touch scenes or the stance change) into an act and the
// motion keys of a scripted act. MacroIndex is a position in
// PlayerMacroNames here and -1 after every run.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "character/guidance/camera_directions.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/yaw_angles.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

constexpr int32_t kNoMacro = -1;
constexpr float kDegrees = 0.017453292f;
// The motion set owners of the scripted grasp motions.
constexpr int32_t kGraspSetA = 69;
constexpr int32_t kGraspSetB = 70;
// The timers of the scripted grasps.
constexpr float kGraspInTime = 2.0f;
constexpr float kGraspLongTime = 5.0000005f;
// Motion keys of the scripted acts.
constexpr int32_t kKeyProdToStand = 91;
constexpr int32_t kKeyGraspIn = 231;
// An EventBlendFrames meaning "end the act at the next decision".
constexpr int32_t kEnd = -1;

// Macros that only go to an act.
struct MacroGoTo {
    int32_t macro;
    int32_t act;
};
constexpr MacroGoTo kGoTos[] = {
    {5, PlayerAct::STAND_BATTLE_END},        {10, PlayerAct::MANUAL_TURN_WITH_CAMRESET},
    {11, PlayerAct::CAM_IN_INIT},            {13, PlayerAct::CAM_OUT},
    {15, PlayerAct::FACE_UP},                {16, PlayerAct::FACE_UP_INSTANT},
    {17, PlayerAct::FACE_UP_CAM},            {18, PlayerAct::FACE_UP_CAM_OUT},
    {20, PlayerAct::DMG_FRONT_S},            {49, PlayerAct::CRAWL_CAM_OUT},
    {51, PlayerAct::EVENT_OPEN_DOOR_LOCKED}, {78, PlayerAct::CAM_SHOT},
};

// The character scenes: motion number, EventMotionMode, EventBlendFrames
// (kEnd: end the act) and the act; each holds the act.
struct Scene {
    int32_t macro;
    int32_t motion;
    int32_t mode;
    int32_t blend;
    int32_t act;
};
constexpr Scene kScenes[] = {
    {52, 522, 1, kEnd, 71}, {53, 523, 1, kEnd, 71}, {54, 526, 1, kEnd, 71}, {55, 529, 3, 0, 70},
    {56, 530, 1, kEnd, 71}, {57, 531, 3, 5, 70},    {58, 537, 1, kEnd, 71}, {59, 539, 1, 5, 70},
    {60, 535, 1, kEnd, 71}, {61, 536, 1, 0, 70},    {62, 540, 1, kEnd, 71}, {63, 541, 1, kEnd, 71},
    {64, 532, 0, kEnd, 71}, {65, 533, 0, kEnd, 71}, {66, 519, 1, kEnd, 71}, {67, 520, 1, kEnd, 71},
    {69, 525, 1, 0, 70},    {70, 521, 1, kEnd, 71}, {72, 532, 1, kEnd, 71}, {73, 533, 1, kEnd, 71},
    {74, 534, 1, kEnd, 71}, {76, 537, 1, 0, 70},    {77, 540, 1, 15, 72},
};
// Macros that play another macro's scene.
constexpr MacroGoTo kSceneAliases[] = {{68, 53}, {71, 52}, {75, 60}};
// Scenes that also set the move mode 0.
constexpr int32_t kSceneModeZeroA = 54;
constexpr int32_t kSceneModeZeroB = 55;
constexpr int32_t kSceneDrying = 72;
constexpr int32_t kSceneFromStart = 77;

class EventDecision : public PlayerDecision {
public:
    using PlayerDecision::PlayerDecision;

    // "Go to" of the macros also clears ActEnded.
    void EventGoTo(int32_t act)
    {
        GoTo(act);
        SetEnded(false);
    }
    void SetEnded(bool ended) { blackboard.GetBool(Act::Keys::ActEnded) = ended; }
    void Motion(int32_t motion)
    {
        Hold();
        blackboard.GetInt(Act::Keys::EventMotion) = motion;
    }
    int32_t Key(int32_t key) const { return Character::CharacterObject::ResolveMotion(character, key); }
    void Set(const Act::BlackboardKey<int32_t>& key, int32_t value) { blackboard.GetInt(key) = value; }
    void EndAct()
    {
        Set(Act::Keys::EventBlendFrames, 0);
        blackboard.GetBool(Act::Keys::EndActRequest) = true;
    }
    Math::Vector4 Position() const { return character->GetWorldMatrix().r[3]; }
};

bool PlayScene(EventDecision& d, int32_t macro)
{
    for (const MacroGoTo& alias : kSceneAliases)
        if (alias.macro == macro)
            macro = alias.act;
    for (const Scene& s : kScenes) {
        if (s.macro != macro)
            continue;
        d.Motion(s.motion);
        d.Set(Act::Keys::EventMotionMode, s.mode);
        if (s.blend == kEnd)
            d.EndAct();
        else
            d.Set(Act::Keys::EventBlendFrames, s.blend);
        if (macro == kSceneModeZeroA || macro == kSceneModeZeroB)
            d.character->moveState.SetMode(0);
        if (macro == kSceneDrying && d.player->GetWetLevel() != 0)
            d.player->ChangeWetState(false);
        if (macro == kSceneFromStart)
            d.Set(Act::Keys::EventStartFrame, 0);
        d.SetAct(s.act);
        return true;
    }
    return false;
}

// Macros 0-3: back to the manual stand with the stand motion's settings.
void ManualStand(EventDecision& d, int32_t macro)
{
    constexpr int32_t kModes[] = {3, 1, 3, 3};
    constexpr int32_t kBlends[] = {0, 0, 15, 5};
    d.Hold();
    d.Set(Act::Keys::EventMotionMode, kModes[macro]);
    d.Set(Act::Keys::EventBlendFrames, kBlends[macro]);
    d.SetEnded(macro != 0);
    d.character->blend0.SetWeight(0.0f);
    d.SetAct(PlayerAct::STAND_MANUAL);
}

// Macros 6-9: a manual turn towards the body facing turned about +Y.
void ManualTurn(EventDecision& d, int32_t macro)
{
    constexpr float kAngles[] = {90.0f, 175.0f, -90.0f, -175.0f};
    d.SetMoveDirection(Flattened(Math::RotateAroundY(d.work->bodyFacing, kAngles[macro - 6] * kDegrees)));
    d.EventGoTo(PlayerAct::MANUAL_TURN_WITH_CAMRESET);
}

// Macros 21-26: scripted walks and runs along the body facing when it is
// close to the facing, else along the facing.
void ScriptedWalk(EventDecision& d, int32_t macro)
{
    constexpr int32_t kActs[] = {PlayerAct::MANUAL_WALK,      PlayerAct::MANUAL_WALK_OUT, PlayerAct::MANUAL_WALK_BACK,
                                 PlayerAct::MANUAL_WALK_BACK_OUT, PlayerAct::MANUAL_RUN,  PlayerAct::MANUAL_RUN_OUT};
    const float window = d.IsType(kZavuroType) ? d.params.facingBlendYawZavuro : d.params.facingBlendYaw;
    const bool close = Within(Yaw(d.work->facing, d.work->bodyFacing), window);
    d.SetMoveDirection(close ? d.work->bodyFacing : d.work->facing);
    d.EventGoTo(kActs[macro - 21]);
}

// Macros 28-39: scripted pick-ups, pulls and window scenes along the facing.
void FacingScene(EventDecision& d, int32_t macro)
{
    constexpr int32_t kKeys[] = {154, 164, 159, 169, 183, 188, 193, 218, 223, 228, 208, 208};
    d.SetMoveDirection(d.work->facing);
    d.Set(Act::Keys::EventMotion, d.Key(kKeys[macro - 28]));
    d.Set(Act::Keys::EventMotionMode, 1);
    d.Set(Act::Keys::EventBlendFrames, 0);
    d.EventGoTo(PlayerAct::EVENT_PROD_TO_STAND);
}

// Macros 40-46: crawl acts started along a facing, some at the spot.
void ScriptedCrawl(EventDecision& d, int32_t macro)
{
    constexpr int32_t kActs[] = {PlayerAct::CRAWL_TO_STAND,        PlayerAct::CRAWL_TO_STAND_NO_INTERP,
                                 PlayerAct::CRAWL,                 PlayerAct::MANUAL_CRAWL_WALK,
                                 PlayerAct::MANUAL_CRAWL_WALK_OUT, PlayerAct::MANUAL_CRAWL_BACK,
                                 PlayerAct::MANUAL_CRAWL_BACK_OUT};
    const Math::Vector4& body = d.work->bodyFacing;
    const Math::Vector4& facing = d.work->facing;
    if (macro <= 43 || macro == 45) {
        d.SetMoveDirection(macro == 45 ? -body : body);
        d.character->moveState.SetTargetPoint(d.Position());
    } else {
        d.SetMoveDirection(macro == 46 ? -facing : facing);
    }
    d.EventGoTo(kActs[macro - 40]);
}

// Macros 79-84: ZAVURO's stance changes, played at once.
void StanceChange(EventDecision& d, int32_t macro)
{
    constexpr int32_t kMotions[] = {32, 35, 16, 18, 53, 55};
    d.Motion(kMotions[macro - 79]);
    d.Set(Act::Keys::EventMotionMode, 0);
    d.Set(Act::Keys::EventBlendFrames, 10);
    d.SetAct((macro - 79) % 2 == 0 ? PlayerAct::STAND_ZAVURO_CHANGE_STATUS_SP
                                   : PlayerAct::STAND_ZAVURO_CHANGE_STATUS_NORMAL);
}

// Macros 85-89: the scripted grasps of the box and the bride.
void ScriptedGrasp(EventDecision& d, int32_t macro)
{
    const int32_t ownType = d.character->GetType();
    switch (macro) {
    case 85:
        d.Motion(d.Key(kKeyGraspIn));
        d.Set(Act::Keys::EventMotionOwnerType, ownType);
        d.SetTimer(kGraspInTime);
        d.SetEnded(false);
        d.SetAct(PlayerAct::EVENT_GRAPPLE_IN);
        break;
    case 86:
        d.Motion(d.Key(kKeyProdToStand));
        d.Set(Act::Keys::EventMotionOwnerType, ownType);
        d.SetEnded(false);
        d.player->LowerFinder();
        d.SetAct(PlayerAct::EVENT_GRAPPLE_OUT);
        break;
    case 87:
        d.Motion(16);
        d.Set(Act::Keys::EventMotionOwnerType, kGraspSetA);
        d.SetTimer(kGraspLongTime);
        d.SetEnded(false);
        d.SetAct(PlayerAct::EVENT_GRAPPLE_IN);
        break;
    case 88:
        d.Motion(20);
        d.Set(Act::Keys::EventMotionOwnerType, kGraspSetA);
        d.SetEnded(false);
        d.SetAct(PlayerAct::EVENT_GRAPPLE_OUT);
        break;
    default:
        d.Motion(25);
        d.Set(Act::Keys::EventMotionOwnerType, kGraspSetB);
        d.SetTimer(kGraspInTime);
        d.SetEnded(false);
        d.player->LowerFinder();
        d.SetAct(PlayerAct::EVENT_GRAPPLE_OUT);
        break;
    }
}

void RunMacro(EventDecision& d, int32_t macro)
{
    for (const MacroGoTo& g : kGoTos) {
        if (g.macro == macro) {
            d.EventGoTo(g.act);
            return;
        }
    }
    if (macro >= 0 && macro <= 3) {
        ManualStand(d, macro);
    } else if (macro >= 6 && macro <= 9) {
        ManualTurn(d, macro);
    } else if (macro == 12) {
        Character::UpdateMoveKeysFromCamera();
        if (!d.player->IsFinderRaised())
            d.player->RaiseFinder();
        d.EventGoTo(PlayerAct::CAM_WALK);
    } else if (macro == 14) {
        if (d.player->IsFinderRaised())
            d.player->LowerFinder();
        d.Hold();
        d.Set(Act::Keys::EventMotionMode, 3);
        d.EventGoTo(PlayerAct::STAND_MANUAL);
    } else if (macro == 19) {
        d.Set(Act::Keys::EventMotion, d.Key(kKeyProdToStand));
        d.Set(Act::Keys::EventMotionMode, 3);
        d.Set(Act::Keys::EventBlendFrames, 10);
        d.EventGoTo(PlayerAct::EVENT_PROD_TO_STAND);
    } else if (macro >= 21 && macro <= 26) {
        ScriptedWalk(d, macro);
    } else if (macro == 27) {
        d.character->moveState.SetTargetPoint(d.blackboard.FindVector(Act::Keys::MoveDirection));
        d.EventGoTo(PlayerAct::MANUAL_RUN_TO_TARGET_IN);
    } else if (macro >= 28 && macro <= 39) {
        FacingScene(d, macro);
    } else if (macro >= 40 && macro <= 46) {
        ScriptedCrawl(d, macro);
    } else if (macro >= 79 && macro <= 84) {
        StanceChange(d, macro);
    } else if (macro >= 85 && macro <= 89) {
        ScriptedGrasp(d, macro);
    } else {
        PlayScene(d, macro);
    }
}

}  // namespace

int32_t PLAYER_MAIN_EventCheck::Run(Act::Blackboard& blackboard)
{
    EventDecision d(blackboard);
    const int32_t macro = blackboard.FindInt(Act::Keys::MacroIndex);
    if (d.Valid() && macro != kNoMacro)
        RunMacro(d, macro);
    // Handled or not, the request is used up.
    blackboard.GetInt(Act::Keys::MacroIndex) = kNoMacro;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
