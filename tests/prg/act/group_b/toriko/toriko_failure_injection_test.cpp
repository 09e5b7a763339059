// TORIKO's and TORIKO_EX's builds under allocation failure: every
// allocation one build makes from the character and behaviour arenas fails
// once, in turn; whatever was built then decides and moves, and taking it
// away leaves both arenas as they were.
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

class TorikoFailureInjectionTest : public testsupport::FakeCharacterWorld {
protected:
    // Frames run on each partial build.
    static constexpr int32_t kFramesOnPartialTorikoTree = 10;

    void RunAndRemoveToriko(CharacterObject* c)
    {
        Steps(kFramesOnPartialTorikoTree);
        c->InstallBehavior(nullptr, nullptr);
    }
};

TEST_F(TorikoFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    float z = 600.0f;
    for (const int32_t type : {30, 35}) {
        SCOPED_TRACE(type);
        CharacterObject* c = SpawnWithoutBehavior(type, Math::Vector4{0.0f, 0.0f, z, 1.0f}, 180.0f);
        z += 3000.0f;
        ASSERT_NE(c, nullptr);
        // One whole cycle first: the keys the trees write stay with the
        // character, not with its behaviour.
        ASSERT_TRUE(CharacterObject::CreateBehavior(c));
        RunAndRemoveToriko(c);
        const auto nodeBlocks = [&] {
            return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount());
        };
        const int32_t characterBase = characterArena.LiveCount();
        const int32_t behaviorBase = nodeBlocks();
        for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
            SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
            const int32_t fired = ForEachAllocationFailure(
                arena, {}, [&](int32_t) { CharacterObject::CreateBehavior(c); },
                [&](int32_t k) {
                    RunAndRemoveToriko(c);
                    EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                    EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
                });
            EXPECT_GT(fired, 0);
        }
    }
}

}  // namespace
