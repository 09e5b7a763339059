// The several-listener step on the recording output: a voice per listener
// carried into the engine listener's frame, the retrigger modes, the two
// callbacks, the nearest and farthest choices, and reverb and ambient
// choices among the listeners.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "recorded_scene.h"

namespace qmgl {
namespace {

using scenetest::RecordedScene;
using testsupport::SoundLayoutSpec;

qmsl::QmslListener ListenerAt(float x, float y, float z, Math::Vector4 front = {0, 0, 1, 0})
{
    qmsl::QmslListener listener;
    listener.position = {x, y, z, 1};
    listener.front = front;
    listener.top = {0, 1, 0, 0};
    return listener;
}

// One positional point source at x = 103 heard within 10.
SoundLayoutSpec OneSourceSpec(uint32_t flags)
{
    SoundLayoutSpec spec;
    spec.bankSlotCount = 1;
    testsupport::SoundSourceSpec source;
    source.flags = kSourceCutoff | flags;
    source.cutoff = 10;
    source.pitch = 0.5f;
    source.shape = testsupport::PointShape(103, 0, 0);
    spec.sources.push_back(source);
    return spec;
}

struct MultiScene : RecordedScene {
    explicit MultiScene(const SoundLayoutSpec& spec) : RecordedScene(spec)
    {
        if (scene == nullptr)
            return;
        scene->SetBankSlot(0, 1, 2);
        scene->Start(0);
    }
    uint32_t Voice(int32_t j) const { return scene->GetSourceState(0)->voices[j]; }
};

TEST(SoundSceneMultiTest, EachListenerHearsItsOwnVoiceCarriedIntoTheEngineFrame)
{
    MultiScene walk(OneSourceSpec(0));
    ASSERT_NE(walk.scene, nullptr);
    // The engine listener stands at the origin facing +z; listener 1 stands
    // at x = 100 facing +x, so the source is 3 ahead of it.
    const qmsl::QmslListener listeners[2] = {ListenerAt(0, 0, 0), ListenerAt(100, 0, 0, {1, 0, 0, 0})};
    ASSERT_TRUE(walk.scene->UpdateMulti(16, listeners, 2));
    EXPECT_EQ(walk.Voice(0), 0u) << "103 from listener 0: beyond the cut-off";
    ASSERT_NE(walk.Voice(1), 0u);
    const testsupport::RecordingSoundOutput::Voice* voice = walk.output.Find(walk.Voice(1));
    ASSERT_TRUE(voice->is3D);
    EXPECT_NEAR(voice->position[0], 0.0f, 1e-5f);
    EXPECT_NEAR(voice->position[1], 0.0f, 1e-5f);
    EXPECT_NEAR(voice->position[2], 3.0f, 1e-5f) << "3 ahead of the engine listener";
    EXPECT_FLOAT_EQ(voice->pitch, 0.5f) << "start pitch plus the pitch offset (0)";

    // Listener 1 turns to face -z: the source is now 3 to its side.
    const qmsl::QmslListener turned[2] = {ListenerAt(0, 0, 0), ListenerAt(100, 0, 0, {0, 0, -1, 0})};
    walk.scene->UpdateMulti(16, turned, 2);
    EXPECT_NEAR(std::fabs(voice->position[0]), 3.0f, 1e-5f);
    EXPECT_NEAR(voice->position[2], 0.0f, 1e-5f);

    // A listener that is no longer given loses its voice.
    walk.scene->UpdateMulti(16, listeners, 1);
    EXPECT_EQ(walk.Voice(1), 0u);
    EXPECT_FALSE(walk.scene->UpdateMulti(16, listeners, 0));
    EXPECT_FALSE(walk.scene->UpdateMulti(16, listeners, 5));
    EXPECT_FALSE(walk.scene->UpdateMulti(16, nullptr, 1));
}

TEST(SoundSceneMultiTest, TheRetriggerModeDecidesWhenASourceIsEvaluatedAgain)
{
    // Listeners 0 and 2 hear the source from the start; listener 1 walks
    // into range while both voices play; then listener 0's voice ends by
    // itself while listener 2's still plays.
    struct Case {
        const char* name;
        uint32_t mode;
        bool joinsWhilePlaying;
        bool joinsAfterAVoiceEnded;
    };
    const Case cases[] = {
        {"mode 0: only once no voice plays", 0, false, false},
        {"mode 1: also after a voice ended", 1, false, true},
        {"mode 2: every step", 2, true, true},
        {"mode 3: every step", 3, true, true},
    };
    for (const Case& c : cases) {
        MultiScene walk(OneSourceSpec(c.mode << kSourceRetriggerShift));
        ASSERT_NE(walk.scene, nullptr) << c.name;
        qmsl::QmslListener listeners[3] = {ListenerAt(100, 0, 0), ListenerAt(50, 0, 0), ListenerAt(101, 0, 0)};
        walk.scene->UpdateMulti(16, listeners, 3);
        ASSERT_NE(walk.Voice(0), 0u) << c.name;
        ASSERT_NE(walk.Voice(2), 0u) << c.name;
        EXPECT_EQ(walk.Voice(1), 0u) << c.name;
        listeners[1] = ListenerAt(106, 0, 0);
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(walk.Voice(1) != 0, c.joinsWhilePlaying) << c.name;
        walk.output.EndVoice(walk.Voice(0));
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(walk.Voice(1) != 0, c.joinsAfterAVoiceEnded) << c.name;
        EXPECT_EQ(walk.Voice(0) != 0, c.joinsAfterAVoiceEnded) << c.name << ": listener 0 starts again";
        // Once no voice plays, every mode evaluates.
        for (int32_t j = 0; j < 3; ++j)
            walk.output.EndVoice(walk.Voice(j));
        walk.scene->UpdateMulti(16, listeners, 3);
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_NE(walk.Voice(j), 0u) << c.name << " listener " << j;
    }
}

TEST(SoundSceneMultiTest, NearestAndFarthestChoicesKeepNListeners)
{
    struct Case {
        const char* name;
        uint32_t rule;
        uint32_t n;
        bool expected[3];
    };
    const Case cases[] = {
        {"all", 0, 1, {true, true, true}},
        {"the nearest one", 1, 1, {false, true, false}},
        {"the two nearest", 1, 2, {false, true, true}},
        {"the farthest one", 2, 1, {true, false, false}},
        {"N taken modulo 15", 1, 15, {false, false, false}},
        {"rule 3 keeps all", 3, 1, {true, true, true}},
    };
    for (const Case& c : cases) {
        MultiScene walk(OneSourceSpec((c.rule << kSourceChoiceShift) | (c.n << kSourceChoiceCountShift)));
        ASSERT_NE(walk.scene, nullptr) << c.name;
        const qmsl::QmslListener listeners[3] = {ListenerAt(110, 0, 0), ListenerAt(102, 0, 0),
                                                 ListenerAt(98, 0, 0)};
        walk.scene->UpdateMulti(16, listeners, 3);
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(walk.Voice(j) != 0, c.expected[j]) << c.name << " listener " << j;
    }
}

struct CallbackLog {
    int32_t maskAnswer = -1;
    int32_t choiceAnswer = -1;
    int32_t candidates = 0;
    float distances[4] = {};
};
CallbackLog g_log;

int32_t MaskOf(CSoundScene*, int32_t, int32_t)
{
    return g_log.maskAnswer;
}

int32_t ChoiceOf(CSoundScene*, int32_t, const S_SOUND_LISTENER_CANDIDATE* candidates, int32_t count)
{
    g_log.candidates = count;
    for (int32_t k = 0; k < count; ++k)
        g_log.distances[k] = candidates[k].distance;
    return g_log.choiceAnswer;
}

TEST(SoundSceneMultiTest, CallbacksNarrowTheListenersAndChooseAmongTheCandidates)
{
    const qmsl::QmslListener listeners[3] = {ListenerAt(100, 0, 0), ListenerAt(105, 0, 0), ListenerAt(0, 0, 0)};
    {
        MultiScene walk(OneSourceSpec(0));
        ASSERT_NE(walk.scene, nullptr);
        g_log = CallbackLog{};
        g_log.maskAnswer = 0b110;  // listener 0 may not hear it
        walk.scene->SetCallbacks(&MaskOf, &ChoiceOf);
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(g_log.candidates, 1) << "listener 2 is out of range";
        EXPECT_FLOAT_EQ(g_log.distances[0], 2.0f);
        EXPECT_EQ(walk.Voice(0), 0u);
        EXPECT_NE(walk.Voice(1), 0u) << "a negative choice leaves it to the record: all";
    }
    {
        MultiScene walk(OneSourceSpec(2u << kSourceRetriggerShift));
        ASSERT_NE(walk.scene, nullptr);
        g_log = CallbackLog{};
        g_log.choiceAnswer = 0b10 | (1 << 16);  // the second candidate, and mode 0 next
        walk.scene->SetCallbacks(nullptr, &ChoiceOf);
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(g_log.candidates, 2);
        EXPECT_EQ(walk.Voice(0), 0u);
        EXPECT_NE(walk.Voice(1), 0u);
        EXPECT_TRUE(walk.scene->GetSourceState(0)->flags & (1u << 10));
        // Mode 0 now: while a voice plays, the choice is not asked again.
        g_log.candidates = 0;
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(g_log.candidates, 0);
        EXPECT_TRUE(walk.scene->GetSourceState(0)->flags & (1u << 10)) << "the request stands";
        walk.output.EndVoice(walk.Voice(1));
        g_log.choiceAnswer = 0b10;
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(g_log.candidates, 2);
        EXPECT_FALSE(walk.scene->GetSourceState(0)->flags & (1u << 10)) << "an evaluation consumes it";
    }
    {
        MultiScene walk(OneSourceSpec(2u << kSourceRetriggerShift));
        ASSERT_NE(walk.scene, nullptr);
        g_log = CallbackLog{};
        g_log.choiceAnswer = 0b01;
        walk.scene->SetCallbacks(nullptr, &ChoiceOf);
        walk.scene->UpdateMulti(16, listeners, 3);
        ASSERT_NE(walk.Voice(0), 0u);
        const uint32_t first = walk.Voice(0);
        g_log.choiceAnswer = 0b10;  // mode 2 asks every step: listener 0 is dropped
        walk.scene->UpdateMulti(16, listeners, 3);
        EXPECT_EQ(walk.Voice(0), 0u);
        EXPECT_EQ(walk.output.Find(first)->stopMode, 0);
        EXPECT_NE(walk.Voice(1), 0u);
    }
    g_log = CallbackLog{};
}

TEST(SoundSceneMultiTest, HeldVoicesStopAfterTheHoldTimeOfTheirOwnListener)
{
    SoundLayoutSpec spec = OneSourceSpec(0);
    spec.sources[0].holdMs = 100;
    MultiScene walk(spec);
    ASSERT_NE(walk.scene, nullptr);
    qmsl::QmslListener listeners[2] = {ListenerAt(100, 0, 0), ListenerAt(104, 0, 0)};
    walk.scene->UpdateMulti(16, listeners, 2);
    ASSERT_NE(walk.Voice(0), 0u);
    ASSERT_NE(walk.Voice(1), 0u);
    listeners[1] = ListenerAt(120, 0, 0);  // 17 away
    walk.scene->UpdateMulti(16, listeners, 2);  // arms listener 1's timer
    walk.scene->UpdateMulti(60, listeners, 2);
    EXPECT_NE(walk.Voice(1), 0u) << "held";
    EXPECT_TRUE(walk.scene->GetSourceState(0)->flags & (1u << 4));
    EXPECT_FALSE(walk.scene->GetSourceState(0)->flags & (1u << 3)) << "listener 0 is not holding";
    walk.scene->UpdateMulti(60, listeners, 2);
    EXPECT_EQ(walk.Voice(1), 0u);
    EXPECT_NE(walk.Voice(0), 0u);
}

// Zones: Z0 around listener 0 (priority 3, preset 0, ambient category 0
// loop 5), Z1 around listener 1 (priority 1, preset 1, category 0 loop 6).
SoundLayoutSpec TwoZoneSpec(int32_t optionFlags, std::array<int32_t, 4> list1, int32_t z0Priority = 3)
{
    SoundLayoutSpec spec;
    spec.bankSlotCount = 1;
    spec.reverbPresets = {{-1000, -100, 1.0f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000},
                          {-1000, -100, 2.0f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000},
                          {-1000, -100, 9.0f, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000}};
    spec.defaultReverbPreset = 2;
    testsupport::SoundZoneSpec zone;
    zone.flags = kZoneActiveInside;
    zone.shape = testsupport::ZoneKind(testsupport::BoxShape({0, 0, 0, 1}, {4, 4, 4}));
    zone.priority = z0Priority;
    zone.reverbPreset = 0;
    zone.ambientCategory = 0;
    zone.ambientBankSlot = 0;
    zone.ambientSound = 5;
    spec.zones.push_back(zone);
    zone.shape = testsupport::ZoneKind(testsupport::BoxShape({50, 0, 0, 1}, {4, 4, 4}));
    zone.priority = 1;
    zone.reverbPreset = 1;
    zone.ambientSound = 6;
    spec.zones.push_back(zone);
    spec.listenerOptions = true;
    spec.listenerFlags = optionFlags;
    spec.listenerLists = {list1, list1, std::array<int32_t, 4>{-1, -1, -1, -1}};
    return spec;
}

TEST(SoundSceneMultiTest, ReverbAndAmbientAreChosenAmongTheListenersByTheOptions)
{
    struct Case {
        const char* name;
        int32_t flags;
        std::array<int32_t, 4> list;
        int32_t z0Priority;
        float secondX;  // listener 1's x: 50 inside Z1, 200 in no zone
        int32_t reverbZone;
        uint8_t ambientCue;  // 0: silence
    };
    const Case cases[] = {
        {"mode 1: the lowest value wins", 3, {0, 1, -1, -1}, 3, 50, 1, 6},
        {"mode 0: the highest value wins", 0, {0, 1, -1, -1}, 3, 50, 0, 5},
        {"mode 1: a listener without a zone gives the default", 3, {0, 1, -1, -1}, 3, 200, -1, 0},
        {"mode 0: a listener without a zone is skipped", 0, {0, 1, -1, -1}, 3, 200, 0, 5},
        {"a tie goes to the listener listed first", 3, {1, 0, -1, -1}, 1, 50, 1, 6},
        {"a tie with the other order", 3, {0, 1, -1, -1}, 1, 50, 0, 5},
        {"only the listed listeners count", 3, {1, -1, -1, -1}, 3, 200, -1, 0},
    };
    for (const Case& c : cases) {
        MultiScene walk(TwoZoneSpec(c.flags, c.list, c.z0Priority));
        ASSERT_NE(walk.scene, nullptr) << c.name;
        const qmsl::QmslListener listeners[2] = {ListenerAt(0, 0, 0), ListenerAt(c.secondX, 0, 0)};
        walk.scene->UpdateMulti(16, listeners, 2);
        EXPECT_EQ(walk.scene->GetReverbZone(), c.reverbZone) << c.name;
        const float decay[3] = {1.0f, 2.0f, 9.0f};
        EXPECT_FLOAT_EQ(walk.output.reverb.decayTime, decay[c.reverbZone < 0 ? 2 : c.reverbZone]) << c.name;
        const uint32_t ambient = walk.scene->GetAmbientSlot(0).voice;
        if (c.ambientCue == 0) {
            EXPECT_EQ(ambient, 0u) << c.name;
        } else {
            ASSERT_NE(ambient, 0u) << c.name;
            EXPECT_EQ(walk.output.Find(ambient)->cue, c.ambientCue) << c.name;
        }
    }
}

TEST(SoundSceneMultiTest, ZonesKeepActivityAndInsideBitsPerListener)
{
    MultiScene walk(TwoZoneSpec(3, {0, 1, -1, -1}));
    ASSERT_NE(walk.scene, nullptr);
    const qmsl::QmslListener listeners[2] = {ListenerAt(0, 0, 0), ListenerAt(50, 0, 0)};
    walk.scene->UpdateMulti(16, listeners, 2);
    EXPECT_EQ(walk.scene->GetZoneStatus(0) & 0xF00, 0x100u) << "listener 0 inside Z0";
    EXPECT_EQ(walk.scene->GetZoneStatus(1) & 0xF00, 0x200u) << "listener 1 inside Z1";
    EXPECT_EQ(walk.scene->GetZoneState(0)->flags & (0xFu << 16), 1u << 16);
    EXPECT_EQ(walk.scene->GetZoneState(1)->flags & (0xFu << 16), 2u << 16);
    const qmsl::QmslListener away[2] = {ListenerAt(0, 0, 0), ListenerAt(200, 0, 0)};
    walk.scene->UpdateMulti(16, away, 2);
    EXPECT_EQ(walk.scene->GetZoneState(1)->flags & (0xFu << 16), 0u) << "hold 0: inactive at once";
}

TEST(SoundSceneMultiTest, AMasterFadeOutEndsEveryVoice)
{
    MultiScene walk(TwoZoneSpec(3, {0, 1, -1, -1}));
    ASSERT_NE(walk.scene, nullptr);
    const qmsl::QmslListener listeners[2] = {ListenerAt(0, 0, 0), ListenerAt(50, 0, 0)};
    walk.scene->UpdateMulti(16, listeners, 2);
    ASSERT_GT(walk.output.LiveVoices(), 0);
    walk.scene->Stop(32);
    walk.scene->UpdateMulti(16, listeners, 2);
    EXPECT_TRUE(walk.scene->IsRunning());
    walk.scene->UpdateMulti(16, listeners, 2);
    EXPECT_FALSE(walk.scene->IsRunning());
    EXPECT_EQ(walk.output.LiveVoices(), 0);
}

}  // namespace
}  // namespace qmgl
