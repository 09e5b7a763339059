#include "act/buddy/buddy_behavior.h"

#include <new>

#include "act/behavior_factories.h"
#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_decision_steps.h"
#include "act/buddy/buddy_names.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::BUDDY_ComBehavior {
namespace {

// STAND_IDLE's starting weight; STAND_ACTION's Run rewrites both.
constexpr int32_t kStandIdleWeight = -50;

void AddStandAction(Act::CompositeBehaviorNode* parent)
{
    auto* action = Act::AddBehaviorChild<STAND_ACTION>(parent);
    if (action == nullptr)
        return;
    // STAND first, STAND_IDLE second: in push order, not argument order.
    STAND* stand = Act::AddBehaviorChild<STAND>(action, kStandWeight);
    STAND_IDLE* idle = Act::AddBehaviorChild<STAND_IDLE>(action, kStandIdleWeight);
    action->Keep(stand, idle);
}

void AddEscapeMode(Act::CompositeBehaviorNode* parent)
{
    if (auto* escape = Act::AddBehaviorChild<ESCAPE_MODE>(parent)) {
        Act::AddBehaviorChild<DAMAGE_REACTION>(escape);
        Act::AddBehaviorChild<PATH_RUN_TO_POSITION_TRANSITION>(escape);
        Act::AddBehaviorChild<PATH_RUN_TO_POSITION>(escape);
    }
}

void AddDoorMode(Act::CompositeBehaviorNode* parent)
{
    if (auto* door = Act::AddBehaviorChild<DOOR_MODE>(parent)) {
        Act::AddBehaviorChild<DOOR_BACK>(door);
        Act::AddBehaviorChild<DOOR_WALK>(door);
        Act::AddBehaviorChild<DOOR_STAND>(door);
    }
}

}  // namespace

void BuildRootTree(Act::CompositeBehaviorNode* root)
{
    Act::AddBehaviorChild<EVENT>(root);
    Act::AddBehaviorChild<GRASP>(root);
    Act::AddBehaviorChild<SAFE_WARP>(root);
    Act::AddBehaviorChild<CHECK_STATUS>(root);
    AddEscapeMode(root);
    Act::AddBehaviorChild<DAMAGE_REACTION>(root);
    Act::AddBehaviorChild<TARGETED_REACTION>(root);
    Act::AddBehaviorChild<MOVE_TO_PLAYER_TRANSITION>(root);
    Act::AddBehaviorChild<FACEUP_TRANSITION>(root);
    Act::AddBehaviorChild<FACEUP>(root);
    Act::AddBehaviorChild<GRASP_TRANSITION>(root);
    Act::AddBehaviorChild<MODE_CHANGE_PATH_MOVE>(root);
    AddDoorMode(root);
    Act::AddBehaviorChild<FRAME_OUT_REACTION>(root);
    if (auto* battle = Act::AddBehaviorChild<BATTLE_MODE>(root))
        BuildBattleModeTree(battle);
    if (auto* normal = Act::AddBehaviorChild<NOMAL_MODE>(root))
        BuildNomalModeTree(normal);
    AddStandAction(root);
}

void BuildBattleModeTree(Act::CompositeBehaviorNode* battleMode)
{
    Act::AddBehaviorChild<MODE_CHANGE_BATTLE>(battleMode);
    if (auto* action = Act::AddBehaviorChild<BATTLE_ACTION>(battleMode)) {
        Act::AddBehaviorChild<PLAYER_IS_FRONT>(action);
        Act::AddBehaviorChild<PLAYER_IS_BACK>(action);
        Act::AddBehaviorChild<BATTLE_FEAR_STAND>(action);
    }
    Act::AddBehaviorChild<BATTLE_CLOSE_TO_PLAYER>(battleMode);
    Act::AddBehaviorChild<BATTLE_FEAR_STAND>(battleMode);
}

void BuildNomalModeTree(Act::CompositeBehaviorNode* nomalMode)
{
    Act::AddBehaviorChild<MODE_CHANGE_NOMAL>(nomalMode);
    Act::AddBehaviorChild<TURN>(nomalMode);
    Act::AddBehaviorChild<PATH_MOVE>(nomalMode);
    Act::AddBehaviorChild<WALL_HIT_ACTION>(nomalMode);
    Act::AddBehaviorChild<BACK_TO_TARGET>(nomalMode);
    Act::AddBehaviorChild<MOVE_TO_TARGET>(nomalMode);
    Act::AddBehaviorChild<RUN_TO_TARGET>(nomalMode);
    AddStandAction(nomalMode);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    if (memory == nullptr)
        return nullptr;
    const NameList acts = BuddyActNames();
    const NameList moveActs = BuddyMoveActNames();
    auto* host = ::new (memory) Character::ActMacroDataBehavior(acts.first, acts.end);
    host->Setup(acts.first, acts.end, moveActs.first, moveActs.end);
    if (!host->HasActTable())
        return host;
    qmgl::IMemoryAllocator* own = host->allocator;

    auto* com = Act::NewBehaviorNodeIn<Root>(own);
    host->comRoot = com;
    if (com != nullptr)
        BuildRootTree(com);
    host->moveRoot = Act::NewBehaviorNodeIn<BUDDY_MoveBehavior::Root>(own);
    host->initializeRoot = Act::NewBehaviorNodeIn<Initialize>(own);
    auto* pad = Act::NewBehaviorNodeIn<PadControl>(own);
    host->padControlRoot = pad;
    if (pad != nullptr) {
        Act::AddBehaviorChild<DAMAGE_REACTION>(pad);
        Act::AddBehaviorChild<PAD_CONTROL>(pad);
    }

    const NameList modes = BuddyModeNames();
    host->decideModes.Assign(modes.first, modes.end, own);
    const NameList moveModes = BuddyMoveModeNames();
    host->moveModes.Assign(moveModes.first, moveModes.end, own);
    const NameList macros = BuddyMacroNames();
    host->macros.Assign(macros.first, macros.end, own);
    return host;
}

bool CreateBehavior(int32_t /*type*/, Character::CharacterObject* character)
{
    return CreateBehaviorWith(&BuildBehavior, character);
}

}  // namespace CharacterAct::BUDDY_ComBehavior
