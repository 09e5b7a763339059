// The screen-effect rows: post-effect requests of 226-235 and their marks,
// the zone ambience's request and stop, and the monitoring-camera marks.
#include <gtest/gtest.h>

#include <vector>

#include "game/direction/monitoring_camera_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_slot.h"
#include "support/arena_scope.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
namespace PostEffect = Graphics::PostEffect;

uint32_t RunScreenRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

class ScreenOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { PostEffect::Initialize(); }
    void TearDown() override
    {
        PostEffect::Finalize();
        PostEffect::ResetNoiseState();
        PostEffect::SetScriptMarkB(false);
        Game::ZoneManager::GetInstance()->SetCurrentZone(0u, 0u);
        Game::Direction::MonitoringCameraManager::GetInstance()->Reset();
    }
    // A busy sound-effect slot under key 5, as a playing ambience leaves it.
    static Sound::SeSlot& PlantAmbience()
    {
        Sound::SeSlot& slot = Sound::GameSoundManager::GetSeManager().GetSlots()[0];
        slot.Reset();
        slot.key1 = es::kZoneAmbienceSoundKey;
        slot.key2 = 0;
        return slot;
    }
    testsupport::ArenaScope m_arenas;
};

// Each row posts its category at its priority with value 0; -1 removes
// that priority's request.
TEST_F(ScreenOpcodesTest, PostEffectRowsPostAndCancelTheirCategory)
{
    for (const es::ScriptPostEffectRow& row : es::kScriptPostEffectRows) {
        EXPECT_EQ(RunScreenRow(row.opcode, {40}), es::kResultAdvance) << row.opcode;
        const Graphics::PostEffect::RequestRecord* stored = PostEffect::GetStoredRequest(row.category, row.priority);
        ASSERT_NE(stored, nullptr) << row.opcode;
        EXPECT_EQ(stored->id, 40) << row.opcode;
        EXPECT_EQ(stored->value, 0.0f) << row.opcode;
        if (row.opcode == es::kOpPostEffect4) {
            EXPECT_EQ(stored->position[0], 0.5f);
            EXPECT_EQ(stored->position[1], 0.5f);
        }
    }
    EXPECT_EQ(RunScreenRow(es::kOpPostEffect9, {-1}), es::kResultAdvance);
    EXPECT_EQ(PostEffect::GetStoredRequest(9, 4), nullptr) << "-1 removes the priority-4 request";
    RunScreenRow(es::kOpPostEffect3, {-1});
    EXPECT_EQ(PostEffect::GetStoredRequest(3, 4), nullptr);

    RunScreenRow(es::kOpSetPostEffectMarkB, {0});
    EXPECT_TRUE(PostEffect::GetScriptMarkB()) << "mark B is set by a zero operand";
    RunScreenRow(es::kOpSetPostEffectMarkB, {3});
    EXPECT_FALSE(PostEffect::GetScriptMarkB());
}

// 227's noise request holds the scene's own noise state off while it is in
// force: the per-step noise state posts nothing, not even its first
// evaluation; the request's cancel lets the state post again at once.
TEST_F(ScreenOpcodesTest, TheScriptNoiseRequestSuspendsTheScenesNoiseState)
{
    constexpr int32_t kScenePriority = 8;
    PostEffect::ResetNoiseState();
    RunScreenRow(es::kOpPostEffect3, {40});
    for (int32_t step = 0; step < 3; ++step)
        PostEffect::UpdateNoiseState();
    EXPECT_EQ(PostEffect::GetStoredRequest(PostEffect::kCategoryNoise, kScenePriority), nullptr)
        << "suspended under the script's request";
    const Graphics::PostEffect::RequestRecord* script = PostEffect::GetStoredRequest(PostEffect::kCategoryNoise, 4);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->id, 40);

    RunScreenRow(es::kOpPostEffect3, {-1});
    PostEffect::UpdateNoiseState();
    const Graphics::PostEffect::RequestRecord* own =
        PostEffect::GetStoredRequest(PostEffect::kCategoryNoise, kScenePriority);
    ASSERT_NE(own, nullptr) << "the cancel hands the noise back to the scene";
    EXPECT_EQ(own->id, 0) << "no ghost, no Finder";
    EXPECT_EQ(own->value, 0.0f) << "at once";
}

// 237 requests category 11 with the setting as id and the value; settings
// -1 .. 2 stop the playing ambience (key 5), others leave it.
TEST_F(ScreenOpcodesTest, ZoneAmbienceRequestsAndStops)
{
    struct Case {
        int32_t setting;
        bool stops;
    };
    const Case cases[] = {{-2, false}, {-1, true}, {0, true}, {1, true}, {2, true}, {3, false}};
    for (uint32_t subZone : {0u, 1u}) {
        Game::ZoneManager::GetInstance()->SetCurrentZone(static_cast<uint32_t>(es::kZoneAmbienceZone), subZone);
        for (const Case& c : cases) {
            Sound::SeSlot& slot = PlantAmbience();
            EXPECT_EQ(RunScreenRow(es::kOpZoneAmbience, {c.setting, 25}), es::kResultAdvance);
            const Graphics::PostEffect::RequestRecord* stored =
                PostEffect::GetStoredRequest(es::kZoneAmbienceCategory, es::kZoneAmbiencePriority);
            if (c.setting == -1) {
                EXPECT_EQ(stored, nullptr) << "id -1 cancels";
            } else {
                ASSERT_NE(stored, nullptr) << c.setting;
                EXPECT_EQ(stored->id, c.setting);
                EXPECT_EQ(stored->value, 25.0f);
            }
            EXPECT_EQ(slot.key1 != es::kZoneAmbienceSoundKey, c.stops) << c.setting << " sub-zone " << subZone;
            slot.Reset();
        }
    }
}

// 312 and 321 set the manager's marks; the steps act only in their states.
TEST_F(ScreenOpcodesTest, MonitoringMarksAndSteps)
{
    Game::Direction::MonitoringCameraManager* monitoring = Game::Direction::MonitoringCameraManager::GetInstance();
    monitoring->Reset();
    EXPECT_EQ(RunScreenRow(es::kOpEnableMonitoringCameras, {1}), es::kResultAdvance);
    EXPECT_EQ(monitoring->GetEnableMark(), 1);
    EXPECT_EQ(RunScreenRow(es::kOpSetMonitoringText, {1}), es::kResultAdvance);
    EXPECT_EQ(monitoring->GetTextMark(), 1);
    RunScreenRow(es::kOpSetMonitoringText, {0});
    EXPECT_EQ(monitoring->GetTextMark(), 0);
    EXPECT_EQ(RunScreenRow(es::kOpMonitoringStepA), es::kResultAdvance);
    EXPECT_EQ(RunScreenRow(es::kOpMonitoringStepB), es::kResultAdvance);
    EXPECT_EQ(monitoring->GetState(), 0) << "idle: the steps wait for their states";
}

// Over the booted sound system a start takes a key-5 slot (busy until the
// next update, whatever the bank says): settings 0-2 start one only in
// zone 1, sub-zones 0 and 1.
class ZoneAmbienceSoundTest : public soundtest::GameSoundFixture {
protected:
    void TearDown() override
    {
        Game::ZoneManager::GetInstance()->SetCurrentZone(0u, 0u);
        soundtest::GameSoundFixture::TearDown();
    }
    bool AmbienceStarted()
    {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.key1 == es::kZoneAmbienceSoundKey && slot.key2 == 0)
                return true;
        }
        return false;
    }
};

TEST_F(ZoneAmbienceSoundTest, SettingsZeroToTwoStartInZoneOneOnly)
{
    struct Case {
        uint32_t zone, subZone;
        int32_t setting;
        bool starts;
    };
    const Case cases[] = {
        {1, 0, 0, true},  {1, 0, 1, true},  {1, 0, 2, true}, {1, 1, 0, true},  {1, 1, 2, true},
        {1, 0, -1, false}, {1, 0, 3, false}, {1, 2, 0, false}, {2, 0, 0, false}, {0, 1, 1, false},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i)
            Se().GetSlots()[i].Reset();
        Game::ZoneManager::GetInstance()->SetCurrentZone(c.zone, c.subZone);
        EXPECT_EQ(RunScreenRow(es::kOpZoneAmbience, {c.setting, 0}), es::kResultAdvance);
        EXPECT_EQ(AmbienceStarted(), c.starts) << "zone " << c.zone << "/" << c.subZone << " setting " << c.setting;
    }
}

}  // namespace
