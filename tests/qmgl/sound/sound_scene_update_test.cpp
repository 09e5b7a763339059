// The scene's step on the recording output: stream channels that change
// area while an old stream still fades, the stream gain by fade distance,
// and the master fade-out that ends every voice and stream.
#include <gtest/gtest.h>

#include "recorded_scene.h"

namespace qmgl {
namespace {

using scenetest::RecordedScene;
using testsupport::SoundLayoutSpec;

// Two stream areas on channel 0: A around x = 40 (stream source 0) and B
// around x = -40 (stream source 1), fade distance 20, with a point source
// and an ambient default that play from the start. Channel 1 is idle.
SoundLayoutSpec TwoAreaSpec()
{
    SoundLayoutSpec spec;
    spec.bankSlotCount = 1;
    testsupport::SoundSourceSpec source;
    source.shape = testsupport::PointShape(0, 0, 5);
    spec.sources.push_back(source);
    spec.ambientDefaults = {{0, 3}};
    testsupport::SoundAreaSpec area;
    area.fadeDistance = 20;
    area.shape = testsupport::PointShape(40, 0, 0);
    area.channels = {{0, 0, 0, 0.5f, 300, 700}};
    spec.areas.push_back(area);
    area.shape = testsupport::PointShape(-40, 0, 0);
    area.channels = {{0, 0, 1, 0.25f, 400, 800}};
    spec.areas.push_back(area);
    spec.streamConfig = true;
    spec.streamSourceCount = 2;
    // Channel 1 plays nothing: its player stays free for channel 0.
    spec.streamChannels = {{-1, 1, 150}, {-1, 1, 150}};
    return spec;
}

struct TwoAreas : RecordedScene {
    CSoundStreamResource* setA = nullptr;
    CSoundStreamResource* setB = nullptr;
    TwoAreas() : RecordedScene(TwoAreaSpec())
    {
        if (scene == nullptr)
            return;
        setA = GiveStream(0);
        setB = GiveStream(1);
        scene->SetBankSlot(0, 2, 3);
        scene->Start(0);
    }
    int32_t Plays() const
    {
        int32_t plays = 0;
        for (const auto& player : output.players)
            plays += int32_t(player->plays.size());
        return plays;
    }
};

TEST(SoundSceneRecordedTest, AnAreaChangeWaitsWhileTheOldStreamFadesOut)
{
    TwoAreas walk;
    ASSERT_NE(walk.scene, nullptr);
    ASSERT_EQ(walk.output.players.size(), 3u) << "one player per channel and one more";
    walk.output.MoveListener(40, 0, 0);
    walk.scene->Update(16);
    const S_SOUND_STREAM_CHANNEL& channel = walk.Channel(0);
    testsupport::RecordingStreamPlayer* first = walk.Recording(channel.active);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->plays.size(), 1u);
    EXPECT_EQ(first->plays[0].set, walk.setA);
    EXPECT_EQ(first->plays[0].fadeInMs, 300u);
    EXPECT_FLOAT_EQ(first->plays[0].volume, 0.5f);
    EXPECT_TRUE(first->loop);
    EXPECT_EQ(channel.area, walk.scene->GetAreaState(0));

    // Into B: a second player starts, the first fades out over B's fade-in.
    walk.output.MoveListener(-40, 0, 0);
    walk.scene->Update(16);
    testsupport::RecordingStreamPlayer* second = walk.Recording(channel.active);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->plays.back().set, walk.setB);
    EXPECT_EQ(walk.Recording(channel.fading), first);
    ASSERT_EQ(first->stops.size(), 1u);
    EXPECT_EQ(first->stops[0].fadeMs, 400u);
    EXPECT_EQ(channel.area, walk.scene->GetAreaState(1));

    // Back to A while the first player is still fading: nothing starts,
    // step after step.
    walk.output.MoveListener(40, 0, 0);
    for (int step = 0; step < 5; ++step) {
        walk.scene->Update(16);
        EXPECT_EQ(walk.Plays(), 2) << step;
        EXPECT_EQ(walk.Recording(channel.active), second) << step;
        EXPECT_EQ(walk.Recording(channel.fading), first) << step;
        EXPECT_EQ(channel.area, walk.scene->GetAreaState(1)) << "the change waits";
    }
    EXPECT_EQ(walk.setA->GetReferenceCount(), 3) << "the source slot, the test and the fading player";

    // The fade ends: the next step lets the fading player go and starts A.
    first->Finish();
    walk.scene->Update(16);
    EXPECT_EQ(walk.Plays(), 3);
    EXPECT_EQ(walk.Recording(channel.active), first) << "the first free player in table order";
    EXPECT_EQ(first->plays.back().set, walk.setA);
    EXPECT_EQ(walk.Recording(channel.fading), second);
    ASSERT_EQ(second->stops.size(), 1u);
    EXPECT_EQ(second->stops[0].fadeMs, 300u) << "A's fade-in";
    EXPECT_EQ(channel.area, walk.scene->GetAreaState(0));
}

TEST(SoundSceneRecordedTest, AStreamThatCannotStartLetsTheOldOneFadeAndKeepsTheActiveLink)
{
    TwoAreas walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.output.MoveListener(40, 0, 0);
    walk.scene->Update(16);
    const S_SOUND_STREAM_CHANNEL& channel = walk.Channel(0);
    testsupport::RecordingStreamPlayer* first = walk.Recording(channel.active);
    ASSERT_NE(first, nullptr);
    for (const auto& player : walk.output.players)
        player->failPlay = player.get() != first;
    walk.output.MoveListener(-40, 0, 0);
    walk.scene->Update(16);
    EXPECT_EQ(first->stops.size(), 1u) << "the old stream still fades out";
    EXPECT_EQ(walk.Recording(channel.active), first);
    EXPECT_EQ(walk.Recording(channel.fading), first);
}

TEST(SoundSceneRecordedTest, TheStreamGainFollowsTheFadeDistanceAndTheChannelFactor)
{
    SoundLayoutSpec spec = TwoAreaSpec();
    spec.areas[0].channels[0].flags = kChannelUseFadeDistance;
    // A gain-only entry on channel 0 that halves it inside B's old place.
    testsupport::SoundAreaSpec duck;
    duck.shape = testsupport::BoxShape({30, 0, 0, 1}, {10, 10, 10});
    duck.channels = {{0, kChannelGainOnly, 0, 0.5f, 0, 0}};
    spec.areas.push_back(duck);
    RecordedScene walk(spec);
    ASSERT_NE(walk.scene, nullptr);
    walk.GiveStream(0);
    walk.scene->Start(0);
    walk.output.MoveListener(35, 0, 0);
    walk.scene->Update(16);
    testsupport::RecordingStreamPlayer* player = walk.Recording(walk.Channel(0).active);
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->plays[0].volume, 0.75f * 0.5f) << "(20 - 5) / 20, halved inside the duck box";
    walk.output.MoveListener(45, 0, 0);
    walk.scene->Update(16);
    EXPECT_FLOAT_EQ(player->volume, 0.75f) << "outside the box the factor is 1";
    walk.scene->SetStreamVolume(0.5f, 0);
    walk.scene->Update(16);
    EXPECT_FLOAT_EQ(player->volume, 0.375f);
}

TEST(SoundSceneRecordedTest, AMasterFadeOutStopsEveryVoiceAndStream)
{
    TwoAreas walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.output.MoveListener(40, 0, 0);
    walk.scene->Update(16);
    const uint32_t source = walk.scene->GetSourceState(0)->voices[0];
    const uint32_t ambient = walk.scene->GetAmbientSlot(0).voice;
    ASSERT_NE(source, 0u);
    ASSERT_NE(ambient, 0u);
    EXPECT_EQ(walk.output.Find(ambient)->cue, 3);
    testsupport::RecordingStreamPlayer* stream = walk.Recording(walk.Channel(0).active);
    ASSERT_NE(stream, nullptr);

    ASSERT_TRUE(walk.scene->Stop(100));
    walk.scene->Update(50);
    EXPECT_FLOAT_EQ(walk.output.Find(source)->volume, 0.5f) << "sources follow the master fade";
    EXPECT_EQ(walk.output.LiveVoices(), 2);
    walk.scene->Update(50);
    EXPECT_FALSE(walk.scene->IsRunning());
    EXPECT_EQ(walk.output.LiveVoices(), 0);
    EXPECT_EQ(walk.output.Find(source)->stopMode, 1);
    EXPECT_EQ(walk.output.Find(ambient)->stopMode, 1);
    ASSERT_FALSE(stream->stops.empty());
    EXPECT_EQ(stream->stops.back().fadeMs, 0u) << "streams stop at once";
    EXPECT_EQ(walk.Channel(0).active, nullptr);
    EXPECT_EQ(walk.setA->GetReferenceCount(), 2) << "the player let its set go";
    EXPECT_EQ(walk.scene->GetStatus(), 0u);
}

TEST(SoundSceneRecordedTest, VoicesThatEndByThemselvesAreReleasedAndStartAgain)
{
    TwoAreas walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.scene->Update(16);
    const uint32_t first = walk.scene->GetSourceState(0)->voices[0];
    ASSERT_NE(first, 0u);
    walk.output.EndVoice(first);
    walk.scene->Update(16);
    EXPECT_TRUE(walk.output.Find(first)->released);
    EXPECT_TRUE(walk.scene->GetSourceState(0)->flags & kSourceVoiceEnded);
    const uint32_t second = walk.scene->GetSourceState(0)->voices[0];
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first) << "a positional source always tries to start";
}

TEST(SoundSceneRecordedTest, TheSoundPositionIsWhereAVoiceWouldStart)
{
    SoundLayoutSpec spec = TwoAreaSpec();
    testsupport::SoundSourceSpec box;
    box.shape = testsupport::BoxShape({10, 0, 0, 1}, {2, 2, 2});
    spec.sources.push_back(box);
    box.flags = kSourceNonPositional;
    spec.sources.push_back(box);
    RecordedScene walk(spec);
    ASSERT_NE(walk.scene, nullptr);
    walk.output.MoveListener(0, 0, 0);
    walk.scene->SetBankSlot(0, 2, 3);
    walk.scene->Start(0);
    walk.scene->Update(16);
    Math::Vector4 at{};
    ASSERT_TRUE(walk.scene->GetSourceSoundPosition(1, &at));
    EXPECT_FLOAT_EQ(at.x, 9.0f) << "the box face nearest the listener";
    const uint32_t voice = walk.scene->GetSourceState(1)->voices[0];
    ASSERT_NE(voice, 0u);
    EXPECT_FLOAT_EQ(walk.output.Find(voice)->position[0], 9.0f);
    EXPECT_FALSE(walk.scene->GetSourceSoundPosition(2, &at)) << "non-positional";
    EXPECT_FALSE(walk.scene->GetSourceSoundPosition(3, &at));
    EXPECT_FALSE(walk.scene->GetSourceSoundPosition(-1, &at));
}

TEST(SoundSceneRecordedTest, StartPushesTheCurrentReverbWithoutATransition)
{
    SoundLayoutSpec spec = TwoAreaSpec();
    spec.reverbPresets = {{-1000, -100, 1.0f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000}};
    spec.defaultReverbPreset = 0;
    spec.defaultReverbLevel = 0.5f;
    RecordedScene walk(spec);
    ASSERT_NE(walk.scene, nullptr);
    EXPECT_EQ(walk.output.reverbPushes, 0) << "silent until started";
    walk.scene->Start(0);
    EXPECT_EQ(walk.output.reverbPushes, 1);
    EXPECT_FLOAT_EQ(walk.output.reverb.decayTime, 1.0f);
    EXPECT_FLOAT_EQ(walk.output.reverbLevel, 0.5f);
}

TEST(SoundSceneRecordedTest, CreationFailsCleanlyWhenAStreamPlayerCannotBeMade)
{
    for (int32_t made = 0; made < 2; ++made) {
        testsupport::RecordingAllocator allocator;
        testsupport::EngineContextScope context;
        testsupport::RecordingSoundOutput output;
        output.failPlayersAfter = made;
        const std::vector<uint8_t> bytes = testsupport::WriteSoundLayout(TwoAreaSpec());
        CByteArrayInputStream in;
        in.Open(bytes.data(), 0, bytes.size());
        CSoundLayoutData* layout = CSoundLayoutData::Load(&in, &allocator);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(CSoundScene::Create(&output, layout, &allocator), nullptr) << made;
        for (const auto& player : output.players)
            EXPECT_TRUE(player->released) << made;
        EXPECT_EQ(layout->GetReferenceCount(), 1);
        layout->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << made;
    }
    EXPECT_EQ(CSoundScene::Create(static_cast<ISoundSceneOutput*>(nullptr), nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace qmgl
