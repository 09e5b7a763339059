// The fixture for group D's decision tests: a ghost of type `Type` spawned
// with its behaviour, decided once per row from a base state the test
// gives (WriteBase) with the row's keys on top and the row's draws
// scripted. The keys the rows set are cleared for the next row first.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "support/act/fake_character_world.h"
#include "support/random_script.h"

namespace testsupport {

template <int32_t Type>
class GroupDDecisionRig : public FakeCharacterWorld {
public:
    // The value of the i-th scripted draw of the last decision.
    float Peeked(size_t i) const { return DrawValueOf(m_peeked.at(i)); }
    Act::Blackboard& bb() { return ghost->blackboard; }

protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ghost = Spawn(Type, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(ghost, nullptr);
    }

    // The state every row starts from, beyond the cleared keys.
    virtual void WriteBase(Act::Blackboard& blackboard) const = 0;

    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws = {})
    {
        EXPECT_TRUE(FindDraws(draws)) << "no generator state gives these draws";
        m_peeked = PeekDraws(static_cast<int32_t>(draws.size()));
        return Decide(ghost, [&](Act::Blackboard& b) {
            ClearRowKeys(b);
            WriteBase(b);
            if (change)
                change(b);
        });
    }

    Character::CharacterObject* ghost = nullptr;

private:
    static void ClearRowKeys(Act::Blackboard& b)
    {
        namespace ActKey = CharacterAct::ActKey;
        b.GetBool(ActKey::ShotHit) = false;
        b.GetBool(ActKey::StrongHit) = false;
        b.GetBool(ActKey::TargetDown) = false;
        b.GetBool(ActKey::PlayerViewBlocked) = false;
        b.GetUInt(ActKey::OthersAttacking) = 0;
        b.GetFloat(ActKey::TargetHeightOffset) = 0.0f;
        b.GetFloat(ActKey::TargetAngle) = 0.0f;
        b.GetFloat(ActKey::TargetAngleSigned) = 0.0f;
        b.GetInt(ActKey::PassesSinceSafeWarp) = 0;
        b.GetInt(ActKey::RequestedMacro) = -1;
        b.GetBool(ActKey::EndActRequest) = false;
    }

    std::vector<uint16_t> m_peeked;
};

}  // namespace testsupport
