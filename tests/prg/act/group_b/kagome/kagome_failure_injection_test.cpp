// KAGOME's build under allocation failure: every allocation one build makes
// from the character and behaviour arenas fails once, in turn; whatever was
// built then decides and moves, and taking it away leaves both arenas as
// they were.
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

class KagomeFailureInjectionTest : public testsupport::FakeCharacterWorld {
protected:
    static constexpr int32_t kKagomeType = 28;
    // Frames run on each partial build.
    static constexpr int32_t kFramesOnPartialTree = 20;

    CharacterObject* MakeKagome()
    {
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnWithoutBehavior(kKagomeType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    }
    // Decides and moves on what was built, then takes the behaviour away.
    void RunAndRemove(CharacterObject* c)
    {
        Steps(kFramesOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
    }
};

TEST_F(KagomeFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    CharacterObject* c = MakeKagome();
    ASSERT_NE(c, nullptr);
    // One whole cycle first: the keys the trees write stay with the
    // character, not with its behaviour.
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    RunAndRemove(c);
    // The blackboard's entries live in the behaviour arena too: a partial
    // tree may write keys the whole one did not, and they stay.
    const auto nodeBlocks = [&] { return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount()); };
    const int32_t characterBase = characterArena.LiveCount();
    const int32_t behaviorBase = nodeBlocks();
    for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
        SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
        const int32_t fired = ForEachAllocationFailure(
            arena, {}, [&](int32_t) { CharacterObject::CreateBehavior(c); },
            [&](int32_t k) {
                RunAndRemove(c);
                EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
            });
        EXPECT_GT(fired, 0);
    }
}

TEST_F(KagomeFailureInjectionTest, TenThousandInstallsAndRemovalsKeepBothArenasFlat)
{
    // Install and removal cycles.
    constexpr int32_t kCycles = 10000;
    CharacterObject* c = MakeKagome();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    c->InstallBehavior(nullptr, nullptr);
    const int32_t characterBlocks = characterArena.LiveCount();
    const int32_t behaviorBlocks = behaviorArena.LiveCount();
    const int64_t characterBytes = characterArena.GetUsedSize();
    const int64_t behaviorBytes = behaviorArena.GetUsedSize();
    for (int32_t i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(CharacterObject::CreateBehavior(c)) << "cycle " << i;
        c->InstallBehavior(nullptr, nullptr);
    }
    EXPECT_EQ(characterArena.LiveCount(), characterBlocks);
    EXPECT_EQ(behaviorArena.LiveCount(), behaviorBlocks);
    EXPECT_EQ(characterArena.GetUsedSize(), characterBytes);
    EXPECT_EQ(behaviorArena.GetUsedSize(), behaviorBytes);
}

}  // namespace
