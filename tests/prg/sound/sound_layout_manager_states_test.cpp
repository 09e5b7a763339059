// The layout manager's states on the real sound start-up: the layout file
// read through the loaders, the resident banks settled, the stream sets the
// stream areas name loaded by the BGM stream control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgm_test_rig.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene.h"
#include "sound/language_tables.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_managers.h"
#include "sound/sound_layout_resource.h"
#include "sound/bgm/streamset_data_resource.h"
#include "support/milestone_lines.h"
#include "support/sound/sound_layout_writer.h"
#include "system/singleton_ptr.h"
#include "system/memory/arenas.h"

namespace soundtest {
namespace {

constexpr const char* kLayoutPath = "RES:/stage/z001_ssu.bin";
// The stream set id of stream source slot 0.
constexpr int32_t kSlot0StreamSet = 400;

// One source and one stream area whose channel entry names stream source
// `streamSource`.
testsupport::SoundLayoutSpec LayoutNaming(uint16_t streamSource)
{
    testsupport::SoundLayoutSpec spec;
    spec.bankSlotCount = 1;
    testsupport::SoundSourceSpec source;
    source.shape = testsupport::PointShape(0, 0, 0);
    spec.sources.push_back(source);
    testsupport::SoundAreaSpec area;
    area.shape = testsupport::PointShape(0, 0, 0);
    area.channels = {{0, 0, streamSource, 1.0f, 0, 0}};
    spec.areas.push_back(area);
    spec.streamConfig = true;
    spec.streamSourceCount = 64;
    spec.streamChannels = {{-1, 1, 0}};
    return spec;
}

class SoundLayoutManagerStatesTest : public BgmRig<SoundFixture> {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_TRUE(Boot());
        StartBgm();
    }
    void TearDown() override
    {
        manager.Unload();
        // The game's manager, when a test used it.
        if (Sound::SoundLayoutManager* layouts = System::SingletonPtr<Sound::SoundLayoutManager>::Holder().Peek()) {
            layouts->Unload();
            System::SingletonPtr<Sound::SoundLayoutManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        }
        if (resource != nullptr)
            Release(resource);
        resource = nullptr;
        StopBgm();
        SoundFixture::TearDown();
    }
    // Writes the layout file and queues its resource on the first loader.
    void QueueLayout(const testsupport::SoundLayoutSpec& spec)
    {
        const std::vector<uint8_t> bytes = testsupport::WriteSoundLayout(spec);
        temp.Write("stage/z001_ssu.bin", std::string(bytes.begin(), bytes.end()));
        resource = System::NewResource<Sound::SoundLayoutResource>(kLayoutPath, System::get_game_allocator());
        ASSERT_NE(resource, nullptr);
        ASSERT_TRUE(first->Queue(resource));
    }
    void WriteSlot0Stream() { WriteBgm(Sound::RemapBgmId(kSlot0StreamSet)); }
    void Step() { manager.Update(1.0f / 60.0f); }

    Sound::SoundLayoutManager manager;
    Sound::SoundLayoutResource* resource = nullptr;
};

TEST_F(SoundLayoutManagerStatesTest, TheManagerWaitsForTheLayoutThenForItsStreamSetsThenRuns)
{
    WriteSlot0Stream();
    QueueLayout(LayoutNaming(0));
    ASSERT_TRUE(manager.SetLayout(resource, 7));
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForLayout);
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForLayout) << "the file is not read yet";
    EXPECT_EQ(manager.GetScene(), nullptr);

    LoadAll();
    ASSERT_TRUE(resource->IsSetUp());
    ASSERT_NE(resource->GetLayoutData(), nullptr);
    Step();
    ASSERT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForStreams);
    qmgl::CSoundScene* scene = manager.GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(manager.GetStreamSetCount(), 1u) << "slot 0's stream set was asked for";
    EXPECT_EQ(scene->GetBankSlot(0)[0], 5);
    EXPECT_EQ(scene->GetBankSlot(0)[1], 0);
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForStreams) << "the set is not set up";
    EXPECT_FALSE(scene->IsRunning());

    SettleLoads();
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kRunning);
    EXPECT_TRUE(scene->IsRunning());
    EXPECT_NE(scene->GetStreamSource(0)->set, nullptr) << "the set went to its stream source slot";
    EXPECT_NE(scene->GetSourceStatus(0), 0u) << "sources are enabled";
    EXPECT_EQ(scene->GetMasterFader().remainingMs, 100u - 16u);

    // A reload sends the manager back to waiting for the (new) layout.
    ASSERT_TRUE(manager.Reload());
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForLayout);
    EXPECT_TRUE(manager.IsRestartPending());
    EXPECT_NE(manager.GetResource(), resource) << "a fresh resource for the same path";
    LoadAll();
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForStreams);
    SettleLoads();
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kRunning);

    manager.Unload();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kIdle);
    EXPECT_EQ(manager.GetScene(), nullptr);
    EXPECT_EQ(manager.GetStreamSetCount(), 0u);
    EXPECT_FALSE(manager.Reload()) << "nothing to reload";
}

TEST_F(SoundLayoutManagerStatesTest, ALayoutWithoutStreamSlotsBelow48RunsInTheStepItsSceneIsMade)
{
    QueueLayout(LayoutNaming(50));
    ASSERT_TRUE(manager.SetLayout(resource, 3));
    LoadAll();
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kRunning);
    EXPECT_EQ(manager.GetStreamSetCount(), 0u);
    ASSERT_NE(manager.GetScene(), nullptr);
    EXPECT_TRUE(manager.GetScene()->IsRunning());
}

TEST_F(SoundLayoutManagerStatesTest, ALayoutThatIsNoLayoutKeepsTheManagerWaiting)
{
    testsupport::SoundLayoutSpec spec = LayoutNaming(0);
    spec.sectionCount = 9;
    QueueLayout(spec);
    ASSERT_TRUE(manager.SetLayout(resource, 3));
    LoadAll();
    for (int step = 0; step < 3; ++step) {
        Step();
        EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForLayout) << step;
    }
    EXPECT_EQ(manager.GetScene(), nullptr);
}

TEST_F(SoundLayoutManagerStatesTest, AZoneChangeInProgressHoldsTheSceneBack)
{
    Sound::SetSeZoneSource([] { return Sound::SeZonePair{0, 0, true}; });
    QueueLayout(LayoutNaming(50));
    ASSERT_TRUE(manager.SetLayout(resource, 3));
    LoadAll();
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kWaitingForLayout) << "the zone bank is not current";
    Sound::SetSeZoneSource(nullptr);
    Step();
    EXPECT_EQ(manager.GetState(), Sound::SoundLayoutManager::kRunning);
}

TEST_F(SoundLayoutManagerStatesTest, TheUpdateStepRunsTheZonesLayoutOnTheFixedStepAndItsSourcePlays)
{
    // The zone's bank (the layout's bank slot 0 names it) holds the rig's
    // cues; the source plays cue 0 at the listener's place.
    ASSERT_TRUE(Banks()->RegisterBankAt(Sound::kZoneBankRow, 0, 900, Banks()->FindBank(0, 0)));
    QueueLayout(LayoutNaming(50));
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    ASSERT_TRUE(layouts->SetLayout(resource, 16));
    LoadAll();
    testsupport::MilestoneLines lines;
    // Whatever dt the update step has, the layouts take 1/60 s.
    Sound::UpdateSoundLayouts(0.0f);
    EXPECT_EQ(layouts->GetState(), Sound::SoundLayoutManager::kRunning);
    qmgl::CSoundScene* scene = layouts->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsRunning());
    EXPECT_EQ(scene->GetMasterFader().remainingMs, 100u - 16u);
    EXPECT_EQ(lines.Take(), (std::vector<std::string>{
                                "sound layout: zone 16 runs, 1 source(s), 0 zone(s), 1 stream area(s)",
                                "sound layout: zone 16's first point source sounds (source 0)"}));
    Sound::UpdateSoundLayouts(0.5f);
    EXPECT_EQ(scene->GetMasterFader().remainingMs, 100u - 32u);
    EXPECT_NE(scene->GetSourceState(0)->voices[0], 0u) << "the source has its voice";
}

TEST_F(SoundLayoutManagerStatesTest, EachShapeKindsFirstSoundingSourceIsToldOncePerScene)
{
    // Sources of every kind but the box about the listener's place: two
    // points (the second is not told), a line set, a slab and a prism.
    ASSERT_TRUE(Banks()->RegisterBankAt(Sound::kZoneBankRow, 0, 900, Banks()->FindBank(0, 0)));
    testsupport::SoundLayoutSpec spec = LayoutNaming(50);
    testsupport::SoundSourceSpec source = spec.sources[0];
    source.shape = testsupport::PointShape(5, 0, 0);
    spec.sources.push_back(source);
    source.shape = testsupport::LineSetShape({{-10, 0, 5, 1}, {10, 0, 5, 1}, {10, 0, 20, 1}}, {{0, 1}, {1, 2}});
    spec.sources.push_back(source);
    source.shape = testsupport::SlabShape({{-5, -1, -5, 1}, {5, -1, -5, 1}, {5, -1, 5, 1}, {-5, -1, 5, 1}}, 2);
    spec.sources.push_back(source);
    source.shape = testsupport::PrismShape({20, -5, -5, 1}, {10, 10, 10}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                           {{0, 1, 2}, {0, 2, 3}}, 2, 2);
    spec.sources.push_back(source);
    QueueLayout(spec);
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    ASSERT_TRUE(layouts->SetLayout(resource, 16));
    LoadAll();
    testsupport::MilestoneLines lines;
    // The voices start with the scene, in the same step.
    Sound::UpdateSoundLayouts(0.0f);
    qmgl::CSoundScene* scene = layouts->GetScene();
    ASSERT_NE(scene, nullptr);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NE(scene->GetSourceState(i)->voices[0], 0u) << i;
    EXPECT_EQ(lines.Take(), (std::vector<std::string>{"sound layout: zone 16 runs, 5 source(s), 0 zone(s), 1 stream area(s)",
                                                      "sound layout: zone 16's first point source sounds (source 0)",
                                                      "sound layout: zone 16's first line set source sounds (source 2)",
                                                      "sound layout: zone 16's first slab source sounds (source 3)",
                                                      "sound layout: zone 16's first prism source sounds (source 4)"}));
    Sound::UpdateSoundLayouts(0.5f);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{}) << "each told once";
    // A restart keeps the scene: nothing is told again.
    ASSERT_TRUE(layouts->RestartNow());
    Sound::UpdateSoundLayouts(0.5f);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{});
}

TEST_F(SoundLayoutManagerStatesTest, TheAmbientLoopAndEachReverbZoneTakenAreToldOncePerScene)
{
    // Two zones about the listener's place, held while it is inside: the
    // wide one with the ambient loop (cue 1) and a reverb, the narrow one
    // first in priority with a reverb of its own; a third, never entered.
    ASSERT_TRUE(Banks()->RegisterBankAt(Sound::kZoneBankRow, 0, 900, Banks()->FindBank(0, 0)));
    testsupport::SoundLayoutSpec spec = LayoutNaming(50);
    spec.reverbPresets = {{-1000, -600, 1.1f, 0.83f, -400, 0.005f, 500, 0.01f, 100, 100, 5000},
                          {-1000, -300, 2.3f, 0.64f, -700, 0.012f, 200, 0.017f, 100, 100, 5000}};
    testsupport::SoundZoneSpec wide;
    wide.flags = qmgl::kZoneActiveInside;
    wide.priority = 1;
    wide.reverbPreset = 0;
    wide.ambientCategory = 0;
    wide.ambientBankSlot = 0;
    wide.ambientSound = 1;
    wide.shape = testsupport::ZoneKind(testsupport::BoxShape({0, 0, 0, 1}, {100, 100, 100}));
    spec.zones.push_back(wide);
    testsupport::SoundZoneSpec narrow = wide;
    narrow.priority = 0;
    narrow.reverbPreset = 1;
    narrow.ambientCategory = -1;
    narrow.shape = testsupport::ZoneKind(testsupport::PrismShape(
        {-10, -10, -10, 1}, {20, 20, 20}, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{0, 1, 2}, {0, 2, 3}}, 2, 2));
    spec.zones.push_back(narrow);
    testsupport::SoundZoneSpec away = narrow;
    away.shape = testsupport::ZoneKind(testsupport::BoxShape({500, 0, 0, 1}, {10, 10, 10}));
    spec.zones.push_back(away);
    QueueLayout(spec);
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    ASSERT_TRUE(layouts->SetLayout(resource, 16));
    LoadAll();
    testsupport::MilestoneLines lines;
    Sound::UpdateSoundLayouts(0.0f);
    qmgl::CSoundScene* scene = layouts->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetReverbZone(), 1) << "the narrow zone comes first";
    EXPECT_NE(scene->GetAmbientSlot(0).voice, 0u);
    EXPECT_EQ(lines.Take(), (std::vector<std::string>{"sound layout: zone 16 runs, 1 source(s), 3 zone(s), 1 stream area(s)",
                                                      "sound layout: zone 16's first point source sounds (source 0)",
                                                      "sound layout: zone 16's ambient loop of category 0 plays (zone 0)",
                                                      "sound layout: zone 16's reverb takes zone 1's preset"}));
    Sound::UpdateSoundLayouts(0.5f);
    EXPECT_EQ(lines.Take(), std::vector<std::string>{}) << "each told once";
}

}  // namespace
}  // namespace soundtest
