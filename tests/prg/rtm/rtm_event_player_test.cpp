#include "rtm/rtm_event_player.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effect/effect_manager.h"
#include "character/environment/area_states.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/weather_state.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "support/postfx/post_effect_store.h"
#include "rtm/script/rtm_app_script_timeline.h"
#include "rtm/rtm_camera_timeline.h"
#include "rtm/object/rtm_character_work.h"
#include "rtm/rtm_effect_timeline.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_stage_motion_timeline.h"
#include "rtm/rtm_stage_timeline.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/math/math_constants.h"
#include "sound/game_sound_manager.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "support/model/g1m_cloth_model_fixture.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/file/file_image.h"
#include "effect/effect_kinds.h"
#include "support/effect/effect_manager_rig.h"
#include "system/resource/model_package_resource.h"
#include "support/recording_allocator.h"
#include "support/loadset/stage_bank_rig.h"
#include "rtm_event_player_fixture.h"
#include "rtm_event_rig.h"

namespace {

using rtmtest::EventObjectEntry;
using rtmtest::RtmEventFiles;
using Rtm::RtmEventPlayer;
using testsupport::FactoryStageId;
using testsupport::g_readyIndices;

constexpr float kPlayerDt = 1.0f / 60.0f;

using RtmEventPlayerTest = rtmtest::RtmEventPlayerFixture;
using rtmtest::PlayerBodyEndingAt;

TEST_F(RtmEventPlayerTest, AFreshPlayerIsIdleAndAdvancesNothing)
{
    EXPECT_TRUE(Player().IsIdle());
    EXPECT_FALSE(Player().IsFinished());
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 0);
    EXPECT_EQ(Player().GetFrame(), -0.5f);
    EXPECT_EQ(Player().GetLightAreaState(), nullptr);
    EXPECT_EQ(RtmEventPlayer::GetCurrent(), nullptr);
    EXPECT_TRUE(Player().UpdateLoading()) << "nothing to wait for";
    EXPECT_TRUE(Player().IsIdle());
}

// Each file that is present but not set up keeps the event loading; once
// it is, Setup runs.
TEST_F(RtmEventPlayerTest, LoadingWaitsForEveryPresentFile)
{
    struct Case {
        const char* name;
        const void* (*pick)(RtmEventFiles&);
    };
    const Case cases[] = {
        {"body", [](RtmEventFiles& f) -> const void* { return &f.body; }},
        {"main script", [](RtmEventFiles& f) -> const void* { return &f.mainScript; }},
        {"program script", [](RtmEventFiles& f) -> const void* { return &f.programScript; }},
        {"collision script", [](RtmEventFiles& f) -> const void* { return &f.collisionScript; }},
        {"load list", [](RtmEventFiles& f) -> const void* { return &f.loadList; }},
        {"light areas", [](RtmEventFiles& f) -> const void* { return &f.lightAreas; }},
        {"effects", [](RtmEventFiles& f) -> const void* { return &f.effects; }},
        {"motion pack", [](RtmEventFiles& f) -> const void* { return &f.pack; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtmEventFiles files(&m_arena);
        RtmEventPlayer player(&m_arena);
        const void* held = c.pick(files);
        if (held != &files.body)
            files.SetUpBody(PlayerBodyEndingAt(10.0f));
        files.SetUpOthers(held);
        files.Hand(player, -1, {true, true, true});
        EXPECT_FALSE(player.UpdateLoading());
        EXPECT_FALSE(player.Update(kPlayerDt));
        EXPECT_EQ(player.GetState(), RtmEventPlayer::kAssigned);
        if (held == &files.body)
            files.SetUpBody(PlayerBodyEndingAt(10.0f));
        else
            files.SetUpFile(held);
        EXPECT_TRUE(player.UpdateLoading());
        EXPECT_EQ(player.GetState(), RtmEventPlayer::kPlaying);
        player.End();
    }
}

// A body that is not a body (15 entries) builds nothing, so every step
// asks again; the effect data is registered once all the same, and End
// lets the slot go.
TEST_F(RtmEventPlayerTest, ABrokenBodyWaitsAndRegistersTheEffectDataOnce)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(10.0f);
    spec.entryCount = 15;
    m_files.SetUpBody(spec);
    m_files.SetUpOthers();
    m_files.Hand(Player(), -1, {false, false, true});
    EXPECT_TRUE(Player().UpdateLoading());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Player().Update(kPlayerDt));
    EXPECT_EQ(Player().GetState(), RtmEventPlayer::kAssigned) << "a missing image builds nothing";
    Effect::Manager* effects = Effect::Manager::GetInstance();
    EXPECT_EQ(effects->GetEffectData(Rtm::kRtmEffectDataSlot), &m_files.effects);
    EXPECT_EQ(effects->GetEffectDataUseCount(Rtm::kRtmEffectDataSlot), 1);
    Player().End();
    EXPECT_EQ(effects->GetEffectData(Rtm::kRtmEffectDataSlot), nullptr);
    EXPECT_EQ(effects->GetEffectDataUseCount(Rtm::kRtmEffectDataSlot), 0);
    // A second event registers again.
    m_files.Hand(Player(), -1, {false, false, true});
    Player().UpdateLoading();
    EXPECT_EQ(effects->GetEffectDataUseCount(Rtm::kRtmEffectDataSlot), 1);
}

// Header yaw 90 at (1, 2, 3): the rows of a quarter turn about Y. The
// timelines come in the order every step walks them; of two objects with
// one name or one id the later wins the map, and all three run.
TEST_F(RtmEventPlayerTest, SetupBuildsTheOriginAndTheTimelinesInOrder)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(40.0f);
    spec.header.position = {1.0f, 2.0f, 3.0f};
    spec.header.yaw = 90.0f;
    spec.objects = {EventObjectEntry("door", 3), EventObjectEntry("door", 4), EventObjectEntry("lamp", 3)};
    spec.effects = {testsupport::RtmBlob(16, 0), testsupport::RtmBlob(16, 0)};
    spec.stageMotions = {testsupport::RtmStageMotionTrackSpec{}};
    Play(spec, {true, false, false});

    const Math::Matrix44& base = Player().GetBaseOrigin();
    const float expected[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
    for (int r = 0; r < 4; ++r) {
        const float row[4] = {base.r[r].x, base.r[r].y, base.r[r].z, base.r[r].w};
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(row[c], expected[r][c], 1e-6) << "row " << r << " column " << c;
    }
    EXPECT_EQ(Player().GetEndFrame(), 40.0f);

    const std::vector<Rtm::RtmTimelineBase*>& timelines = Player().GetTimelines();
    ASSERT_EQ(timelines.size(), 11u);
    EXPECT_NE(dynamic_cast<Rtm::RtmStageTimeline*>(timelines[0]), nullptr);
    auto* mainTimeline = dynamic_cast<Rtm::RtmAppScriptTimeline*>(timelines[1]);
    auto* programTimeline = dynamic_cast<Rtm::RtmAppScriptTimeline*>(timelines[2]);
    auto* collisionTimeline = dynamic_cast<Rtm::RtmAppScriptTimeline*>(timelines[3]);
    ASSERT_NE(mainTimeline, nullptr);
    ASSERT_NE(programTimeline, nullptr);
    ASSERT_NE(collisionTimeline, nullptr);
    EXPECT_EQ(mainTimeline->GetScript(), &m_files.mainScript);
    EXPECT_EQ(programTimeline->GetScript(), &m_files.programScript);
    EXPECT_EQ(collisionTimeline->GetScript(), &m_files.collisionScript);
    EXPECT_NE(dynamic_cast<Rtm::RtmCameraTimeline*>(timelines[4]), nullptr);
    Rtm::RtmObjectTimeline* objects[3];
    for (int i = 0; i < 3; ++i) {
        objects[i] = dynamic_cast<Rtm::RtmObjectTimeline*>(timelines[5 + static_cast<size_t>(i)]);
        ASSERT_NE(objects[i], nullptr) << i;
        EXPECT_EQ(objects[i]->GetObject()->GetOrigin(), &Player().GetOrigin());
    }
    EXPECT_NE(dynamic_cast<Rtm::RtmEffectTimeline*>(timelines[8]), nullptr);
    EXPECT_NE(dynamic_cast<Rtm::RtmEffectTimeline*>(timelines[9]), nullptr);
    EXPECT_NE(dynamic_cast<Rtm::RtmStageMotionTimeline*>(timelines[10]), nullptr);

    EXPECT_EQ(objects[1]->GetKey(), Rtm::MakeRtmObjectKey(0, 4));
    EXPECT_EQ(objects[1]->GetKey(), 5ull << 32 | 4ull << 48);
    EXPECT_EQ(Player().FindObjectByName("door"), objects[1]->GetObject());
    EXPECT_EQ(Player().FindObjectByName("lamp"), objects[2]->GetObject());
    EXPECT_EQ(Player().FindObjectByName("dor"), nullptr);
    const uint64_t key3 = Rtm::MakeRtmObjectKey(0, 3);
    const uint64_t key9 = Rtm::MakeRtmObjectKey(0, 9);
    EXPECT_EQ(Player().FindObject(&key3), objects[2]->GetObject());
    EXPECT_EQ(Player().FindObject(&key9), nullptr);
    EXPECT_EQ(Player().FindObjectByShortId(4), objects[1]->GetObject());

    // The first area goes into slot 0; a cut's area into slot 1.
    Game::LightArea::LightAreaState* light = Player().GetLightAreaState();
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->slots[0], nullptr);
    EXPECT_EQ(std::string(light->slots[0]->name.c_str()), "first");
    EXPECT_EQ(light->slots[1], nullptr);
    Player().SetCutLightArea("cut");
    ASSERT_NE(light->slots[1], nullptr);
    EXPECT_EQ(std::string(light->slots[1]->name.c_str()), "cut");
    Player().SetCutLightArea("nowhere");
    EXPECT_EQ(std::string(light->slots[1]->name.c_str()), "cut") << "an unknown name changes nothing";
}

TEST_F(RtmEventPlayerTest, WithoutStageKeysTheHeaderStagesAndTheGroupBackgroundAreLoaded)
{
    for (int32_t set : {5, 7, 9})
        g_readyIndices.insert(set);
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(10.0f);
    spec.header.stageIds = {static_cast<int32_t>(FactoryStageId(5)), -1, static_cast<int32_t>(FactoryStageId(7))};
    Play(spec);
    const std::vector<int32_t> wanted = {static_cast<int32_t>(FactoryStageId(5)),
                                         static_cast<int32_t>(FactoryStageId(7)),
                                         static_cast<int32_t>(FactoryStageId(9))};
    EXPECT_EQ(Player().GetPendingStageIds(), wanted) << "-1 skipped, the group's background appended";
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(5, 0));
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(7, 0));
    EXPECT_TRUE(Game::BgBankManager::GetInstance()->IsLoadsetRequested(9, 0));

    EXPECT_FALSE(Player().Update(kPlayerDt)) << "not in the banks yet";
    SettleBanks();
    ASSERT_TRUE(Player().Update(kPlayerDt));
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    m_stages->UpdatePendingStages();
    EXPECT_TRUE(IsEnabled(5));
    EXPECT_TRUE(IsEnabled(7));
    EXPECT_TRUE(IsEnabled(9));
    EXPECT_TRUE(Player().GetPendingStageIds().empty());
    EXPECT_EQ(Player().GetStageIds(), wanted) << "the stage timeline keeps them";
}

TEST_F(RtmEventPlayerTest, StageKeysTakeOverFromTheHeaderStages)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(10.0f);
    spec.header.stageIds = {static_cast<int32_t>(FactoryStageId(5)), -1, -1};
    testsupport::RtmStageKeySpec key;
    key.start = 100.0f;
    key.ids[0] = static_cast<int32_t>(FactoryStageId(7));
    spec.stageKeys = {key};
    Play(spec);
    EXPECT_TRUE(Player().GetPendingStageIds().empty());
    EXPECT_FALSE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(5, 0));
}

// dt 1/60 moves the frame 0.5 a step from -0.5; an event without music
// ends in the step that crosses its end. The current player answers the
// lookups only from the first step to the end.
TEST_F(RtmEventPlayerTest, TheClockRunsFromMinusHalfAndAnEventWithoutMusicEndsAtOnce)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(0.5f);
    spec.objects = {EventObjectEntry("door", 3)};
    Play(spec);
    const uint64_t key = Rtm::MakeRtmObjectKey(0, 3);
    EXPECT_EQ(Rtm::FindCurrentEventObject(&key), nullptr) << "before the first step";
    ASSERT_TRUE(Player().Update(kPlayerDt));
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    EXPECT_EQ(Player().GetFrame(), 0.0f);
    EXPECT_EQ(Player().GetState(), RtmEventPlayer::kPlaying);
    EXPECT_NE(Rtm::FindCurrentEventObject(&key), nullptr);
    EXPECT_NE(Rtm::FindCurrentEventObjectByName("door"), nullptr);
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    EXPECT_EQ(Player().GetFrame(), 0.5f);
    EXPECT_TRUE(Player().IsFinished());
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 0) << "finished";
    Player().End();
    EXPECT_EQ(Rtm::FindCurrentEventObject(&key), nullptr);
    EXPECT_TRUE(Player().IsIdle());
}

// The time scale divides the step and reaches the objects; one that is not
// finite and above 0 counts as 1.
TEST_F(RtmEventPlayerTest, TheTimeScaleSlowsTheClockAndReachesTheObjects)
{
    struct Case {
        float scale;
        float frame;
        float objects;
    };
    const Case cases[] = {
        {2.0f, -0.25f, 2.0f},
        {0.0f, 0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, std::numeric_limits<float>::quiet_NaN()},
        {-1.0f, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(10.0f);
        spec.objects = {EventObjectEntry("door", 3)};
        m_player.reset();
        Play(spec);
        Player().timeScale = c.scale;
        EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
        EXPECT_EQ(Player().GetFrame(), c.frame);
        const float given = Player().FindObjectByName("door")->GetTimeScale();
        if (std::isnan(c.objects))
            EXPECT_TRUE(std::isnan(given));
        else
            EXPECT_EQ(given, c.objects);
    }
}

// A stage no bank takes holds the step: the clock stays, the player waits
// and the music stops; once the bank takes it the step runs.
TEST_F(RtmEventPlayerTest, ANotReadyStepHoldsTheClockAndStopsTheMusic)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(10.0f);
    testsupport::RtmStageKeySpec key;
    key.start = 1.0f;
    key.ids[0] = static_cast<int32_t>(FactoryStageId(7));
    spec.stageKeys = {key};
    Play(spec, RtmEventFiles::Optional{}, 5);
    Sound::BgmControl& bgm = Sound::GameSoundManager::GetBgmControl();
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    EXPECT_EQ(bgm.GetCurrentId(), 5) << "the music started";
    EXPECT_EQ(Player().GetFrame(), 0.5f);
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 0) << "stage 7 is in no bank";
    EXPECT_EQ(Player().GetFrame(), 0.5f);
    EXPECT_TRUE(Player().IsWaiting());
    EXPECT_EQ(bgm.GetCurrentId(), -1);
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 0);
    EXPECT_EQ(Player().GetFrame(), 0.5f);

    g_readyIndices.insert(7);
    SettleBanks();
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    EXPECT_FALSE(Player().IsWaiting());
    EXPECT_EQ(Player().GetFrame(), 1.0f);
    EXPECT_EQ(bgm.GetCurrentId(), 5) << "restarted";
    EXPECT_EQ(bgm.GetStartMs(), 33u) << "at the frame's position";
}

TEST_F(RtmEventPlayerTest, PostEffectsAndTeardown)
{
    namespace PostEffect = Graphics::PostEffect;
    Play(PlayerBodyEndingAt(10.0f));
    Player().ApplyPostEffects();
    // Vignetting, noise and the camera's depth of field, each at priority 1.
    const auto vignetting = testsupport::StoredPostEffect(PostEffect::kCategoryVignetting, 1);
    const auto noise = testsupport::StoredPostEffect(PostEffect::kCategoryNoise, 1);
    const auto dof = testsupport::StoredPostEffect(7, 1);
    ASSERT_TRUE(vignetting && noise && dof);
    float values[6];
    EXPECT_EQ(vignetting->value, 0.0f);
    std::memcpy(values, vignetting->params, sizeof(float));
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(noise->value, 1.0f);
    std::memcpy(values, noise->params, sizeof values);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(values[i], Rtm::kRtmNoiseDefaults[i]) << i;
    // The camera's depth of field: (focal, aperture, 1.0, 1) leading.
    EXPECT_EQ(dof->value, 0.0f);
    std::memcpy(values, dof->params, 4 * sizeof(float));
    EXPECT_EQ(values[2], 1.0f);
    int32_t one = 0;
    std::memcpy(&one, dof->params + 12, sizeof one);
    EXPECT_EQ(one, 1);

    Game::Environment::CreateWeatherState();
    Game::Environment::GetWeatherState()->SetRainEnabled(true);
    Player().Unload();
    EXPECT_TRUE(Player().IsIdle());
    EXPECT_FALSE(Game::Environment::GetWeatherState()->IsRainEnabled()) << "the event starts dry";
    Game::Environment::DestroyWeatherState();
    // The feedback blur goes off (id -1 cancels priority 1), once.
    PostEffect::Request(PostEffect::kCategoryFeedbackBlur, 2, 1, 0.0f);
    Player().ApplyPostEffects();
    EXPECT_FALSE(testsupport::StoredPostEffect(PostEffect::kCategoryFeedbackBlur, 1));
    PostEffect::Request(PostEffect::kCategoryFeedbackBlur, 2, 1, 0.0f);
    Player().ApplyPostEffects();
    EXPECT_TRUE(testsupport::StoredPostEffect(PostEffect::kCategoryFeedbackBlur, 1)) << "not again";

    for (int32_t category = 0; category < PostEffect::kCategoryCount; ++category)
        PostEffect::Request(category, 0, 1, 0.0f);
    PostEffect::Request(PostEffect::kCategoryNoise, 0, 2, 0.0f);
    PostEffect::SetDepthOfFieldSuppressed(true);
    PostEffect::Update(0.0f);  // the ghost request is spent
    Player().End();
    std::vector<int32_t> kept;
    for (int32_t category = 0; category < PostEffect::kCategoryCount; ++category)
        if (testsupport::StoredPostEffect(category, 1))
            kept.push_back(category);
    EXPECT_TRUE(kept.empty()) << "priority 1 of every category is cancelled";
    EXPECT_TRUE(testsupport::StoredPostEffect(PostEffect::kCategoryNoise, 2)) << "other priorities stay";
    EXPECT_FALSE(PostEffect::IsDepthOfFieldSuppressed()) << "the default depth of field is loaded again";
    m_postEffects.Clear();
    PostEffect::UpdateNoiseState();
    EXPECT_TRUE(testsupport::StoredPostEffect(PostEffect::kCategoryNoise, 8)) << "the noise state starts over";
}

// Nothing the player made outlives it: timelines, curves and the
// light-area state go back to its allocator.
TEST_F(RtmEventPlayerTest, EverythingGoesBackToTheAllocator)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(10.0f);
    spec.objects = {EventObjectEntry("door", 3)};
    spec.curves = {testsupport::RtmCurveSpec{{}, 1.0f}};
    m_files.SetUpBody(spec);
    m_files.SetUpOthers();
    const int32_t before = m_arena.LiveCount();
    m_files.Hand(Player());
    ASSERT_TRUE(Player().UpdateLoading());
    EXPECT_GT(m_arena.LiveCount(), before + 4);
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    Player().End();
    EXPECT_EQ(m_arena.LiveCount(), before + 1) << "only the empty curve table waits for the next event";
    m_player.reset();
    EXPECT_EQ(m_arena.LiveCount(), before);
}

// An object entry of a model, without keys.
testsupport::RtmBlob ModelObjectEntry(const char* model, const char* name, int16_t id)
{
    testsupport::RtmObjectEntrySpec spec;
    spec.modelName = model;
    spec.objectName = name;
    spec.id = id;
    return testsupport::BuildRtmObjectEntry(spec).bytes;
}

// An event start puts every character and flashlight work back to its
// defaults, and the ghost submits reach every character work.
TEST_F(RtmEventPlayerTest, BeginResetsTheWorksOfEveryObject)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(40.0f);
    spec.objects = {ModelObjectEntry("R_LIT_A", "light", 5), ModelObjectEntry("G_SIR_Bx", "ghost", 6)};
    Play(spec);
    Rtm::RtmObject* lightObject = Player().FindObjectByName("light");
    Rtm::RtmObject* ghostObject = Player().FindObjectByName("ghost");
    ASSERT_NE(lightObject, nullptr);
    ASSERT_NE(ghostObject, nullptr);
    EXPECT_EQ(lightObject->GetKey(), Rtm::MakeRtmObjectKey(1, 5));
    auto* flashlight = lightObject->GetWorkAs<Rtm::RtmFlashLightWork>(Rtm::kRtmFlashLightWorkKind);
    auto* character = ghostObject->GetWorkAs<Rtm::RtmCharacterWork>(Rtm::kRtmCharacterWorkKind);
    ASSERT_NE(flashlight, nullptr);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(lightObject->GetWorkAs<Rtm::RtmCharacterWork>(Rtm::kRtmCharacterWorkKind), nullptr);
    EXPECT_EQ(flashlight->enabled, 1) << "the timeline enables the flashlight it makes";
    EXPECT_EQ(character->isGhost, 1);
    EXPECT_EQ(character->GetCharacterType(), 60);

    flashlight->intensity = 0.25f;
    flashlight->angles.x = 30.0f;
    character->ghostParamLevel = 0.5f;
    character->ghostDistortScale = 3.0f;
    character->ghostFilterOff = 0;
    character->ghostParamDirty = 0;
    character->gravityScale = 2.0f;
    character->windAngles.y = 45.0f;
    character->SetWet(true);
    Player().Begin();
    EXPECT_EQ(flashlight->intensity, 1.0f);
    EXPECT_EQ(flashlight->angles.x, 0.0f);
    EXPECT_EQ(character->ghostParamLevel, 1.0f);
    EXPECT_EQ(character->ghostDistortScale, 0.0f);
    EXPECT_EQ(character->ghostFilterOff, 1);
    EXPECT_EQ(character->ghostParamDirty, 1);
    EXPECT_EQ(character->gravityScale, 1.0f);
    EXPECT_EQ(character->windAngles.y, 0.0f);
    EXPECT_EQ(character->GetWetRate(), 0.0f);

    // A ghost without its model posts nothing; the walk still reaches it.
    m_postEffects.Clear();
    Player().SubmitGhostParamsA();
    EXPECT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 0u);
}

// Cloth keeps pointers to the shapes and attachment of other objects: an
// object that goes takes the shapes attached through it from the rest of
// the event's cloth, where they were left pointing at freed memory. An
// event start takes the collision script's shapes.
TEST_F(RtmEventPlayerTest, AnObjectThatGoesTakesItsClothShapesFromTheOthers)
{
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(40.0f);
    spec.objects = {ModelObjectEntry("PROP_A", "wearer", 1), ModelObjectEntry("R_HAR_B", "item", 2)};
    Play(spec, {true, false, false});
    EXPECT_EQ(Player().Advance(kPlayerDt, false), 1);
    ASSERT_EQ(RtmEventPlayer::GetCurrent(), &Player());
    Rtm::RtmObjectTimeline* wearerTimeline = nullptr;
    Rtm::RtmObjectTimeline* itemTimeline = nullptr;
    for (Rtm::RtmTimelineBase* timeline : Player().GetTimelines())
        if (auto* objects = dynamic_cast<Rtm::RtmObjectTimeline*>(timeline); objects != nullptr)
            (objects->GetName() == "wearer" ? wearerTimeline : itemTimeline) = objects;
    ASSERT_NE(wearerTimeline, nullptr);
    ASSERT_NE(itemTimeline, nullptr);

    const qmgl::ClothPartCreators savedCreators = qmgl::GetClothPartCreators();
    qmgl::RegisterClothPartKinds();
    System::ModelPackageResource package("RES:/character/PROP_A/PROP_A.gmpk", System::get_character_allocator());
    testsupport::ModelPackageSpec packageSpec;
    packageSpec.names = {"PROP_A"};
    packageSpec.blobs = {testsupport::JointModelFile(2, &testsupport::AddVertexSheetCloth)};
    packageSpec.entries = {testsupport::ModelPackageEntrySpec{-2, 0, -1, -1}};
    testsupport::GiveImage(&package, System::get_character_allocator(), testsupport::BuildModelPackage(packageSpec).bytes);
    package.TrySetup(nullptr);
    wearerTimeline->HoldLoadedResources(&package, nullptr, nullptr);
    ASSERT_EQ(wearerTimeline->IsReady(0.0f, 1.0f), 1);
    const Graphics::ModelObjectHandle& model = wearerTimeline->GetObject()->GetModel();
    ASSERT_NE(model.object, nullptr);
    qmgl::CClothSet* cloth = model.control->getClothSet(model.object);
    ASSERT_NE(cloth, nullptr);
    qmgl::CClothPart* part = nullptr;
    for (uint32_t list = 0; list < qmgl::CClothSet::kListCount && part == nullptr; ++list)
        if (cloth->GetCount(list) > 0)
            part = cloth->GetPart(list, 0);
    ASSERT_NE(part, nullptr);

    std::array<uint8_t, qmgl::kClothShapeRecordBytes> shape{};
    const int32_t joint = 0;
    std::memcpy(shape.data() + 4, &joint, 4);
    const Math::Matrix44 local = Math::IdentityMatrix();
    std::memcpy(shape.data() + 32, &local, sizeof local);
    qmgl::IModelAttachment* itemAttachment = itemTimeline->GetObject()->GetAttachment();
    cloth->AddCollisionShape(shape.data(), itemAttachment);
    ASSERT_TRUE(part->HasShape(shape.data(), itemAttachment));
    // An event start takes the collision script's shapes, and only those.
    auto* collision = dynamic_cast<Rtm::RtmAppScriptTimeline*>(Player().GetTimelines()[3]);
    ASSERT_NE(collision, nullptr);
    ASSERT_EQ(collision->GetScript(), &m_files.collisionScript);
    cloth->AddCollisionShape(shape.data(), collision->GetDummyAttachment());
    ASSERT_TRUE(part->HasShape(shape.data(), collision->GetDummyAttachment()));
    Player().Begin();
    EXPECT_FALSE(part->HasShape(shape.data(), collision->GetDummyAttachment()));
    EXPECT_TRUE(part->HasShape(shape.data(), itemAttachment));

    // The item's own shapes, copied from its package's models by the wearer.
    System::ModelPackageResource itemPackage("RES:/character/R_HAR_B/R_HAR_B.gmpk", System::get_character_allocator());
    testsupport::ModelPackageSpec itemSpec;
    itemSpec.names = {"R_HAR_B"};
    itemSpec.blobs = {testsupport::JointModelFile(2, [](testsupport::G1MWriter& writer) {
        testsupport::G1MCollisionGroupSpec group;
        group.shapes = {testsupport::G1MCollisionShapeSpec{}, testsupport::G1MCollisionShapeSpec{}};
        writer.Chunk("COLL", "1300", testsupport::G1MEntryList({testsupport::G1MCollisionGroupsEntry({group})}));
    })};
    itemSpec.entries = {testsupport::ModelPackageEntrySpec{-2, 0, -1, -1}};
    testsupport::GiveImage(&itemPackage, System::get_character_allocator(), testsupport::BuildModelPackage(itemSpec).bytes);
    itemPackage.TrySetup(nullptr);
    itemTimeline->HoldLoadedResources(&itemPackage, nullptr, nullptr);
    ASSERT_EQ(itemTimeline->IsReady(0.0f, 1.0f), 1);
    const uint32_t before = part->GetShapeCount();
    auto* wearerWork = wearerTimeline->GetCharacterWork();
    ASSERT_NE(wearerWork, nullptr);
    wearerWork->CopyClothCollision(wearerTimeline->GetObject(), itemTimeline->GetObject());
    EXPECT_EQ(part->GetShapeCount(), before + 2);
    wearerWork->CopyClothCollision(wearerTimeline->GetObject(), itemTimeline->GetObject());
    EXPECT_EQ(part->GetShapeCount(), before + 2) << "a shape already attached is not added again";

    itemTimeline->Release();
    EXPECT_EQ(itemTimeline->GetObject(), nullptr);
    EXPECT_FALSE(part->HasShape(shape.data(), itemAttachment));
    EXPECT_EQ(part->GetShapeCount(), before - 1) << "the copied shapes went with the item";
    wearerTimeline->HoldLoadedResources(nullptr, nullptr, nullptr);
    m_player.reset();
    qmgl::SetClothPartCreators(savedCreators);
}

}  // namespace

namespace {

// An effect track attached to an event object finds it by its short id.
TEST_F(RtmEventPlayerTest, AnAttachedEffectStartsOnItsObjectWithTheHeightMapKind)
{
    testsupport::EffectManagerRig effects(true, {"fx_SB_HM"});
    testsupport::RtmEventBodySpec spec = PlayerBodyEndingAt(100.0f);
    spec.objects = {EventObjectEntry("door", 3)};
    testsupport::RtmEffectTrackSpec track;
    track.name = "fx_SB_HM";
    track.objectId = 3;
    track.ranges = {{1.0f, 2.0f}};
    testsupport::RtmEffectTrackSpec missing = track;
    missing.objectId = 4;
    spec.effects = {testsupport::BuildRtmEffectTrack(track), testsupport::BuildRtmEffectTrack(missing)};
    Play(spec);
    std::vector<Rtm::RtmEffectTimeline*> timelines;
    for (Rtm::RtmTimelineBase* timeline : Player().GetTimelines())
        if (auto* effect = dynamic_cast<Rtm::RtmEffectTimeline*>(timeline); effect != nullptr)
            timelines.push_back(effect);
    ASSERT_EQ(timelines.size(), 2u);
    effects.ClearCalls();
    for (Rtm::RtmEffectTimeline* timeline : timelines)
        timeline->Update(0.5f, 1.0f);
    ASSERT_EQ(effects.Calls().size(), 1u) << "object 4 does not exist";
    EXPECT_EQ(effects.Calls()[0].number, Effect::kToolAttachHeightmapEffectControlObject);
    EXPECT_NE(timelines[0]->GetHandle(), -1);
    EXPECT_EQ(timelines[1]->GetHandle(), -1);
}

}  // namespace
