// KAGOME's builder: the host over KAGOME's lists with its four roots.
#include <new>

#include "act/behavior_node.h"
#include "act/group_b/group_b_builders.h"
#include "act/group_b/kagome_behavior.h"
#include "act/group_b/kagome_leaves.h"
#include "act/group_b/kagome_move_root.h"
#include "act/group_b/kagome_names.h"
#include "act/group_b/kagome_selectors.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::KAGOME_ComBehavior {

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    if (memory == nullptr)
        return nullptr;
    const StoryActor::NameList states = KagomeMoveStateNames();
    const StoryActor::NameList acts = KagomeActNames();
    auto* host = ::new (memory) Character::ActMacroDataBehavior(states.first, states.end);
    host->Setup(states.first, states.end, acts.first, acts.end);
    if (!host->HasActTable())
        return host;
    qmgl::IMemoryAllocator* own = host->allocator;

    auto* root = Act::NewBehaviorNodeIn<Root>(own);
    host->comRoot = root;
    BuildRootTree(root);
    host->moveRoot = Act::NewBehaviorNodeIn<KAGOME_MoveBehavior::Root>(own);
    host->initializeRoot = Act::NewBehaviorNodeIn<Initialize>(own);
    auto* pad = Act::NewBehaviorNodeIn<PadControl>(own);
    host->padControlRoot = pad;
    // A stunned KAGOME reacts even under pad control.
    Act::AddBehaviorChild<DAMAGE_REACTION>(pad);
    Act::AddBehaviorChild<PAD_CONTROL>(pad);

    const StoryActor::NameList decideModes = KagomeDecideModeNames();
    const StoryActor::NameList moveModes = KagomeMoveModeNames();
    const StoryActor::NameList macros = KagomeMacroNames();
    host->decideModes.Assign(decideModes.first, decideModes.end, own);
    host->moveModes.Assign(moveModes.first, moveModes.end, own);
    host->macros.Assign(macros.first, macros.end, own);
    return host;
}

}  // namespace CharacterAct::KAGOME_ComBehavior
