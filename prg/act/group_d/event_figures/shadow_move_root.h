// CharacterAct::SHADOW_MoveBehavior::Root: the SHADOW's movement root. It
// walks the SHADOW along a character path of the story's route data from
// point to point, halts at the last one (mode AT_GOAL) and ends the act;
// standing at the goal it fades away once its stand motion passes 1 s.
// FADEOUT fades it out and then leaves it uncounted; CLEAR does so at once.
//
// The path is held as the path's id and the position of the current entry
// in it, given by whoever spawns the SHADOW (SetPath), and resolved through
// the route data on every pass: a path that is gone, an empty one or an
// entry outside it is no path, and the walk halts and ends. No pointer into
// the route data outlives a pass, so a zone unloaded during a walk leaves
// nothing dangling.
//
// Without an acting character Run does nothing. Run always answers success.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace Character {
class CharacterObject;
}

namespace CharacterAct::SHADOW_MoveBehavior {

class Root final : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;

    // The path (a character path id; negative: none) and the position of
    // the current entry in it (negative: none).
    void SetPath(int32_t pathId, int32_t entry)
    {
        m_pathId = pathId;
        m_entry = entry;
    }
    int32_t GetPathId() const { return m_pathId; }
    int32_t GetEntry() const { return m_entry; }

private:
    int32_t m_pathId = -1;
    int32_t m_entry = -1;
};

// Gives a SHADOW its path and current entry; false (nothing kept) for a
// character without a SHADOW's movement root.
bool SetPath(Character::CharacterObject* shadow, int32_t pathId, int32_t entry);

}  // namespace CharacterAct::SHADOW_MoveBehavior
