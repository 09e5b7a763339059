#include "app/run_control/frame_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "character/act/act_tally.h"
#include "effect/effect_kinds.h"
#include "effect/frame/effect_kind_tally.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/expression/expression_usage.h"
#include "support/arena_scope.h"
#include "support/effect/expression_assembler.h"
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
    stats.AddEffectKindParticles(4, 0, 1, 0, 0);
    stats.AddEffectKindParticles(6, 2, 0, 3, 4);
    stats.AddEffectMovedParticles(3, 0, 2);
    stats.AddEffectMovedParticles(1, 8, 0);
    // Sums over the passes.
    stats.AddScriptSounds(3, 2);
    stats.AddScriptSounds(1, 0);
    // The characters' contacts, summed by pair kind over the passes and
    // listed in the kinds' order (the character's shape, then the other's).
    Collision::ContactTally contacts;
    contacts.pairs[qmgl::kCollisionShapeCapsule][qmgl::kCollisionShapeMesh] = 2;
    contacts.pairs[qmgl::kCollisionShapeSphere][qmgl::kCollisionShapeBox] = 1;
    // The stage bodies' own, the lower shape kind first.
    contacts.stagePairs[qmgl::kCollisionShapeCylinder][qmgl::kCollisionShapeHeightMap] = 3;
    stats.AddCharacterContacts(contacts);
    contacts.pairs[qmgl::kCollisionShapeCapsule][qmgl::kCollisionShapePolyhedron] = 3;
    contacts.stagePairs[qmgl::kCollisionShapeCylinder][qmgl::kCollisionShapeHeightMap] = 4;
    contacts.stagePairs[qmgl::kCollisionShapeSphere][qmgl::kCollisionShapeMesh] = 1;
    stats.AddCharacterContacts(contacts);
    // The characters' cloth: the means are per pass.
    stats.AddClothSteps({2, 9, 3, 6, 9, 4});
    stats.AddClothSteps({0, 0, 0, 0, 0, 3});
    // The motions started over two passes: distinct ids by type, in the
    // types' order; a start outside the figure's room is left out.
    Character::MotionStartTally starts;
    starts.starts[0] = {36, 0};
    starts.starts[1] = {36, 5};
    starts.starts[2] = {3, 1};
    starts.starts[3] = {36, 5};
    starts.count = 4;
    stats.AddMotionStarts(starts);
    starts.starts[0] = {36, 12};
    starts.starts[1] = {300, 2};
    starts.starts[2] = {3, 5000};
    starts.count = 3;
    stats.AddMotionStarts(starts);
    // The effects' programs: the operations the evaluator has run, by set.
    qmgl::ResetExpressionOperationsRun();
    testsupport::ExpressionAssembler program;
    program.Op(qmgl::ScalarOp::Add).Op(qmgl::ScalarOp::Const).Float(1.0f).Op(qmgl::ScalarOp::Const).Float(2.0f);
    EXPECT_FLOAT_EQ(qmgl::EvaluateScalarExpression(program.Finish().Root(), nullptr), 3.0f);
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    // The kinds the effect manager started, in kind order (its own test
    // drives the counting through its creation).
    Effect::ResetStartedKinds();
    Effect::TallyStartedKind(Effect::kGhostBlur);
    Effect::TallyStartedKind(Effect::kDefaultControlObject);
    Effect::TallyStartedKind(Effect::kGhostBlur);
    stats.Write(out);  // no arenas taken: each one is "not there"
    Effect::ResetStartedKinds();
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
                        "stats: effect particles by kind per frame: ribbon mean 5.00, worst 6; mesh mean 1.00, "
                        "worst 2; box mean 0.50, worst 1; band mean 1.50, worst 3; edge mean 2.00, worst 4\n"
                        "stats: effect particles by motion per frame: turned mean 2.00, worst 3; in field trees mean "
                        "4.00, worst 8; following mean 1.00, worst 2\n"
                        "stats: effect point lights queued per frame: mean 1.50, worst 2\n"
                        "stats: effect particles answered by particle hooks per frame: mean 2.50, worst 5\n"
                        "stats: animation script sounds: 4 requested, 2 started\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nstats: character contacts: sphere-box 2, capsule-polyhedron 3, capsule-mesh 4\n"
                        "stats: stage body contacts: sphere-mesh 1, cylinder-height map 7\n"
                        "stats: distinct motions started by character type: 3 1, 36 3\n"
                        "stats: effect kinds started: DefaultControlObject 1, GhostBlur 2\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nstats: cloth stepped per frame: hair strands mean 1.00, worst 2; "
                        "spring sheet nodes mean 4.50, worst 9; rod chain nodes mean 1.50, worst 3; "
                        "joint sheet nodes mean 3.00, worst 6; grid cloth nodes mean 4.50, worst 9; "
                        "mesh cloth nodes mean 3.50, worst 4\n"),
              std::string::npos)
        << text;
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    EXPECT_NE(text.find("\nstats: tear shader passes: alpha blended "), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: effect expression operations run: 2 of 123 (scalar 2, vector 0, matrix 0, angle 0, "
                        "store 0, object 0)\n"),
              std::string::npos)
        << text;
    qmgl::ResetExpressionOperationsRun();
    EXPECT_NE(text.find(" of 370, conditions tested: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: event script operations run: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: script machine instructions run: "), std::string::npos) << text;
    EXPECT_EQ(lines, 3u + System::kArenaCount + 29u)
        << "and the work: the outside pass, primitives, refusals; effects; shed particles; particles by kind; "
           "particles by motion; "
           "effect point lights; hooked particles; animation script sounds; expression operations; event script rows; "
           "script machine instructions; state accessories; shader option entries; tree wind steps; material values; tear shader "
           "passes; water views; post-effect functors; layout draw nodes; layout animated values; layout text; "
           "contacts; cloth; acts; motions started; effect kinds started";
    EXPECT_NE(text.find("\nstats: post-effect functors run per kind:"), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: layout draw nodes per kind: quad "), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: layout animated values applied per kind: transform "), std::string::npos) << text;
    EXPECT_NE(text.find(", pair value "), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: layout text: laid out "), std::string::npos) << text;
    EXPECT_NE(text.find(", outline passes "), std::string::npos) << text;
    // The engine's accessories follow the game's state accessories on their line.
    const size_t accessories = text.find("\nstats: state accessories applied: AlphaTest ");
    ASSERT_NE(accessories, std::string::npos) << text;
    const std::string line = text.substr(accessories + 1, text.find('\n', accessories + 1) - accessories - 1);
    for (const char* name : {", FieldBlend ", ", NormalMap ", ", TexAnimationColor0 ", ", TexAnimationNormalMap ",
                             ", EnvMap ", ", GBuffer ", ", Billboard ", ", LightMap "})
        EXPECT_NE(line.find(name), std::string::npos) << line;
    EXPECT_NE(text.find("\nstats: shader option entries selected: render state "), std::string::npos) << text;
}

// The acts the trees decided, by character type in type order: each act
// counts once however often it comes again. Types 78 and 79 are no
// character's, so no other test of the process has recorded theirs; 79 is
// the last type the tally holds, so its figure ends the line.
TEST(FrameStats, TheActsLineCountsEachTypesDifferentActs)
{
    constexpr int32_t kLastType = Character::kTalliedTypes - 1;
    for (const int32_t act : {3, 7, 3, 200})
        Character::TallyActEntered(kLastType, act);
    Character::TallyActEntered(kLastType - 1, 0);
    Character::TallyActEntered(kLastType - 1, Character::kTalliedActs);  // beyond the acts told apart
    Character::TallyActEntered(Character::kTalliedTypes, 1);            // no such type
    EXPECT_EQ(Character::CountActsEntered(kLastType), 3);
    EXPECT_EQ(Character::CountActsEntered(kLastType - 1), 1);
    Game::FrameStats stats;
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    stats.Write(out);
    std::fclose(out);
    const std::vector<uint8_t> bytes = folder.Read("stats.txt");
    const std::string text(bytes.begin(), bytes.end());
    const size_t line = text.find("\nstats: acts decided by character type: ");
    ASSERT_NE(line, std::string::npos) << text;
    const std::string rest = text.substr(line + 1, text.find('\n', line + 1) - line);
    EXPECT_NE(rest.find(" 78 1, 79 3\n"), std::string::npos) << rest;
}

TEST(FrameStats, ARunWithoutContactsSaysNone)
{
    Game::FrameStats stats;
    stats.AddCharacterContacts(Collision::ContactTally{});
    Effect::ResetStartedKinds();
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    ASSERT_NE(out, nullptr);
    stats.Write(out);
    std::fclose(out);
    const std::vector<uint8_t> bytes = folder.Read("stats.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("\nstats: character contacts: none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: stage body contacts: none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: distinct motions started by character type: none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nstats: effect kinds started: none\n"), std::string::npos) << text;
}

}  // namespace
