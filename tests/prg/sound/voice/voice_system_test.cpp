// Voice packs and voice channels: the two-phase index read, the id lookup
// over both packs, and the channel state machine against the real loaders
// and the library's stream voice pool (no audio passes run, so a started
// line keeps playing until it is stopped).
#include "sound/voice/voice_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/scene/boot_scene.h"
#include "character/model/character_model_info.h"
#include "game/story/story_manager.h"
#include "graphics/shader/shader_manager.h"
#include "layout/text/font_system.h"
#include "layout/message/msg_manager.h"
#include "system/bank/bank_kinds.h"
#include "game/environment/light/local_light_loading.h"
#include "graphics/postfx/post_effect_parameter_file.h"
#include "system/pause_manager.h"
#include "character/option/option_manager.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmsl/streampool/stream_voice_pool.h"
#include "host/os/clock.h"
#include "sound/language_tables.h"
#include "sound/voice/voice_control.h"
#include "../game_sound_rig.h"
#include "../sound_rig.h"
#include "support/seed_corpus.h"
#include "support/sound/voice_pack_writer.h"

namespace soundtest {
namespace {

using Sound::VoicePlayParam;
using Sound::VoicePlayParam3D;
using Sound::VoiceSystem;
using testsupport::VoicePackLine;
using testsupport::VoicePackSpec;

std::vector<uint8_t> Le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

TEST(VoicePackIndex, CountsThatOverflowTheIndexSizeOrShortIndexesReadAsEmpty)
{
    EXPECT_EQ(Sound::VoicePackReadCount(Le32(7).data(), 4), 7u);
    EXPECT_EQ(Sound::VoicePackReadCount(Le32(7).data(), 3), 0u);
    EXPECT_EQ(Sound::VoicePackReadCount(Le32(0x1FFFFFFFu).data(), 4), 0x1FFFFFFFu);
    EXPECT_EQ(Sound::VoicePackReadCount(Le32(0x20000000u).data(), 4), 0u);
    EXPECT_EQ(Sound::VoicePackReadCount(Le32(0xFFFFFFFFu).data(), 4), 0u);
    EXPECT_EQ(Sound::VoicePackIndexBytes(0x1FFFFFFFu), 0xFFFFFFFCu);

    VoicePackSpec spec;
    spec.lines = {VoicePackLine{{1, 2, 3}}, VoicePackLine{{4}}};
    const std::vector<uint8_t> pack = testsupport::BuildVoicePack(spec);
    EXPECT_EQ(Sound::VoicePackUsableCount(pack.data(), 20), 2u);
    EXPECT_EQ(Sound::VoicePackUsableCount(pack.data(), 19), 0u);

    uint32_t offset = 9;
    uint32_t size = 9;
    EXPECT_TRUE(Sound::VoicePackReadEntry(pack.data(), 20, 2, 1, &offset, &size));
    EXPECT_EQ(offset, 23u);
    EXPECT_EQ(size, 1u);
    // Outside the count, or a count larger than the bytes held.
    EXPECT_FALSE(Sound::VoicePackReadEntry(pack.data(), 20, 2, 2, &offset, &size));
    EXPECT_EQ(offset, 0u);
    EXPECT_FALSE(Sound::VoicePackReadEntry(pack.data(), 20, 5, 3, &offset, &size));
}

// Pack 0: 422 entries, lines at 0, 5 and 421, entry 1 of size 0 and entry 2
// with offset 0. Pack 1: two lines (ids 1000 and 1001).
constexpr uint32_t kPack0Entries = 422;

class VoiceSystemTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetVoiceLanguage(0);
        VoicePackSpec common;
        common.lines.resize(kPack0Entries);
        common.lines[0].bytes = testsupport::VoiceLine(96000, 1000);
        common.lines[2].bytes = testsupport::VoiceLine(4800, 1000);
        common.lines[2].zeroOffset = true;
        common.lines[5].bytes = testsupport::VoiceLine(96000, 1500);
        common.lines[421].bytes = testsupport::VoiceLine(4800, 2000);
        WritePack(0, common);
        VoicePackSpec event;
        event.lines = {VoicePackLine{testsupport::VoiceLine(4800, 3000)},
                       VoicePackLine{testsupport::VoiceLine(4800, 3500)}};
        WritePack(1, event);
        Sound::InitializeSoundSystem();
        voice = SoundSys()->GetVoiceSystem();
        ASSERT_NE(voice, nullptr);
    }
    void TearDown() override
    {
        Menu::OptionManager::GetInstance()->SetVoiceLanguage(0);
        // The boot scene installs the local-light data and the post-effect
        // parameter file from this test's loader and arenas: they go before
        // those do, not into the next test.
        Game::Light::ReleaseLocalLightData();
        Graphics::PostEffect::ReleaseParameterFile();
        // And the rest of its system requests.
        Graphics::DestroyShaderManager();
        Character::ReleaseCharacterModelInfo();
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(event);
        System::SingletonPtr<Font::FontSystem>::Holder().Handle(event);
        System::SingletonPtr<Game::CommonBankManager>::Holder().Handle(event);
        System::SingletonPtr<Game::CommonEffectBankManager>::Holder().Handle(event);
        System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(event);
        SoundFixture::TearDown();
    }

    void WritePack(int32_t pack, const VoicePackSpec& spec)
    {
        temp.Write(pack == 0 ? "sound/voice/VC_COMMON.vcpk" : "sound/voice/VC_EVENT.vcpk",
                   testsupport::BuildVoicePack(spec));
    }
    void LoadIndexes()
    {
        voice->LoadPackIndexes();
        for (int step = 0; step < 10 && voice->GetIndexPhase() != 0; ++step) {
            LoadAll();
            voice->UpdatePackIndexes();
        }
        ASSERT_EQ(voice->GetIndexPhase(), 0);
    }
    // Loads what is queued and runs one update step.
    void Step(float seconds = 0.0f)
    {
        LoadAll();
        voice->Update(seconds);
    }
    // Lets the library carry out the requests made so far.
    void Settle()
    {
        for (int round = 0; round < 3; ++round)
            Mix(1);
    }
    // Runs library rounds until the channel's paused bit reads `paused`
    // (its stream starts on the library's own schedule); false if it never
    // does within the bound.
    template <class Done>
    bool SettleUntil(Done done)
    {
        for (int round = 0; round < 200; ++round) {
            if (done())
                return true;
            Mix(1);
            host::os::SleepMilliseconds(1);
        }
        return done();
    }
    bool SettlePaused(int32_t c, bool paused)
    {
        return SettleUntil([&] { return voice->IsPaused(c) == paused; });
    }
    int32_t State(int32_t c) { return voice->GetChannel(c)->state; }
    float LibraryVolume(int32_t c)
    {
        qmsl::StreamChannelStatus status;
        voice->GetStreamPool()->Pool()->GetStatusByIndex(static_cast<uint32_t>(c), &status, nullptr);
        return status.volume;
    }
    static VoicePlayParam Flat()
    {
        VoicePlayParam param;
        param.Init();
        return param;
    }
    static VoicePlayParam3D Flat3D()
    {
        VoicePlayParam3D param;
        param.Init();
        return param;
    }

    VoiceSystem* voice = nullptr;
};

TEST_F(VoiceSystemTest, EveryLookupFailsUntilTheFullIndexIsIn)
{
    EXPECT_EQ(voice->GetPackCount(0), 0u);
    voice->LoadPackIndexes();
    EXPECT_EQ(voice->GetIndexPhase(), 1);
    LoadAll();
    voice->UpdatePackIndexes();
    // The counts are in, the entries are not.
    EXPECT_EQ(voice->GetIndexPhase(), 2);
    EXPECT_EQ(voice->GetPackCount(0), 0u);
    EXPECT_FALSE(voice->HasLine(0));
    EXPECT_FALSE(voice->Request(0, 0));
    LoadAll();
    voice->UpdatePackIndexes();
    EXPECT_EQ(voice->GetIndexPhase(), 0);
    EXPECT_EQ(voice->GetPackCount(0), kPack0Entries);
    EXPECT_EQ(voice->GetPackCount(1), 2u);
    EXPECT_TRUE(voice->HasLine(0));
    EXPECT_FALSE(voice->HasLine(1));
    EXPECT_EQ(voice->GetEntrySize(0, 0), testsupport::VoiceLine(96000, 1000).size());
    EXPECT_EQ(voice->GetEntryOffset(0, 0), 4u + 8u * kPack0Entries);
    EXPECT_EQ(voice->GetEntrySize(2, 0), 0u);
    EXPECT_EQ(voice->GetEntrySize(0, kPack0Entries), 0u);
}

// Released, read or half-way through their read, the indexes are gone: no
// line is found until they are loaded again, and a load after a release
// reads them in full.
TEST_F(VoiceSystemTest, ReleasedIndexesFindNoLineUntilTheyAreLoadedAgain)
{
    LoadIndexes();
    ASSERT_TRUE(voice->HasLine(0));
    voice->ReleasePackIndexes();
    EXPECT_FALSE(voice->PackIndexesReady());
    EXPECT_EQ(voice->GetIndexPhase(), 0);
    EXPECT_EQ(voice->GetPackCount(0), 0u);
    EXPECT_FALSE(voice->HasLine(0));
    EXPECT_FALSE(voice->Request(0, 0));

    voice->LoadPackIndexes();
    LoadAll();
    voice->UpdatePackIndexes();
    ASSERT_EQ(voice->GetIndexPhase(), 2);
    voice->ReleasePackIndexes();
    LoadAll();
    voice->UpdatePackIndexes();
    EXPECT_EQ(voice->GetIndexPhase(), 0) << "no read is waited for";
    EXPECT_FALSE(voice->HasLine(1000));

    LoadIndexes();
    EXPECT_EQ(voice->GetPackCount(0), kPack0Entries);
    EXPECT_TRUE(voice->HasLine(1000));
}

TEST_F(VoiceSystemTest, IdsMapOntoBothPacksAndOthersAreRefused)
{
    LoadIndexes();
    struct Case {
        int32_t id;
        bool found;
        int32_t pack;
        uint32_t entry;
    };
    const Case cases[] = {{0, true, 0, 0},          {421, true, 0, 421}, {422, false, 0, 0},
                          {999, false, 0, 0},        {1000, true, 1, 0},  {1001, true, 1, 1},
                          {1002, false, 0, 0},       {2031, false, 0, 0}, {-1, false, 0, 0},
                          {INT32_MIN, false, 0, 0}};
    for (const Case& c : cases) {
        int32_t pack = -1;
        uint32_t entry = 99;
        EXPECT_EQ(voice->IdToPackEntry(c.id, &pack, &entry), c.found) << c.id;
        if (c.found) {
            EXPECT_EQ(pack, c.pack) << c.id;
            EXPECT_EQ(entry, c.entry) << c.id;
        }
    }
    EXPECT_FALSE(voice->IdToPackEntry(0, nullptr, nullptr));
    EXPECT_EQ(voice->PackEntryToId(1, 1), 1001);
    EXPECT_EQ(voice->PackEntryToId(1, 2), -1);
    EXPECT_EQ(voice->PackEntryToId(2, 0), -1);
}

TEST_F(VoiceSystemTest, HostileIndexesLeaveThePackEmpty)
{
    // A count whose index size overflows 32 bits, and an index cut short.
    temp.Write("sound/voice/VC_COMMON.vcpk", Le32(0x20000001u));
    VoicePackSpec cut;
    cut.lines = {VoicePackLine{testsupport::VoiceLine(480, 1)}, VoicePackLine{{1, 2}}};
    cut.truncateTo = 15;
    WritePack(1, cut);
    LoadIndexes();
    EXPECT_EQ(voice->GetPackCount(0), 0u);
    EXPECT_EQ(voice->GetPackCount(1), 0u);
    EXPECT_FALSE(voice->HasLine(0));
    EXPECT_FALSE(voice->HasLine(1000));
    EXPECT_FALSE(voice->Request(0, 1000));
}

TEST_F(VoiceSystemTest, EntriesWithoutSizeOrOffsetAreRefused)
{
    LoadIndexes();
    EXPECT_FALSE(voice->Request(0, 1));
    EXPECT_FALSE(voice->Request(0, 2));
    EXPECT_FALSE(voice->Request(3, 0));
    EXPECT_EQ(State(0), Sound::kVoiceIdle);
    EXPECT_TRUE(voice->Request(0, 0));
    EXPECT_EQ(State(0), Sound::kVoiceLoading);
    EXPECT_EQ(voice->FindChannel(0), 0);
    EXPECT_EQ(voice->FindFreeChannel(), 1);
}

TEST_F(VoiceSystemTest, ALineLoadsStartsAndFreesItsChannelWhenItEnds)
{
    LoadIndexes();
    voice->Play(1, 1000, Flat());
    EXPECT_EQ(State(1), Sound::kVoiceLoading);
    EXPECT_TRUE(voice->IsLoading(1));
    Step();
    EXPECT_EQ(State(1), Sound::kVoicePlaying);
    EXPECT_TRUE(voice->IsPlaying(1));
    EXPECT_FALSE(voice->IsPlaying(0));
    EXPECT_EQ(voice->GetChannelVoiceId(1), 1000);
    // The line is 0.1 s: once the library has played it, the channel frees
    // itself in the next step.
    float peak = 0.0f;
    for (int round = 0; round < 200 && voice->IsPlaying(1); ++round) {
        Mix(4);
        peak = std::max(peak, PeakOfSink());
    }
    EXPECT_GT(peak, 0.0f);
    EXPECT_FALSE(voice->IsPlaying(1));
    voice->Update(0.1f);
    EXPECT_EQ(State(1), Sound::kVoiceIdle);
    EXPECT_EQ(voice->GetChannelVoiceId(1), -1);
}

TEST_F(VoiceSystemTest, PlayOfTheLoadingIdOnlyUpdatesItsParameters)
{
    LoadIndexes();
    voice->Play(0, 5, Flat());
    const Sound::VoiceStreamResource* line = voice->GetChannel(0)->line;
    VoicePlayParam louder = Flat();
    louder.volume = 0.25f;
    louder.pan = -0.5f;
    voice->Play(0, 5, louder);
    EXPECT_EQ(voice->GetChannel(0)->line, line);
    EXPECT_EQ(voice->GetChannel(0)->volume, 0.25f);
    EXPECT_EQ(voice->GetChannel(0)->position[0], -0.5f);
    EXPECT_EQ(State(0), Sound::kVoiceLoading);
}

TEST_F(VoiceSystemTest, PlayOfAnotherIdOnAPlayingChannelStopsTheOldLineAtOnce)
{
    LoadIndexes();
    voice->Play(0, 0, Flat());
    Step();
    ASSERT_TRUE(voice->IsPlaying(0));
    voice->Play(0, 5, Flat());
    EXPECT_EQ(State(0), Sound::kVoiceLoading);
    Mix(0);
    EXPECT_FALSE(voice->IsPlaying(0));
    EXPECT_EQ(voice->GetChannelVoiceId(0), 5);
    Step();
    EXPECT_TRUE(voice->IsPlaying(0));
}

TEST_F(VoiceSystemTest, StopWhileLoadingDropsTheLineOnArrival)
{
    LoadIndexes();
    voice->Play(2, 1001, Flat());
    voice->Stop(2, 100);
    EXPECT_EQ(State(2), Sound::kVoiceCancelled);
    Step();
    EXPECT_EQ(State(2), Sound::kVoiceIdle);
    Step();
    EXPECT_FALSE(voice->IsPlaying(2));
    Mix(0);
    Mix(10);
    EXPECT_EQ(PeakOfSink(), 0.0f);
}

TEST_F(VoiceSystemTest, AFadingStopKeepsTheLineUntilTheLibraryHasFadedOut)
{
    LoadIndexes();
    voice->Play(0, 0, Flat());  // 2 s
    Step();
    ASSERT_TRUE(SettleUntil([&] { return PeakOfSink() > 0.0f; }));
    const Sound::VoiceStreamResource* line = voice->GetChannel(0)->line;
    ASSERT_NE(line, nullptr);
    voice->Stop(0, 200);
    // Fading: the bytes stay held, the channel no longer answers for its id
    // and may be claimed again.
    EXPECT_EQ(State(0), Sound::kVoiceStopping);
    EXPECT_EQ(voice->GetChannel(0)->line, line);
    EXPECT_EQ(voice->GetChannelVoiceId(0), -1);
    EXPECT_EQ(voice->FindChannel(0), -1);
    EXPECT_EQ(voice->FindFreeChannel(), 0);
    // The library keeps reading the line through the fade (a freed line
    // shows here under the address sanitizer) until it reports the channel
    // idle; the update then lets the line go.
    host::audio::Engine* audio = SoundSys()->GetEngine()->AudioEngine();
    audio->ClearSink();
    float fadePeak = 0.0f;
    for (int round = 0; round < 400 && voice->IsPlaying(0); ++round) {
        Mix(2);
        fadePeak = std::max(fadePeak, PeakOfSink());
        voice->Update(0.01f);
        if (voice->IsPlaying(0)) {
            EXPECT_EQ(State(0), Sound::kVoiceStopping);
        }
    }
    EXPECT_GT(fadePeak, 0.0f);
    EXPECT_FALSE(voice->IsPlaying(0));
    voice->Update(0.0f);
    EXPECT_EQ(State(0), Sound::kVoiceIdle);
    EXPECT_EQ(voice->GetChannel(0)->line, nullptr);
    audio->ClearSink();
    Mix(4);
    EXPECT_EQ(PeakOfSink(), 0.0f);
}

TEST_F(VoiceSystemTest, ANewLineOnAFadingChannelCutsTheFade)
{
    LoadIndexes();
    voice->Play(1, 0, Flat());
    Step();
    ASSERT_TRUE(SettleUntil([&] { return voice->IsPlaying(1); }));
    voice->Stop(1, 1000);
    ASSERT_EQ(State(1), Sound::kVoiceStopping);
    voice->Play(1, 1000, Flat());
    EXPECT_EQ(State(1), Sound::kVoiceLoading);
    EXPECT_EQ(voice->GetChannelVoiceId(1), 1000);
    Mix(0);
    EXPECT_FALSE(voice->IsPlaying(1));
    Step();
    EXPECT_EQ(State(1), Sound::kVoicePlaying);
    // A stop without a fade still frees the channel at once.
    voice->Stop(1, 0);
    EXPECT_EQ(State(1), Sound::kVoiceIdle);
}

TEST_F(VoiceSystemTest, ALineStoppedAtOnceIsHeldUntilTheLibraryHasStoppedIt)
{
    // Each way of stopping a playing line at once: the channel is idle and
    // free at once, but the library's stream reader may read the line until
    // the library's next update, so its bytes are held until then.
    struct Case {
        const char* name;
        void (*stop)(VoiceSystem* voice);
    };
    const Case cases[] = {
        {"stop without fade", [](VoiceSystem* v) { v->Stop(0, 0); }},
        {"another line on the channel",
         [](VoiceSystem* v) {
             VoicePlayParam param;
             param.Init();
             v->Play(0, 5, param);
         }},
        {"age limit", [](VoiceSystem* v) { v->Update(Sound::kVoiceMaxAge); }},
        {"fading channel cut by its age", [](VoiceSystem* v) {
             v->Stop(0, 2000);
             v->Update(Sound::kVoiceMaxAge);
         }},
    };
    LoadIndexes();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        voice->Play(0, 0, Flat());  // 2 s
        Step();
        ASSERT_TRUE(SettleUntil([&] { return PeakOfSink() > 0.0f; }));
        ASSERT_EQ(voice->GetRetiringCount(), 0u);
        test.stop(voice);
        EXPECT_NE(State(0), Sound::kVoicePlaying);
        EXPECT_NE(State(0), Sound::kVoiceStopping);
        EXPECT_EQ(voice->GetRetiringCount(), 1u);
        // The reader keeps running before the library's update (a freed
        // line shows here under the address sanitizer).
        SoundSys()->GetEngine()->AudioEngine()->RunPasses(2);
        host::os::SleepMilliseconds(2);
        voice->Update(0.0f);
        EXPECT_EQ(voice->GetRetiringCount(), 1u);
        // Held for as long as the library reports the channel playing.
        ASSERT_TRUE(SettleUntil([&] {
            if (!voice->IsPlaying(0))
                return true;
            voice->Update(0.0f);
            return voice->GetRetiringCount() != 1u;
        }));
        EXPECT_FALSE(voice->IsPlaying(0));
        voice->Update(0.0f);
        EXPECT_EQ(voice->GetRetiringCount(), 0u);
        voice->Stop(0, 0);
        Mix(0);
        Step();
        ASSERT_EQ(State(0), Sound::kVoiceIdle);
        ASSERT_EQ(voice->GetRetiringCount(), 0u);
    }
}

TEST_F(VoiceSystemTest, ShutdownStopsPlayingLinesBeforeItLetsThemGo)
{
    LoadIndexes();
    voice->Play(0, 0, Flat());
    voice->Play(1, 5, Flat());
    Step();
    ASSERT_TRUE(SettleUntil([&] { return PeakOfSink() > 0.0f; }));
    voice->Stop(1, 0);
    EXPECT_EQ(voice->GetRetiringCount(), 1u);
    voice->Shutdown();
    EXPECT_EQ(voice->GetRetiringCount(), 0u);
    EXPECT_EQ(voice->GetChannel(0)->line, nullptr);
    EXPECT_EQ(State(0), Sound::kVoiceIdle);
    // The library played neither line on.
    SoundSys()->GetEngine()->AudioEngine()->ClearSink();
    Mix(4);
    EXPECT_EQ(PeakOfSink(), 0.0f);
}

TEST_F(VoiceSystemTest, ALineIsCutAfterSixtySecondsOfUnpausedTime)
{
    LoadIndexes();
    voice->Play(0, 0, Flat());
    Step(1.0f);  // the request's age counts from here
    ASSERT_TRUE(voice->IsPlaying(0));
    voice->SetPaused(0, true);
    for (int i = 0; i < 10; ++i)
        voice->Update(1.0f);  // paused: not counted
    voice->SetPaused(0, false);
    for (int i = 0; i < 58; ++i)
        voice->Update(1.0f);
    EXPECT_EQ(State(0), Sound::kVoicePlaying);
    EXPECT_TRUE(voice->IsPlaying(0));
    voice->Update(1.0f);
    EXPECT_EQ(State(0), Sound::kVoiceIdle);
    Mix(0);
    EXPECT_FALSE(voice->IsPlaying(0));
}

TEST_F(VoiceSystemTest, PauseRequestsCollapseBeforeTheUpdateRuns)
{
    LoadIndexes();
    voice->Play(0, 0, Flat());
    Step();
    voice->SetPaused(0, true);
    voice->SetPaused(0, true);
    EXPECT_EQ(voice->GetChannel(0)->pauseState, Sound::kVoicePauseRequested);
    voice->Update(0.0f);
    EXPECT_EQ(voice->GetChannel(0)->pauseState, Sound::kVoicePaused);
    EXPECT_TRUE(SettlePaused(0, true));

    voice->SetPaused(0, false);
    voice->SetPaused(0, true);
    EXPECT_EQ(voice->GetChannel(0)->pauseState, Sound::kVoicePaused);
    voice->SetPaused(0, false);
    voice->Update(0.0f);
    EXPECT_EQ(voice->GetChannel(0)->pauseState, Sound::kVoiceRunning);
    EXPECT_TRUE(SettlePaused(0, false));

    voice->SetPaused(0, true);
    voice->SetPaused(0, false);
    voice->Update(0.0f);
    Settle();
    EXPECT_FALSE(voice->IsPaused(0));
    EXPECT_EQ(voice->GetChannel(0)->pauseState, Sound::kVoiceRunning);
}

TEST_F(VoiceSystemTest, TheVolumeOptionChangesPlaying2DLinesOnly)
{
    LoadIndexes();
    voice->Play(0, 0, Flat());
    voice->Play3D(1, 5, Flat3D());
    Step();
    ASSERT_TRUE(voice->IsPlaying(0));
    ASSERT_TRUE(voice->IsPlaying(1));
    const float started = 0.8f * 0.5f;
    ASSERT_TRUE(SettleUntil([&] {
        return std::fabs(LibraryVolume(0) - started) < 1e-6f && std::fabs(LibraryVolume(1) - started) < 1e-6f;
    }));
    const float before2D = LibraryVolume(0);
    const float before3D = LibraryVolume(1);
    voice->SetVolume(0.5f);
    const float expected = 0.5f * 0.8f * 0.5f;
    EXPECT_TRUE(SettleUntil([&] { return std::fabs(LibraryVolume(0) - expected) < 1e-6f; }));
    EXPECT_NE(LibraryVolume(0), before2D);
    EXPECT_EQ(LibraryVolume(1), before3D);
}

TEST_F(VoiceSystemTest, WithTheSecondVoiceLanguageTheRemappedLineIsRequested)
{
    LoadIndexes();
    Sound::BuildLanguageTables();
    Menu::OptionManager::GetInstance()->SetVoiceLanguage(1);
    voice->Play(0, 13, Flat());
    EXPECT_EQ(voice->GetChannelVoiceId(0), 421);
    EXPECT_EQ(voice->FindChannel(421), 0);
    EXPECT_EQ(voice->FindChannel(13), -1);
    Sound::ClearLanguageTables();
}

TEST_F(VoiceSystemTest, TheBootSceneAsksForThePackIndexesTheLocalLightsAndTheParameterFileOnce)
{
    Game::BootScene boot;
    EXPECT_FALSE(boot.SoundIndexesReady());
    EXPECT_EQ(Game::Light::GetLocalLightData(), nullptr);
    EXPECT_EQ(Graphics::PostEffect::GetParameterResource(), nullptr);
    // The boot's first steps (the wait, the save data, the start-up layout)
    // find none of their managers here and go on; the system step asks for
    // the common voice data once the layout system is settled.
    for (int step = 0; step < 20 && voice->GetIndexPhase() == 0; ++step)
        boot.Update(nullptr);
    EXPECT_EQ(boot.GetStepIndex(), Game::BootScene::kStepIndexInitializeSystems);
    EXPECT_EQ(voice->GetIndexPhase(), 1);
    Game::Light::LocalLightDataResource* lights = Game::Light::GetLocalLightData();
    EXPECT_NE(lights, nullptr) << "the first step starts the local-light data";
    System::PostEffectParamResource* parameters = Graphics::PostEffect::GetParameterResource();
    EXPECT_NE(parameters, nullptr) << "and the post-effect parameter file";
    for (int step = 0; step < 10 && !boot.SoundIndexesReady(); ++step) {
        boot.Update(nullptr);
        Step();
    }
    EXPECT_TRUE(boot.SoundIndexesReady());
    EXPECT_EQ(voice->GetPackCount(0), kPack0Entries);
    EXPECT_EQ(voice->GetPackCount(1), 2u);
    EXPECT_EQ(Game::Light::GetLocalLightData(), lights) << "loaded once";
    EXPECT_EQ(Graphics::PostEffect::GetParameterResource(), parameters) << "loaded once";
}

TEST(VoicePackIndex, SeedCorpus)
{
    VoicePackSpec plain;
    plain.lines = {VoicePackLine{testsupport::VoiceLine(48, 100)}, VoicePackLine{},
                   VoicePackLine{{1, 2, 3, 4}, true}, VoicePackLine{testsupport::VoiceLine(16, 200)}};
    VoicePackSpec cut = plain;
    cut.truncateTo = 20;
    VoicePackSpec overcount = plain;
    overcount.count = 0x20000000u;
    VoicePackSpec empty;
    testsupport::CheckOrWriteSeedCorpus("voice_pack_index",
                                        {{"plain", testsupport::BuildVoicePack(plain)},
                                         {"cut_index", testsupport::BuildVoicePack(cut)},
                                         {"overflowing_count", testsupport::BuildVoicePack(overcount)},
                                         {"empty", testsupport::BuildVoicePack(empty)}});
}

// The game's voice part over the same packs.
class VoiceControlTest : public VoiceSystemTest {
protected:
    void SetUp() override
    {
        VoiceSystemTest::SetUp();
        LoadIndexes();
    }
    void TearDown() override
    {
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<Game::PauseManager>::Holder().Handle(event);
        VoiceSystemTest::TearDown();
    }
    void SetPauseLevel(bool paused)
    {
        Game::PauseManager* pause = Game::PauseManager::GetInstance();
        pause->ChangePauseCount(0, paused);
        pause->Update();
    }

    Sound::VoiceControl control{nullptr};
};

TEST_F(VoiceControlTest, TheSameIdWhileLoadingReusesItsChannelWithANewTicket)
{
    const int32_t first = control.Play(5, Flat(), 1, 2);
    EXPECT_EQ(first, 1);
    const int32_t c = control.FindChannelByTicket(first);
    ASSERT_GE(c, 0);
    ASSERT_TRUE(voice->IsLoading(c));
    const int32_t second = control.Play(5, Flat(), 1, 3);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(control.FindChannelByTicket(second), c);
    EXPECT_EQ(control.FindChannelByTicket(first), -1);
    EXPECT_EQ(control.GetEntry(c).key2, 3);
    EXPECT_EQ(control.Play(2031, Flat(), 1, 1), -1);
    EXPECT_EQ(control.Prepare(1, 1, 1), -1);  // the pack has no line there
}

TEST_F(VoiceControlTest, ThreeBusyChannelsRefuseAFourthLine)
{
    EXPECT_GT(control.Play(0, Flat(), 0, 0), 0);
    EXPECT_GT(control.Play(5, Flat(), 0, 0), 0);
    EXPECT_GT(control.Prepare(1000, 0, 0), 0);
    EXPECT_EQ(control.Play(1001, Flat(), 0, 0), -1);
    EXPECT_EQ(control.Play3D(1001, Flat3D(), 0, 0), -1);
    control.StopAll(0.0f);
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(control.GetEntry(c).ticket, -1);
        EXPECT_EQ(control.GetEntry(c).voiceId, -1);
    }
    // Lines still loading are dropped when they arrive.
    EXPECT_EQ(State(0), Sound::kVoiceCancelled);
    Step();
    EXPECT_EQ(voice->FindFreeChannel(), 0);
}

TEST_F(VoiceControlTest, AGamePauseHoldsEveryChannelOnceAndReleasesThemOnce)
{
    control.Play(0, Flat(), 0, 0);
    control.Play(5, Flat(), 0, 0);
    control.Play(1000, Flat(), 0, 0);
    Step();
    for (int32_t c = 0; c < 3; ++c)
        ASSERT_EQ(State(c), Sound::kVoicePlaying);
    SetPauseLevel(true);
    control.Update(0.0f);
    EXPECT_TRUE(control.IsPausedByControl());
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(voice->GetChannel(c)->pauseState, Sound::kVoicePauseRequested);
    voice->Update(0.0f);
    // Still paused: no second request.
    control.Update(0.0f);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(voice->GetChannel(c)->pauseState, Sound::kVoicePaused);
    SetPauseLevel(false);
    control.Update(0.0f);
    EXPECT_FALSE(control.IsPausedByControl());
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(voice->GetChannel(c)->pauseState, Sound::kVoiceResumeRequested);
    voice->Update(0.0f);
    control.Update(0.0f);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(voice->GetChannel(c)->pauseState, Sound::kVoiceRunning);
}

TEST_F(VoiceControlTest, AnEntryIsFreedOnceItsChannelIsIdle)
{
    const int32_t ticket = control.Play(1001, Flat(), 4, 0);
    const int32_t c = control.FindChannelByTicket(ticket);
    control.Update(0.0f);  // loading: kept
    EXPECT_EQ(control.FindChannelByTicket(ticket), c);
    control.StopByKey(5, 0.0f);
    EXPECT_EQ(control.FindChannelByTicket(ticket), c);
    control.StopByKeyPair(4, 0, 0.0f);
    EXPECT_EQ(control.FindChannelByTicket(ticket), -1);
    EXPECT_EQ(control.GetEntry(c).key1, 4);  // keys are left as they were
}

TEST_F(VoiceControlTest, AVoiceWhoseCharacterIsDestroyedKeepsItsLastPosition)
{
    Services() = ServiceState{};
    InstallTestServices();
    Character::CharacterManager::Initialize();
    Math::Matrix44 bones[13] = {};
    bones[12].r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    Character::CharacterObject* speaker = Character::CharacterManager::CreateCharacter(1, 7, 0);
    ASSERT_NE(speaker, nullptr);
    Services().bones[speaker] = {bones, 13};

    const int32_t ticket = control.PlayOnCharacter(0, speaker, 1.0f, 0, 0);
    const int32_t c = control.FindChannelByTicket(ticket);
    ASSERT_GE(c, 0);
    EXPECT_EQ(voice->GetChannel(c)->position[0], 1.0f);
    Step();
    ASSERT_TRUE(voice->IsPlaying(c));
    // The voice follows the head while the character lives...
    bones[12].r[3] = Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    control.Update(0.0f);
    EXPECT_EQ(voice->GetChannel(c)->position[0], 4.0f);
    EXPECT_EQ(voice->GetChannel(c)->position[2], 6.0f);
    // ...and stays where it was last once the character is gone.
    Character::CharacterManager::ReleaseCharacter(speaker);
    Services().bones.clear();
    bones[12].r[3] = Math::Vector4{9.0f, 9.0f, 9.0f, 1.0f};
    control.Update(0.0f);
    voice->Update(0.0f);
    EXPECT_EQ(voice->GetChannel(c)->position[0], 4.0f);
    EXPECT_EQ(voice->GetChannel(c)->position[1], 5.0f);
    EXPECT_EQ(voice->GetChannel(c)->position[2], 6.0f);
    EXPECT_EQ(control.FindChannelByTicket(ticket), c);
    EXPECT_TRUE(voice->IsPlaying(c));

    Character::CharacterManager::Shutdown();
    Game::RemoveGameSoundServices();
    Services() = ServiceState{};
}

}  // namespace
}  // namespace soundtest
