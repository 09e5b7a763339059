// The sound rows: which keys, place and gain each SE row plays with, what
// the stops reach, and the layout, volume and mark rows.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/world_opcodes/opcodes_sound.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/selected_objects.h"
#include "game/story/story_data/data_manage.h"
#include "prg/character/recording_model.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/bgm/bgm_control.h"
#include "sound/se/se_slot.h"
#include "sound/voice/voice_control.h"
#include "support/game/event_script_rig.h"
#include "support/game/spd_writer.h"

namespace {

namespace es = Game::Story::EventScript;

// A cue of a resident rig bank: bank 3, cue 2.
constexpr int32_t kSoundRowSe = 3 * 128 + 2;
constexpr int32_t kSoundRowOtherSe = 3 * 128 + 4;

class SoundOpcodesTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        soundtest::GameSoundFixture::SetUp();
        LoadRecord();
    }
    // Position record 0 at (4, 5, 6).
    static void LoadRecord()
    {
        Game::Story::DataManage::GetInstance()->Reset();
        testsupport::SpdWriter file;
        file.Header().Positions({{10, {4.0f, 5.0f, 6.0f}, {}, 0}});
        ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));
    }
    void TearDown() override
    {
        Game::Story::DataManage::GetInstance()->Reset();
        soundtest::GameSoundFixture::TearDown();
    }
    static uint32_t Run(uint32_t opcode, const std::vector<int32_t>& operands)
    {
        testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
        return instruction.Run();
    }
    // The busy slot of the keys, null when none.
    const Sound::SeSlot* SlotOf(int32_t key1, int32_t key2)
    {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2)
                return &slot;
        }
        return nullptr;
    }
};

TEST_F(SoundOpcodesTest, SeRowsPlayWithTheirKeysPlaceAndGain)
{
    // Each case plays its own cue: a repeat of one id within the cool-down
    // would be refused.
    struct Case {
        uint32_t opcode;
        std::vector<int32_t> rest;  // the operands after the id
        bool playerAt100;  // a player character at (100, 0, 0)
        int32_t key1;
        int32_t key2;
        bool positional;
        Math::Vector4 position;
        float gain;
        bool follows;
    };
    const Math::Vector4 record{4.0f, 5.0f, 6.0f, 0.0f};
    const Math::Vector4 nearPlayer{104.0f, 5.0f, 6.0f, 0.0f};
    const int32_t id = -1;  // stands for the case's own id in the keys
    const Case cases[] = {
        {es::kOpScriptPlaySe, {}, false, 0, 0, false, {}, 1.0f, false},
        {es::kOpScriptPlaySeAt, {0}, false, 0, 0, true, record, 1.0f, false},
        {es::kOpPlaySeKeyed, {}, false, 1, id, false, {}, 1.0f, false},
        {es::kOpPlaySeAtKeyed, {0}, false, 1, id, true, record, 1.0f, false},
        {es::kOpPlaySeNearPlayer, {0}, true, 1, id, true, nearPlayer, 1.0f, false},
        {es::kOpPlaySeNearPlayer, {0}, false, 1, id, true, record, 1.0f, false},
        {es::kOpPlaySeGain, {50, 0}, false, 1, id, false, {}, 0.5f, false},
        {es::kOpPlaySeGain, {-5, 0}, false, 1, id, false, {}, 1.0f, false},
        {es::kOpPlaySeAtGain, {0, 25}, false, 1, id, true, record, 0.25f, false},
        {es::kOpPlaySeNearPlayerGain, {0, 40}, true, 1, id, true, nearPlayer, 0.4f, false},
    };
    int32_t cue = 0;
    for (const Case& c : cases) {
        const int32_t own = 3 * 128 + cue++;
        std::vector<int32_t> operands{own};
        operands.insert(operands.end(), c.rest.begin(), c.rest.end());
        const int32_t key2 = c.key2 == id ? own : c.key2;
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " case " << cue);
        Game::Player::ClearPlayerCharacter();
        if (c.playerAt100) {
            Game::Player::PlayerObject* player = MakePlayer();
            ASSERT_NE(player, nullptr);
            Character::CharacterObject* character = Game::Player::GetPlayerCharacter();
            ASSERT_NE(character, nullptr);
            Math::Matrix44 m = character->GetWorldMatrix();
            m.r[3] = Math::Vector4{100.0f, 0.0f, 0.0f, 1.0f};
            character->SetWorldMatrix(m);
            LoadRecord();  // the player's set-up starts a new mission's story data
        }
        EXPECT_EQ(Run(c.opcode, operands), es::kResultAdvance);
        const Sound::SeSlot* slot = SlotOf(c.key1, key2);
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->instance, nullptr);
        EXPECT_EQ(slot->instance->id, own);
        EXPECT_EQ((slot->flags & Sound::kSlotPositional) != 0, c.positional);
        if (c.positional) {
            EXPECT_FLOAT_EQ(slot->position.x, c.position.x);
            EXPECT_FLOAT_EQ(slot->position.y, c.position.y);
            EXPECT_FLOAT_EQ(slot->position.z, c.position.z);
        }
        EXPECT_FLOAT_EQ(slot->volumeRamp.current, c.gain);
        Se().StopAllSe(0);
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i)
            Se().GetSlots()[i].Reset();
    }
}

TEST_F(SoundOpcodesTest, APositionRowWithoutItsRecordWaitsAndPlaysNothing)
{
    for (uint32_t opcode : {es::kOpScriptPlaySeAt, es::kOpPlaySeAtKeyed, es::kOpPlaySeNearPlayerGain,
                            es::kOpPlayVoiceAt, es::kOpPlayVoiceNearPlayerGainB}) {
        SCOPED_TRACE(opcode);
        EXPECT_EQ(Run(opcode, {kSoundRowSe, 7, 100}), es::kResultRetryLoad);
        EXPECT_EQ(Se().CountBusySlots(), 0);
    }
}

TEST_F(SoundOpcodesTest, StopSeEndsOnlyWhatAScriptStartedWithThatId)
{
    Run(es::kOpScriptPlaySe, {kSoundRowSe});
    Run(es::kOpPlaySeKeyed, {kSoundRowSe});
    Run(es::kOpPlaySeKeyed, {kSoundRowOtherSe});
    ASSERT_NE(SlotOf(1, kSoundRowSe), nullptr);
    EXPECT_EQ(Run(es::kOpStopSe, {kSoundRowSe, 0}), es::kResultAdvance);
    Se().Update(0.0f);
    EXPECT_EQ(SlotOf(1, kSoundRowSe), nullptr) << "the keyed sound stops";
    EXPECT_NE(SlotOf(0, 0), nullptr) << "156's sound keeps playing";
    EXPECT_NE(SlotOf(1, kSoundRowOtherSe), nullptr) << "another id keeps playing";
}

TEST_F(SoundOpcodesTest, MarkAndVolumeRowsSetTheirOwners)
{
    // The script mark is the story events' duck of the sound layouts.
    for (const int32_t flag : {1, 0, 7}) {
        Run(es::kOpSetSeScriptMark, {flag});
        Se().Update(0.0f);
        EXPECT_FLOAT_EQ(Se().GetLayoutDuckGain(), flag != 0 ? 0.5f : 1.0f) << flag;
    }
    Run(es::kOpSetSeScriptMark, {0});
    Se().Update(0.0f);

    Run(es::kOpSetSoundManagerMode, {1});
    EXPECT_EQ(manager->GetListenerMode(), 2);
    Run(es::kOpSetSoundManagerMode, {0});
    EXPECT_EQ(manager->GetListenerMode(), 0);

    Run(es::kOpSetSoundLayoutVolume, {0x8000, 30 << 16});
    EXPECT_FLOAT_EQ(*Sound::GameSoundManager::GetBgmControl().GainFactor(), 0.5f) << "the music's gain factor";

    // Without a loaded layout the entry rows change nothing and go on.
    EXPECT_EQ(Run(es::kOpEnableSoundLayout, {12}), es::kResultAdvance);
    EXPECT_EQ(Run(es::kOpDisableSoundLayout, {12}), es::kResultAdvance);
}

TEST_F(SoundOpcodesTest, CharacterVoiceRowsDoNothingWithoutACharacterOfTheType)
{
    for (uint32_t opcode : {es::kOpCharacterSubtitleVoice, es::kOpCharacterSubtitleVoiceB,
                            es::kOpCharacterSubtitleVoiceC}) {
        SCOPED_TRACE(opcode);
        EXPECT_EQ(Run(opcode, {3, 5, 77}), es::kResultAdvance);
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(Sound::GameSoundManager::GetVoiceControl().GetEntry(c).ticket, -1);
    }
}

// 357 prepares the voice in the channel that holds its id (or a free one):
// the voice system must take the line first, so without it in the packs
// (this rig loads none) nothing starts, where 348's plain play still takes
// a channel for the keys (1, id).
TEST_F(SoundOpcodesTest, StartVoiceChannelStartsOnlyALineTheVoiceSystemTakes)
{
    const Sound::VoiceControl& voice = Sound::GameSoundManager::GetVoiceControl();
    auto held = [&](int32_t id) {
        for (int32_t c = 0; c < 3; ++c) {
            const Sound::VoiceControl::VoiceChannelEntry& entry = voice.GetEntry(c);
            if (entry.ticket != -1 && entry.key1 == 1 && entry.key2 == id)
                return true;
        }
        return false;
    };
    EXPECT_EQ(Run(es::kOpStartVoiceChannel, {12}), es::kResultAdvance);
    EXPECT_FALSE(held(12)) << "a line the voice system refuses starts nothing";
    EXPECT_EQ(Run(es::kOpPlayVoice, {12}), es::kResultAdvance);
    EXPECT_TRUE(held(12)) << "the plain play row takes a channel all the same";
}

// 344 plays once per selected object at its model's joint; a joint the
// model does not have (and an object without a model) plays nothing.
TEST_F(SoundOpcodesTest, SelectedObjectSoundsPlayAtTheirJoint)
{
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({2, 5});
    skeleton.joints[5].r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    Character::CharacterObject* withJoint = MakeCharacter(30);
    withJoint->model = skeleton.Model();
    withJoint->modelOps = &testsupport::RecordingSkeletonOperations();
    Character::CharacterObject* bare = MakeCharacter(31);

    struct Case {
        int32_t joint;
        bool plays;
    };
    for (const Case& c : {Case{5, true}, Case{4, false}, Case{9, false}}) {
        SCOPED_TRACE(c.joint);
        Se().StopSeByKeyPair(es::kScriptSoundKey, kSoundRowSe, 0);
        testsupport::SingleInstruction instruction(static_cast<uint16_t>(es::kOpPlaySeOnSelected), {kSoundRowSe, 50, c.joint});
        instruction.Thread().Selection().push_back(es::KeyOfCharacter(*bare));
        instruction.Thread().Selection().push_back(es::KeyOfCharacter(*withJoint));
        EXPECT_EQ(instruction.Run(), es::kResultAdvance);
        int32_t count = 0;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (!slot.IsBusy() || slot.key1 != es::kScriptSoundKey || slot.key2 != kSoundRowSe)
                continue;
            ++count;
            EXPECT_FLOAT_EQ(slot.position.x, 1.0f);
            EXPECT_FLOAT_EQ(slot.position.z, 3.0f);
        }
        EXPECT_EQ(count, c.plays ? 1 : 0);
    }
    withJoint->model = nullptr;
    withJoint->modelOps = nullptr;
}

}  // namespace
