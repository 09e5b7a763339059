#include "app/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "system/pause_manager.h"
#include "app/scene/boot_scene.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "app/platform/platform.h"
#include "app/program_entry.h"
#include "system/singleton_ptr.h"
#include "system/platform/window_state.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "effect/effect_system.h"
#include "item/equipment/costume_data.h"
#include "system/save/save_data_manager.h"
#include "item/item_manager.h"
#include "game/photograph/photograph_manager.h"
#include "game/stage/stage_registry.h"
#include "game/story/story_manager.h"
#include "game/environment/weather_state.h"
#include "game/environment/light/light_area_shadow_mappers.h"
#include "game/environment/light/light_area_submit.h"
#include "game/environment/light/local_light_loading.h"
#include "game/environment/zone/zone_manager.h"
#include "graphics/display_resolution.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_parameter_file.h"
#include "graphics/frame/render_frame.h"
#include "host/media/source_reader.h"
#include "host/os/debug_output.h"
#include "host/os/message_queue.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "layout/map/map_string.h"
#include "character/option/option_manager.h"
#include "movie/movie_manager.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/script/script_allocator.h"
#include "prg/app/launch_environment.h"
#include "layout/message/msg_manager.h"
#include "support/file/content_table_scope.h"
#include "system/file/content_file_table.h"
#include "qmx/xml/xml_memory.h"
#include "rtm/rtm_event_player.h"
#include "rtm/script/rtm_load_list_resource.h"
#include "sound/sound_managers.h"
#include "sound/sound_system.h"
#include "support/effect/effect_data_writer.h"
#include "support/loadset/game_services_scope.h"
#include "support/movie/long_null_movie.h"
#include "support/package_writer.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"
#include "system/input/vibrate_manager.h"

namespace {

// What the test scenes and callbacks see, shared across the threads.
struct ApplicationObserved {
    std::mutex lock;
    std::vector<std::string> construction;
    std::vector<std::string> destruction;
    bool destroying = false;
    bool singletonsAliveAfterInvalidation = false;
    bool areaMappersInstalled = false;  // seen before the step after theirs
    std::string failStep;  // the start-up step the observer fails (empty: none)
    // An effect package the shutdown's observer parses through the live
    // effect system and leaves in the destroy queue (null: none).
    // The data's effect is watched through a reference of the observer's
    // own, not through the queue's length: other steps of the shutdown
    // queue graphics resources of their own (the weather state's rain, when
    // a frame built it), so a count of the queue says nothing of the data.
    const std::vector<uint8_t>* effectPackage = nullptr;
    bool effectDataBuilt = false;
    qmgl::CEffectHandle* watchedEffect = nullptr;
    bool effectHeldWhileQueued = false;        // the released data waits in the queue, holding it
    bool effectReleasedBeforeSystem = false;   // the data let it go before the effect system went
    // A cutscene still loaded at the shutdown: its player holds a load list
    // that the observer watches through a reference of its own.
    bool cutsceneAtShutdown = false;
    Rtm::RtmLoadListResource* watchedLoadList = nullptr;
    bool loadListHeldByThePlayer = false;      // the player took its count
    bool loadListGivenBeforeTheFlush = false;  // ... and let it go before the final flush

    Game::Application* application = nullptr;
    int32_t framesToRun = 0;    // the scene ends the game after this many updates
    int32_t quitAtUpdate = 0;   // the scene asks to quit on this update (0: never)
    int32_t handOverAtUpdate = 0;  // the scene hands over to the second scene (0: never)
    bool quitByMessage = false; // ... through the quit message, not the menu
    bool movieWasPlaying = false;  // PlayMovieThenQuit saw the movie playing
    std::vector<int32_t> renderStatesAfterQuit;  // ... and the states after that
    // Runs at the start of every scene update (update thread).
    void (*onUpdate)(struct ApplicationObserved& observed, int32_t update) = nullptr;

    // The message manager's file for a Japanese message file's index with
    // the text language English, asked at the first update (-1: not asked).
    int32_t localizedMessageFile = -1;
    int32_t japaneseMessageFile = -1;

    // Update thread.
    bool appliedBeforeRead = false;
    bool appliedAfterRead = false;
    int32_t indexAfterRead = -1;
    int32_t modeAfterRead = -1;
    int32_t updates = 0;
    int32_t maxLead = 0;
    int32_t wrongTimeSteps = 0;
    int32_t quitPass = -1;
    std::vector<uint64_t> updatePasses;
    std::vector<bool> idleAtUpdate;
    // The scene's destructor.
    int32_t destructions = 0;
    uint64_t destroyedInPass = 0;
    bool idleAtDestruction = false;
    // Render thread.
    std::atomic<int32_t> lastBegun{0};
    std::atomic<int32_t> outOfOrder{0};
    std::atomic<int32_t> wrongDrawnTimeSteps{0};
    std::atomic<int32_t> discards{0};
    std::atomic<int32_t> drawnPasses{0};
    std::atomic<int32_t> handedBack{0};
    std::atomic<int32_t> doubleDiscards{0};
    // The shutdown step each discard of the shutdown came in (under `lock`).
    std::vector<std::string> shutdownDiscardSteps;
    // The scene queues a stand-in model into every record it fills; a
    // record drawn again without a new update must name none.
    bool queueStandIns = false;
    std::atomic<int32_t> drawnAgain{0};
    std::atomic<int32_t> standInsDrawnAgain{0};
};

// Stands in for a model the scene queued: never drawn, since the record's
// callback takes it out of its queue for the draw (a queue whose models
// nothing reads before the callback's first hook) and puts it back after.
char g_standInModel;
constexpr Graphics::ModelQueueId kStandInQueue = Graphics::kExtraShadowQueue;

ApplicationObserved* g_applicationObserved = nullptr;

constexpr float kStep = 1.0f / 60.0f;

// Once the update thread has ended (the shutdown's second step), effect data
// whose effects the live effect system built is released: it waits in the
// destroy queue, where no render pass counts it down any more.
void ObserveEffectData(ApplicationObserved& observed, const std::string& step)
{
    System::ResourceSetupQueue* queue = System::ResourceSetupQueue::GetInstance();
    if (queue == nullptr)
        return;
    if (step == "weather state") {
        auto* data = System::NewResource<Effect::EffectDataResource>("RES:/effect/shutdown.gepk",
                                                                     System::get_effect_allocator());
        if (data == nullptr)
            return;
        data->ParseImage(observed.effectPackage->data(), observed.effectPackage->size());
        observed.effectDataBuilt = Effect::GetEffectSystem() != nullptr && data->GetEffect(0) != nullptr;
        if (observed.effectDataBuilt) {
            observed.watchedEffect = const_cast<qmgl::CEffectHandle*>(data->GetEffect(0));
            observed.watchedEffect->AddReference();
        }
        qmgl::CSafeResource::Release(data);
        observed.effectHeldWhileQueued =
            observed.watchedEffect != nullptr && observed.watchedEffect->GetReferenceCount() == 2;
    } else if (step == "effect system" && observed.watchedEffect != nullptr) {
        // Ours is the last reference only when the data is gone; the
        // observer runs before the step, so the effect still goes while
        // its system exists.
        observed.effectReleasedBeforeSystem = observed.watchedEffect->ReleaseReference() == 0;
        observed.watchedEffect = nullptr;
    }
}

// The shutdown begins with a cutscene player holding a load list; by the
// final flush of the setup queue the player must have let it go, or what it
// releases later would never be destroyed.
void ObserveCutscene(ApplicationObserved& observed, const std::string& step)
{
    // The observer runs before its step: the shutdown's thread owns the
    // arenas by the first step after "arena owner".
    if (step == "cutscene events") {
        Game::IngameRtmManager* events = Game::IngameRtmManager::GetInstance();
        events->CreatePlayer();
        auto* list = System::NewResource<Rtm::RtmLoadListResource>("RES:/rtm/shutdown.loadlist", nullptr);
        if (events->GetPlayer() == nullptr || list == nullptr)
            return;
        events->GetPlayer()->SetResources(nullptr, nullptr, nullptr, nullptr, nullptr, list, nullptr, nullptr, -1);
        observed.watchedLoadList = list;
        observed.loadListHeldByThePlayer = list->GetReferenceCount() == 2;
    } else if (step == "setup-queue flush" && observed.watchedLoadList != nullptr) {
        observed.loadListGivenBeforeTheFlush = observed.watchedLoadList->GetReferenceCount() == 1;
        qmgl::CSafeResource::Release(observed.watchedLoadList);
        observed.watchedLoadList = nullptr;
    }
}

bool ObserveStep(void* context, const char* step)
{
    auto* observed = static_cast<ApplicationObserved*>(context);
    std::lock_guard<std::mutex> lock(observed->lock);
    if (std::string(step) == "arena owner")
        observed->destroying = true;
    if (std::string(step) == "map strings" && !observed->destroying)
        observed->areaMappersInstalled =
            Game::LightArea::GetShadowMapperMaker() == &Game::LightArea::MakeAreaShadowMapper;
    if (std::string(step) == "input" && observed->destroying) {
        // The step after the invalidation: no manager may be left.
        observed->singletonsAliveAfterInvalidation =
            System::SingletonPtr<Game::PauseManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<System::LoadSetManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Game::ZoneManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Game::Story::StoryManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Effect::Manager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Map::MapString>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Sound::SoundSystem>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Sound::SeResourceManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Game::Photograph::PhotographManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<System::Vibrate::VibrateManager>::Holder().Peek() != nullptr ||
            System::SingletonPtr<Menu::OptionManager>::Holder().Peek() != nullptr;
    }
    if (observed->destroying && observed->effectPackage != nullptr)
        ObserveEffectData(*observed, step);
    if (observed->destroying && observed->cutsceneAtShutdown)
        ObserveCutscene(*observed, step);
    (observed->destroying ? observed->destruction : observed->construction).push_back(step);
    return observed->destroying || observed->failStep != step;
}

// What a start-up built and a shutdown left behind.
std::vector<std::string> LeftOver()
{
    struct Released {
        const char* name;
        bool stillThere;
    };
    const Released released[] = {
        {"collision system", qmgl::CCollisionSystem::GetInstance() != nullptr},
        {"script allocator", qmgl::GetScriptAllocator() != nullptr},
        {"xml memory", qmx::xml::IsMemoryReady()},
        {"resource loaders", System::ResourceLoader::Get(0) != nullptr},
        {"setup queue", System::ResourceSetupQueue::GetInstance() != nullptr},
        {"costume data", IsCostumeDataReady()},
        {"item manager", Item::IsItemManagerCreated()},
        {"stage registry", Stage::IsStageRegistryInstalled()},
        {"character manager", Character::CharacterManager::GetInstance() != nullptr},
        {"create-behaviour dispatcher", Character::GetCreateBehaviorDispatcher() != nullptr},
        {"post effects", Graphics::PostEffect::IsManagerLive()},
        {"post-effect parameter file", Graphics::PostEffect::GetParameterResource() != nullptr},
        {"layout manager", Layout::LayoutManager::GetInstance() != nullptr},
        {"layout system", Layout::IsLayoutSystemReady()},
        {"sound scene", Sound::IsSoundSceneReady()},
        {"stream sets", Sound::IsStreamsetManagerReady()},
        {"movie manager", MovieManager::GetInstance() != nullptr},
        {"effect system", Effect::GetEffectSystemRenderer() != nullptr},
        {"weather state", Game::Environment::GetWeatherState() != nullptr},
        {"light-area shadow mappers", Game::LightArea::GetShadowMapperMaker() != nullptr},
        {"sound system", System::SingletonPtr<Sound::SoundSystem>::Holder().Peek() != nullptr},
    };
    std::vector<std::string> left;
    for (const Released& r : released) {
        if (r.stillThere)
            left.push_back(r.name);
    }
    return left;
}

// Queued on every record the scene fills: checks on the render thread that
// records are drawn once each, in order, with one update step of game time.
class SequenceCallback final : public Graphics::DrawCallback {
public:
    explicit SequenceCallback(int32_t sequence) : m_sequence(sequence) {}
    void OnBeginFrame(Graphics::Renderer*, Graphics::RenderFrame* frame) override
    {
        std::vector<qmgl::CModelObject*>& standIns = frame->modelQueues[kStandInQueue];
        if (++m_draws > 1) {
            g_applicationObserved->drawnAgain.fetch_add(1);
            if (!standIns.empty())
                g_applicationObserved->standInsDrawnAgain.fetch_add(1);
        }
        m_standIns.swap(standIns);
        if (g_applicationObserved->lastBegun.load() + 1 != m_sequence)
            g_applicationObserved->outOfOrder.fetch_add(1);
        if (frame->GetTimeStep() != kStep)
            g_applicationObserved->wrongDrawnTimeSteps.fetch_add(1);
        g_applicationObserved->lastBegun.store(m_sequence);
    }
    void OnEndDraw3D(Graphics::Renderer*, Graphics::RenderFrame*) override
    {
        g_applicationObserved->drawnPasses.fetch_add(1);
    }
    void OnEndDraw2D(Graphics::Renderer*, Graphics::RenderFrame*) override
    {
        g_applicationObserved->drawnPasses.fetch_add(1);
    }
    void OnFrameDrawn(Graphics::Renderer*, Graphics::RenderFrame* frame) override
    {
        g_applicationObserved->handedBack.fetch_add(1);
        frame->modelQueues[kStandInQueue].swap(m_standIns);
    }
    void OnDiscard() override
    {
        if (m_discarded)
            g_applicationObserved->doubleDiscards.fetch_add(1);
        m_discarded = true;
        g_applicationObserved->discards.fetch_add(1);
        std::lock_guard<std::mutex> lock(g_applicationObserved->lock);
        if (g_applicationObserved->destroying)
            g_applicationObserved->shutdownDiscardSteps.push_back(g_applicationObserved->destruction.back());
    }

private:
    int32_t m_sequence;
    bool m_discarded = false;
    int32_t m_draws = 0;
    std::vector<qmgl::CModelObject*> m_standIns;
};

// The scene the test scene hands over to: it ends the flow on its first update.
class SecondTestScene final : public Game::SceneState {
public:
    Game::TransitionHolder Update(Graphics::RenderFrame*) override
    {
        return Game::MakeEndTransition(System::get_game_allocator());
    }
    const char* GetName() const override { return "second test"; }
};

class TestScene final : public Game::SceneState {
public:
    ~TestScene() override
    {
        ApplicationObserved& o = *g_applicationObserved;
        ++o.destructions;
        o.destroyedInPass = o.application->GetUpdatePassCount();
        MovieManager* movies = MovieManager::GetInstance();
        o.idleAtDestruction = movies == nullptr || movies->IsIdle();
    }

    Game::TransitionHolder Update(Graphics::RenderFrame* frame) override
    {
        ApplicationObserved& o = *g_applicationObserved;
        const int32_t n = ++o.updates;
        if (o.onUpdate != nullptr)
            o.onUpdate(o, n);
        o.updatePasses.push_back(o.application->GetUpdatePassCount());
        MovieManager* movies = MovieManager::GetInstance();
        o.idleAtUpdate.push_back(movies == nullptr || movies->IsIdle());
        // The records of updates 1 .. n-1 have been handed over; the render
        // side must have begun drawing the last of them.
        const int32_t lead = n - o.lastBegun.load();
        if (lead > o.maxLead)
            o.maxLead = lead;
        if (frame->GetTimeStep() != kStep)
            ++o.wrongTimeSteps;
        void* memory = frame->GetAllocator().Allocate(sizeof(SequenceCallback), nullptr);
        if (memory != nullptr)
            frame->AddDrawCallback(::new (memory) SequenceCallback(n));
        if (o.queueStandIns)
            frame->modelQueues[kStandInQueue].push_back(reinterpret_cast<qmgl::CModelObject*>(&g_standInModel));

        if (o.quitAtUpdate == n) {
            o.quitPass = static_cast<int32_t>(o.application->GetUpdatePassCount());
            if (o.quitByMessage)
                host::os::PostQuitMessage(0);
            else
                Game::RequestQuit(1);
        }
        if (o.framesToRun == n)
            return Game::MakeEndTransition(System::get_game_allocator());
        if (o.handOverAtUpdate == n)
            return Game::MakeTransitionTo<SecondTestScene>(System::get_game_allocator());
        return {};
    }
};

constexpr auto MakeTestScene = &testsupport::MakeSceneIn<TestScene>;

Game::SceneState* MakeNoScene(qmgl::IMemoryAllocator*)
{
    return nullptr;
}

// Updates before a movie that never starts playing ends the test anyway.
constexpr int32_t kMostUpdatesToPlay = 3000;

// Starts a movie at the first update and asks to quit at the first update
// that sees it published as playing.
void PlayMovieThenQuit(ApplicationObserved& o, int32_t update)
{
    MovieManager* movies = MovieManager::GetInstance();
    if (movies == nullptr)
        return;
    if (update == 1) {
        MovieDescriptor movie;
        movie.id = 99;
        movies->RequestPlay(movie);
        movies->RequestStart();
    }
    if (o.quitAtUpdate != 0)
        o.renderStatesAfterQuit.push_back(movies->GetRenderState());
    if (o.quitAtUpdate == 0 && (movies->IsPlaying() || update == kMostUpdatesToPlay)) {
        o.quitAtUpdate = update;
        o.movieWasPlaying = movies->IsPlaying();
    }
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_launch.Enter();
        g_applicationObserved = &m_observed;
        host::media::SetSourceReaderFactory(&testsupport::MakeLongNullMovie);
    }
    void TearDown() override
    {
        host::media::SetSourceReaderFactory(nullptr);
        g_applicationObserved = nullptr;
        m_launch.Leave();
    }

    // Runs the whole program with the application and returns WinMain's result.
    int Run(Game::SceneState* (*firstScene)(qmgl::IMemoryAllocator*) = MakeTestScene)
    {
        Game::ApplicationOptions options;
        options.firstScene = firstScene;
        options.stepObserver = &ObserveStep;
        options.stepObserverContext = &m_observed;
        options.pacePresent = false;
        options.sceneObserver = m_sceneObserver;
        options.sceneObserverContext = m_sceneObserverContext;
        Game::Application application(options);
        m_observed.application = &application;
        Game::EntryOptions entry;
        entry.application = &application;
        entry.quitOnSignals = false;
        // The test waits for app-done itself: the game's limit is a time a
        // busy machine can outlast.
        entry.appDoneWaitMilliseconds = 0;
        const int result = Game::WinMain(entry);
        m_observed.application = nullptr;
        return result;
    }

    ApplicationObserved m_observed;
    testsupport::LaunchEnvironment m_launch;
    void (*m_sceneObserver)(void*, const Game::SceneState&) = nullptr;
    void* m_sceneObserverContext = nullptr;
};

TEST_F(ApplicationTest, StartsAndShutsDownInTheOrderOfItsSteps)
{
    m_observed.quitAtUpdate = 3;
    ASSERT_EQ(Run(), 0);

    const std::vector<std::string> construction = {
        "system services", "floor services", "scene", "height-map hook", "collision system", "renderer", "display output",
        "system information", "achievements", "input", "vibration reset",
        "resource setup queue", "resource loaders", "file search", "load-set manager", "load-set id maps", "story data",
        "save-data manager", "story manager", "costume data", "post-effect manager",
        "game graphics services", "game item services", "sound scene", "language tables", "stream-set manager",
        "sound system", "sound links",
        "game sound services", "game layout services", "layout system", "layout manager", "layout input wait", "ik settings", "script allocator",
        "photograph manager", "shape-motion scheduler", "stage registry", "character manager",
        "item manager", "movie manager", "xml memory", "effect system", "effect manager",
        "effect game services", "weather state", "light-area shadow mappers", "map strings", "frame locks", "frame events", "frame records",
        "display resolution"};
    const std::vector<std::string> destruction = {
        "arena owner", "frame record callbacks", "cutscene events", "weather state", "light-area shadow mappers", "effect game services", "effect manager",
        "setup-queue effect data", "setup-queue prune", "effect system",
        "xml memory", "movie manager", "banks", "item manager", "character manager",
        "stage registry", "shape-motion scheduler", "script allocator", "layout manager",
        "game layout services", "game sound services", "sound-effect resources", "sound system", "stream-set manager", "language tables",
        "sound scene", "game item services", "game graphics services", "post-effect manager", "costume data",
        "save-data manager",
        "story manager", "load-set manager", "resource loaders", "setup-queue flush", "layout system",
        "singleton invalidation", "input", "system information", "platform",
        "single-instance mutex", "scene", "camera manager", "frame records", "events and locks",
        "collision system", "floor services", "system services", "renderer", "engine context", "app done"};
    EXPECT_EQ(m_observed.construction, construction);
    EXPECT_EQ(m_observed.destruction, destruction);
    EXPECT_TRUE(m_observed.areaMappersInstalled) << "light areas get the game's shadow mappers";
    EXPECT_FALSE(m_observed.singletonsAliveAfterInvalidation)
        << "the invalidate event destroys every manager";
    EXPECT_EQ(m_observed.destructions, 1) << "the scene is destroyed once";

    EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << "everything the start-up built is gone";
}

// Effect data left in the destroy queue at shutdown releases its effects
// while the effect system that built them still exists (the final flush
// comes after that system is gone, and the handles would reach into it).
TEST_F(ApplicationTest, QueuedEffectDataIsDestroyedBeforeTheEffectSystem)
{
    testsupport::EffectFileSpec effect;
    effect.instances.resize(1);
    testsupport::ItemPackageSpec package;
    package.items = {{}, {}, testsupport::BuildEffectFile(effect)};
    const std::vector<uint8_t> bytes = testsupport::BuildItemPackage(package).bytes;
    m_observed.effectPackage = &bytes;
    m_observed.quitAtUpdate = 2;
    ASSERT_EQ(Run(), 0);
    m_observed.effectPackage = nullptr;
    ASSERT_TRUE(m_observed.effectDataBuilt) << "the effect system built the package's effect";
    EXPECT_TRUE(m_observed.effectHeldWhileQueued) << "the released data waits in the destroy queue";
    EXPECT_EQ(m_observed.watchedEffect, nullptr) << "the shutdown reached the effect system";
    EXPECT_TRUE(m_observed.effectReleasedBeforeSystem) << "the effect data went before the effect system";
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
}

// A cutscene still loaded when the program shuts down gives its resources
// back while the setup queue still destroys what is released.
TEST_F(ApplicationTest, ACutsceneLoadedAtTheShutdownGivesItsResourcesBackBeforeTheFinalFlush)
{
    m_observed.cutsceneAtShutdown = true;
    m_observed.quitAtUpdate = 2;
    ASSERT_EQ(Run(), 0);
    m_observed.cutsceneAtShutdown = false;
    EXPECT_TRUE(m_observed.loadListHeldByThePlayer);
    EXPECT_TRUE(m_observed.loadListGivenBeforeTheFlush);
    EXPECT_EQ(m_observed.watchedLoadList, nullptr) << "the shutdown reached the final flush";
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
}

bool Contains(const std::vector<std::string>& steps, const char* step)
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

// A failed start-up step stops the start-up, undoes exactly the steps done
// (and the launch record's share), and the program ends with the failure's
// exit code without running a pass.
TEST_F(ApplicationTest, AFailedStartUpStepUndoesTheStepsDoneAndEndsTheProgram)
{
    struct Case {
        const char* failStep;
        const char* undone;     // a step done before it, whose undo must run
        const char* notUndone;  // a step after it, whose undo must not run
    };
    const Case cases[] = {
        {"collision system", "scene", "input"},
        {"xml memory", "movie manager", "effect system"},
        {"frame events", "weather state", "frame records"},
    };
    for (const Case& c : cases) {
        Game::ResetWindowState();
        m_observed.construction.clear();
        m_observed.destruction.clear();
        m_observed.destroying = false;
        m_observed.destructions = 0;
        m_observed.failStep = c.failStep;
        EXPECT_EQ(Run(), Game::kStartFailedExitCode) << c.failStep;
        ASSERT_FALSE(m_observed.construction.empty()) << c.failStep;
        EXPECT_EQ(m_observed.construction.back(), c.failStep) << "the start-up stops there";
        EXPECT_TRUE(Contains(m_observed.destruction, c.undone)) << c.failStep;
        EXPECT_FALSE(Contains(m_observed.destruction, c.notUndone)) << c.failStep;
        EXPECT_FALSE(Contains(m_observed.destruction, c.failStep)) << "it built nothing";
        ASSERT_FALSE(m_observed.destruction.empty()) << c.failStep;
        EXPECT_EQ(m_observed.destruction.back(), "app done") << c.failStep;
        EXPECT_EQ(m_observed.updates, 0) << c.failStep;
        EXPECT_EQ(m_observed.destructions, 1) << c.failStep << ": the scene was built and undone";
        EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << c.failStep;
    }
    m_observed.failStep.clear();
    // Nothing of the failed runs holds the next one back.
    m_observed.quitAtUpdate = 1;
    EXPECT_EQ(Run(), 0);
}

// The system floor makes the game's resources and reaches its managers only
// through what the start-up installs.
TEST_F(ApplicationTest, TheStartUpInstallsTheGamesPartInTheSystemFloor)
{
    const testsupport::NoLoadSetResourceKindsScope noKinds;
    const testsupport::NoBankGameServicesScope noBankServices;
    m_observed.quitAtUpdate = 1;
    ASSERT_EQ(Run(), 0);
    for (int32_t kind = 0; kind < System::kLoadSetResourceKindCount; ++kind)
        EXPECT_NE(System::GetLoadSetResourceKind(static_cast<System::LoadSetResourceKind>(kind)).create, nullptr)
            << "kind " << kind;
    EXPECT_NE(System::GetLoadSetGameServices().localizedMessageFile, nullptr);
    EXPECT_NE(System::GetLoadSetGameServices().stagePublished, nullptr);
    const Game::BankGameServices& banks = Game::GetBankGameServices();
    EXPECT_NE(banks.remapCostumeSets, nullptr);
    EXPECT_NE(banks.removeEncounterGhosts, nullptr);
    EXPECT_NE(banks.releaseCharacters, nullptr);
    EXPECT_NE(banks.requestEvent, nullptr);
}

// The game's table with one message file in the Japanese and the English
// folder, in two rows this build does not know.
std::vector<testsupport::ContentRow> StoredRowsWithMessageFile(uint32_t* japanese, uint32_t* english)
{
    const System::ContentFileTable stored = System::GetStoredContentFileTable();
    std::vector<testsupport::ContentRow> rows;
    *japanese = *english = System::kNoFileIndex;
    for (uint32_t i = 0; i < stored.count; ++i) {
        const System::ContentFileRecord& record = stored.records[i];
        testsupport::ContentRow row{record.path, record.archive != nullptr ? record.archive : System::kMainArchive,
                                    record.link, stored.sizes[i].size};
        if (record.path == nullptr && *japanese == System::kNoFileIndex) {
            row.path = "RES:/text/JPja/NAR_M01A.fmsg";
            *japanese = i;
        } else if (record.path == nullptr && *english == System::kNoFileIndex) {
            row.path = "RES:/text/USen/NAR_M01A.fmsg";
            *english = i;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ApplicationTest, AMissionsMessageFileFollowsTheTextLanguageByPathAfterTheStartUp)
{
    uint32_t japanese = 0;
    uint32_t english = 0;
    const testsupport::ContentTableScope table(StoredRowsWithMessageFile(&japanese, &english));
    ASSERT_NE(english, System::kNoFileIndex);
    m_observed.japaneseMessageFile = static_cast<int32_t>(japanese);
    m_observed.quitAtUpdate = 1;
    m_observed.onUpdate = [](ApplicationObserved& o, int32_t update) {
        if (update != 1)
            return;
        Menu::OptionManager* options = Menu::OptionManager::GetInstance();
        options->SetTextLanguage(1);
        o.localizedMessageFile = System::GetLoadSetGameServices().localizedMessageFile(o.japaneseMessageFile);
        options->SetTextLanguage(0);
    };
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_observed.localizedMessageFile, static_cast<int32_t>(english))
        << "the mission takes the English folder's copy, found by its path";
}

TEST_F(ApplicationTest, TheLocalLightDataIsReleasedAtShutdown)
{
    // The boot scene's load, made by the observed scene on its first update.
    static bool s_installed = false;
    s_installed = false;
    m_observed.quitAtUpdate = 2;
    m_observed.onUpdate = [](ApplicationObserved&, int32_t) {
        if (s_installed)
            return;
        Game::Light::LoadLocalLightData();
        s_installed = Game::Light::GetLocalLightData() != nullptr;
    };
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(s_installed);
    EXPECT_EQ(Game::Light::GetLocalLightData(), nullptr);
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
}

// A run's scenes set the camera manager up for themselves (the in-game
// default mode, the mission select's viewer); the shutdown puts it back.
TEST_F(ApplicationTest, TheCameraManagerIsBackAtItsStartStateAfterShutdown)
{
    m_observed.quitAtUpdate = 2;
    m_observed.onUpdate = [](ApplicationObserved&, int32_t) {
        Game::Camera::CameraManager::SetDefaultMode(Game::Camera::kCameraModeWalk);
        Game::Camera::CameraManager::SetViewer(true, true, nullptr);
        Game::Camera::CameraManager::SetClipRange(1.0f, 10.0f);
    };
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Game::Camera::CameraManager::GetDefaultMode(), Game::Camera::kCameraModeTest);
    EXPECT_FALSE(Game::Camera::CameraManager::IsViewerOn());
    EXPECT_EQ(Game::Camera::CameraManager::GetNearClip(), 5.0f);
    EXPECT_EQ(Game::Camera::CameraManager::GetFarClip(), 100000.0f);
}

TEST_F(ApplicationTest, TheBootsParameterFileIsReleasedAtShutdown)
{
    // The boot scene's request, made by the observed scene on its first update.
    static bool s_started = false;
    s_started = false;
    m_observed.quitAtUpdate = 2;
    m_observed.onUpdate = [](ApplicationObserved&, int32_t update) {
        if (update != 1)
            return;
        Graphics::PostEffect::LoadParameterFile();
        s_started = Graphics::PostEffect::GetParameterResource() != nullptr;
    };
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(s_started) << "the request queues the file";
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
}

struct SceneLog {
    std::mutex lock;
    std::vector<std::string> observed;
    std::string output;
};
SceneLog* g_sceneLog = nullptr;

void ObserveScene(void* context, const Game::SceneState& scene)
{
    auto* log = static_cast<SceneLog*>(context);
    std::lock_guard<std::mutex> lock(log->lock);
    log->observed.push_back(scene.GetName());
}

void CaptureSceneLines(const char* text)
{
    std::lock_guard<std::mutex> lock(g_sceneLog->lock);
    if (std::string(text).rfind("scene: ", 0) == 0)
        g_sceneLog->output += text;
}

TEST_F(ApplicationTest, EveryBuiltSceneIsLoggedAndToldToTheSceneObserver)
{
    SceneLog log;
    g_sceneLog = &log;
    const host::os::DebugOutputHook old = host::os::SetDebugOutputHook(&CaptureSceneLines);
    m_sceneObserver = &ObserveScene;
    m_sceneObserverContext = &log;
    m_observed.onUpdate = [](ApplicationObserved&, int32_t) {};
    m_observed.handOverAtUpdate = 3;
    ASSERT_EQ(Run(), 0);
    host::os::SetDebugOutputHook(old);
    g_sceneLog = nullptr;
    EXPECT_EQ(log.observed, (std::vector<std::string>{"unnamed", "second test"}));
    EXPECT_EQ(log.output, "scene: unnamed\nscene: second test\n") << "the end builds no scene";
    EXPECT_EQ(m_observed.updates, 3);
}

TEST_F(ApplicationTest, TheUpdateSideNeverLeadsTheRenderSideByMoreThanOneRecord)
{
    constexpr int32_t kFrames = 300;
    m_observed.framesToRun = kFrames;
    ASSERT_EQ(Run(), 0);

    EXPECT_EQ(m_observed.updates, kFrames);
    EXPECT_EQ(m_observed.maxLead, 1);
    EXPECT_EQ(m_observed.lastBegun.load(), kFrames) << "the last record is drawn too";
    EXPECT_EQ(m_observed.outOfOrder.load(), 0) << "each record is drawn once, in order";
    // One fixed step of 1/60 s per update, and per drawn record.
    EXPECT_EQ(m_observed.wrongTimeSteps, 0);
    EXPECT_EQ(m_observed.wrongDrawnTimeSteps.load(), 0);
    // Every callback is discarded once: by the next reset of its record, or
    // for the records still filled at the end, at the start of the shutdown,
    // before the cutscenes, banks and managers that what they hold needs go.
    EXPECT_EQ(m_observed.doubleDiscards.load(), 0);
    EXPECT_EQ(m_observed.discards.load(), kFrames);
    const auto& steps = m_observed.destruction;
    const auto firstRelease = std::find(steps.begin(), steps.end(), "cutscene events");
    ASSERT_NE(firstRelease, steps.end());
    EXPECT_FALSE(m_observed.shutdownDiscardSteps.empty()) << "the last records' callbacks wait for the shutdown";
    for (const std::string& step : m_observed.shutdownDiscardSteps)
        EXPECT_LT(std::find(steps.begin(), steps.end(), step), firstRelease) << "discarded in step " << step;
    EXPECT_EQ(m_observed.destructions, 1);
    // Both passes of every record are drawn, and each record is handed back.
    EXPECT_EQ(m_observed.drawnPasses.load(), 2 * kFrames);
    EXPECT_EQ(m_observed.handedBack.load(), kFrames);
}

TEST_F(ApplicationTest, QuittingTearsTheSceneDownOnTheFirstPassWithoutAMovie)
{
    struct Case {
        const char* name;
        bool byMessage;
    };
    const Case cases[] = {{"menu quit", false}, {"window quit message", true}};
    for (const Case& c : cases) {
        m_observed.updatePasses.clear();
        m_observed.idleAtUpdate.clear();
        m_observed.updates = 0;
        m_observed.destructions = 0;
        m_observed.quitPass = -1;
        m_observed.lastBegun = 0;
        Game::ResetWindowState();
        host::os::ResetMessageQueue();
        m_observed.quitAtUpdate = 0;
        m_observed.movieWasPlaying = false;
        m_observed.quitByMessage = c.byMessage;
        m_observed.onUpdate = &PlayMovieThenQuit;
        ASSERT_EQ(Run(), 0) << c.name;

        ASSERT_TRUE(m_observed.movieWasPlaying) << c.name;
        ASSERT_EQ(m_observed.destructions, 1) << c.name;
        const size_t quit = static_cast<size_t>(m_observed.quitAtUpdate);
        ASSERT_GT(m_observed.idleAtUpdate.size(), quit) << c.name;
        // Updating goes on while the stopped movie closes; the scene sees the
        // first idle pass and is torn down in that same pass.
        EXPECT_FALSE(m_observed.idleAtUpdate[quit]) << c.name << ": the movie was still closing";
        int32_t idleUpdatesAfterQuit = 0;
        for (size_t i = quit; i < m_observed.idleAtUpdate.size(); ++i)
            idleUpdatesAfterQuit += m_observed.idleAtUpdate[i] ? 1 : 0;
        EXPECT_EQ(idleUpdatesAfterQuit, 1) << c.name;
        EXPECT_TRUE(m_observed.idleAtUpdate.back()) << c.name;
        EXPECT_TRUE(m_observed.idleAtDestruction) << c.name;
        EXPECT_EQ(m_observed.destroyedInPass, m_observed.updatePasses.back()) << c.name;
        EXPECT_EQ(MovieManager::GetInstance(), nullptr) << c.name;
    }
}

TEST_F(ApplicationTest, TheFirstQuitPassStopsTheMovieAndUpdatesNothing)
{
    m_observed.onUpdate = &PlayMovieThenQuit;
    ASSERT_EQ(Run(), 0);
    ASSERT_TRUE(m_observed.movieWasPlaying);
    const size_t quit = static_cast<size_t>(m_observed.quitAtUpdate);
    ASSERT_GE(m_observed.updatePasses.size(), quit + 1);
    // Pass numbers of the updates: the one after the quit request is skipped.
    EXPECT_EQ(m_observed.updatePasses[quit], m_observed.updatePasses[quit - 1] + 2);
    // Updating goes on while the stopped movie winds down: it keeps its
    // last frame (finished), is closed automatically (closing), and the
    // first update that finds it idle is the last.
    const std::vector<int32_t>& states = m_observed.renderStatesAfterQuit;
    ASSERT_EQ(static_cast<int32_t>(states.size()), m_observed.updates - m_observed.quitAtUpdate);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.back(), movie_state::kIdle);
    EXPECT_NE(std::find(states.begin(), states.end(), movie_state::kFinished), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), movie_state::kClosing), states.end());
    for (size_t i = 1; i + 1 < states.size(); ++i)
        EXPECT_GE(states[i], states[i - 1]) << "update " << i << " after the quit went back";
}

// The first pass of a quit updates nothing, and the render thread draws the
// record it hands over all the same: that record was filled passes ago, and
// the models it named may be gone since (the pass that tears the scene down
// without updating hands one over too, while the render thread may already
// wait for it). It is drawn without them.
TEST_F(ApplicationTest, ARecordHandedOverWithoutAnUpdateNamesNoModels)
{
    m_observed.onUpdate = &PlayMovieThenQuit;
    m_observed.queueStandIns = true;
    ASSERT_EQ(Run(), 0);
    ASSERT_TRUE(m_observed.movieWasPlaying);
    ASSERT_GE(m_observed.updates, m_observed.quitAtUpdate + 1) << "updating went on after the skipped pass";
    EXPECT_EQ(m_observed.drawnAgain.load(), 1) << "one record, the skipped pass's, was drawn again";
    EXPECT_EQ(m_observed.standInsDrawnAgain.load(), 0);
}

TEST_F(ApplicationTest, ANullSceneIsNeverUpdatedNorDestroyed)
{
    struct Case {
        const char* name;
        bool quitBeforeStart;
    };
    const Case cases[] = {{"ending at once", false}, {"quit before the first pass", true}};
    for (const Case& c : cases) {
        Game::ResetWindowState();
        m_observed.construction.clear();
        m_observed.destruction.clear();
        m_observed.destroying = false;
        if (c.quitBeforeStart)
            Game::RequestQuit(1);
        ASSERT_EQ(Run(&MakeNoScene), 0) << c.name;
        EXPECT_EQ(m_observed.updates, 0) << c.name;
        EXPECT_EQ(m_observed.destructions, 0) << c.name;
        EXPECT_FALSE(m_observed.destruction.empty()) << c.name << ": still shut down in order";
        EXPECT_EQ(m_observed.destruction.back(), "app done") << c.name;
    }
}

// Update 1 asks for settings and starts the user-data read, which fails
// (there is no save data); update 3 records what was requested and asks
// for other settings, as the option menu would.
void ScriptDisplaySettings(ApplicationObserved& o, int32_t update)
{
    using Graphics::DisplayResolution;
    if (update == 1) {
        DisplayResolution::SetResolutionIndex(5);
        DisplayResolution::SetDisplayMode(1);
        o.appliedBeforeRead = DisplayResolution::AreSettingsApplied();
        System::SaveDataManager::GetInstance()->StartUserLoad();
    } else if (update == 3) {
        o.appliedAfterRead = DisplayResolution::AreSettingsApplied();
        o.indexAfterRead = DisplayResolution::GetRequestedResolutionIndex();
        o.modeAfterRead = DisplayResolution::GetRequestedDisplayMode();
        DisplayResolution::SetResolutionIndex(4);
        DisplayResolution::SetDisplayMode(0);
    }
}

// Frames of two update steps from update 1 on; the read starts on the
// second step of the first such frame, so that the next frame's first step
// ends it in Failed and its second step finds the manager Idle.
void ScriptTwoStepFrames(ApplicationObserved& o, int32_t update)
{
    using Graphics::DisplayResolution;
    if (update == 1) {
        DisplayResolution::SetResolutionIndex(5);
        o.application->SetStepsPerFrame(2);
    } else if (update == 2) {
        System::SaveDataManager::GetInstance()->StartUserLoad();
    } else if (update == 5) {
        o.appliedAfterRead = DisplayResolution::AreSettingsApplied();
        o.indexAfterRead = DisplayResolution::GetRequestedResolutionIndex();
    }
}

// The first outcome is kept, so a Failed that lasted one step of a frame
// still applies the default resolution at the frame's end.
TEST_F(ApplicationTest, AFailedReadInsideAFrameOfTwoStepsStillAppliesTheDefaults)
{
    m_observed.onUpdate = &ScriptTwoStepFrames;
    m_observed.framesToRun = 8;
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(m_observed.appliedAfterRead);
    EXPECT_EQ(m_observed.indexAfterRead, 2);
}

// Window changes on consecutive render passes: the update thread must not
// wait for the resizing flag of a pass that waits for its next record.
TEST_F(ApplicationTest, StoredDisplaySettingsAreRequestedOnceTheSaveDataIsRead)
{
    m_observed.onUpdate = &ScriptDisplaySettings;
    m_observed.framesToRun = 6;
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(m_observed.appliedBeforeRead);
    EXPECT_TRUE(m_observed.appliedAfterRead);
    // A failed read requests 1280x720 in a window.
    EXPECT_EQ(m_observed.indexAfterRead, 2);
    EXPECT_EQ(m_observed.modeAfterRead, 0);
    // Later requests are not overwritten: the settings are applied once.
    EXPECT_EQ(Graphics::DisplayResolution::GetRequestedResolutionIndex(), 4);
    EXPECT_EQ(Graphics::DisplayResolution::GetResolution().width, 1600)
        << "the render thread took the change";
}

}  // namespace
