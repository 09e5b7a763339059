// The flow's set-up (ghost, reaction, script) and its teardown.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/animation/motion_keys.h"
#include "game/environment/weather_state.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_manager.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/touchmode_manager.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "qmx/math/random.h"
#include "qmx/xml/xml_element.h"
#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/game/touch_rig.h"
#include "system/resource/file/file_data_resource.h"

namespace {

using namespace Game::Touchmode;

// The generic flow's defaults behind a request, its input set by the test.
class BaseFlow : public ExtendedTouchControl<PassUnderExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
    float GetMoveInput(TickContext*) override { return moveInput; }
    float moveInput = 0.0f;
};

// Records the state its hooks and steps see.
class HookOperation final : public ScriptOperateBase {
public:
    HookOperation() : ScriptOperateBase("", "", 0.0f) {}
    void OnBegin(ScriptOperateContext* context) override { begins.push_back(context->state); }
    void OnEnd(ScriptOperateContext* context) override { ends.push_back(context->state); }
    void Execute(ScriptOperateContext* context, float, float) override { steps.push_back(context->state); }
    void WriteXml(qmx::xml::CElement) const override {}
    const char* GetElementName() const override { return "Hook"; }
    std::vector<int32_t> begins, ends, steps;
};

// A touch-mode script of one list per script name of `names`, each with a
// TouchmodeInfo naming it, held by the story manager (and never destroyed
// by a release: its count starts high).
class HeldScript {
public:
    explicit HeldScript(const std::vector<std::string>& names)
    {
        std::string text = "<TouchmodeScript>";
        for (const std::string& name : names)
            text += "<Touchmode Name=\"" + name + "\"><TouchmodeInfo Target=\"" + name + "\"/></Touchmode>";
        text += "</TouchmodeScript>";
        script.ParseText(text.c_str());
        script.SetReferenceCount(kBaseCount);
        qmgl::CSafeResource::AddRef(&script);  // the story manager's
        Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(&script);
    }
    ~HeldScript()
    {
        if (Game::Story::StoryManager::GetInstance()->GetTouchmodeScript() == &script)
            Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(nullptr);
        for (auto& [name, list] : const_cast<ScriptResource::TouchmodeLists&>(script.GetTouchmodes()))
            std::erase(list, static_cast<ScriptOperateBase*>(&hook));
    }
    HeldScript(const HeldScript&) = delete;
    HeldScript& operator=(const HeldScript&) = delete;

    // The hook joins the end of the named list.
    void AddHook(const char* name)
    {
        auto& lists = const_cast<ScriptResource::TouchmodeLists&>(script.GetTouchmodes());
        lists.find(name)->second.push_back(&hook);
    }

    static constexpr int32_t kBaseCount = 100;
    ScriptResource script{"RES:/touchmode/touchmode.tmscript", nullptr};
    HookOperation hook;
};

// Every script name but "INVALID".
std::vector<std::string> AllScriptNames()
{
    std::vector<std::string> names;
    for (int32_t i = 1; i < kTouchScriptNameCount; ++i)
        names.emplace_back(GetTouchScriptName(i));
    return names;
}

class FlowSetupTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        Game::Ghost::GhostManager::GetInstance();
    }
    void TearDown() override
    {
        qmx::math::SetRandomSeed(1);
        TouchRig::TearDown();
    }
    // A ghost of `type` comes with the touch (helperId 1).
    TouchRequest GhostRequest(int32_t type, int32_t kind, int32_t entry = -1)
    {
        Game::Ghost::GhostManager::GetInstance()->ArmTouchGhost(type, 50);
        TouchRequest request;
        request.helperId = 1;
        request.kind = kind;
        request.entryIndex = entry;
        return request;
    }
    static void SetRandomPick(bool random) { Game::Player::GetPlayerObject()->SetControlMode(random); }
    // The first draw of the generator from `seed`, as the reaction roll.
    static int32_t RollOf(int32_t seed)
    {
        qmx::math::SetRandomSeed(seed);
        return std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 100.0f), 99);
    }
};

TEST_F(FlowSetupTest, ScriptsFollowTheGhostsReactionRecords)
{
    HeldScript held(AllScriptNames());
    SetRandomPick(true);
    struct Case {
        const char* what;
        int32_t type, kind;
        std::set<int32_t> belowRoll66, fromRoll66;
    };
    const Case cases[] = {
        {"type 30 reaching", 30, 4, {1, 2, 3, 7}, {4, 5, 6, 7}},
        {"type 36 at a door", 36, 15, {8, 10}, {9, 10}},
        {"type 39 lists one script twice", 39, 4, {11}, {12}},
    };
    for (const Case& c : cases) {
        std::set<int32_t> low, high;
        for (uint32_t i = 1; i <= 120; ++i) {
            const int32_t seed = static_cast<int32_t>(i * 2654435761u);
            const int32_t roll = RollOf(seed);
            qmx::math::SetRandomSeed(seed);
            BaseFlow flow(nullptr, GhostRequest(c.type, c.kind));
            ASSERT_NE(flow.GetReactionRecord(), nullptr) << c.what;
            (roll < 66 ? low : high).insert(flow.GetScriptIndex());
            Character::CharacterManager::ReleaseCharacter(flow.GetGhost());
        }
        EXPECT_EQ(low, c.belowRoll66) << c.what;
        EXPECT_EQ(high, c.fromRoll66) << c.what;
    }
}

TEST_F(FlowSetupTest, APickOfZeroTakesTheFirstRecordWithOneDraw)
{
    HeldScript held(AllScriptNames());
    SetRandomPick(false);
    for (int32_t seed = 1; seed <= 40; ++seed) {
        qmx::math::SetRandomSeed(seed);
        qmx::math::RandomFloat();
        const uint32_t afterOneDraw = qmx::math::GetRandomSeed();
        qmx::math::SetRandomSeed(seed);
        BaseFlow flow(nullptr, GhostRequest(30, 4));
        EXPECT_EQ(flow.GetReactionRecord(), ChooseTouchVariantWithRoll(30, -1, -1, 0, 0));
        EXPECT_TRUE(std::set<int32_t>({1, 2, 3, 7}).contains(flow.GetScriptIndex())) << seed;
        EXPECT_EQ(qmx::math::GetRandomSeed(), afterOneDraw) << "only the script is drawn";
        Character::CharacterManager::ReleaseCharacter(flow.GetGhost());
    }
}

TEST_F(FlowSetupTest, TheEventTableServesTouchesWithoutAReactionScript)
{
    {
        // A script name without a list: no script, the index is kept off.
        HeldScript few({"TOUCH_M08A_MINZOKU_YANEURA"});
        TouchRequest other;
        other.entryIndex = 1149;
        BaseFlow missing(nullptr, other);
        EXPECT_FALSE(missing.HasScript());
        EXPECT_EQ(missing.GetScriptIndex(), -1);
    }
    HeldScript held(AllScriptNames());
    TouchRequest plain;
    plain.entryIndex = 1167;
    BaseFlow withoutGhost(nullptr, plain);
    EXPECT_EQ(withoutGhost.GetScriptIndex(), 15);
    EXPECT_TRUE(withoutGhost.HasScript());

    // A ghost's reaction script wins over the entry's event script.
    SetRandomPick(false);
    qmx::math::SetRandomSeed(3);
    BaseFlow withGhost(nullptr, GhostRequest(30, 4, 1167));
    EXPECT_TRUE(std::set<int32_t>({1, 2, 3, 7}).contains(withGhost.GetScriptIndex()));
    Character::CharacterManager::ReleaseCharacter(withGhost.GetGhost());
}

TEST_F(FlowSetupTest, ABoundGhostIsHiddenAndSuspended)
{
    HeldScript held({});
    BaseFlow flow(nullptr, GhostRequest(30, 4));
    Character::CharacterObject* ghost = flow.GetGhost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(ghost->fade0.fadeOutRemaining, System::FadeTimer::kNoFadeOut);
    EXPECT_NE(ghost->flags & 0x4u, 0u);
    EXPECT_TRUE(ghost->animation.IsFrozen());
    Character::CharacterManager::ReleaseCharacter(ghost);
    EXPECT_EQ(flow.GetGhost(), nullptr) << "the handle empties with the ghost";

    // Without a ghost on offer the touch runs without one.
    TouchRequest request;
    request.helperId = 1;
    BaseFlow alone(nullptr, request);
    EXPECT_EQ(alone.GetGhost(), nullptr);
    EXPECT_EQ(alone.GetReactionRecord(), nullptr);
}

TEST_F(FlowSetupTest, BeginHooksSeeNoStateAndEndHooksTheLastOne)
{
    HeldScript held({"TOUCH_M08A_MINZOKU_YANEURA"});
    held.AddHook("TOUCH_M08A_MINZOKU_YANEURA");
    TouchRequest request;
    request.entryIndex = 1167;
    request.times[0] = 10.0f;
    {
        BaseFlow flow(nullptr, request);
        EXPECT_EQ(held.hook.begins, std::vector<int32_t>{-1});
        ASSERT_TRUE(flow.Start());
        TickContext tick = Tick();
        flow.Tick(tick);
        flow.Tick(tick);
        ASSERT_EQ(flow.GetCurrentState(), kFlowIn);
        flow.Tick(tick);
        EXPECT_EQ(held.hook.steps, (std::vector<int32_t>{kFlowPreAct, kFlowIn}));
    }
    EXPECT_EQ(held.hook.ends, std::vector<int32_t>{kFlowIn});
}

TEST_F(FlowSetupTest, TheFlowHoldsTheScriptAcrossAMissionRestore)
{
    auto* held = new HeldScript({"TOUCH_M08A_MINZOKU_YANEURA"});
    held->AddHook("TOUCH_M08A_MINZOKU_YANEURA");
    const int32_t base = held->script.GetReferenceCount();
    TouchRequest request;
    request.entryIndex = 1167;
    request.times[0] = 10.0f;
    {
        BaseFlow flow(nullptr, request);
        // The flow counts its own reference on the resource it runs.
        EXPECT_EQ(held->script.GetReferenceCount(), base + 1);
        ASSERT_TRUE(flow.Start());
        TickContext tick = Tick();
        flow.Tick(tick);
        // A restore replaces the story manager's script.
        Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(nullptr);
        EXPECT_EQ(held->script.GetReferenceCount(), base);
        flow.Tick(tick);
        flow.Tick(tick);
        EXPECT_EQ(held->hook.steps.size(), 2u);
    }
    EXPECT_EQ(held->script.GetReferenceCount(), base - 1);
    delete held;
}

// Destroyed in each state it can reach, the flow gives everything back.
TEST_F(FlowSetupTest, TeardownInEveryStateGivesThePlayerAndTheWeatherBack)
{
    HeldScript held({});
    Game::Environment::CreateWeatherState();
    Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    ASSERT_NE(weather, nullptr);
    std::set<int32_t> reached;
    for (int32_t ticks = 0; ticks < 200; ticks += 3) {
        weather->SetSplashEnabled(true);
        Game::Touchmode::TouchmodeManager::GetInstance()->SetPlayerFree(false);
        TouchRequest request = GhostRequest(30, 4);
        request.times[0] = 0.05f;
        request.times[1] = 0.1f;
        request.times[2] = 0.1f;
        Character::CharacterObject* ghost = nullptr;
        {
            BaseFlow flow(nullptr, request);
            ghost = flow.GetGhost();
            flow.moveInput = 1.0f;
            ASSERT_TRUE(flow.Start());
            for (int32_t t = 0; t < ticks && flow.GetCurrentState() != kFlowEnd; ++t) {
                TickContext tick = Tick();
                flow.Tick(tick);
                if (t == 50)
                    flow.PauseEnd();
            }
            reached.insert(flow.GetCurrentState());
            player->animation.SetSpeed(0.25f);
        }
        EXPECT_EQ(player->animation.GetSpeed(), 1.0f) << ticks;
        EXPECT_TRUE(Game::Touchmode::TouchmodeManager::GetInstance()->IsPlayerFree()) << ticks;
        EXPECT_TRUE(weather->IsSplashEnabled()) << ticks;
        ASSERT_NE(Character::CharacterManager::Find(30, 50), nullptr) << "the ghost stays";
        EXPECT_EQ(ghost->GetHandles(), nullptr) << "its handle went with the flow";
        Character::CharacterManager::ReleaseCharacter(ghost);
    }
    EXPECT_GE(reached.size(), 5u);
    Game::Environment::DestroyWeatherState();
}

// An animation pack of `count` motions without clips: its records are the
// list a player's current motion may come from.
class MotionListPack {
public:
    explicit MotionListPack(int32_t count)
    {
        testsupport::AnimationPackSpec spec;
        spec.packName = "G_L";
        for (int32_t i = 0; i < count; ++i) {
            spec.motionNames.push_back("G_L_ActM" + std::to_string(i));
            spec.rows.emplace_back(36, 0);
        }
        testsupport::GiveImage(&m_pack, &m_images, testsupport::BuildAnimationPack(spec).bytes);
        for (int pass = 0; pass < 4 && !m_pack.TrySetup(); ++pass) {
        }
    }
    const Animation::AnimationPackResource* Pack() const { return &m_pack; }

private:
    testsupport::RecordingAllocator m_allocator;
    testsupport::RecordingAllocator m_images;
    Animation::AnimationPackResource m_pack{"RES:/character/G_L/G_L.anmpk", &m_allocator};
};

// Teardown sends the player back to standing from a key-2 motion only when
// that motion is not one of its pack's list.
TEST_F(FlowSetupTest, TeardownReplacesOnlyAKeyTwoMotionOutsideThePlayersList)
{
    // Standing is motion 1, key 2 is motion 3.
    static const int32_t kStandingRow[6] = {1, 1, 1, 1, 1, 1};
    static const int32_t kKeyTwoRow[6] = {3, 3, 3, 3, 3, 3};
    static const Character::MotionKeyRecord kKeys[] = {{0, {kStandingRow, nullptr, nullptr}},
                                                       {2, {kKeyTwoRow, nullptr, nullptr}}};
    Character::InstallMotionKeyTable(player->GetType(), std::begin(kKeys), std::end(kKeys));
    struct BuiltInKeysBack {
        int32_t type;
        ~BuiltInKeysBack() { Character::InstallMotionKeyTable(type, nullptr, nullptr); }
    } keysBack{player->GetType()};
    const int32_t keyTwo = 3;
    const int32_t standing = 1;
    struct Case {
        int32_t packMotions;
        bool replaced;
    };
    for (const Case& c : {Case{keyTwo + 1, false}, Case{1, true}}) {
        MotionListPack pack(c.packMotions);
        ASSERT_NE(pack.Pack()->GetProduct(), nullptr);
        player->animation.Bind(pack.Pack(), nullptr);
        player->animation.PlayMotion(keyTwo, 0, 0.0f, 1.0f, 0.0f);
        Animation::MotionStep step;
        player->animation.Update(player, &player->motion, &step);
        ASSERT_EQ(player->animation.GetMotionId(), keyTwo);
        ASSERT_EQ(player->animation.IsListMotion(), !c.replaced);
        { BaseFlow flow(nullptr, TouchRequest{}); }
        EXPECT_EQ(player->animation.IsStartRequested(), c.replaced) << c.packMotions;
        if (c.replaced) {
            EXPECT_EQ(player->animation.GetPendingMotionId(), standing);
            const bool defaultCamera =
                Game::Camera::CameraManager::GetCurrentMode() == Game::Camera::CameraManager::GetDefaultMode();
            EXPECT_FLOAT_EQ(player->animation.GetPendingBlendTime(), defaultCamera ? 0.33333334f : 0.0f);
        }
        player->animation.Bind(nullptr, nullptr);
    }
}

}  // namespace
