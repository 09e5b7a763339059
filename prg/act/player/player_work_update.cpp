// PLAYER_MAIN_ActWorkUpdate: the first leaf of every decide step. It reads
// pad 0 into the player's act work (unless input is locked), takes the
// facings of the body and the motion root and the camera directions, counts
// the run and look actions and, for ZAVURO, follows her stance with a stance
// macro while she stands.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// A stick shorter than this reads as centred, and a component below the
// second as 0.
constexpr float kStickFloor = 0.1f;
constexpr float kStickComponentFloor = 0.05f;
// The ZAVURO character type and her stances.
constexpr int32_t kStanceNormal = 0;
constexpr int32_t kStanceWeakened = 2;
constexpr int32_t kStanceBattle = 3;
constexpr int32_t kStanceSneak = 5;
// The motions during which a stance change shows (the stand motions).
constexpr int32_t kStandMotionLast = 1;
// Stance macros: entering a stance, and returning to normal from it.
constexpr int32_t kMacroEnterWeakened = 83;
constexpr int32_t kMacroEnterSneak = 79;
constexpr int32_t kMacroEnterBattle = 81;
constexpr int32_t kMacroLeaveWeakened = 84;
constexpr int32_t kMacroLeaveBattle = 82;
constexpr int32_t kMacroLeaveSneak = 80;

Math::Vector4 ForwardRow(const Math::Matrix44& m) { return NormalizedSafe(m.r[2]); }

void ReadPad(Game::Player::PlayerActWork& work)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    work.finderPressed = PlayerDecision::Pressed(PlayerAction::Finder) ? 1 : 0;
    if (pad != nullptr && pad->pad != nullptr) {
        const qmx::io::S_PAD_STATE& raw = pad->pad->GetCurrentState();
        work.rawStick = Math::Vector4{raw.leftStickX, 0.0f, -raw.leftStickY, 0.0f};
    }
    const System::Input::StickVector stick = System::Input::GetStickVector(pad, 0);
    Math::Vector4 move{stick.x, 0.0f, -stick.y, 0.0f};
    if (std::sqrt(Math::Vector3Dot(move, move)) < kStickFloor) {
        move = Math::Vector4{};
    } else {
        if (std::fabs(move.x) < kStickComponentFloor)
            move.x = 0.0f;
        if (std::fabs(move.z) < kStickComponentFloor)
            move.z = 0.0f;
    }
    work.moveStick = move;
}

void UpdateRunAndLook(Game::Player::PlayerActWork& work)
{
    const bool looking = PlayerDecision::Held(PlayerAction::LookAction);
    if (PlayerDecision::Held(PlayerAction::Run) && !looking) {
        if (work.runCounter >= 0)
            ++work.runCounter;
        else
            work.runCounter = PlayerDecision::Pressed(PlayerAction::Run) ? 0 : Game::Player::PlayerActWork::kNotRunning;
    } else {
        work.runCounter = Game::Player::PlayerActWork::kNotRunning;
    }
    work.lookCounter = looking ? work.lookCounter + 1 : 0;
}

int32_t WantedStance(const Game::Player::PlayerObject& player)
{
    if (player.IsWeakened())
        return kStanceWeakened;
    if (player.IsSearchBlocked() || (player.IsCareful() && !player.IsActionCodeAbove34()))
        return kStanceSneak;
    if (Game::SearchObject::HasBlockingTarget())
        return kStanceBattle;
    return kStanceNormal;
}

// The macro that shows a change of stance; -1 for none.
int32_t StanceMacro(int32_t from, int32_t to)
{
    switch (to) {
    case kStanceWeakened:
        return kMacroEnterWeakened;
    case kStanceSneak:
        return kMacroEnterSneak;
    case kStanceBattle:
        return kMacroEnterBattle;
    default:
        break;
    }
    switch (from) {
    case kStanceWeakened:
        return kMacroLeaveWeakened;
    case kStanceBattle:
        return kMacroLeaveBattle;
    case kStanceSneak:
        return kMacroLeaveSneak;
    default:
        return -1;
    }
}

bool IsStandMotion(int32_t motion) { return motion >= 0 && motion <= kStandMotionLast; }

void UpdateStance(PlayerDecision& d)
{
    const int32_t from = d.player->GetActWorkState();
    const int32_t to = WantedStance(*d.player);
    const Animation::AnimationObject& animation = d.character->animation;
    const int32_t act = d.RequestedAct();
    const bool standing = (act >= PlayerAct::STAND_IN_DEFAULT && act <= PlayerAct::STAND) ||
                          IsStandMotion(animation.GetMotionId()) ||
                          (animation.IsStartRequested() && IsStandMotion(animation.GetPendingMotionId()));
    if (standing && to != from) {
        const int32_t macro = StanceMacro(from, to);
        if (macro >= 0)
            d.blackboard.GetInt(Act::Keys::MacroIndex) = macro;
    }
    d.player->SetActWorkState(to);
}

}  // namespace

int32_t PLAYER_MAIN_ActWorkUpdate::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    Game::Player::PlayerActWork& work = *d.work;
    work.moveStick = Math::Vector4{};
    work.rawStick = Math::Vector4{};
    work.finderPressed = 0;
    work.finderViewFlag = 0;
    if (!System::Input::IsAnyInputOrScriptLocked() && !d.player->GetFinder().inputBlock)
        ReadPad(work);

    const Math::Matrix44 root = Math::MatrixMultiply(d.character->motion.GetRootMatrix(), d.character->GetWorldMatrix());
    work.lookFacing = ForwardRow(root);
    work.bodyFacing = ForwardRow(d.character->GetWorldMatrix());
    work.facing = d.IsType(kZavuroType) ? work.bodyFacing : work.lookFacing;

    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    work.cameraForward = view != nullptr ? Flattened(Math::Vector4{view->target.x - view->eye.x, 0.0f,
                                                                   view->target.z - view->eye.z, 0.0f})
                                         : Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    work.latchedMoveDir = d.BasisDirection();
    if (view == nullptr) {
        work.cameraMoveDir = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        return Act::kBehaviorSuccess;
    }
    Math::Vector4 throughView;
    Math::Vector3RotateByMatrix(&throughView, Math::MatrixInverse(nullptr, view->view), work.moveStick);
    work.cameraMoveDir = Flattened(throughView);
    UpdateRunAndLook(work);
    if (d.IsType(kZavuroType))
        UpdateStance(d);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
