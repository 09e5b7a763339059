// The sound requests of a motion's animation script, run by the character's
// animation as it plays the motion: each starts its sound (file x 128 +
// sound) through the game's SE manager, and the audio stand-in plays it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "character/script/animation_script_resource.h"
#include "character/script/script_operations.h"
#include "character/script/script_sound_tally.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/se/se_slot.h"
#include "support/character/motion_fixture_pack.h"

namespace {

constexpr float kSoundStep = 1.0f / 60.0f;
// The motion's name in the fixture pack, and its script.
constexpr const char kWalk[] = "G_R_walk";
const std::string kWalkScript =
    std::string("<AnimationScript version=\"1.0\"><Animation Name=\"") + kWalk + "\"><AnimationInfo Target=\"" +
    kWalk +
    "\"/>"
    "<SeRequest2D TargetFrame=\"15\" FileId=\"3\" SeId=\"5\"/>"
    "<SeRequest3D TargetFrame=\"30\" FileId=\"1\" SeId=\"2\" Position=\"10 20 30 7\"/>"
    "</Animation></AnimationScript>";

class ScriptSoundOperationsTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        if (HasFatalFailure())
            return;
        // One 2 s motion that loops.
        m_pack.emplace();
        ASSERT_TRUE(m_pack->Build({{"walk", 120, testsupport::MotionRow(0, 0), {}, {}}}));
        m_script.emplace("RES:/character/G_R/G_R.anmscr", nullptr);
        m_script->ParseText(kWalkScript.c_str());
    }
    void TearDown() override
    {
        // The characters go before the script and pack they play from.
        Character::CharacterManager::Shutdown();
        m_script.reset();
        m_pack.reset();
        GameSoundFixture::TearDown();
    }
    // The busy slot the scripts' keys (0, 0) hold whose sound is `id`.
    const Sound::SeSlot* Started(int32_t id)
    {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.key1 == 0 && slot.key2 == 0 && slot.instance != nullptr &&
                slot.instance->id == id)
                return &slot;
        }
        return nullptr;
    }
    // Frames of the default step until the motion stands at `seconds`.
    static void PlayUntil(Character::CharacterObject* c, float seconds)
    {
        for (int i = 0; i < 400 && c->animation.GetPosition() < seconds; ++i) {
            c->animation.BeginFrame(kSoundStep);
            Animation::MotionStep out;
            c->animation.UpdateForCharacter(kSoundStep, c, &c->motion, &out);
        }
    }

    std::optional<testsupport::MotionFixturePack> m_pack;
    std::optional<Animation::ScriptResource> m_script;
};

TEST_F(ScriptSoundOperationsTest, AMotionsSoundRequestsStartTheirSoundsAsItPlays)
{
    Character::CharacterObject* c = MakeCharacter(2);
    ASSERT_NE(c, nullptr);
    m_pack->Bind(c, &*m_script);
    PlayUntil(c, 0.4f);
    EXPECT_EQ(Started(389), nullptr) << "not before its frame";
    PlayUntil(c, 0.6f);
    const Sound::SeSlot* flat = Started(389);
    ASSERT_NE(flat, nullptr) << "file 3, sound 5 at frame 15";
    EXPECT_EQ(flat->flags & Sound::kSlotPositional, 0u);
    EXPECT_EQ(Started(130), nullptr);
    PlayUntil(c, 1.1f);
    const Sound::SeSlot* placed = Started(130);
    ASSERT_NE(placed, nullptr) << "file 1, sound 2 at frame 30";
    EXPECT_NE(placed->flags & Sound::kSlotPositional, 0u);
    EXPECT_EQ(placed->position.x, 10.0f);
    EXPECT_EQ(placed->position.z, 30.0f);
    EXPECT_EQ(placed->position.w, 7.0f) << "the position goes as written";
    // The stand-in mixes them: something is heard.
    Mix(4);
    EXPECT_GT(PeakOfSink(), 0.0f);
}

// A request fires without a character; each one that fires is counted, and
// started only when a loaded bank holds its sound (file 7 is none).
TEST_F(ScriptSoundOperationsTest, RequestsFireWithoutACharacterAndAreCountedWithTheSoundsTheyStart)
{
    Animation::TakeScriptSoundTally();
    using Animation::ScriptResource;
    ScriptResource::ScriptSeRequest2DOperate held("", 10.0f);
    held.fileId = 3;
    held.seId = 5;
    ScriptResource::ScriptSeRequest2DOperate missing("", 10.0f);
    missing.fileId = 7;
    missing.seId = 0;
    held.Apply(nullptr, 8.0f, 0.5f);
    EXPECT_EQ(Animation::TakeScriptSoundTally().requested, 0u) << "before its frame nothing fires";
    held.Apply(nullptr, 9.5f, 0.5f);
    missing.Apply(nullptr, 9.5f, 0.5f);
    EXPECT_NE(Started(389), nullptr);
    const Animation::ScriptSoundTally tally = Animation::TakeScriptSoundTally();
    EXPECT_EQ(tally.requested, 2u);
    EXPECT_EQ(tally.started, 1u);
    EXPECT_EQ(Animation::TakeScriptSoundTally().requested, 0u) << "a take starts again from 0";
}

}  // namespace
