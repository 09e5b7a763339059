// The fixture for OUSE2's decision tests: a type-70 ghost decided once per
// row from the normal mode with no act running, 100 hit points, the target
// 250 away straight in front of it and no ISAME about.
//
// Header-only; for the game's test program.
#pragma once
#include <string>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/kagome_tree_rig.h"

namespace testsupport {

class Ouse2DecisionRig : public GroupDDecisionRig<70> {
public:
    static std::string NodeName(const char* node) { return std::string("CharacterAct::OUSE2_ComBehavior::") + node; }
    template <class T>
    T* Find()
    {
        return FindNode<T>(HostOf(ghost)->comRoot);
    }

protected:
    void WriteBase(Act::Blackboard& bb) const override
    {
        namespace ActKey = CharacterAct::ActKey;
        bb.GetInt(ActKey::Mode) = ModeId("OUSE2_NORMAL_MODE");
        bb.GetInt(ActKey::CurrentAct) = CharacterAct::OUSE2_ComBehavior::Ouse2Act::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetFloat(ActKey::TargetDistance) = 250.0f;
        bb.GetFloat(ActKey::TargetHorizontalDistance) = 250.0f;
        bb.GetInt(ActKey::IsameCount) = 0;
        bb.GetInt(ActKey::CounterA) = 0;
        bb.GetInt(ActKey::CounterC) = 0;
        bb.GetInt(ActKey::CounterE) = 0;
        bb.GetFloat(ActKey::AngleFromTargetFacing) = 0.0f;
        bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = 0.0f;
        bb.GetBool(ActKey::MorrowHit) = false;
        bb.GetBool(ActKey::ActLinkActive) = false;
    }
};

}  // namespace testsupport
