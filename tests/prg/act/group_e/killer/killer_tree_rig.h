// The fixture of KILLER's decision tests: an installed KILLER whose
// Decide runs with the keys set directly over a base of a ended act
// (kActTimer 0), combat mode, the torch lit, 100 hit points at full
// ratio, the player at the target distance and no companion (the sensor
// pass then measures 10000), with the draws scripted and counted.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/random_script.h"

namespace killertest {

namespace KeysE = CharacterAct::KeysE;
namespace KillerAct = CharacterAct::KILLER_ComBehavior::KillerAct;
using testsupport::DrawRange;
using Bb = Act::Blackboard;

// Draw step values: r below 0.5, at least 0.5, below 0.8, 1.
constexpr DrawRange kLowHalf{0, 32767};
constexpr DrawRange kHighHalf{32768, 65535};
constexpr DrawRange kBelowFourFifths{0, 52427};
constexpr DrawRange kAnyDraw{0, 65535};
constexpr DrawRange kDrawZero{0, 0};
constexpr DrawRange kDrawOne{65535, 65535};

inline std::string KillerNodeName(const char* node) { return std::string("CharacterAct::KILLER_ComBehavior::") + node; }

class KillerTreeRig : public testsupport::FakeCharacterWorld {
public:
    using FakeCharacterWorld::HoldActions;

protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        killer = Spawn(CharacterAct::KILLER_ComBehavior::kKillerType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(killer, nullptr);
        ASSERT_NE(HostOf(killer), nullptr);
    }

    // The base keys; `d` is the target's and the player's distance.
    static void WriteKillerBase(Bb& bb, int32_t act, float d)
    {
        bb.GetInt(Act::Keys::CurrentAct) = act;
        bb.GetFloat(KeysE::kActTimer) = 0.0f;
        bb.GetInt(KeysE::kMode) = ModeId("KILLER_COMBAT_MODE");
        bb.GetInt(KeysE::kKindState) = 1;
        bb.GetInt(KeysE::kHitPoints) = 100;
        bb.GetFloat(KeysE::kHitPointRatio) = 1.0f;
        bb.GetFloat(KeysE::kTargetDistance) = d;
        bb.GetFloat(KeysE::kTargetFlatDistance) = d;
        bb.GetFloat(KeysE::kPlayerDistance) = d;
        bb.GetFloat(KeysE::kBuddyDistance) = 10000.0f;
    }

    Decision DecideKiller(int32_t act, float d, const std::function<void(Bb&)>& change,
                          const std::vector<DrawRange>& draws = {})
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 3);
        return Decide(killer, [&](Bb& bb) {
            WriteKillerBase(bb, act, d);
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }
    int32_t Int(const Act::BlackboardKey<int32_t>& key) const { return killer->blackboard.FindInt(key); }
    static int32_t Mode(const char* name) { return ModeId(name); }

    // The first node of class T under `node` (depth first), or null.
    template <class T>
    static T* Find(Act::BehaviorNode* node)
    {
        if (auto* t = dynamic_cast<T*>(node))
            return t;
        if (auto* c = dynamic_cast<Act::CompositeBehaviorNode*>(node))
            for (int32_t i = 0; i < c->GetChildCount(); ++i)
                if (T* found = Find<T>(c->GetChild(i)))
                    return found;
        return nullptr;
    }
    template <class T>
    T* FindInTree()
    {
        return Find<T>(HostOf(killer)->comRoot);
    }
    static std::vector<int32_t> WeightsOf(const Act::CompositeBehaviorNode* c)
    {
        std::vector<int32_t> w;
        for (int32_t i = 0; i < c->GetChildCount(); ++i)
            w.push_back(c->GetChild(i)->GetPriority());
        return w;
    }

    Character::CharacterObject* killer = nullptr;
    std::vector<uint16_t> peeked;
};

}  // namespace killertest
