// The movement roots of group F's kinds (CharacterAct::<KIND>_MoveBehavior::Root):
// leaves whose Run carries the act in CurrentAct out, once per Move, and
// answers success in every step. Each kind's Run lives in its own files.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

#define GROUP_F_MOVE_ROOT(KIND)                                                  \
    namespace CharacterAct::KIND##_MoveBehavior {                                \
    class Root final : public Act::behavior_macro_detail::action_node {          \
    public:                                                                      \
        using action_node::action_node;                                          \
        int32_t Run(Act::Blackboard& blackboard) override;                       \
    };                                                                           \
    }

GROUP_F_MOVE_ROOT(HAKOME_K)
GROUP_F_MOVE_ROOT(HAKOME_G)
GROUP_F_MOVE_ROOT(KUBITSURI_K)
GROUP_F_MOVE_ROOT(KUBITSURI_G)
GROUP_F_MOVE_ROOT(TOBIORI_K)
GROUP_F_MOVE_ROOT(TOBIORI_G)
GROUP_F_MOVE_ROOT(JISHOU_K)
GROUP_F_MOVE_ROOT(JISHOU_G)
GROUP_F_MOVE_ROOT(YUUKON_K)

#undef GROUP_F_MOVE_ROOT
