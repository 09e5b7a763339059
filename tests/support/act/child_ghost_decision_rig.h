// The child ghosts' decision fixture, typed over the kind's tag: a ghost of
// the kind with its real behaviour, decided once per row from a base that
// keeps the tree's other nodes out of the way (standing, no time left, 100
// hit points, its own free mode, the target 500 away and behind it), the
// row's keys on top and its draws scripted.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "character/act/behavior_node.h"
#include "act/group_d/child_ghost/child_ghost_kind.h"
#include "character/act/act_macro_data_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/child_ghost_kinds.h"
#include "support/act/group_d_decision_rig.h"
#include "support/random_script.h"

namespace testsupport {

template <class K>
class ChildGhostDecisionRig : public GroupDDecisionRig<ChildKindCase<K>::type> {
protected:
    using Case = ChildKindCase<K>;

public:
    using Bb = Act::Blackboard;
    using Decision = FakeCharacterWorld::Decision;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        int32_t act;  // -1: the act stays "STAND" and no request is written
        std::function<void(const Decision&, Bb&)> expect;
    };

    std::string Own(const char* suffix) const { return std::string(Case::name) + suffix; }
    static bool IsBoy() { return K::kConstants.lists == CharacterAct::GroupD::Kind::kBoyK; }

    void WriteBase(Act::Blackboard& bb) const override
    {
        namespace ActKey = CharacterAct::ActKey;
        bb.GetInt(ActKey::CurrentAct) = CharacterAct::ChildGhost::ChildAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetInt(ActKey::Mode) = this->ModeId(Own("_FREE_MODE").c_str());
        bb.GetFloat(ActKey::TargetDistance) = 500.0f;
        bb.GetFloat(ActKey::TargetHorizontalDistance) = 500.0f;
        bb.GetFloat(ActKey::AngleFromTargetFacing) = 90.0f;
        bb.GetUInt(ActKey::ActiveEnemyCount) = 1;
        bb.GetFloat(ActKey::NearestEnemyDistance) = -1.0f;
        bb.GetUInt(ActKey::SlowedEnemyCount) = 0;
        bb.GetUInt(ActKey::StoppedEnemyCount) = 0;
        bb.GetBool(ActKey::MorrowHit) = false;
        bb.GetBool(ActKey::ActLinkActive) = false;
        bb.GetInt(ActKey::TargetKind) = 0;
        bb.GetInt(ActKey::FramesSinceBuddyGrapple) = 0;
        bb.GetInt(ActKey::CounterA) = 5;
        bb.GetInt(ActKey::CounterB) = 0;
        bb.GetInt(ActKey::CounterD) = 5;
        bb.GetInt(ActKey::DownFlag) = 7;
    }

    void RunRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const Decision d = this->DecideFrom(row.change, row.draws);
            EXPECT_EQ(d.moveState, row.act < 0 ? CharacterAct::ChildGhost::ChildAct::STAND : row.act) << d.node;
            if (row.expect)
                row.expect(d, this->bb());
        }
    }
    float P(size_t i) const { return this->Peeked(i); }

    // The first node of class T<K> in the ghost's decision tree (null: none).
    template <template <class> class T>
    T<K>* Node()
    {
        const Character::ActMacroDataBehavior* host = this->HostOf(this->ghost);
        return host != nullptr ? FindIn<T<K>>(host->comRoot) : nullptr;
    }
    // The weights of a composite's children, in push order.
    static std::vector<int32_t> Weights(const Act::CompositeBehaviorNode* node)
    {
        std::vector<int32_t> weights;
        for (int32_t i = 0; node != nullptr && i < node->GetChildCount(); ++i)
            weights.push_back(node->GetChild(i)->GetPriority());
        return weights;
    }

private:
    template <class T>
    static T* FindIn(Act::BehaviorNode* node)
    {
        if (auto* found = dynamic_cast<T*>(node))
            return found;
        if (auto* composite = dynamic_cast<Act::CompositeBehaviorNode*>(node)) {
            for (int32_t i = 0; i < composite->GetChildCount(); ++i)
                if (T* found = FindIn<T>(composite->GetChild(i)))
                    return found;
        }
        return nullptr;
    }
};

}  // namespace testsupport
