// The KASA_WOMAN's decision tree (type 67): her act, mode and macro numbers,
// her node classes and the builders of her tree's shape. Her appearances
// are staged in five scenes, the modes ACT1 to ACT5, which an event chooses
// through the macros; inside a scene the scene's selector picks her act.
// An act is held while its time runs and no shot hits her; a joint act
// takes the grasp; standing is the fallback.
//
// Her builder, BuildBehavior (group_d_builders.h), makes the four roots in
// the character arena and every other node in the behaviour arena; a node
// that cannot be allocated is left out with its subtree and counted.
//
// Leaves only write keys. Checks read keys without creating them.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_d/event_figures/figure_leaves.h"

namespace CharacterAct::KASA_WOMAN_ComBehavior {

// Positions in both act lists.
namespace KasaWomanAct {
enum : int32_t {
    STAND = 0,
    STAND_PLAYER = 1,
    TURN_RIGHT = 2,
    MOVE_TO_TARGET = 3,
    FLOWER = 4,
    UMBRELLA = 5,
    TURN_GRAPPLE = 6,
    GRASP = 7,
    DEAD = 8,
    STAND_DEAD = 9,
    ACT1_TURN_RIGHT = 10,
    ACT2_STAND = 11,
    ACT2_TURN_RIGHT = 12,
    ACT2_TURN_RIGHT_MOVE = 13,
    ACT3_STAND = 14,
    ACT3_MOVE_TO_TARGET = 15,
    ACT4_STAND2 = 16,
    ACT4_TURN_GRAPPLE = 17,
    ACT4_FLOWER = 18,
    ACT4_STAND = 19,
    ACT5_UMBRELLA_START = 20,
    ACT5_UMBRELLA_TIME_OUT = 21,
    ACT5_UMBRELLA_SUCCESS = 22,
};
}  // namespace KasaWomanAct

// Positions in both mode lists; macro m chooses mode m.
namespace KasaWomanMode {
enum : int32_t {
    ACT1 = 0,
    ACT2 = 1,
    ACT3 = 2,
    ACT4 = 3,
    ACT5 = 4,
};
}  // namespace KasaWomanMode

QM_FIGURE_SELECTOR(Root);
QM_FIGURE_SELECTOR(PadControl);

// The scene selectors: each passes in its own mode.
template <int32_t Mode>
class SceneSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
extern template class SceneSelector<KasaWomanMode::ACT1>;
extern template class SceneSelector<KasaWomanMode::ACT2>;
extern template class SceneSelector<KasaWomanMode::ACT3>;
extern template class SceneSelector<KasaWomanMode::ACT4>;
extern template class SceneSelector<KasaWomanMode::ACT5>;
#define QM_KASA_WOMAN_SCENE(NAME, MODE)                  \
    class NAME final : public SceneSelector<MODE> {      \
    public:                                              \
        using SceneSelector::SceneSelector;              \
    }
QM_KASA_WOMAN_SCENE(ACT1_MODE, KasaWomanMode::ACT1);
QM_KASA_WOMAN_SCENE(ACT2_MODE, KasaWomanMode::ACT2);
QM_KASA_WOMAN_SCENE(ACT3_MODE, KasaWomanMode::ACT3);
QM_KASA_WOMAN_SCENE(ACT4_MODE, KasaWomanMode::ACT4);
QM_KASA_WOMAN_SCENE(ACT5_MODE, KasaWomanMode::ACT5);
#undef QM_KASA_WOMAN_SCENE

// Leaves with the default Check.
QM_FIGURE_RUN_LEAF(ACT1_STAND);
QM_FIGURE_RUN_LEAF(ACT2_STAND);
QM_FIGURE_RUN_LEAF(ACT3_STAND);
QM_FIGURE_RUN_LEAF(ACT4_STAND);
QM_FIGURE_RUN_LEAF(ACT5_UMBRELLA_START);
QM_FIGURE_RUN_LEAF(STAND);
QM_FIGURE_RUN_LEAF(Initialize);
QM_FIGURE_RUN_LEAF(PAD_CONTROL);

// Leaves with their own Check.
QM_FIGURE_LEAF(EVENT);
QM_FIGURE_LEAF(GRASP);
QM_FIGURE_LEAF(CHECK_STATUS);
QM_FIGURE_LEAF(ACT1_DEAD);
QM_FIGURE_LEAF(ACT1_TURN_RIGHT);
QM_FIGURE_LEAF(ACT2_TURN_RIGHT_MOVE);
QM_FIGURE_LEAF(ACT2_TURN_RIGHT);
QM_FIGURE_LEAF(ACT3_MOVE_TO_TARGET);
QM_FIGURE_LEAF(ACT4_STAND2);
QM_FIGURE_LEAF(ACT4_TURN_GRAPPLE);
QM_FIGURE_LEAF(ACT4_FLOWER);
QM_FIGURE_LEAF(ACT5_UMBRELLA_SUCCESS);
QM_FIGURE_LEAF(ACT5_UMBRELLA_TIME_OUT);

// Appends the root's nine children (the five scene selectors with theirs).
void BuildRootTree(Root* root);
// Appends PAD_CONTROL to `pad`.
void BuildPadTree(PadControl* pad);

}  // namespace CharacterAct::KASA_WOMAN_ComBehavior

#undef QM_FIGURE_SELECTOR
#undef QM_FIGURE_RUN_LEAF
#undef QM_FIGURE_LEAF
