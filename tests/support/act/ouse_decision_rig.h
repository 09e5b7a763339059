// The fixture for OUSE's decision tests: an installed OUSE decided once
// per row from the normal-mode base state below with the row's keys on top
// and its draws scripted, and the row table the tests fill.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/kagome_tree_rig.h"
#include "support/random_script.h"

namespace testsupport {

// OUSE's first type.
constexpr int32_t kOuseDecisionType = 69;
// A draw whose value does not matter.
constexpr DrawRange kOuseAnyDraw{0, 65535};
// A row limit that the row's own expectation checks.
constexpr float kOuseUnchecked = __builtin_nanf("");

class OuseDecisionRig : public GroupDDecisionRig<kOuseDecisionType> {
public:
    using OuseDecision = Decision;
    using Change = std::function<void(Act::Blackboard&)>;
    using Expect = std::function<void(const OuseDecision&, OuseDecisionRig&)>;
    struct Row {
        const char* name;
        Change change;
        std::vector<DrawRange> draws;
        const char* node;  // the chosen node's class
        int32_t act;
        float limit;  // kOuseUnchecked: checked by `expect`
        Expect expect;
    };

    // The weights of the first node of type T in the decision tree.
    template <class T>
    std::vector<int32_t> Weights()
    {
        return WeightsOf(FindNode<T>(HostOf(ghost)->comRoot));
    }

protected:
    // Standing in the normal mode with no time left, 100 hit points, the
    // target 250 away (the short band), nobody else around.
    void WriteBase(Act::Blackboard& bb) const override
    {
        namespace ActKey = CharacterAct::ActKey;
        bb.GetInt(ActKey::CurrentAct) = CharacterAct::OUSE_ComBehavior::OuseAct::STAND;
        bb.GetInt(ActKey::Mode) = ModeId("OUSE_NORMAL_MODE");
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetFloat(ActKey::TargetDistance) = 250.0f;
        bb.GetInt(ActKey::OtherEnemyCount) = 0;
        bb.GetInt(ActKey::CounterE) = 0;
        bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = 0.0f;
        bb.GetBool(ActKey::MorrowHit) = false;
        bb.GetBool(ActKey::ActLinkActive) = false;
    }

    static std::string OuseNodeName(const char* node)
    {
        return std::string("CharacterAct::OUSE_ComBehavior::") + node;
    }

    void RunRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const OuseDecision d = DecideFrom(row.change, row.draws);
            EXPECT_EQ(d.node, OuseNodeName(row.node));
            EXPECT_EQ(d.moveState, row.act);
            if (row.limit == row.limit) {
                EXPECT_FLOAT_EQ(d.moveTime, row.limit);
            }
            if (row.expect)
                row.expect(d, *this);
        }
    }
};

}  // namespace testsupport
