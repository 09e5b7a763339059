// The fixture for group D's movement roots inside the whole behaviour pass:
// a ghost spawned with its behaviour, whose decision tree can be taken out
// so that only the test's requests choose the act, with helpers that find
// the steps of a sound or a service call in its history.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "act/act_time.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"

namespace testsupport {

class GroupDMoveRig : public FakeCharacterWorld {
protected:
    // Seconds-to-updates at the world's 60 Hz.
    static constexpr int32_t kUpdatesPerSecond = 60;

    void TearDown() override
    {
        // The trees go back before the hosts are destroyed.
        for (auto& [host, tree] : m_trees)
            host->comRoot = tree;
        FakeCharacterWorld::TearDown();
    }

    // The ghost at `position` turned `yawDegrees` with 100 hit points; with
    // `requestsOnly` its decision tree is taken out.
    Character::CharacterObject* SpawnGhost(int32_t type, const Math::Vector4& position, float yawDegrees,
                                           bool requestsOnly)
    {
        Character::CharacterObject* c = Spawn(type, position, yawDegrees);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        SetLife(c, 100, 100);
        Character::ActMacroDataBehavior* host = HostOf(c);
        if (requestsOnly && host != nullptr) {
            m_trees.emplace_back(host, host->comRoot);
            host->comRoot = nullptr;
        }
        return c;
    }
    // The next step's decision requests the act.
    void Request(Character::CharacterObject* c, int32_t act, float seconds = Act::kNoTimeLimit, float distance = 0.0f,
                 float angle = 0.0f, float height = 0.0f)
    {
        RequestState(c, FakeCharacterWorld::Request{act, seconds, distance, angle, height});
    }
    // The steps (indices into History) from `from` on in which the service
    // was called and `match` accepts the call.
    std::vector<size_t> StepsCalling(Character::CharacterObject* c, ServiceCall::Service service,
                                     const std::function<bool(const ServiceCall&)>& match = {}, size_t from = 0)
    {
        std::vector<size_t> out;
        const auto& history = History(c);
        for (size_t i = from; i < history.size(); ++i)
            for (const ServiceCall& call : history[i].calls)
                if (call.service == service && (!match || match(call))) {
                    out.push_back(i);
                    break;
                }
        return out;
    }
    // The steps in which sound `seId` played at joint 12.
    std::vector<size_t> StepsPlaying(Character::CharacterObject* c, int32_t seId, size_t from = 0)
    {
        return StepsCalling(
            c, ServiceCall::kPlaySeAtJoint, [seId](const ServiceCall& call) { return call.a == seId && call.b == 12; },
            from);
    }
    // The first step from `from` on whose record `test` accepts; -1 none.
    int64_t FirstStep(Character::CharacterObject* c, const std::function<bool(const StepRecord&)>& test, size_t from = 0)
    {
        const auto& history = History(c);
        for (size_t i = from; i < history.size(); ++i)
            if (test(history[i]))
                return static_cast<int64_t>(i);
        return -1;
    }
    // Steps until `test` accepts the last record, at most `limit` steps;
    // the index of that record, -1 when it never did.
    int64_t StepUntil(Character::CharacterObject* c, const std::function<bool(const StepRecord&)>& test,
                      int32_t limit)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Step();
            if (test(History(c).back()))
                return static_cast<int64_t>(History(c).size() - 1);
        }
        return -1;
    }

private:
    std::vector<std::pair<Character::ActMacroDataBehavior*, Act::BehaviorNode*>> m_trees;
};

}  // namespace testsupport
