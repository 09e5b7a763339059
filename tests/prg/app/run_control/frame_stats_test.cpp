#include "app/run_control/frame_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "qmgl/collision/collision_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_scope.h"
#include "support/temp_directory.h"
#include "system/memory/arenas.h"

namespace {

constexpr uint64_t kPlainBlock = 4096;
constexpr uint64_t kGuardedBlock = 8192;

// At shutdown the plain arenas' owner, the update thread, has ended: their
// peaks are read from another thread, which must not count as a use off
// their owner (the test fails on any debug check).
TEST(FrameStats, ArenaPeaksAreTakenAfterTheirOwnerEnded)
{
    testsupport::ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    std::thread owner([] {
        System::ClaimUnguardedArenas();
        void* block = System::get_game_allocator()->Allocate(kPlainBlock, &qmgl::kDefaultTag);
        ASSERT_NE(block, nullptr);
        System::get_game_allocator()->Free(block);
    });
    owner.join();
    void* guarded = System::get_sound_safe_allocator()->Allocate(kGuardedBlock, &qmgl::kDefaultTag);
    ASSERT_NE(guarded, nullptr);

    Game::FrameStats stats;
    stats.TakeArenaPeaks();
    const Game::FrameStats::ArenaPeak& game = stats.GetArenaPeak(System::kArenaGame);
    EXPECT_GE(game.peak, static_cast<int64_t>(kPlainBlock)) << "the peak outlives the free";
    EXPECT_EQ(game.total, static_cast<int64_t>(System::get_game_allocator()->GetMemoryAllocator()->GetTotalSize()));
    EXPECT_GE(stats.GetArenaPeak(System::kArenaSoundSafe).peak, static_cast<int64_t>(kGuardedBlock));
    System::get_sound_safe_allocator()->Free(guarded);
}

TEST(FrameStats, TheReportHasOneLineForEachFigureAndArena)
{
    Game::FrameStats stats;
    stats.UpdateTimes().Add(2000000);
    stats.RenderTimes().Add(1000000);
    // Two update passes' effects: the means are per pass.
    stats.AddEffects(1, 2, 10);
    stats.AddEffects(3, 4, 70);
    stats.AddEffectChildParticles(3);
    stats.AddEffectChildParticles(9);
    stats.AddEffectLightsAndHooks(1, 0);
    stats.AddEffectLightsAndHooks(2, 5);
    // Sums over the passes.
    stats.AddScriptSounds(3, 2);
    stats.AddScriptSounds(1, 0);
    // The characters' contacts, summed by pair kind over the passes and
    // listed in the kinds' order (the character's shape, then the other's).
    Collision::ContactTally contacts;
    contacts.pairs[qmgl::kCollisionShapeCapsule][qmgl::kCollisionShapeMesh] = 2;
    contacts.pairs[qmgl::kCollisionShapeSphere][qmgl::kCollisionShapeBox] = 1;
    stats.AddCharacterContacts(contacts);
    contacts.pairs[qmgl::kCollisionShapeCapsule][qmgl::kCollisionShapePolyhedron] = 3;
    stats.AddCharacterContacts(contacts);
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    stats.Write(out);  // no arenas taken: each one is "not there"
    std::fclose(out);
    const std::vector<uint8_t> bytes = folder.Read("stats.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("stats: frames 1 updated, 1 drawn\n"
                         "stats: update processor time per frame: mean 2.000 ms, p99 2.000 ms, worst 2.000 ms\n"
                         "stats: render submission processor time per frame: mean 1.000 ms, p99 1.000 ms, worst 1.000 ms\n"
                         "stats: arena movie: not there\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("stats: effects queued per frame: mean 2.00, worst 3; emitters mean 3.00, worst 4; "
                        "particles mean 40.00, worst 70\n"
                        "stats: effect particles shed by emitter-particles per frame: mean 6.00, worst 9\n"
                        "stats: effect point lights queued per frame: mean 1.50, worst 2\n"
                        "stats: effect particles answered by particle hooks per frame: mean 2.50, worst 5\n"
                        "stats: animation script sounds: 4 requested, 2 started\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nstats: character contacts: sphere-box 2, capsule-polyhedron 3, capsule-mesh 4\n"),
              std::string::npos)
        << text;
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 3u + System::kArenaCount + 12u)
        << "and the work: the outside pass, primitives, refusals; effects; shed particles; effect point lights; "
           "hooked particles; animation script sounds; "
           "state accessories; tree wind steps; layout draw nodes; contacts";
    EXPECT_NE(text.find("\nstats: layout draw nodes per kind: quad "), std::string::npos) << text;
}

TEST(FrameStats, ARunWithoutContactsSaysNone)
{
    Game::FrameStats stats;
    stats.AddCharacterContacts(Collision::ContactTally{});
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    stats.Write(out);
    std::fclose(out);
    const std::vector<uint8_t> bytes = folder.Read("stats.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("\nstats: character contacts: none\n"), std::string::npos) << text;
}

}  // namespace
