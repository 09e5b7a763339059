// Item scripts on hand-assembled programs: starting entries, the running
// state, the clock, the motion and pose the script steers, the effects it
// starts and the life of the image it runs.
#include "item/script/item_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effect/effect_manager.h"
#include "qmx/math/random.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_script_program.h"
#include "support/item/item_script_rig.h"
#include "support/recording_allocator.h"

namespace {

using testsupport::Floats;
using testsupport::ItemScriptProgram;
using testsupport::ItemScriptRig;
using testsupport::MuddWriter;

constexpr float kScriptStep = 1.0f / 60.0f;
constexpr char kFireball[] = "COMMON.HAKAMORI_FIREBALL:FLYING";

TEST(ItemScriptTest, AnInitializerWithoutAnUpdateRunsOnceAndLeavesTheScriptIdle)
{
    ItemScriptProgram program;
    program.Global("inits", testsupport::kItemCellInteger);
    program.Begin("EQUIP::initialize").Count("inits").Return();
    ItemScriptRig rig(program);
    ASSERT_NE(rig.script, nullptr);
    rig.Start("EQUIP");
    EXPECT_EQ(rig.Int("inits"), 1);
    EXPECT_FALSE(rig.script->IsRunning());
    EXPECT_FALSE(rig.script->IsActive());
    for (int i = 0; i < 3; ++i)
        rig.script->Update(kScriptStep);
    EXPECT_EQ(rig.Int("inits"), 1);
    EXPECT_EQ(rig.script->GetCurrentTime(), 0.0f) << "an idle script keeps no clock";
}

TEST(ItemScriptTest, OnlyABooleanFalseFromTheUpdateStopsTheScriptAfterItsMotion)
{
    struct Case {
        const char* name;
        ItemScriptProgram::Arguments result;
        bool stops;
    };
    const Case cases[] = {
        {"boolean false", [](MuddWriter& w) { w.Op(testsupport::kOpPushFalse); }, true},
        {"integer 0", [](MuddWriter& w) { w.Op(testsupport::kOpPush0); }, false},
        {"boolean true", [](MuddWriter& w) { w.Op(testsupport::kOpPushTrue); }, false},
        {"no result", {}, false},
    };
    for (const Case& c : cases) {
        ItemScriptProgram program;
        program.Begin("EQUIP::initialize").Call("add_y_speed", Floats({1.0f})).Return();
        program.Begin("EQUIP::update").Return(c.result);
        ItemScriptRig rig(program);
        rig.Start("EQUIP");
        ASSERT_TRUE(rig.script->IsRunning()) << c.name;
        rig.script->Update(kScriptStep);
        // One step of half a reference frame at speed 1: 0.5 up, in the pose too.
        EXPECT_EQ(rig.script->GetMotion().position.y, 0.5f) << c.name;
        EXPECT_EQ(rig.target.world.r[3].y, 0.5f) << c.name << ": the stopping step's pose is written";
        EXPECT_EQ(rig.script->IsRunning(), !c.stops) << c.name;
        rig.script->Update(kScriptStep);
        EXPECT_EQ(rig.script->GetMotion().position.y, c.stops ? 0.5f : 1.0f) << c.name;
    }
}

TEST(ItemScriptTest, TheClockStartsAtZeroAndATinyStepChangesNothing)
{
    ItemScriptProgram program;
    program.Global("now", testsupport::kItemCellFloat, testsupport::ItemScriptFloatBits(-1.0f));
    program.Global("at0", testsupport::kItemCellBoolean);
    program.Global("steps", testsupport::kItemCellInteger);
    program.Begin("EQUIP::initialize").Call("add_y_speed", Floats({1.0f})).Return();
    program.Begin("EQUIP::update")
        .Count("steps")
        .Store("current_time", {"now"})
        .Store("at_time", {"at0"}, Floats({0.0f}))
        .Return();
    ItemScriptRig rig(program);
    rig.Start("EQUIP");
    rig.script->Update(0.001f);
    EXPECT_EQ(rig.Int("steps"), 0) << "below the smallest step the update is not called";
    EXPECT_EQ(rig.script->GetCurrentTime(), 0.0f);
    EXPECT_EQ(rig.script->GetMotion().position.y, 0.0f);

    rig.script->Update(kScriptStep);
    EXPECT_EQ(rig.Int("steps"), 1);
    EXPECT_EQ(rig.Float("now"), 0.0f) << "the time at the start of the first step";
    EXPECT_TRUE(rig.Bool("at0"));
    EXPECT_EQ(rig.script->GetCurrentTime(), kScriptStep);
    rig.script->Update(kScriptStep);
    EXPECT_EQ(rig.Float("now"), kScriptStep);
    EXPECT_FALSE(rig.Bool("at0")) << "at_time(0) holds in the first step only";
}

TEST(ItemScriptTest, GravityAndSpeedTowardTheTargetIntegrateByTheTrapezoidRule)
{
    const float g = 0.2f;
    const float s = 3.0f;
    ItemScriptProgram program;
    program.Begin("SHOOT::initialize")
        .Call("set_gravity", Floats({g}))
        .Call("set_speed", Floats({s}))
        .Return();
    program.Begin("SHOOT::update").Return();
    ItemScriptRig rig(program);
    rig.script->targetPosition = {0.0f, 0.0f, 5.0f, 0.0f};
    rig.Start("SHOOT");
    ASSERT_EQ(rig.script->GetMotion().velocity.z, s) << "toward the target at speed s";
    const float f = kScriptStep / 0.033333335f;
    float uy = 0.0f;
    float uz = s;
    float py = 0.0f;
    float pz = 0.0f;
    for (int n = 0; n < 45; ++n) {
        rig.script->Update(kScriptStep);
        const float vy = uy + (0.0f - g - uy * 0.0f) * f;
        const float vz = uz + (0.0f - uz * 0.0f) * f;
        py += (uy + vy) * f / 2.0f;
        pz += (uz + vz) * f / 2.0f;
        uy = vy;
        uz = vz;
    }
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_EQ(rig.script->GetMotion().position.y, py);
    EXPECT_EQ(rig.script->GetMotion().position.z, pz);
    EXPECT_EQ(rig.target.world.r[3].y, py);
    EXPECT_EQ(rig.target.world.r[3].z, pz);
    EXPECT_EQ(rig.target.world.r[3].w, 1.0f);
}

TEST(ItemScriptTest, ALifeOfZeroSetWhileStartingStopsTheFirstUpdateBeforeAnyMotion)
{
    ItemScriptProgram program;
    program.Global("steps", testsupport::kItemCellInteger);
    program.Begin("EQUIP::initialize")
        .Call("set_life_time", Floats({0.0f}))
        .Call("add_y_speed", Floats({5.0f}))
        .Return();
    program.Begin("EQUIP::update").Count("steps").Return();
    ItemScriptRig rig(program);
    rig.target.world.r[3] = {7.0f, 7.0f, 7.0f, 1.0f};
    rig.Start("EQUIP");
    rig.script->Update(kScriptStep);
    EXPECT_FALSE(rig.script->IsRunning());
    EXPECT_EQ(rig.Int("steps"), 1) << "the update function still ran";
    EXPECT_EQ(rig.script->GetMotion().position.y, 0.0f);
    EXPECT_EQ(rig.target.world.r[3].y, 7.0f) << "no pose is written";
}

TEST(ItemScriptTest, StraightUpWithTheDirectionalFlagFacesUpWithoutNaN)
{
    ItemScriptProgram program;
    program.Begin("SHOOT::initialize")
        .Call("set_rotation_directional", [](MuddWriter& w) { w.Op(testsupport::kOpPushFalse); })
        .Call("add_y_speed", Floats({10.0f}))
        .Return();
    program.Begin("SHOOT::update").Return();
    ItemScriptRig rig(program);
    rig.Start("SHOOT");
    EXPECT_EQ(rig.script->GetMotion().directional, 1) << "even a false value switches it on";
    rig.script->Update(kScriptStep);
    const Math::Matrix44& m = rig.target.world;
    for (int row = 0; row < 4; ++row) {
        EXPECT_FALSE(std::isnan(m.r[row].x) || std::isnan(m.r[row].y) || std::isnan(m.r[row].z)) << row;
    }
    // Pitch -90 degrees: the forward axis points up.
    EXPECT_NEAR(m.r[2].x, 0.0f, 1e-6f);
    EXPECT_NEAR(m.r[2].y, 1.0f, 1e-6f);
    EXPECT_NEAR(m.r[2].z, 0.0f, 1e-6f);
    EXPECT_NEAR(m.r[0].x, 1.0f, 1e-6f);
}

TEST(ItemScriptTest, AtEveryTimeHoldsInTheFirstStepAndWhereverAMultipleIsCrossed)
{
    ItemScriptProgram program;
    program.Global("every", testsupport::kItemCellBoolean);
    program.Begin("EQUIP::initialize").Return();
    program.Begin("EQUIP::update", true).Store("at_every_time", {"every"}, Floats({0.5f})).Return();
    ItemScriptRig rig(program);
    rig.Start("EQUIP");
    std::vector<int> hits;
    for (int step = 1; step <= 100; ++step) {
        rig.script->Update(kScriptStep);
        if (rig.Bool("every"))
            hits.push_back(step);
    }
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0], 1);
    const int crossings[] = {30, 60, 90};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(hits[i + 1], crossings[i], 1) << i;
}

TEST(ItemScriptTest, AtEveryTimeComparesQuotientsBeyondEveryIntegerType)
{
    // Times of 1e17 s over an interval of 0.002: quotients of 5e19 and 1e20.
    ItemScriptProgram program;
    program.Global("every", testsupport::kItemCellBoolean);
    program.Begin("EQUIP::initialize").Return();
    program.Begin("EQUIP::update").Store("at_every_time", {"every"}, Floats({0.002f})).Return();
    ItemScriptRig rig(program);
    rig.Start("EQUIP");
    rig.script->Update(1e17f);
    EXPECT_TRUE(rig.Bool("every")) << "the first step";
    rig.script->Update(1e17f);
    EXPECT_TRUE(rig.Bool("every")) << "the truncated quotients differ";
}

TEST(ItemScriptTest, UniformRandomNumbersCoverTheirWholeRange)
{
    struct Case {
        const char* name;
        const char* native;
        bool integers;
        double a;
        double b;
        bool randomOne;  // the next random value is 1.0 (else the generator as it is)
        double expected;
    };
    const Case cases[] = {
        {"equal bounds", "uniform_random_num", true, 3, 3, false, 3},
        {"reversed bounds", "uniform_random_num", true, 5, 2, false, 5},
        {"r = 1 reaches b", "uniform_random_num", true, 0, 4, true, 4},
        {"widest range at r = 1", "uniform_random_num", true, INT32_MIN, INT32_MAX, true, INT32_MAX},
        {"float reversed", "uniform_random", false, 2, 1, false, 2},
        {"float r = 1", "uniform_random", false, 0, 4, true, 4},
    };
    for (const Case& c : cases) {
        ItemScriptProgram program;
        program.Global("value", c.integers ? testsupport::kItemCellInteger : testsupport::kItemCellFloat);
        program.Begin("EQUIP::initialize");
        if (c.integers) {
            program.Store(c.native, {"value"},
                          testsupport::Ints({static_cast<int32_t>(c.a), static_cast<int32_t>(c.b)}));
        } else {
            program.Store(c.native, {"value"}, Floats({static_cast<float>(c.a), static_cast<float>(c.b)}));
        }
        program.Return();
        ItemScriptRig rig(program);
        if (c.randomOne)
            qmx::math::SetRandomSeed(testsupport::SeedForRandomOne());
        rig.Start("EQUIP");
        const double value = c.integers ? static_cast<double>(rig.Int("value")) : rig.Float("value");
        EXPECT_EQ(value, c.expected) << c.name;
    }
    // Any draw over the widest range is a valid integer of it.
    ItemScriptProgram wide;
    wide.Global("value", testsupport::kItemCellInteger);
    wide.Global("draws", testsupport::kItemCellInteger);
    wide.Begin("EQUIP::initialize").Return();
    wide.Begin("EQUIP::update")
        .Store("uniform_random_num", {"value"}, testsupport::Ints({INT32_MIN, INT32_MAX}))
        .Count("draws")
        .Return();
    ItemScriptRig rig(wide);
    rig.Start("EQUIP");
    qmx::math::SetRandomSeed(12345);
    for (int i = 0; i < 20; ++i)
        rig.script->Update(kScriptStep);
    EXPECT_EQ(rig.Int("draws"), 20);
}

TEST(ItemScriptTest, EffectsOfOneNameAreKilledOldestFirstAndDrainOnceStopped)
{
    testsupport::EffectManagerRig effects;
    ItemScriptProgram program;
    const uint16_t name = program.writer.String(kFireball);
    const auto pushName = [name](MuddWriter& w) { w.Op(testsupport::kOpPushString, name); };
    program.Begin("SHOOT::initialize")
        .Call("effect_request", pushName)
        .Call("effect_request", pushName)
        .Return();
    program.Begin("SHOOT::update")
        .Call("effect_kill", pushName)
        .Return([](MuddWriter& w) { w.Op(testsupport::kOpPushFalse); });
    ItemScriptRig rig(program);
    rig.Start("SHOOT");
    const Item::ScriptEffectList& list = rig.script->GetEffects();
    ASSERT_EQ(list.GetCount(), 2u);
    const int32_t first = list[0].handle;
    const int32_t second = list[1].handle;
    EXPECT_NE(first, second);
    EXPECT_STREQ(list[0].name, kFireball);
    effects.ClearCalls();

    rig.script->Update(kScriptStep);
    ASSERT_EQ(effects.Calls().size(), 1u);
    EXPECT_EQ(effects.Calls()[0].kind, testsupport::EffectCall::kDestroy);
    EXPECT_EQ(effects.Calls()[0].handle, first) << "the earlier request goes";
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0].handle, second);
    EXPECT_FALSE(rig.script->IsRunning());
    EXPECT_TRUE(rig.script->IsActive()) << "an effect is still listed";

    rig.script->Update(kScriptStep);
    ASSERT_EQ(effects.Calls().size(), 2u);
    EXPECT_EQ(effects.Calls()[1].kind, testsupport::EffectCall::kStop);
    EXPECT_EQ(effects.Calls()[1].stopTime, -1.0f);
    EXPECT_TRUE(rig.script->IsActive()) << "stopped, but the effect has not gone yet";
    rig.script->Update(kScriptStep);
    EXPECT_EQ(effects.Calls().size(), 2u) << "a finishing entry is stopped once";

    effects.Manager().PostUpdate(kScriptStep);
    effects.Manager().EndFrame();
    ASSERT_FALSE(effects.Manager().FindEffect(second));
    rig.script->Update(kScriptStep);
    EXPECT_FALSE(rig.script->IsActive());
}

TEST(ItemScriptTest, TheScriptKeepsItsImageAliveAfterItsOwnerLetsGo)
{
    testsupport::EffectManagerRig effects;
    ItemScriptProgram program;
    const uint16_t name = program.writer.String(kFireball);
    const auto pushName = [name](MuddWriter& w) { w.Op(testsupport::kOpPushString, name); };
    program.Begin("SHOOT::initialize").Call("effect_request", pushName).Return();
    program.Begin("SHOOT::update").Call("effect_finish", pushName).Call("effect_request", pushName).Return();
    // The rig releases its own reference on the image at once.
    ItemScriptRig rig(program);
    EXPECT_FALSE(rig.resource.destroyed);
    rig.Start("SHOOT");
    for (int i = 0; i < 4; ++i)
        rig.script->Update(kScriptStep);
    // Every listed name still reads from the image.
    ASSERT_GE(rig.script->GetEffects().GetCount(), 1u);
    EXPECT_STREQ(rig.script->GetEffects()[0].name, kFireball);
    Item::DestroyItemScript(rig.script, &rig.allocator);
    rig.script = nullptr;
    EXPECT_TRUE(rig.resource.destroyed) << "the last reference was the script's";
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
}

TEST(ItemScriptTest, AFailedSetupLeavesAnIdleScriptThatHoldsNothing)
{
    ItemScriptProgram program;
    program.Global("inits", testsupport::kItemCellInteger);
    program.Begin("EQUIP::initialize").Count("inits").Return();
    program.Begin("EQUIP::update").Return();
    const std::vector<uint8_t> image = program.Build();
    testsupport::RecordingAllocator allocator;
    // How many allocations a whole set-up makes.
    Item::ItemScript probe(&allocator, nullptr, image.data(), image.size());
    const int32_t built = allocator.LiveCount();
    ASSERT_GT(built, 0);
    probe.Reset(nullptr, nullptr, 0);
    EXPECT_EQ(allocator.LiveCount(), 0);
    for (int32_t passes = 0; passes < built; ++passes) {
        allocator.FailAfter(passes, 1);
        Item::ItemScript script(&allocator, nullptr, image.data(), image.size());
        allocator.FailNext(0);
        script.Start("EQUIP", 5, 0);
        if (script.GetContext() == nullptr) {
            EXPECT_FALSE(script.IsActive()) << passes;
            EXPECT_EQ(allocator.LiveCount(), 0) << passes << ": nothing of a failed set-up is kept";
        }
    }
    // No shorter image builds, and none leaves anything behind.
    for (uint64_t size = 0; size < image.size(); ++size) {
        {
            Item::ItemScript cut(&allocator, nullptr, image.data(), size);
            EXPECT_EQ(cut.GetContext(), nullptr) << size;
            cut.Start("EQUIP", 5, 0);
            cut.Update(1.0f / 60.0f);
        }
        ASSERT_EQ(allocator.LiveCount(), 0) << size;
    }
    // A damaged image builds nothing either.
    std::vector<uint8_t> damaged = image;
    damaged[3] ^= 0xFF;
    Item::ItemScript broken(&allocator, nullptr, damaged.data(), damaged.size());
    EXPECT_EQ(broken.GetContext(), nullptr);
    broken.Start("EQUIP", 5, 0);
    EXPECT_FALSE(broken.IsActive());
}

TEST(ItemScriptTest, ALaterStartRestartsAStoppedScriptAndTheClockRunsOn)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::initialize").Return();
    program.Begin("EQUIP::update").Return([](MuddWriter& w) { w.Op(testsupport::kOpPushFalse); });
    program.Begin("UNEQUIP::update").Return();
    ItemScriptRig rig(program);
    rig.Start("EQUIP");
    rig.script->Update(kScriptStep);
    EXPECT_FALSE(rig.script->IsRunning());
    rig.Start("UNEQUIP");
    EXPECT_TRUE(rig.script->IsRunning()) << "an update function without an initializer";
    rig.script->Update(kScriptStep);
    EXPECT_EQ(rig.script->GetCurrentTime(), kScriptStep + kScriptStep);
    rig.Start("MISSING");
    EXPECT_FALSE(rig.script->IsRunning());
}

TEST(ItemScriptTest, ThePoseIsPulledFromTheTargetsMatrix)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::update").Return();
    ItemScriptRig rig(program);
    // A quarter turn about y, at (1, 2, 3).
    rig.target.world.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    rig.target.world.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    rig.target.world.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    rig.target.world.r[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    rig.script->PullTargetPose();
    const Item::ScriptMotion& motion = rig.script->GetMotion();
    EXPECT_EQ(motion.position.x, 1.0f);
    EXPECT_EQ(motion.position.z, 3.0f);
    EXPECT_NEAR(std::fabs(motion.rotation.y), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(std::fabs(motion.rotation.w), std::sqrt(0.5f), 1e-6f);
    rig.script->target = nullptr;
    rig.script->PullTargetPose();
    EXPECT_EQ(motion.position.x, 0.0f);
    EXPECT_EQ(motion.rotation.w, 1.0f);
}

TEST(ItemScriptTest, AResetDestroysEveryListedEffectAndEveryScriptObject)
{
    testsupport::EffectManagerRig effects;
    ItemScriptProgram program;
    const uint16_t name = program.writer.String(kFireball);
    const auto pushName = [name](MuddWriter& w) { w.Op(testsupport::kOpPushString, name); };
    program.Begin("SHOOT::initialize").Call("effect_request", pushName).Call("effect_request", pushName).Return();
    program.Begin("SHOOT::update").Return();
    ItemScriptRig rig(program);
    rig.Start("SHOOT");
    rig.script->Update(kScriptStep);
    ASSERT_EQ(rig.script->GetEffects().GetCount(), 2u);
    effects.ClearCalls();
    rig.script->Reset(nullptr, nullptr, 0);
    ASSERT_EQ(effects.Calls().size(), 2u);
    EXPECT_EQ(effects.Calls()[0].kind, testsupport::EffectCall::kDestroy);
    EXPECT_EQ(effects.Calls()[1].kind, testsupport::EffectCall::kDestroy);
    EXPECT_FALSE(rig.script->IsActive());
    EXPECT_EQ(rig.script->GetContext(), nullptr);
    EXPECT_EQ(rig.script->GetCurrentTime(), 0.0f);
    EXPECT_EQ(rig.allocator.LiveCount(), 1) << "only the item script itself is left";
}

TEST(ItemScriptTest, AFailingUpdateKeepsTheScriptRunningUntilItsLifeRunsOut)
{
    ItemScriptProgram program;
    program.Begin("EQUIP::initialize")
        .Call("set_life_time", Floats({0.05f}))
        .Call("add_y_speed", Floats({1.0f}))
        .Return();
    // Adding a boolean to an integer fails: the context stops.
    program.Begin("EQUIP::update");
    program.writer.Op(testsupport::kOpPush1).Op(testsupport::kOpPushFalse).Op(testsupport::kOpAdd);
    program.Return();
    ItemScriptRig rig(program);
    rig.Start("EQUIP");
    rig.script->Update(kScriptStep);
    EXPECT_TRUE(rig.script->GetContext()->IsStopped());
    EXPECT_TRUE(rig.script->IsRunning()) << "a failed call is not a false result";
    EXPECT_EQ(rig.script->GetMotion().position.y, 0.5f) << "the motion still steps";
    int steps = 1;
    while (rig.script->IsRunning() && steps < 10) {
        rig.script->Update(kScriptStep);
        ++steps;
    }
    // 0.05 s of life is used up in the third step; the fourth finds it gone.
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(rig.script->IsActive());
}

TEST(ItemScriptTest, AnUpdateThatNeverReturnsStopsAtItsBudgetAsAFailedCall)
{
    ItemScriptProgram program;
    program.Global("spins", testsupport::kItemCellInteger);
    program.Begin("EQUIP::initialize")
        .Call("set_life_time", Floats({0.05f}))
        .Call("add_y_speed", Floats({1.0f}))
        .Return();
    // Counts for ever: seven instructions a turn.
    program.Begin("EQUIP::update");
    const testsupport::MuddLabel top = program.writer.NewLabel();
    program.writer.Bind(top);
    program.Count("spins");
    program.writer.Jump(testsupport::kOpJumpBack, top);
    program.Return();
    ItemScriptRig rig(program);
    rig.Start("EQUIP");
    rig.script->Update(kScriptStep);
    EXPECT_TRUE(rig.script->GetContext()->IsStopped());
    EXPECT_EQ(rig.script->GetMotion().position.y, 0.5f) << "the motion still steps";
    int steps = 1;
    while (rig.script->IsRunning() && steps < 10) {
        rig.script->Update(kScriptStep);
        ++steps;
    }
    EXPECT_EQ(steps, 4) << "it ends with its life, as a failed call does";
    // A stopped context shows no variables: let it go to read the count.
    rig.script->GetContext()->ClearStopped();
    const int32_t spins = rig.Int("spins");
    EXPECT_GT(spins, 0);
    EXPECT_LE(spins, 100000 / 7) << "one call ran, and ended within 100,000 instructions";
    EXPECT_FALSE(rig.script->IsActive());
}

}  // namespace
