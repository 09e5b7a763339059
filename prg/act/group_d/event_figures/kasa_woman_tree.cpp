// The shape of the KASA_WOMAN's decision tree and her builder. Every node is
// made with value 1, so each selector tries its children in push order.
#include "act/group_d/event_figures/kasa_woman_behavior.h"
#include "act/group_d/event_figures/kasa_woman_move_root.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"

namespace CharacterAct::KASA_WOMAN_ComBehavior {
namespace {

// The root's children, reserved at once.
constexpr uint32_t kKasaRootChildren = 9;

// A scene selector with its children in push order; a selector that cannot
// be made is left out with them.
template <class Scene, class... Children>
void AddScene(Root* root)
{
    if (auto* scene = AddRoleChild<Scene>(root))
        (AddRoleChild<Children>(scene), ...);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kKasaRootChildren);
    AddRoleChild<EVENT>(root);
    AddRoleChild<GRASP>(root);
    AddRoleChild<CHECK_STATUS>(root);
    AddScene<ACT1_MODE, ACT1_DEAD, ACT1_TURN_RIGHT, ACT1_STAND>(root);
    AddScene<ACT2_MODE, ACT2_TURN_RIGHT_MOVE, ACT2_TURN_RIGHT, ACT2_STAND>(root);
    AddScene<ACT3_MODE, ACT3_MOVE_TO_TARGET, ACT3_STAND>(root);
    AddScene<ACT4_MODE, ACT4_STAND2, ACT4_TURN_GRAPPLE, ACT4_FLOWER, ACT4_STAND>(root);
    AddScene<ACT5_MODE, ACT5_UMBRELLA_SUCCESS, ACT5_UMBRELLA_TIME_OUT, ACT5_UMBRELLA_START>(root);
    AddRoleChild<STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadLeafOf<PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes =
        GroupD::KindNodes<Root, KASA_WOMAN_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kKasaWoman);
}

}  // namespace CharacterAct::KASA_WOMAN_ComBehavior
