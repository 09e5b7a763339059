// The movement rig of TORIKO's and TORIKO_EX's tests: characters of the
// kinds whose decision trees can be taken out (so that only requests
// choose the state, as KAGOME's movement tests do), requests with a time
// limit and parameters, and stepping until a record shows a condition.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "act/act_time.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"

namespace testsupport {

class TorikoMoveRig : public FakeCharacterWorld {
public:
    void TearDown() override
    {
        // The trees go back before the hosts are destroyed.
        for (auto& [host, tree] : m_trees)
            host->comRoot = tree;
        FakeCharacterWorld::TearDown();
    }

    // A character of the type at `position`, facing +z; deciding only by
    // request unless `withTree`.
    Character::CharacterObject* SpawnToriko(const Math::Vector4& position, int32_t type = 30, bool withTree = false)
    {
        Character::CharacterObject* c = Spawn(type, position);
        EXPECT_NE(c, nullptr);
        Character::ActMacroDataBehavior* host = HostOf(c);
        EXPECT_NE(host, nullptr);
        if (host != nullptr && !withTree) {
            m_trees.emplace_back(host, host->comRoot);
            host->comRoot = nullptr;
        }
        return c;
    }
    void Request(Character::CharacterObject* c, int32_t state, float time = Act::kNoTimeLimit, float distance = 0.0f,
                 float angle = 0.0f)
    {
        RequestState(c, FakeCharacterWorld::Request{state, time, distance, angle, 0.0f});
    }
    // Steps until the record satisfies `done` (at most `limit` steps);
    // answers the index of that step or -1.
    template <class Done>
    int32_t StepUntil(Character::CharacterObject* c, Done done, int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Step();
            if (done(History(c).back()))
                return static_cast<int32_t>(History(c).size()) - 1;
        }
        return -1;
    }
    static int32_t Count(const std::vector<ServiceCall>& calls, ServiceCall::Service service, int32_t a = -1)
    {
        int32_t n = 0;
        for (const ServiceCall& call : calls)
            if (call.service == service && (a < 0 || call.a == a))
                ++n;
        return n;
    }
    bool Finished(Character::CharacterObject* c) const { return c->blackboard.FindBool(CharacterAct::KeysBC::MoveStateFinished); }

private:
    std::vector<std::pair<Character::ActMacroDataBehavior*, Act::BehaviorNode*>> m_trees;
};

}  // namespace testsupport
