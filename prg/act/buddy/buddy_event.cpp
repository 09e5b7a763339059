// The companion's act macros (EVENT), her manual pad control and her
// start-up leaf.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_decision_steps.h"
#include "act/buddy/buddy_names.h"
#include "act/tree_context.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"

namespace CharacterAct::BUDDY_ComBehavior {
namespace {

namespace Keys = Act::Keys;

// How a macro's act ends its EVENT run.
enum class MacroEnding : uint8_t {
    Held,       // ActTimer FLT_MAX, StepCounter 0, the macro stays: re-requested every frame
    Kept,       // the macro stays, nothing else touched
    Consumed,   // MacroIndex := -1, success
    Refused,    // MacroIndex := -1, failure
};

// The photo reaction's condition: not held, normal mode, not injured, and
// standing or walking (motion kind 0 or 10).
constexpr int32_t kStandingMotionKinds = 0;
// The reset macros' act lasts one frame at 30 per second.
constexpr float kResetTime = 1.0f / 30.0f;
constexpr float kWarpTime = 1.0f;
// Macros 2-13 are acts 39-50 in order.
constexpr int32_t kScriptedMacroToAct =
    static_cast<int32_t>(BuddyAct::BUDDY_WALK_IN) - static_cast<int32_t>(BuddyMacro::BUDDY_WALK_IN);

bool IsHeld(const Act::Blackboard& blackboard) { return blackboard.FindFloat(Keys::ActTimer) == kHoldUntilEnded; }

// The macro's act; with `ending` Refused the act is left alone.
MacroEnding ApplyMacro(Act::Blackboard& blackboard, int32_t macro)
{
    using namespace BuddyMacro;
    auto act = [&](int32_t a, float timer) { SetBuddyAct(blackboard, a, timer); };
    auto held = [&](int32_t a) {
        blackboard.GetInt(Keys::NextAct) = a;
        return MacroEnding::Held;
    };
    auto routeTo = [&](int32_t a, float timer) {
        act(a, timer);
        blackboard.GetVector(Keys::MoveTargetPosition) = blackboard.FindVector(Keys::MoveDirection);
        return MacroEnding::Consumed;
    };
    auto once = [&](int32_t a, float timer) {
        act(a, timer);
        blackboard.GetInt(Keys::StepCounter) = 0;
        return MacroEnding::Consumed;
    };
    if (macro >= BUDDY_WALK_IN && macro <= BUDDY_RIGHT_TURN_AROUND_TO_WALK)
        return held(macro + kScriptedMacroToAct);
    if (macro >= ZIDIZE_JIDOU_M09A_YAMAM_WALK_01 && macro <= RUVARU_JIDOU_M06A_JYUKAI_PAST_01)
        return held(BuddyAct::EVENT_WALK_IN);
    switch (macro) {
    case NORMAL_PHOTO_REACTION: {
        Character::CharacterObject* character = GetTreeCharacter(blackboard);
        if (IsHeld(blackboard) || blackboard.FindInt(Keys::ModeIndex) != BuddyMode::NORMAL ||
            Character::CharacterObject::GetMotionVariantColumn(character) == kInjuredColumn ||
            !Character::TestMotionKind(character, kStandingMotionKinds))
            return MacroEnding::Refused;
        act(BuddyAct::PHOTO_REACTION, kHoldUntilEnded);
        return MacroEnding::Consumed;
    }
    case BUDDY_STAND:
    case RUVARU_JIDOU_M06A_OIRAN_PAST_00:
    case RUVARU_JIDOU_M06A_OIRAN_PAST_01:
    case RUVARU_JIDOU_M06A_OIRAN_PAST_02: return held(BuddyAct::EVENT_STAND);
    case BUDDY_GRASP_CANCEL: act(BuddyAct::GRASP_CANCEL, kGraspCancelTime); return MacroEnding::Consumed;
    case BUDDY_SIT_LOOP: return held(BuddyAct::EVENT_SIT);
    case BUDDY_SIT_PHOTO_REACTION_TO_LOOP: return held(BuddyAct::BUDDY_SIT_PHOTO_REACTION_TO_LOOP);
    case BUDDY_RESET: return once(BuddyAct::RESET_STAND, kResetTime);
    case BUDDY_PATH_MOVE:
        blackboard.GetInt(Keys::ModeIndex) = BuddyMode::PATH_MOVE;
        act(BuddyAct::PATH_MOVE, kLongHold);
        return MacroEnding::Consumed;
    case BUDDY_PATH_MOVE_TO_POSITION: return routeTo(BuddyAct::PATH_MOVE_TO_POSITION, kLongHold);
    case BUDDY_PATH_RUN_TO_POSITION:
        blackboard.GetInt(Keys::ModeIndex) = BuddyMode::ESCAPE;
        return routeTo(BuddyAct::BUDDY_PATH_RUN_TO_POSITION, kLongHold);
    case BUDDY_M12A_PATH_RUN_TO_POSITION:
        blackboard.GetInt(Keys::ModeIndex) = BuddyMode::ESCAPE;
        return routeTo(BuddyAct::BUDDY_M12A_PATH_RUN_TO_POSITION, kHoldUntilEnded);
    case BUDDY_WARP_BEHIND_PLAYER:
        if (IsHeld(blackboard))
            return MacroEnding::Refused;
        act(BuddyAct::WARP_BEHIND_PLAYER, kWarpTime);
        return MacroEnding::Consumed;
    case VUZU_M04A_RYOKA_OKUJO_HANGING_LOOP: act(BuddyAct::VUZU_HANGING_LOOP, kHoldUntilEnded); return MacroEnding::Kept;
    case VUZU_M04A_RYOKA_OKUJO_HANGING_DROP: act(BuddyAct::VUZU_HANGING_DROP, kHoldUntilEnded); return MacroEnding::Kept;
    case M06A_RUVARU_SLEEP: return held(BuddyAct::RUVARU_SLEEP);
    case RUVARU_JIDOU_M06A_CLOTH_TURN: return held(BuddyAct::RUVARU_JIDOU_M06A_CLOTH_TURN);
    case DIZ_BUDDY_SIT_DOWN_CBCAR: return held(BuddyAct::DIZ_BUDDY_SIT_DOWN_CBCAR);
    case BUDDY_CRAWL: return held(BuddyAct::EVENT_CRAWL);
    case BUDDY_CRAWL_TO_STAND:
        if (IsHeld(blackboard))
            return MacroEnding::Refused;
        act(BuddyAct::EVENT_CRAWL_TO_STAND, kLongHold);
        return MacroEnding::Consumed;
    case BUDDY_CRAWL_WALK_OUT_RESET: return once(BuddyAct::EVENT_CRAWL_WALK_OUT_RESET, kHoldUntilEnded);
    case BUDDY_CRAWL_OUT_TO_WALK: return held(BuddyAct::EVENT_CRAWL_OUT_TO_WALK);
    case BUDDY_DOOR_MODE_SET:
        // Door mode on with no hold left, so DOOR_MODE decides this frame.
        if (!IsHeld(blackboard)) {
            Act::SetSharedMode(blackboard, kDoorSlot, BuddyMode::DOOR_ON);
            blackboard.GetFloat(Keys::ActTimer) = 0.0f;
            blackboard.GetInt(Keys::FrameCounter) = 0;
        }
        return MacroEnding::Refused;
    case ZUVEDO_SPECIAL_IDLE: return held(BuddyAct::ZUVEDO_SPECIAL_IDLE);
    case ZUVEDO_SPECIAL_IDLE_END: return held(BuddyAct::ZUVEDO_SPECIAL_IDLE_END);
    case ZUVEDO_SPECIAL_IDLE_RESET_END: return once(BuddyAct::ZUVEDO_SPECIAL_IDLE_RESET_END, kHoldUntilEnded);
    case ZIDIZE_SPECIAL_IDLE: return held(BuddyAct::ZIDIZE_SPECIAL_IDLE);
    case ZIDIZE_SPECIAL_IDLE_END: return held(BuddyAct::ZIDIZE_SPECIAL_IDLE_END);
    case ZIDIZE_SPECIAL_IDLE_RESET_END: return once(BuddyAct::ZIDIZE_SPECIAL_IDLE_RESET_END, kHoldUntilEnded);
    case BUDDY_FORCE_WALK_IN: return held(BuddyAct::BUDDY_FORCE_WALK_IN);
    case BUDDY_FORCE_STAND: return held(BuddyAct::BUDDY_FORCE_STAND);
    case BUDDY_ESCAPE_RESET:
        blackboard.GetInt(Keys::ModeIndex) = BuddyMode::NORMAL;
        act(BuddyAct::RESET_STAND, kResetTime);
        return MacroEnding::Consumed;
    case BUDDY_NODAMAGE_STAND: return held(BuddyAct::EVENT_NODAMAGE_STAND);
    default: return MacroEnding::Refused;
    }
}

// Game actions of the manual control.
constexpr int32_t kActionMacroActs = 9;
constexpr int32_t kActionReactions = 10;
constexpr int32_t kActionBackOffA = 11;
constexpr int32_t kActionBackOffB = 12;
constexpr int32_t kActionAlternate = 8;
constexpr int32_t kActionStandInstead = 15;

bool Down(int32_t action) { return IsPadActionHeld(action); }

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(Keys::MacroIndex) >= 0; }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& mode = blackboard.GetInt(Keys::ModeIndex);
    if (mode == BuddyMode::PATH_MOVE)
        mode = BuddyMode::NORMAL;
    int32_t& macro = blackboard.GetInt(Keys::MacroIndex);
    if (macro < 0 || macro >= kBuddyMacroCount) {
        macro = -1;
        return Act::kBehaviorFailure;
    }
    switch (ApplyMacro(blackboard, macro)) {
    case MacroEnding::Held:
        blackboard.GetFloat(Keys::ActTimer) = kHoldUntilEnded;
        blackboard.GetInt(Keys::StepCounter) = 0;
        return Act::kBehaviorSuccess;
    case MacroEnding::Kept: return Act::kBehaviorSuccess;
    case MacroEnding::Consumed: macro = -1; return Act::kBehaviorSuccess;
    case MacroEnding::Refused: break;
    }
    macro = -1;
    return Act::kBehaviorFailure;
}

bool PAD_CONTROL::Check(Act::Blackboard&) { return true; }

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t act = BuddyAct::STAND;
    if (Down(kActionMacroActs)) {
        if (Down(kActionStandInstead))
            act = BuddyAct::EVENT_STAND;
        else if (!IsPadActionEnabled(kActionAlternate))
            act = BuddyAct::EVENT_CRAWL_OUT_TO_WALK;
        else
            act = Down(kActionAlternate) ? BuddyAct::RUVARU_SLEEP : BuddyAct::EVENT_CRAWL_OUT_TO_WALK;
    } else if (Down(kActionReactions)) {
        act = Down(kActionAlternate) ? BuddyAct::DAMAGE_REACTION_FRONT_L : BuddyAct::BACK_TO_TARGET;
    } else if (Down(kActionBackOffA) || Down(kActionBackOffB)) {
        act = Down(kActionStandInstead) ? BuddyAct::STAND : BuddyAct::BACK_FROM_ENEMY;
    }
    SetBuddyAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    // The first act lasts this long.
    constexpr float kFirstActTime = 2.0f;
    SetBuddyAct(blackboard, BuddyAct::STAND, kFirstActTime);
    blackboard.GetFloat(Keys::HomeRange) = -1.0f;
    blackboard.GetInt(Keys::StepCounter) = 0;
    blackboard.GetInt(Keys::IdleCounter) = 0;
    blackboard.GetInt(Keys::ModeIndex) = BuddyMode::NORMAL;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::BUDDY_ComBehavior
