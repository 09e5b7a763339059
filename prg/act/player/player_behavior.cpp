#include "act/player/player_behavior.h"

#include <new>

#include "act/player/player_com_nodes.h"
#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::PLAYER_ComBehavior {

PLAYER_MAIN_EventCheck* AddEventCheck(Act::CompositeBehaviorNode* parent)
{
    return Act::AddBehaviorChild<PLAYER_MAIN_EventCheck>(parent);
}

PLAYER_MAIN_ActCheckEvent* AddActCheckEvent(Act::CompositeBehaviorNode* parent)
{
    return Act::AddBehaviorChild<PLAYER_MAIN_ActCheckEvent>(parent);
}

void BuildRoot(Act::CompositeBehaviorNode* root)
{
    Act::AddBehaviorChild<PLAYER_MAIN_ActWorkUpdate>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_DamageCheck>(root);
    AddEventCheck(root);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckCommon>(root);
    if (auto* state = Act::AddBehaviorChild<PLAYER_MAIN_ActCheckState>(root))
        BuildActCheckState(state);
    Act::AddBehaviorChild<PLAYER_MAIN_DataSet>(root);
}

void BuildActCheckState(Act::CompositeBehaviorNode* selector)
{
    AddActCheckEvent(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckEventGrapple>(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckGrapple>(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckDown>(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckCrawl>(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckDamage>(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckMoveFps>(selector);
    Act::AddBehaviorChild<PLAYER_MAIN_ActCheckStand>(selector);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    if (memory == nullptr)
        return nullptr;
    const PlayerNameList acts = PlayerActNames();
    auto* host = ::new (memory) Character::ActMacroDataBehavior(acts.first, acts.end);
    // Decision and movement share the one list, so every act maps to itself.
    host->Setup(acts.first, acts.end, acts.first, acts.end);
    if (!host->HasActTable())
        return host;
    qmgl::IMemoryAllocator* own = host->allocator;

    auto* com = Act::NewBehaviorNodeIn<Root>(own);
    host->comRoot = com;
    if (com != nullptr)
        BuildRoot(com);
    auto* move = Act::NewBehaviorNodeIn<PLAYER_MoveBehavior::Root>(own);
    host->moveRoot = move;
    if (move != nullptr)
        PLAYER_MoveBehavior::BuildRoot(move);
    host->initializeRoot = Act::NewBehaviorNodeIn<Initialize>(own);
    auto* pad = Act::NewBehaviorNodeIn<PadControl>(own);
    host->padControlRoot = pad;
    if (pad != nullptr) {
        Act::AddBehaviorChild<PAD_CONTROL>(pad);
        AddEventCheck(pad);
        AddActCheckEvent(pad);
    }

    // The player has decision modes only; its movement mode list stays empty.
    const PlayerNameList modes = PlayerModeNames();
    host->decideModes.Assign(modes.first, modes.end, own);
    const PlayerNameList macros = PlayerMacroNames();
    host->macros.Assign(macros.first, macros.end, own);
    return host;
}

}  // namespace CharacterAct::PLAYER_ComBehavior

namespace CharacterAct::PLAYER_MoveBehavior {

void BuildRoot(Act::CompositeBehaviorNode* root)
{
    Act::AddBehaviorChild<PLAYER_MAIN_MoveEvent>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveGrapple>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveEventGrapple>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveDown>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveCrawl>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveFps>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveWalk>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveRun>(root);
    Act::AddBehaviorChild<PLAYER_MAIN_MoveStand>(root);
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
