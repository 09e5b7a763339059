#include "app/scene/cutscene/ingame_rtm_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/scene/cutscene/ingame_rtm_services.h"
#include "system/pause_manager.h"
#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/inventory/item_state.h"
#include "game/cutscene/prerender_movie_table.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"
#include "support/layout/common_fade_scope.h"
#include "system/bank/bank_content.h"
#include "system/bank/bank_set.h"
#include "support/postfx/post_effect_store.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "game/environment/weather_state.h"
#include "game/stage/stage_factory_table.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_load_list_resource.h"
#include "rtm/object/rtm_object_timeline.h"
#include "support/app/game_floor_services_scope.h"
#include "support/app/game_system_services_scope.h"
#include "support/loadset/bank_rig.h"
#include "prg/rtm/rtm_event_rig.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"
#include "system/input/input_actions.h"
#include "system/stage_area_manager.h"

namespace {

using Game::IngameRtmManager;
using testsupport::g_readyIndices;

constexpr int32_t kEvent = 30;
constexpr int32_t kEffectSet = 40;
constexpr int32_t kMotionSet = 41;

// Logs every service call by name.
class LoggingServices final : public Game::IngameRtmServices {
public:
    void ShowLoading() override { log.push_back("show loading"); }
    void HideLoading() override { log.push_back("hide loading"); }
    void SetStoryEvent66Mark() override { log.push_back("mark 66"); }
    void StartFadeIn(int32_t frames) override { log.push_back("fade in " + std::to_string(frames)); }
    void StartBlackFadeOut(int32_t frames) override { log.push_back("fade out " + std::to_string(frames)); }
    void EnterEventSound() override { log.push_back("enter sound"); }
    void LeaveEventSound() override { log.push_back("leave sound"); }
    int32_t GetEventMovieNumber(int32_t eventId) override { return eventId == kEvent ? 7 : -1; }

    bool Logged(const std::string& what) const
    {
        for (const std::string& line : log)
            if (line == what)
                return true;
        return false;
    }

    std::vector<std::string> log;
};

// A stage with objects keyed 1, 2, 3: a key in `inactive` is an inactive
// object; putting one away hides it, takes its shape out of the group and
// deactivates it.
class ObjectStage final : public Stage::StageBase {
public:
    struct Object {
        bool active = true;
        bool visible = true;
        qmgl::CCollisionObject* shape = nullptr;
    };
    explicit ObjectStage(Stage::StageID id) : StageBase(id) {}
    void Activate() override {}
    void Deactivate() override {}
    void CollectInactiveObjects(std::vector<uint32_t>& keys) const override
    {
        for (const auto& [key, object] : objects)
            if (!object.active)
                keys.push_back(key);
    }
    bool PutAwayObject(uint32_t key, qmgl::CCollisionWorld* world, uint32_t group) override
    {
        auto found = objects.find(key);
        if (found == objects.end())
            return false;
        found->second.visible = false;
        if (world != nullptr && found->second.shape != nullptr)
            world->RemoveObjectFromEventGroup(group, found->second.shape);
        found->second.active = false;
        return true;
    }
    std::map<uint32_t, Object> objects;
};

// The event's files as its load sets publish them: the base set the body,
// both scripts and the light areas, the effect set the effect data, the
// motion-pack set the pack.
rtmtest::RtmEventFiles* g_eventFiles = nullptr;

class EventFileSet final : public LoadSet {
public:
    EventFileSet(int32_t index, int32_t instance) : LoadSet(index, instance) {}
    void Update() override
    {
        if (IsReady() || g_eventFiles == nullptr || g_readyIndices.count(GetIndex()) == 0)
            return;
        if (GetIndex() == kEvent) {
            Publish(System::kSlotCutsceneData, &g_eventFiles->body);
            Publish(System::kSlotCutsceneScript, &g_eventFiles->mainScript);
            Publish(System::kSlotCutsceneProgram, &g_eventFiles->programScript);
            Publish(System::kSlotLightAreaData, &g_eventFiles->lightAreas);
        } else if (GetIndex() == kEffectSet) {
            Publish(System::kSlotEffectData, &g_eventFiles->effects);
        } else {
            Publish(System::kSlotCutsceneMotionPack, &g_eventFiles->pack);
        }
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}
};

template <int32_t Index>
LoadSet* MakeEventFileSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<EventFileSet>(Index, static_cast<int32_t>(instance));
}

ObjectStage* g_lastStage = nullptr;
Stage::StageBase* MakeObjectStage(Stage::StageID id, Stage::StageCreateParams&)
{
    g_lastStage = new ObjectStage(id);
    return g_lastStage;
}

class IngameRtmManagerTest : public testsupport::BankRig {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    // The game's services in the bottom floor, as the game installs them.
    testsupport::GameSystemServicesScope m_systemServices;
    void SetUp() override
    {
        BankRig::SetUp();
        m_tables.cutscene[kEvent] = {kEvent, kEffectSet, kMotionSet};
        m_factories[kEvent] = &MakeEventFileSet<kEvent>;
        m_factories[kEffectSet] = &MakeEventFileSet<kEffectSet>;
        m_factories[kMotionSet] = &MakeEventFileSet<kMotionSet>;
        PrepareEvent(0.5f);
        for (int32_t i = 0; i < 8; ++i)
            m_tables.stage[i].stageId = Stage::GetStageFactoryTable()[i].id;
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 3 * 64 * 1024, 3);
        Game::RtmBankManager::GetInstance()->Initialize(64 * 1024, 64 * 1024, 1);
        Game::CharacterBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        for (int32_t index : {kEvent, kEffectSet, kMotionSet})
            g_readyIndices.insert(index);
        System::Input::SetDirectionInputLock(false);
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(&MakeObjectStage);
        m_events = IngameRtmManager::GetInstance();
        m_events->CreatePlayer();
        m_events->SetServices(&m_services);
        ASSERT_NE(m_events->GetPlayer(), nullptr);
    }
    void TearDown() override
    {
        m_events->Abort();
        Drop<IngameRtmManager>();
        Game::StageAreaManager::GetInstance()->Reset();
        Drop<Game::StageAreaManager>();
        Game::GameStage::GameStageManager::GetInstance()->Finalize();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
        System::Input::SetDirectionInputLock(false);
        g_eventFiles = nullptr;
        BankRig::TearDown();
    }

    // A minimal event ending at `endFrame`, without music.
    void PrepareEvent(float endFrame)
    {
        m_files = std::make_unique<rtmtest::RtmEventFiles>(&m_eventArena);
        testsupport::RtmEventBodySpec spec;
        spec.header.endFrame = endFrame;
        m_files->SetUpBody(spec);
        m_files->SetUpOthers();
        g_eventFiles = m_files.get();
    }

    // One update step: the manager, then every bank it uses and the sets.
    void StepOnce()
    {
        m_events->Update(1.0f / 60.0f, false);
        Game::RtmBankManager::GetInstance()->Update();
        Game::StageBankManager::GetInstance()->Update();
        Game::CharacterBankManager::GetInstance()->Update();
        Game::BgBankManager::GetInstance()->Update();
        RenderPasses(8);
        m_manager->Update();
    }
    // Steps until the state is `state`; false when it never was.
    bool RunUntil(int32_t state, int limit = 64)
    {
        for (int i = 0; i < limit; ++i) {
            if (m_events->GetState() == state)
                return true;
            StepOnce();
        }
        return m_events->GetState() == state;
    }

    testsupport::RecordingAllocator m_collisionArena;
    testsupport::RecordingAllocator m_eventArena;
    // Outlives a test's fade, whose last reference the setup queue lets go.
    testsupport::RecordingAllocator m_fadeHeap;
    std::unique_ptr<rtmtest::RtmEventFiles> m_files;
    LoggingServices m_services;
    IngameRtmManager* m_events = nullptr;
};

TEST_F(IngameRtmManagerTest, APreloadedEventPlaysWithoutLoadingAgain)
{
    m_events->SetStageSlotCount(1);
    m_events->PreloadEvent(kEvent);
    EXPECT_TRUE(m_events->IsLoading());
    EXPECT_FALSE(m_events->IsPlaying());
    ASSERT_TRUE(RunUntil(IngameRtmManager::kWaitPlayRequest));
    const Rtm::RtmEventPlayer& player = *m_events->GetPlayer();
    EXPECT_EQ(player.GetState(), Rtm::RtmEventPlayer::kPlaying) << "the event is built";
    EXPECT_EQ(player.GetEndFrame(), 0.5f);
    EXPECT_TRUE(m_events->IsEventReady(kEvent));
    EXPECT_FALSE(m_events->IsEventReady(kEvent + 1));
    StepOnce();
    EXPECT_EQ(m_events->GetState(), IngameRtmManager::kWaitPlayRequest) << "waits for the request";

    m_services.log.clear();
    m_events->RequestEvent(kEvent);
    EXPECT_FALSE(m_services.Logged("show loading")) << "ready: no loading indicator";
    m_events->Update(1.0f / 60.0f, false);
    EXPECT_EQ(m_events->GetState(), IngameRtmManager::kPlay);
    EXPECT_EQ(player.GetFrame(), 0.0f) << "the first update plays the first step";
    EXPECT_FALSE(player.IsFinished());
    EXPECT_TRUE(m_events->IsPlaying());
    EXPECT_TRUE(m_services.Logged("fade in 12"));
    EXPECT_TRUE(m_services.Logged("enter sound"));
    // At 1/60 the frame goes -0.5, 0, 0.5: the end at 0.5 comes in the
    // second update.
    StepOnce();
    EXPECT_EQ(player.GetFrame(), 0.5f);
    EXPECT_TRUE(player.IsFinished());

    ASSERT_TRUE(RunUntil(IngameRtmManager::kIdle));
    EXPECT_TRUE(m_services.Logged("fade out 12")) << "a finished event fades to black";
    EXPECT_EQ(m_events->GetEventId(), IngameRtmManager::kNoEvent);
    EXPECT_FALSE(Game::RtmBankManager::GetInstance()->IsLoadsetRequested(kEvent, 0)) << "the event's set goes";
    EXPECT_FALSE(m_events->IsBusy());
}

TEST_F(IngameRtmManagerTest, ASkippedEventEndsWithoutTheBlackFade)
{
    m_events->RequestEvent(kEvent);
    EXPECT_TRUE(m_services.Logged("show loading"));
    EXPECT_EQ(m_events->GetStageBankEntryCount(), 1) << "a request lends one stage slot";
    PrepareEvent(1000.0f);  // does not finish by itself
    ASSERT_TRUE(RunUntil(IngameRtmManager::kPlay));
    StepOnce();
    StepOnce();
    EXPECT_EQ(m_events->GetState(), IngameRtmManager::kPlay);
    m_events->RequestSkip();
    EXPECT_TRUE(m_events->IsSkipRequested());
    ASSERT_TRUE(RunUntil(IngameRtmManager::kIdle));
    EXPECT_FALSE(m_services.Logged("fade out 12"));
    EXPECT_TRUE(m_services.Logged("leave sound"));
    EXPECT_TRUE(m_events->GetPlayer()->IsIdle()) << "ended";
}

// The game's own services around an event: requesting event 66 sets the
// story's achievement mark; the start marks the event's movie-collection
// entry, hides the player's body effects, cancels the priority-10 post
// effect, fades in and puts the sound effects in event mode; the finished
// event fades to black and gives the body effects and the sound effects back.
TEST_F(IngameRtmManagerTest, TheGamesServicesMarkPauseFadeAndSilenceAroundTheEvent)
{
    namespace PostEffect = Graphics::PostEffect;
    namespace SR = Game::SecretRelease;
    constexpr int32_t kTakenOverPriority = 10;
    testsupport::PostEffectScope postEffects;
    testsupport::CommonFadeScope fade(&m_fadeHeap);
    m_events->SetServices(nullptr);
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->SetAchievementMark(false);
    m_events->RequestEvent(IngameRtmManager::kMarkedEvent);
    EXPECT_TRUE(story->GetAchievementMark()) << "event 66 marks mission 31's achievement";
    m_events->Abort();
    m_events->CreatePlayer();
    story->SetAchievementMark(false);

    Game::Baggage::BaggageManager* items = Game::Baggage::BaggageManager::GetInstance();
    const int32_t movie = items->FindMovieByPlayedId(kEvent);
    ASSERT_TRUE(Game::Baggage::BaggageManager::IsValidMovieIndex(movie));
    items->SetMovieWatched(movie, 0);
    Effect::Manager* effects = Effect::Manager::GetInstance();
    effects->SetBodyEffectsHidden(false);
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    se.SetSuspended(false);
    PostEffect::Request(PostEffect::kCategoryFeedbackBlur, 2, kTakenOverPriority, 0.0f);
    ASSERT_TRUE(testsupport::StoredPostEffect(PostEffect::kCategoryFeedbackBlur, kTakenOverPriority));

    m_events->RequestEvent(kEvent);
    ASSERT_TRUE(RunUntil(IngameRtmManager::kPlay));
    EXPECT_FALSE(story->GetAchievementMark()) << "another event marks nothing";
    EXPECT_TRUE(items->IsMovieWatched(movie)) << "the event's collection entry is obtained";
    EXPECT_TRUE(effects->AreBodyEffectsHidden()) << "the effect manager's event pause";
    EXPECT_FALSE(testsupport::StoredPostEffect(PostEffect::kCategoryFeedbackBlur, kTakenOverPriority));
    EXPECT_EQ(fade.Fade().GetState(), Layout::LayoutCommonFade::kUncovering) << "the fade-in";
    EXPECT_TRUE(se.IsSuspended()) << "sound effects in event mode";

    ASSERT_TRUE(RunUntil(IngameRtmManager::kIdle));
    EXPECT_EQ(fade.Fade().GetColour(), Layout::LayoutCommonFade::kBlack);
    EXPECT_TRUE(fade.Fade().IsFading() || fade.Fade().IsCovered()) << "the finished event fades to black";
    EXPECT_FALSE(effects->AreBodyEffectsHidden());
    EXPECT_FALSE(se.IsSuspended());

    items->SetMovieWatched(movie, 0);
    System::SingletonPtr<SR::SecretReleaseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    Drop<Sound::SoundLayoutManager>();
    Drop<Game::Story::StoryManager>();
    Drop<Effect::Manager>();
}

// The game's services hand the event player the music of the event's row
// in the pre-rendered movie table, and the played event starts it; an event
// whose row has none, or that has no row, plays without music.
TEST_F(IngameRtmManagerTest, TheGamesServicesGiveTheEventTheMusicOfItsMovieRow)
{
    struct Case {
        int32_t rowId;
        int32_t bgm;
        int32_t expected;
    };
    m_events->SetServices(nullptr);
    Sound::BgmControl& music = Sound::GameSoundManager::GetBgmControl();
    for (const Case c : {Case{kEvent, 1234, 1234}, Case{kEvent, -1, -1}, Case{kEvent + 1, 1234, -1}}) {
        const Game::PrerenderMovieInfo rows[] = {
            {0, 0, 1201, 0, 0, 0, 0.0f, 0.0f, 0.0f},
            {c.rowId, 7, c.bgm, 0, 0, 1, 0.0f, 0.0f, 0.0f},
        };
        Game::SetPrerenderMovieTable(rows, 2);
        music.Stop(0.0f);
        m_events->SetStageSlotCount(1);
        m_events->PreloadEvent(kEvent);
        ASSERT_TRUE(RunUntil(IngameRtmManager::kWaitPlayRequest)) << c.rowId << " " << c.bgm;
        EXPECT_EQ(m_events->GetPlayer()->GetBgmId(), c.expected) << c.rowId << " " << c.bgm;
        m_events->RequestEvent(kEvent);
        StepOnce();
        StepOnce();
        EXPECT_EQ(m_events->GetState(), IngameRtmManager::kPlay);
        EXPECT_EQ(music.GetCurrentId(), c.expected) << c.rowId << " " << c.bgm;
        m_events->Abort();
        m_events->CreatePlayer();
        Game::SetPrerenderMovieTable(nullptr, 0);
    }
    System::SingletonPtr<Game::SecretRelease::SecretReleaseManager>::Holder().Handle(
        System::SingletonInvalidateEvent{});
    System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    Drop<Sound::SoundLayoutManager>();
    Drop<Game::Story::StoryManager>();
    Drop<Effect::Manager>();
}

TEST_F(IngameRtmManagerTest, TheStateRingKeepsTheLastPushedState)
{
    EXPECT_EQ(m_events->GetState(), IngameRtmManager::kInitial);
    for (int32_t state : {3, 4, 5, 6}) {
        m_events->PushState(state);
        EXPECT_EQ(m_events->GetState(), state);
    }
    // Without a slot the event waits in state 3 and cannot be cancelled
    // into a load it never issued.
    m_events->Abort();
    EXPECT_EQ(m_events->GetState(), IngameRtmManager::kInitial);
    EXPECT_EQ(m_events->GetPlayer(), nullptr);
}

TEST_F(IngameRtmManagerTest, TheEventPutsBackInactiveStageObjectsAndTheFlashlight)
{
    // A stage of the background bank with an inactive object in the stage
    // manager's push group.
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    stages->SetCollisionWorld(world);
    qmgl::CCollisionObject* shape = system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
    shape->categoryBits = 1;
    world->AddObject(shape);

    g_readyIndices.insert(2);
    stages->RequestBankLoads({Stage::GetStageFactoryTable()[2].id}, Game::GameStage::kBackgroundBank, 0);
    Game::BankManager& bg = *Game::BgBankManager::GetInstance();
    ASSERT_TRUE(StepUntil(bg, [&] { return !bg.HasQueuedCommands(); }));
    Game::GameStage::EnableStage(2);
    ASSERT_NE(g_lastStage, nullptr);
    ObjectStage* stage = g_lastStage;
    stage->objects[1].active = true;
    stage->objects[2].active = false;
    stage->objects[2].shape = shape;
    stages->RefreshPushCategories();
    const uint32_t bit = uint32_t{1} << stages->GetPushNormalHandler()->groupIndex;
    ASSERT_NE(shape->partyBits & bit, 0u);

    // The player with its flashlight on, and rain.
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(1, 1, 0);
    Game::Player::PlayerObject* player = Game::Player::CreatePlayerObject(0, character);
    ASSERT_NE(player, nullptr);
    Game::Environment::CreateWeatherState();
    Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    ASSERT_NE(weather, nullptr);
    weather->SetRainEnabled(true);

    m_events->RequestEvent(kEvent);
    ASSERT_TRUE(RunUntil(IngameRtmManager::kPlay));
    EXPECT_FALSE(player->GetFlashlightEnabled()) << "off during the event";
    EXPECT_TRUE(System::Input::IsDirectionInputLocked());
    ASSERT_TRUE(m_events->GetSavedState().IsHeld());
    EXPECT_EQ(m_events->GetSavedState().GetSlot(0).stageId, Stage::GetStageFactoryTable()[2].id);
    // The event shows the object and puts it into the group.
    stage->objects[2].active = true;
    stage->objects[2].visible = true;
    weather->SetRainEnabled(false);

    ASSERT_TRUE(RunUntil(IngameRtmManager::kIdle));
    EXPECT_TRUE(player->GetFlashlightEnabled());
    EXPECT_TRUE(weather->IsRainEnabled());
    EXPECT_FALSE(System::Input::IsDirectionInputLocked());
    EXPECT_FALSE(stage->objects[2].active);
    EXPECT_FALSE(stage->objects[2].visible);
    EXPECT_EQ(shape->partyBits & bit, 0u) << "out of the stage collision event group";
    EXPECT_TRUE(stage->objects[1].active) << "an object active before stays";
    EXPECT_TRUE(stage->IsActive());
    EXPECT_FALSE(m_events->GetSavedState().IsHeld());

    Game::Environment::DestroyWeatherState();
    Character::CharacterManager::ReleaseCharacter(character);
    Game::Player::ClearPlayerCharacter();
    stages->Finalize();
    Stage::DestroyAllStages();
    world->Clear();
    shape->ReleaseReference();
    world->ReleaseReference();
    system->ReleaseReference();
}

TEST_F(IngameRtmManagerTest, LentSlotsLoadAndReleaseByEntry)
{
    m_events->SetStageSlotCount(2);
    EXPECT_EQ(m_events->GetStageBankEntryCount(), 2);
    EXPECT_EQ(Game::StageAreaManager::GetInstance()->GetReservedStageSlots(), 2);
    EXPECT_TRUE(m_events->HasStageSlot(0) && m_events->HasStageSlot(1));
    m_events->SetStageSlotCount(1);
    EXPECT_FALSE(m_events->HasStageSlot(1));

    const uint32_t load = m_events->LoadToStageBank(System::LoadsetList{5}, 0);
    EXPECT_NE(load, 0u);
    EXPECT_EQ(m_events->LoadToStageBank(System::LoadsetList{6}, 3), 0u) << "no such entry";
    System::LoadsetList held;
    m_events->GetStageBankLoadsets(0, held);
    EXPECT_EQ(std::vector<int32_t>(held.begin(), held.end()), std::vector<int32_t>{5});
    // A slot holding a stage of the stage manager is not released.
    Game::GameStage::GameStageManager::GetInstance()->RegisterStage(5, Game::GameStage::kStageBank);
    EXPECT_EQ(m_events->ReleaseStageBank(0), 0u);
    Game::GameStage::GameStageManager::GetInstance()->RemoveAllStages();
    EXPECT_NE(m_events->ReleaseStageBank(0), 0u);

    m_events->AddCharacterSlot(-1, 0);
    m_events->AddCharacterSlot(2, 1);
    m_events->AddCharacterSlot(2, 1);
    EXPECT_EQ(m_events->GetCharacterBankEntryCount(), 2);
    EXPECT_EQ(m_events->LoadToCharacterBank(System::LoadsetList{13}, 0), 0u) << "slot -1 loads nothing";
    EXPECT_EQ(m_events->ReleaseCharacterBank(0), 0u);
    EXPECT_NE(m_events->LoadToCharacterBank(System::LoadsetList{13}, 1), 0u);
    m_events->ClearCharacterSlots();
    EXPECT_EQ(m_events->GetCharacterBankEntryCount(), 0);
}

// The character bank's content lends its event slots to the events: each
// maximal run of consecutive event slots (0 and 2-3 here) becomes one entry,
// and an event's load fills the whole run under the bank's ordinary
// instance (a run's length is no ghost instance). A new content's runs
// replace the old ones.
TEST_F(IngameRtmManagerTest, TheBankContentsEventSlotRunsAreLentToTheEvents)
{
    using Game::BankSetItem;
    static const BankSetItem kEventRuns[] = {
        {BankSetItem::kEventSlot, 0, 0, 0, 0},
        {BankSetItem::kEventSlot, 2, 3, 0, 0},
    };
    static const BankSetItem kOneRun[] = {{BankSetItem::kEventSlot, 1, 1, 0, 0}};
    static const Game::BankSetDescription kDescriptions[] = {
        {nullptr, 0, nullptr, 0, "NONE"},
        {kEventRuns, 2, nullptr, 0, "EVENT_RUNS"},
        {kOneRun, 1, nullptr, 0, "ONE_RUN"},
    };
    constexpr int32_t kTableIndex = 6;
    static Game::BankSetTable tables[Game::kBankSetTableCount] = {};
    tables[kTableIndex] = {kDescriptions, 3};
    Game::SetBankSetTables(tables);
    Game::ResetCharacterBankSet();
    Game::SetCharacterBankSetTable(kTableIndex);
    // The game's own tables again, whatever the test's outcome.
    struct TablesBack {
        ~TablesBack()
        {
            Game::SetCharacterBankSetTable(-1);
            Game::SetBankSetTables(nullptr);
        }
    } tablesBack;
    Game::CharacterBankManager* bank = Game::CharacterBankManager::GetInstance();
    auto switchTo = [&](uint16_t id) {
        Game::RequestCharacterBankSet(id);
        for (int i = 0; i < 16 && !Game::IsCharacterBankSetReady(id); ++i) {
            Game::UpdateCharacterBankSet();
            StepOnce();
        }
        return Game::IsCharacterBankSetReady(id);
    };

    EXPECT_EQ(m_events->GetCharacterBankEntryCount(), 0);
    EXPECT_EQ(m_events->LoadToCharacterBank(System::LoadsetList{13}, 1), 0u) << "nothing lent yet";
    ASSERT_TRUE(switchTo(1));
    ASSERT_EQ(m_events->GetCharacterBankEntryCount(), 2);
    ASSERT_NE(m_events->LoadToCharacterBank(System::LoadsetList{13}, 1), 0u);
    const Game::BankSlot* run = bank->GetRequestedSlot(2);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->firstSlot, 2);
    EXPECT_EQ(run->count, 2) << "the second run, slots 2 and 3";
    EXPECT_EQ(run->instance, 0u);
    EXPECT_TRUE(bank->IsLoadsetRequested(13, 0));
    EXPECT_NE(m_events->ReleaseCharacterBank(1), 0u);

    // The event's own sets go into the first run.
    m_events->RequestEvent(kEvent);
    ASSERT_TRUE(RunUntil(IngameRtmManager::kWaitLoads));
    EXPECT_TRUE(bank->IsLoadsetListRequested(System::LoadsetList{kEffectSet, kMotionSet}, 0));
    EXPECT_EQ(bank->GetRequestedSlot(0)->firstSlot, 0);
    m_events->CancelEvent();
    ASSERT_TRUE(RunUntil(IngameRtmManager::kIdle));

    ASSERT_TRUE(switchTo(2));
    ASSERT_EQ(m_events->GetCharacterBankEntryCount(), 1) << "the old runs are dropped";
    ASSERT_NE(m_events->LoadToCharacterBank(System::LoadsetList{13}, 0), 0u);
    EXPECT_EQ(bank->GetRequestedSlot(1)->count, 1);
}

// An event object whose character set is not live asks this manager for it
// once per wait: into the first lent character slot, else the first lent
// stage slot.
void PrepareCharacterObject(testsupport::RigTables& tables, bool characterSlot, IngameRtmManager* events)
{
    tables.object[10] = {10, 7, "H_TST_A"};
    System::LoadSetIdHelper::GetInstance()->BuildMaps();
    testsupport::RtmObjectEntrySpec spec;
    spec.modelName = "H_TST_A";
    spec.keys = {{0.0f, 10.0f, -1, -1, ""}};
    const testsupport::RtmTableFile entry = testsupport::BuildRtmObjectEntry(spec);
    events->ClearCharacterSlots();
    if (characterSlot)
        events->AddCharacterSlot(2, 0);
    else
        events->SetStageSlotCount(1);
    Rtm::RtmObjectTimeline timeline(System::get_game_allocator());
    timeline.Setup(Rtm::RtmBlock{entry.bytes.data(), entry.bytes.size()}, nullptr);
    ASSERT_EQ(timeline.GetCharacterLoadSetIndex(), 10u);
    EXPECT_FALSE(timeline.Prepare(-0.5f, 1.0f));
    EXPECT_FALSE(timeline.Prepare(0.5f, 1.0f));
}

TEST_F(IngameRtmManagerTest, AnEventObjectLoadsItsCharacterSetIntoALentCharacterSlot)
{
    PrepareCharacterObject(m_tables, true, m_events);
    EXPECT_TRUE(Game::CharacterBankManager::GetInstance()->HasQueuedCommands());
    EXPECT_FALSE(Game::StageBankManager::GetInstance()->HasQueuedCommands());
}

TEST_F(IngameRtmManagerTest, WithoutACharacterSlotAnEventObjectUsesAStageSlot)
{
    PrepareCharacterObject(m_tables, false, m_events);
    EXPECT_FALSE(Game::CharacterBankManager::GetInstance()->HasQueuedCommands());
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->HasQueuedCommands());
}

// The event's load list asks the lent slots for its sets: every load and
// the wait in the one update the cursor runs them, a set already live asks
// for nothing, and an unload waits for the slot's objects to end.
class IngameLoadListTest : public IngameRtmManagerTest {
protected:
    void SetUp() override
    {
        IngameRtmManagerTest::SetUp();
        m_tables.object[10] = {10, 7, "H_TST_A"};
        m_tables.object[11] = {11, 8, "H_TST_B"};
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_events->AddCharacterSlot(2, 0);
        m_events->AddCharacterSlot(3, 0);
        m_events->SetStageSlotCount(1);
        // The live set publishes into a slot no typed lookup reads: the
        // event object looks its sets' effect data up by class.
        testsupport::g_publishedSlot = kUnreadSlot;
    }
    void TearDown() override
    {
        testsupport::g_publishedSlot = System::kSlotEffectData;
        IngameRtmManagerTest::TearDown();
    }
    static constexpr int32_t kUnreadSlot = 7;
    std::vector<int32_t> Held(bool character, int32_t entry) const
    {
        System::LoadsetList held;
        if (character)
            m_events->GetCharacterBankLoadsets(entry, held);
        else
            m_events->GetStageBankLoadsets(entry, held);
        return std::vector<int32_t>(held.begin(), held.end());
    }
    // Loads set 10 into character entry 0 and steps until it is live.
    void MakeCharacterSetLive()
    {
        g_readyIndices.insert(10);
        g_readyIndices.insert(testsupport::kRigItemSet);
        ASSERT_NE(m_events->LoadToCharacterBank(System::LoadsetList{10}, 0), 0u);
        for (int i = 0; i < 64 && (!IsLive(10) || Game::CharacterBankManager::GetInstance()->HasQueuedCommands()); ++i)
            StepOnce();
        ASSERT_TRUE(IsLive(10));
        ASSERT_FALSE(Game::CharacterBankManager::GetInstance()->HasQueuedCommands());
    }
    bool IsLive(int32_t set) const
    {
        const LoadSet* loaded = m_manager->FindLoadSet(static_cast<uint32_t>(set), 0);
        return loaded != nullptr && loaded->IsReady();
    }

    Rtm::RtmLoadListResource m_list{"RES:/rtm/e030.loadlist", nullptr};
};

TEST_F(IngameLoadListTest, LoadsGoToTheirLentBanksAndTheWaitHoldsTheCursor)
{
    m_list.ParseXmlText(
        "<L><LoadObject Target=\"H_TST_A\" BankType=\"CHARA\" BankID=\"0\"/>"
        "<LoadObject Target=\"H_TST_B\" BankType=\"chara\" BankID=\"0\"/>"
        "<WaitFrame Target=\"120\"/></L>");
    ASSERT_EQ(m_list.GetOperateCount(), 3);
    Rtm::RtmEventPlayer* player = m_events->GetPlayer();
    EXPECT_TRUE(m_list.ExecuteOperate(0, player));
    EXPECT_TRUE(m_list.ExecuteOperate(1, player));
    EXPECT_FALSE(m_list.ExecuteOperate(2, player)) << "the wait holds at frame -0.5";
    EXPECT_EQ(Held(true, 0), (std::vector<int32_t>{10, testsupport::kRigItemSet})) << "with the item set it owns";
    EXPECT_EQ(Held(false, 0), std::vector<int32_t>{11}) << "\"chara\" is the stage bank";
    EXPECT_TRUE(Game::CharacterBankManager::GetInstance()->HasQueuedCommands());
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->HasQueuedCommands());
}

TEST_F(IngameLoadListTest, ALiveSetSendsNothingAndStillAdvances)
{
    MakeCharacterSetLive();
    m_list.ParseXmlText("<L><LoadObject Target=\"H_TST_A\" BankType=\"CHARA\" BankID=\"1\"/></L>");
    EXPECT_TRUE(m_list.ExecuteOperate(0, m_events->GetPlayer()));
    EXPECT_TRUE(Held(true, 1).empty());
    EXPECT_FALSE(Game::CharacterBankManager::GetInstance()->HasQueuedCommands());
}

TEST_F(IngameLoadListTest, AnUnloadWaitsForTheSlotsObjectsThenReleasesThemAndTheSlot)
{
    MakeCharacterSetLive();
    rtmtest::RtmEventFiles files(&m_eventArena);
    testsupport::RtmEventBodySpec spec;
    spec.header.endFrame = 400.0f;
    testsupport::RtmObjectEntrySpec object;
    object.modelName = "H_TST_A";
    object.keys = {{0.0f, 300.0f, -1, -1, ""}};
    spec.objects = {testsupport::BuildRtmObjectEntry(object).bytes};
    files.SetUpBody(spec);
    files.SetUpOthers();
    Rtm::RtmEventPlayer player(&m_eventArena);
    files.Hand(player);
    ASSERT_TRUE(player.UpdateLoading());
    ASSERT_EQ(player.GetObjectTimelines().size(), 1u);
    Rtm::RtmObjectTimeline* timeline = player.GetObjectTimelines().begin()->second;
    ASSERT_EQ(timeline->GetCharacterLoadSetIndex(), 10u);
    auto seek = [&player](float frame) {
        player.seekFrame = frame;
        player.seekPending = 1;
        player.Advance(1.0f / 60.0f, false);
        ASSERT_EQ(player.seekPending, 0);
    };

    m_list.ParseXmlText("<L><UnloadBankWait BankType=\"CHARA\" BankID=\"0\"/></L>");
    seek(299.5f);
    ASSERT_EQ(player.GetFrame(), 299.5f);
    EXPECT_FALSE(m_list.ExecuteOperate(0, &player)) << "the object's key runs to 300";
    EXPECT_EQ(Held(true, 0), (std::vector<int32_t>{10, testsupport::kRigItemSet}));
    seek(300.0f);
    ASSERT_EQ(player.GetFrame(), 300.0f);
    EXPECT_TRUE(m_list.ExecuteOperate(0, &player));
    EXPECT_TRUE(timeline->HasEndedBy(-1.0f)) << "the slot's object timeline is released: no keys left";
    EXPECT_TRUE(Game::CharacterBankManager::GetInstance()->HasQueuedCommands()) << "the slot's release";
    for (int i = 0; i < 64 && IsLive(10); ++i)
        StepOnce();
    EXPECT_FALSE(IsLive(10));
    player.End();
}

}  // namespace
