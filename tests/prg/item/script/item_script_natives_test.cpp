// The item natives through assembled programs: what each does with bad
// arguments and how many results it leaves, and the natives that steer,
// fade, colour, probe and hit.
#include "item/script/item_script_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "item/equipment/item_hit.h"
#include "game/player/player_object.h"
#include "item/item_kinds.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_value.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/item/item_kind_data_writer.h"
#include "support/item/item_script_program.h"
#include "support/item/item_manager_scope.h"
#include "support/item/item_script_rig.h"
#include "prg/game/player/player_rig.h"

namespace {

using testsupport::Floats;
using testsupport::Ints;
using testsupport::ItemScriptProgram;
using testsupport::ItemScriptRig;
using testsupport::MuddWriter;

constexpr float kNativeStep = 1.0f / 60.0f;

// What the probe native was handed: the results of the native before it.
std::string g_probeSaw;

uint16_t ProbeResults(qmgl::CScriptContext* context)
{
    const uint16_t count = context->GetArgumentCount();
    std::vector<qmgl::CScriptValue> values(count);
    g_probeSaw.clear();
    if (count > 0 && !context->GetArguments(values.data()))
        return 0xFFFF;
    for (const qmgl::CScriptValue& value : values) {
        char text[48] = "?";
        float f = 0.0f;
        int32_t i = 0;
        uint8_t b = 0;
        if (value.GetFloat(&f))
            std::snprintf(text, sizeof(text), "f%g", static_cast<double>(f));
        else if (value.GetInt(&i))
            std::snprintf(text, sizeof(text), "i%d", i);
        else if (value.GetBool(&b))
            std::snprintf(text, sizeof(text), "b%u", b);
        g_probeSaw += (g_probeSaw.empty() ? "" : " ") + std::string(text);
    }
    return 0;
}

// "T::initialize" calls the native with `arguments`, hands its results to
// the probe and counts "reached" (the native returned the count it pushed).
ItemScriptProgram ProbedCall(const char* native, const ItemScriptProgram::Arguments& arguments)
{
    ItemScriptProgram program;
    program.Native("probe");
    program.Global("reached", testsupport::kItemCellInteger);
    program.Begin("T::initialize");
    program.writer.Op(testsupport::kOpMark).Op(testsupport::kOpMark);
    if (arguments)
        arguments(program.writer);
    program.writer.Op(testsupport::kOpCallNative, program.Native(native));
    program.writer.Op(testsupport::kOpCallNative, program.Native("probe"));
    program.Count("reached").Return();
    return program;
}

bool SameMotion(const Item::ScriptMotion& a, const Item::ScriptMotion& b)
{
    const auto same = [](const Math::Vector4& x, const Math::Vector4& y) {
        return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
    };
    return a.lifeTime == b.lifeTime && a.gravity == b.gravity && a.airFriction == b.airFriction &&
           a.directional == b.directional && same(a.position, b.position) && same(a.velocity, b.velocity) &&
           same(a.acceleration, b.acceleration) && same(a.rotation, b.rotation) &&
           same(a.angularVelocity, b.angularVelocity);
}

TEST(ItemScriptNativesTest, EveryNativeIsRegisteredInTableOrder)
{
    const char* names[] = {"set_life_time", "get_life_time", "set_speed", "add_speed", "add_y_speed",
                           "set_speedup", "add_speedup", "set_gravity", "set_air_friction", "set_rotation",
                           "set_random_rotation", "set_rotation_directional", "set_fadein", "set_fadeout",
                           "turn_direction", "turn_direction_to_target", "get_target_distance",
                           "get_ground_height", "current_time", "at_time", "at_every_time", "uniform_random",
                           "uniform_random_num", "hit_result", "effect_request", "effect_finish", "effect_kill",
                           "display_debug_sphere"};
    ASSERT_EQ(std::size(names), Item::kItemScriptNativeCount);
    for (uint32_t i = 0; i < Item::kItemScriptNativeCount; ++i)
        EXPECT_STREQ(Item::kItemScriptNatives[i].name, names[i]) << i;
}

TEST(ItemScriptNativesTest, BadArgumentsAreDroppedAndLeaveOnlyTheDefaultResults)
{
    struct Case {
        const char* native;
        const char* what;
        ItemScriptProgram::Arguments arguments;
        const char* results;
    };
    const auto none = ItemScriptProgram::Arguments{};
    const auto oneInt = Ints({1});
    const auto twoInts = Ints({1, 2});
    const Case cases[] = {
        {"set_life_time", "no argument", none, ""},
        {"set_life_time", "an integer", oneInt, ""},
        {"get_life_time", "extra arguments", twoInts, "f3.40282e+38"},
        {"set_speed", "two floats", Floats({1, 2}), ""},
        {"set_speed", "an integer", oneInt, ""},
        {"add_speed", "no argument", none, ""},
        {"add_speed", "an integer", oneInt, ""},
        {"add_y_speed", "two floats", Floats({1, 2}), ""},
        {"add_y_speed", "an integer", oneInt, ""},
        {"set_speedup", "no argument", none, ""},
        {"set_speedup", "an integer", oneInt, ""},
        {"add_speedup", "no argument", none, ""},
        {"add_speedup", "an integer", oneInt, ""},
        {"set_gravity", "two floats", Floats({1, 2}), ""},
        {"set_gravity", "an integer", oneInt, ""},
        {"set_air_friction", "no argument", none, ""},
        {"set_air_friction", "an integer", oneInt, ""},
        {"set_rotation", "two floats", Floats({10, 20}), ""},
        {"set_rotation", "integers", Ints({10, 20, 30}), ""},
        {"set_random_rotation", "four floats", Floats({1, 2, 3, 4}), ""},
        {"set_random_rotation", "integers", Ints({10, 20, 30}), ""},
        {"set_rotation_directional", "no argument", none, ""},
        {"set_rotation_directional", "a float", Floats({1}), ""},
        {"set_fadein", "no argument", none, ""},
        {"set_fadein", "an integer", oneInt, ""},
        {"set_fadeout", "two floats", Floats({1, 2}), ""},
        {"set_fadeout", "an integer", oneInt, ""},
        {"turn_direction", "one float", Floats({10}), ""},
        {"turn_direction", "integers", twoInts, ""},
        {"turn_direction_to_target", "three floats", Floats({1, 2, 3}), ""},
        {"turn_direction_to_target", "integers", twoInts, ""},
        {"get_target_distance", "extra arguments", twoInts, "f0"},
        {"get_ground_height", "extra arguments", twoInts, "f0 b0"},
        {"current_time", "extra arguments", twoInts, "f0"},
        {"at_time", "no argument", none, "b0"},
        {"at_time", "an integer", Ints({0}), "b0"},
        {"at_every_time", "two floats", Floats({1, 2}), "b0"},
        {"at_every_time", "an integer", Ints({0}), "b0"},
        {"uniform_random", "one float", Floats({1}), "f0"},
        {"uniform_random", "integers", Ints({1, 5}), "f0"},
        {"uniform_random_num", "one integer", oneInt, "i0"},
        {"uniform_random_num", "floats", Floats({1, 5}), "i0"},
        {"hit_result", "extra arguments", twoInts, "b0"},
        {"effect_request", "no argument", none, ""},
        {"effect_request", "an integer", oneInt, ""},
        {"effect_finish", "two integers", twoInts, ""},
        {"effect_finish", "an integer", oneInt, ""},
        {"effect_kill", "no argument", none, ""},
        {"effect_kill", "an integer", oneInt, ""},
        {"display_debug_sphere", "two integers", twoInts, ""},
        {"display_debug_sphere", "floats", Floats({1, 2, 3}), ""},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.native) + ", " + c.what;
        ItemScriptRig rig(ProbedCall(c.native, c.arguments));
        ASSERT_NE(rig.script, nullptr) << name;
        ASSERT_TRUE(rig.script->RegisterNative("probe", &ProbeResults)) << name;
        rig.target.fade.fadeOutLength = 2.0f;
        const System::FadeTimer fade = rig.target.fade;
        g_probeSaw = "not called";
        rig.Start("T");
        EXPECT_EQ(rig.Int("reached"), 1) << name << ": the native returned the count it pushed";
        EXPECT_EQ(g_probeSaw, c.results) << name;
        EXPECT_TRUE(SameMotion(rig.script->GetMotion(), Item::ScriptMotion{})) << name;
        EXPECT_EQ(rig.script->GetDebugColour(), 0u) << name;
        EXPECT_TRUE(rig.script->GetEffects().IsEmpty()) << name;
        EXPECT_EQ(rig.target.fade.fadeOutRemaining, fade.fadeOutRemaining) << name;
        EXPECT_EQ(rig.target.fade.fadeInRemaining, fade.fadeInRemaining) << name;
    }
}

// One native called from "T::initialize" with arguments, on a rig the case
// prepares; the case then checks the script.
struct SteeringCase {
    const char* name;
    const char* native;
    std::vector<float> arguments;
    void (*prepare)(ItemScriptRig&);
    void (*check)(ItemScriptRig&, const std::string&);
};

void RunSteering(const SteeringCase& c)
{
    ItemScriptProgram program;
    program.Begin("T::initialize").Call(c.native, Floats(c.arguments)).Return();
    ItemScriptRig rig(program);
    ASSERT_NE(rig.script, nullptr) << c.name;
    if (c.prepare != nullptr)
        c.prepare(rig);
    rig.Start("T");
    c.check(rig, c.name);
}

TEST(ItemScriptNativesTest, SpeedsAndTurnsFollowTheirVectors)
{
    const SteeringCase cases[] = {
        {"set_speed toward the target", "set_speed", {2},
         [](ItemScriptRig& r) {
             r.script->GetMotion().position = {1, 0, 0, 0};
             r.script->targetPosition = {1, 3, 4, 0};
         },
         [](ItemScriptRig& r, const std::string& n) {
             EXPECT_FLOAT_EQ(r.script->GetMotion().velocity.y, 1.2f) << n;
             EXPECT_FLOAT_EQ(r.script->GetMotion().velocity.z, 1.6f) << n;
         }},
        {"set_speed on the target: no direction", "set_speed", {2},
         [](ItemScriptRig& r) { r.script->GetMotion().velocity = {5, 5, 5, 0}; },
         [](ItemScriptRig& r, const std::string& n) { EXPECT_EQ(r.script->GetMotion().velocity.x, 0.0f) << n; }},
        {"add_speed along the velocity", "add_speed", {1},
         [](ItemScriptRig& r) {
             r.script->GetMotion().velocity = {0, 0, 2, 0};
             r.script->targetPosition = {5, 0, 0, 0};
         },
         [](ItemScriptRig& r, const std::string& n) {
             EXPECT_EQ(r.script->GetMotion().velocity.z, 3.0f) << n;
             EXPECT_EQ(r.script->GetMotion().velocity.x, 0.0f) << n;
         }},
        {"add_speedup toward the target while null", "add_speedup", {2},
         [](ItemScriptRig& r) { r.script->targetPosition = {0, 0, -3, 0}; },
         [](ItemScriptRig& r, const std::string& n) { EXPECT_EQ(r.script->GetMotion().acceleration.z, -2.0f) << n; }},
        {"set_rotation: a quarter turn about y per frame", "set_rotation", {0, 90, 0},
         nullptr,
         [](ItemScriptRig& r, const std::string& n) {
             EXPECT_NEAR(r.script->GetMotion().angularVelocity.y, std::sqrt(0.5f), 1e-6f) << n;
             EXPECT_NEAR(r.script->GetMotion().angularVelocity.w, std::sqrt(0.5f), 1e-6f) << n;
         }},
        {"set_random_rotation: r = 1 draws the upper bound", "set_random_rotation", {90, 0, 0},
         [](ItemScriptRig&) { qmx::math::SetRandomSeed(testsupport::SeedForRandomOne()); },
         [](ItemScriptRig& r, const std::string& n) {
             EXPECT_NEAR(r.script->GetMotion().angularVelocity.x, std::sqrt(0.5f), 1e-6f) << n;
             EXPECT_NEAR(r.script->GetMotion().angularVelocity.w, std::sqrt(0.5f), 1e-6f) << n;
         }},
        {"turn_direction: yaw 90 turns +z to -x (about y by -90)", "turn_direction", {90, 0},
         [](ItemScriptRig& r) {
             r.script->GetMotion().velocity = {0, 0, 1, 7};
             r.script->GetMotion().acceleration = {0, 0, 2, 0};
         },
         [](ItemScriptRig& r, const std::string& n) {
             const Item::ScriptMotion& m = r.script->GetMotion();
             EXPECT_NEAR(m.velocity.x, -1.0f, 1e-6f) << n;
             EXPECT_NEAR(m.velocity.z, 0.0f, 1e-6f) << n;
             EXPECT_EQ(m.velocity.w, 7.0f) << n << ": w is kept";
             EXPECT_NEAR(m.acceleration.x, -2.0f, 1e-6f) << n;
         }},
        {"turn_direction: pitch about velocity x up", "turn_direction", {0, 90},
         [](ItemScriptRig& r) { r.script->GetMotion().velocity = {0, 0, 1, 0}; },
         [](ItemScriptRig& r, const std::string& n) {
             EXPECT_NEAR(std::fabs(r.script->GetMotion().velocity.y), 1.0f, 1e-6f) << n;
         }},
        {"turn_direction_to_target: straight behind does nothing", "turn_direction_to_target", {45, 360},
         [](ItemScriptRig& r) {
             r.script->GetMotion().velocity = {0, 0, 1, 0};
             r.script->targetPosition = {0, 0, -10, 0};
         },
         [](ItemScriptRig& r, const std::string& n) { EXPECT_EQ(r.script->GetMotion().velocity.z, 1.0f) << n; }},
        {"turn_direction_to_target: at most the max turn", "turn_direction_to_target", {30, 360},
         [](ItemScriptRig& r) {
             r.script->GetMotion().velocity = {0, 0, 2, 0};
             r.script->GetMotion().acceleration = {3, 0, 0, 0};
             r.script->targetPosition = {10, 0, 0, 0};
         },
         [](ItemScriptRig& r, const std::string& n) {
             const Item::ScriptMotion& m = r.script->GetMotion();
             EXPECT_NEAR(m.velocity.x, 2.0f * 0.5f, 1e-5f) << n;
             EXPECT_NEAR(m.velocity.z, 2.0f * std::sqrt(0.75f), 1e-5f) << n;
             // The acceleration keeps its size along the earlier direction.
             EXPECT_NEAR(m.acceleration.z, 3.0f, 1e-6f) << n;
             EXPECT_NEAR(m.acceleration.x, 0.0f, 1e-6f) << n;
         }},
        {"turn_direction_to_target: outside the cone", "turn_direction_to_target", {30, 90},
         [](ItemScriptRig& r) {
             r.script->GetMotion().velocity = {0, 0, 2, 0};
             r.script->targetPosition = {10, 0, 0, 0};
         },
         [](ItemScriptRig& r, const std::string& n) { EXPECT_EQ(r.script->GetMotion().velocity.z, 2.0f) << n; }},
    };
    for (const SteeringCase& c : cases)
        RunSteering(c);
}

TEST(ItemScriptNativesTest, FadesEndWithTheLifeAndNeedATarget)
{
    ItemScriptProgram program;
    program.Begin("T::initialize").Call("set_life_time", Floats({3.0f})).Call("set_fadeout", Floats({1.0f})).Return();
    program.Begin("U::initialize").Call("set_life_time", Floats({1.5f})).Return();
    program.Begin("V::initialize").Call("set_fadein", Floats({0.5f})).Return();
    ItemScriptRig rig(program);
    rig.Start("T");
    EXPECT_EQ(rig.script->GetMotion().lifeTime, 3.0f);
    // A fade-out of 1 s that ends with a life of 3 s: 2 s of it have yet to begin.
    EXPECT_EQ(rig.target.fade.fadeOutLength, 1.0f);
    EXPECT_EQ(rig.target.fade.fadeOutRemaining, 3.0f);
    rig.Start("U");
    EXPECT_EQ(rig.target.fade.fadeOutRemaining, 1.5f) << "a new life moves the fade-out along";
    rig.Start("V");
    EXPECT_EQ(rig.target.fade.fadeInLength, 0.5f);
    EXPECT_EQ(rig.target.fade.fadeInRemaining, 0.5f);
    rig.script->target = nullptr;
    rig.Start("T");
    EXPECT_EQ(rig.script->GetMotion().lifeTime, 3.0f) << "the life is set without a target";
}

TEST(ItemScriptNativesTest, TheDebugColourLastsOneStep)
{
    ItemScriptProgram program;
    program.Global("steps", testsupport::kItemCellInteger);
    program.Begin("T::initialize").Return();
    program.Begin("T::update")
        .Count("steps")
        .Call("display_debug_sphere", Ints({0x112, 0x34, -1}))
        .Return();
    ItemScriptRig rig(program);
    rig.Start("T");
    rig.script->Update(kNativeStep);
    EXPECT_EQ(rig.script->GetDebugColour(), 0xFFFF3412u) << "alpha, then b, g and r bytes";
}

TEST(ItemScriptNativesTest, TheGroundWithoutStageCollisionIsThePositionsHeight)
{
    ItemScriptProgram program;
    program.Global("height", testsupport::kItemCellFloat);
    program.Global("found", testsupport::kItemCellBoolean, 1);
    program.Global("distance", testsupport::kItemCellFloat);
    program.Begin("T::initialize")
        .Store("get_ground_height", {"height", "found"})
        .Store("get_target_distance", {"distance"})
        .Return();
    ItemScriptRig rig(program);
    rig.script->GetMotion().position = {1.0f, 42.0f, 0.0f, 0.0f};
    rig.script->targetPosition = {4.0f, 46.0f, 0.0f, 9.0f};
    rig.Start("T");
    EXPECT_EQ(rig.Float("height"), 42.0f);
    EXPECT_FALSE(rig.Bool("found"));
    EXPECT_EQ(rig.Float("distance"), 5.0f) << "over x, y and z only";
}

struct HitCall {
    Character::CharacterObject* character;
    Item::ItemObject* item;
    const uint8_t* data;
};
std::vector<HitCall> g_hitCalls;

bool RecordHit(Character::CharacterObject* character, Item::ItemObject* item, const uint8_t* data)
{
    g_hitCalls.push_back({character, item, data});
    return true;
}

TEST(ItemScriptNativesTest, HitResultAsksTheHitTestWithTheOwnerFoundAgain)
{
    ItemScriptProgram program;
    program.Global("hit", testsupport::kItemCellBoolean);
    program.Begin("T::initialize").Store("hit_result", {"hit"}).Return();
    testsupport::ArenaScope arenas;
    const Character::ItemHitCheck previous = Character::SetItemHitCheck(&RecordHit);
    Character::CharacterManager::Initialize();
    Character::CharacterObject* owner = Character::CharacterManager::CreateCharacter(5, 3, 0);
    ASSERT_NE(owner, nullptr);
    {
        ItemScriptRig rig(program);
        rig.target.key.kind = 20;
        rig.target.owner = owner;
        g_hitCalls.clear();
        rig.Start("T");
        EXPECT_TRUE(rig.Bool("hit"));
        ASSERT_EQ(g_hitCalls.size(), 1u);
        EXPECT_EQ(g_hitCalls[0].character, owner);
        EXPECT_EQ(g_hitCalls[0].item, &rig.target);
        EXPECT_EQ(g_hitCalls[0].data, Item::GetItemKindData(20));
        rig.script->target = nullptr;
        rig.Start("T");
        EXPECT_FALSE(rig.Bool("hit")) << "no target, no test";
        EXPECT_EQ(g_hitCalls.size(), 1u);
    }
    Character::CharacterManager::Shutdown();
    Character::SetItemHitCheck(previous);
}

// The item data block naming one kind, its one record holding the hit
// values {flags, damage, wetness change}.
std::vector<uint8_t> HitValuesBlock(int32_t kind, uint32_t flags, int32_t damage, float push)
{
    return testsupport::BuildItemKindData({{Item::GetItemKindName(kind).name, flags, damage, push}});
}

// Without an installed check the native runs the projectile hit test: a
// projectile inside the player's volume hits with its kind's hit values and
// tells its owner; one beside it misses and applies nothing.
TEST(ItemScriptNativesTest, HitResultHitsThePlayerWithTheKindsHitValues)
{
    constexpr int32_t kKnifeKind = 9;
    ItemScriptProgram program;
    program.Global("hit", testsupport::kItemCellBoolean);
    program.Begin("T::initialize").Store("hit_result", {"hit"}).Return();
    testsupport::PlayerRig players;
    testsupport::ItemManagerScope items;
    Game::Player::PlayerObject* player = players.Make(0);
    ASSERT_NE(player, nullptr);
    player->hitVolumeRadius = 20.0f;
    player->hitVolumeHeight = 100.0f;
    Character::CharacterObject* owner = Character::CharacterManager::CreateCharacter(30, 7, 0);
    ASSERT_NE(owner, nullptr);
    Item::ItemObject* knife = Character::CreateProjectile(kKnifeKind, owner, Math::Vector4{0.0f, 50.0f, 0.0f, 0.0f});
    ASSERT_NE(knife, nullptr);
    const std::vector<uint8_t> data = HitValuesBlock(kKnifeKind, 0x10, 25, 0.3f);
    ASSERT_TRUE(Item::BindItemKindData(data.data(), data.size()));
    {
        ItemScriptRig rig(program);
        rig.script->target = knife;
        Character::CharacterObject* victim = player->GetCharacter();
        rig.Start("T");
        EXPECT_TRUE(rig.Bool("hit"));
        EXPECT_EQ(victim->pendingDamage, 25);
        EXPECT_EQ(player->GetAttackCode(), 0x10);
        EXPECT_FLOAT_EQ(player->GetPendingWetness(), 0.3f);
        EXPECT_EQ(owner->blackboard.FindInt(Act::Keys::HitObjectType), kKnifeKind);

        victim->pendingDamage = 0;
        player->SetAttackCode(0);
        knife->world.r[3] = Math::Vector4{300.0f, 50.0f, 0.0f, 1.0f};
        rig.Start("T");
        EXPECT_FALSE(rig.Bool("hit"));
        EXPECT_EQ(victim->pendingDamage, 0) << "a miss applies nothing";
        EXPECT_EQ(player->GetAttackCode(), 0);
        rig.script->target = nullptr;
    }
    Item::BindItemKindData(nullptr, 0);
    Item::ReleaseItemsOfCharacter(owner);
}

// Writes the seeds of the item-script fuzz target: run this test by name
// with QM_SEED_DIR set to tests/corpus/item_script to regenerate them.
TEST(ItemScriptNativesTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("QM_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    // Every native once with fitting arguments, from an entry's update.
    ItemScriptProgram all;
    all.Global("f", testsupport::kItemCellFloat);
    all.Global("b", testsupport::kItemCellBoolean);
    all.Global("i", testsupport::kItemCellInteger);
    const uint16_t name = all.writer.String("COMMON.HAKAMORI_FIREBALL:FLYING");
    const auto pushName = [name](MuddWriter& w) { w.Op(testsupport::kOpPushString, name); };
    all.Begin("SHOOT::initialize").Call("set_life_time", Floats({2})).Call("set_speed", Floats({3})).Return();
    all.Begin("SHOOT::update", true)
        .Call("add_speed", Floats({1}))
        .Call("add_y_speed", Floats({0.5f}))
        .Call("set_speedup", Floats({0.1f}))
        .Call("add_speedup", Floats({0.1f}))
        .Call("set_gravity", Floats({0.2f}))
        .Call("set_air_friction", Floats({0.01f}))
        .Call("set_rotation", Floats({1, 2, 3}))
        .Call("set_random_rotation", Floats({4, 5, 6}))
        .Call("set_rotation_directional", [](MuddWriter& w) { w.Op(testsupport::kOpPushTrue); })
        .Call("set_fadein", Floats({0.2f}))
        .Call("set_fadeout", Floats({0.5f}))
        .Call("turn_direction", Floats({10, 5}))
        .Call("turn_direction_to_target", Floats({15, 90}))
        .Store("get_life_time", {"f"})
        .Store("get_target_distance", {"f"})
        .Store("get_ground_height", {"f", "b"})
        .Store("current_time", {"f"})
        .Store("at_time", {"b"}, Floats({0.5f}))
        .Store("at_every_time", {"b"}, Floats({0.25f}))
        .Store("uniform_random", {"f"}, Floats({-1, 1}))
        .Store("uniform_random_num", {"i"}, Ints({-3, 3}))
        .Store("hit_result", {"b"})
        .Call("effect_request", pushName)
        .Call("effect_finish", pushName)
        .Call("effect_kill", pushName)
        .Call("display_debug_sphere", Ints({1, 2, 3}))
        .Return([](MuddWriter& w) { w.Op(testsupport::kOpPushTrue); });
    // An equipment's two entries, the update ending the script.
    ItemScriptProgram equip;
    equip.Begin("EQUIP::initialize").Call("add_y_speed", Floats({1})).Return();
    equip.Begin("EQUIP::update").Return([](MuddWriter& w) { w.Op(testsupport::kOpPushFalse); });
    equip.Begin("UNEQUIP::initialize").Call("set_life_time", Floats({0})).Return();
    {
        // The seed runs every native without a failure.
        ItemScriptRig rig(all);
        rig.Start("SHOOT");
        rig.script->Update(kNativeStep);
        ASSERT_FALSE(rig.script->GetContext()->IsStopped());
        ASSERT_TRUE(rig.script->IsRunning());
    }
    const struct {
        const char* name;
        std::vector<uint8_t> image;
    } seeds[] = {{"every_native.mudd", all.Build()}, {"equip_entries.mudd", equip.Build()}};
    for (const auto& seed : seeds) {
        std::FILE* file = std::fopen((std::string(folder) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << seed.name;
        std::fwrite(seed.image.data(), 1, seed.image.size(), file);
        std::fclose(file);
    }
}

}  // namespace
