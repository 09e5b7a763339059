#include "app/application.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/hookup/effect_game_hookup.h"
#include "app/hookup/game_floor_hookup.h"
#include "app/hookup/game_graphics_hookup.h"
#include "app/hookup/game_item_hookup.h"
#include "app/hookup/game_layout_hookup.h"
#include "app/hookup/game_sound_hookup.h"
#include "app/hookup/game_system_hookup.h"
#include "app/scene/boot_scene.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "app/launch_state.h"
#include "app/platform/platform.h"
#include "app/platform/single_instance.h"
#include "system/singleton_ptr.h"
#include "system/platform/window_state.h"
#include "app/run_control/frame_stats.h"
#include "act/behavior_factories.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/motion/shape_motion_scheduler.h"
#include "effect/effect_manager.h"
#include "effect/effect_system.h"
#include "effect/frame/effect_frame_tally.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_options.h"
#include "item/equipment/costume_data.h"
#include "item/item_kinds.h"
#include "item/item_manager.h"
#include "game/environment/light/light_area_shadow_mappers.h"
#include "game/environment/light/light_area_submit.h"
#include "game/photograph/photograph_manager.h"
#include "system/milestone_report.h"
#include "system/save/save_data_manager.h"
#include "game/stage/stage_registry.h"
#include "game/stage/content_stage.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/start_point.h"
#include "game/story/story_game_services.h"
#include "game/story/story_manager.h"
#include "game/environment/weather_state.h"
#include "graphics/display_resolution.h"
#include "host/os/debug_output.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_parameter_file.h"
#include "graphics/postfx/post_effect_switches.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "layout/map/map_string.h"
#include "movie/movie_manager.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/model/ik/ik_settings.h"
#include "qmgl/script/script_allocator.h"
#include "qmx/system/cpu_information.h"
#include "qmx/system/event.h"
#include "qmx/xml/xml_memory.h"
#include "rtm/rtm_event_player.h"
#include "sound/language_tables.h"
#include "sound/sound_managers.h"
#include "sound/sound_system.h"
#include "system/memory/arenas.h"
#include "system/bank/bank_kinds.h"
#include "system/input/input.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_factory_table.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_stored_rows.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"
#include "system/input/vibrate_manager.h"

namespace Game {
namespace {

// The engine collision system: room for 4 worlds, pool blocks of 3000 objects.
constexpr int32_t kCollisionObjectKinds = 4;
constexpr int32_t kCollisionObjectCapacity = 3000;
// Room for the shape-motion scheduler's posted jobs.
constexpr int32_t kShapeMotionEntries = 32;
// The XML layer's memory: a static buffer of 8 MiB.
constexpr uint64_t kXmlMemorySize = 0x800000;
// One pad: the player's.
constexpr uint32_t kPadCount = 1;

alignas(16) unsigned char g_xmlMemory[kXmlMemorySize];

template <class T>
T* Referenced(T* object)
{
    if (object != nullptr)
        qmgl::CSafeResource::AddRef(object);
    return object;
}

template <class T>
void ReleaseField(T** field)
{
    T* object = *field;
    *field = nullptr;
    if (object != nullptr)
        qmgl::CSafeResource::Release(object);
}

qmx::system::CEvent* MakeFrameEvent(qmgl::CEngineContext* context, bool signalled,
                                    const char* name)
{
    qmx::system::S_EVENT_PARAM param;
    param.allocator = System::get_game_allocator();
    param.engineContext = context;
    param.initialState = signalled;
    param.name = name;
    return qmx::system::CEvent::Create(&param);
}

SceneState* MakeBootScene(qmgl::IMemoryAllocator* arena)
{
    void* memory = arena != nullptr ? arena->Allocate(sizeof(BootScene), &qmgl::kDefaultTag)
                                    : nullptr;
    return memory != nullptr ? ::new (memory) BootScene() : nullptr;
}

Graphics::RenderFrame* MakeFrame(qmgl::IMemoryAllocator* arena)
{
    void* memory = arena != nullptr
                       ? arena->Allocate(sizeof(Graphics::RenderFrame), &qmgl::kDefaultTag)
                       : nullptr;
    return memory != nullptr ? ::new (memory) Graphics::RenderFrame() : nullptr;
}

void DestroyFrame(Graphics::RenderFrame** frame, qmgl::IMemoryAllocator** owner)
{
    DestroyAndFree(*frame, *owner);
    *frame = nullptr;
    *owner = nullptr;
}

// The terrain reader's height-map sections: QHM_ images read from the
// terrain's stream (null when refused).
qmgl::CResource* LoadHeightMapSection(qmgl::CInputStream* stream,
                                      qmgl::IMemoryAllocator* allocator)
{
    return qmgl::CCollisionHeightMap::LoadFromStream(stream, allocator);
}

void ShutDownResourceLoaders()
{
    System::ResourceLoader::DestroyLoaders();
}

}  // namespace

// In the order of the start-up; the names are what a step observer sees.
const Application::Step Application::kConstructionSteps[] = {
    // The bottom floor's services come first: the managers made below use them.
    {"system services", [](Application&) { InstallGameSystemServices(); return true; }},
    {"floor services", [](Application&) { InstallGameFloorServices(); return true; }},
    {"scene", [](Application& a) { a.BuildScene(); return true; }},
    {"height-map hook",
     [](Application&) { qmgl::SetHeightMapHook(&LoadHeightMapSection); return true; }},
    {"collision system", [](Application& a) { a.CreateCollision(); return true; }},
    {"renderer", [](Application& a) { a.CreateRenderer(); return true; }},
    {"display output", [](Application& a) { a.FindDisplayOutput(); return true; }},
    {"system information", [](Application&) { qmx::system::CreateCpuInformation(); return true; }},
    {"achievements", [](Application&) { System::InitializeAchievements(); return true; }},
    {"input", [](Application& a) { a.CreateInput(); return true; }},
    {"vibration reset",
     [](Application&) { System::Vibrate::VibrateManager::GetInstance()->Reset(); return true; }},
    {"resource setup queue",
     [](Application& a) { System::ResourceSetupQueue::Create(a.m_context); return true; }},
    {"resource loaders", [](Application& a) { a.CreateResourceLoaders(); return true; }},
    // Before any path lookup: a mission's message files find their text
    // language's copies by path.
    {"file search", [](Application&) { CFileSearchBuffer::Build(); return true; }},
    {"load-set manager",
     [](Application&) {
         System::LoadSetManager::GetInstance()->SetFactoryTable(System::GetLoadSetFactoryTable());
         System::SetLoadSetRows(System::GetStoredLoadSetRows());
         InstallGameLoadSetServices();
         InstallGameBankServices();
         return true;
     }},
    {"load-set id maps", [](Application&) { System::InitializeLoadSetIdHelper(); return true; }},
    {"story data",
     [](Application&) {
         Story::DataManage::GetInstance()->Reset();
         Story::InitializeStartPoints();
         return true;
     }},
    {"save-data manager", [](Application&) { System::SaveDataManager::Create(); return true; }},
    {"story manager",
     [](Application&) {
         Story::StoryManager::GetInstance()->InitializeEventScriptControl();
         // Missions load their banks, story data and player through the
         // game's own set-up services.
         static Story::GameStorySetupServices services;
         Story::SetStorySetupServices(&services);
         return true;
     }},
    {"costume data", [](Application&) { ::InitializeCostumeData(); return true; }},
    {"post-effect manager", [](Application&) { Graphics::PostEffect::Initialize(); return true; }},
    {"game graphics services", [](Application&) { InstallGameGraphicsServices(); return true; }},
    {"game item services", [](Application&) { InstallGameItemServices(); return true; }},
    {"sound scene", [](Application&) { Sound::InitializeSoundScene(); return true; }},
    {"language tables", [](Application&) { Sound::BuildLanguageTables(); return true; }},
    {"stream-set manager",
     [](Application& a) { Sound::InitializeStreamsetManager(a.m_context); return true; }},
    {"sound system", [](Application&) { Sound::InitializeSoundSystem(); return true; }},
    {"sound links",
     [](Application&) {
         Sound::LinkSoundSystem(Sound::SeResourceManager::GetInstance(),
                                Sound::SoundSystem::GetInstance());
         return true;
     }},
    {"game sound services", [](Application&) { InstallGameSoundServices(); return true; }},
    {"game layout services", [](Application&) { InstallGameLayoutServices(); return true; }},
    {"layout system",
     [](Application& a) { Layout::InitializeLayoutSystem(a.m_renderer); return true; }},
    {"layout manager", [](Application&) { Layout::CreateLayoutManager(); return true; }},
    {"layout input wait", [](Application&) { Layout::CreateInputWaitState(); return true; }},
    {"ik settings",
     [](Application&) { qmgl::SetIkSettings(System::get_motion_allocator()); return true; }},
    {"script allocator",
     [](Application&) {
         qmgl::IMemoryAllocator* const game = System::get_game_allocator();
         qmgl::SetScriptAllocator(game);
         return true;
     }},
    {"photograph manager", [](Application&) { InitializePhotographManager(); return true; }},
    {"shape-motion scheduler",
     [](Application& a) {
         Character::InitializeShapeMotionScheduler(a.m_context, kShapeMotionEntries, 0);
         return true;
     }},
    {"stage registry",
     [](Application&) {
         Stage::InstallStageFactories();
         Stage::ResetStageRegistry();
         return true;
     }},
    {"character manager",
     [](Application&) {
         Character::CharacterManager::Initialize();
         CharacterAct::RegisterCreateBehaviorDispatcher();
         return true;
     }},
    {"item manager", [](Application&) { Item::CreateItemManager(); return true; }},
    {"movie manager",
     [](Application& a) {
         CreateMovieManager(a.m_context, a.m_renderer,
                            Sound::SoundSystem::GetInstance()->GetAudioEngine());
         return true;
     }},
    {"xml memory", [](Application& a) { return a.CreateXmlMemory(); }},
    {"effect system",
     [](Application& a) { Effect::CreateEffectSystem(a.m_renderer); return true; }},
    {"effect manager",
     [](Application&) { Effect::Manager::GetInstance()->LoadStageEffectData(); return true; }},
    {"effect game services", [](Application&) { InstallEffectGameServices(); return true; }},
    {"weather state", [](Application&) { Environment::CreateWeatherState(); return true; }},
    {"light-area shadow mappers",
     [](Application&) { LightArea::InstallAreaShadowMappers(); return true; }},
    {"map strings", [](Application&) { Map::InitializeMapString(); return true; }},
    {"frame locks", [](Application& a) { return a.CreateFrameLocks(); }},
    {"frame events", [](Application& a) { return a.CreateFrameEvents(); }},
    {"frame records", [](Application& a) { return a.CreateFrameRecords(); }},
    {"display resolution",
     [](Application&) { Graphics::DisplayResolution::Initialize(); return true; }},
    {nullptr, nullptr},
};

// In the order of the shutdown. A step that undoes one start-up step bears
// its name or names it in `undoes`; when a start-up is abandoned, only those
// of the steps done run, together with the steps that undo none (they
// release what the launch record gave or what is harmless to release twice).
const Application::TeardownStep Application::kDestructionSteps[] = {
    {"arena owner", [](Application&) { System::ClaimUnguardedArenas(); }},
    // The threads are done with the records: what their last callbacks hold
    // (the cutscene's draw copies keep models that live in the banks' memory)
    // is given back before the banks and managers go, not at the records' end.
    {"frame record callbacks", [](Application& a) { a.DiscardFrameCallbacks(); }},
    // An event still loaded or playing gives back its banks and the
    // resources its player holds while the setup queue still destroys what
    // is released: the cutscene manager itself goes with the singletons,
    // after the final flush.
    {"cutscene events",
     [](Application&) {
         if (IngameRtmManager* events = System::SingletonPtr<IngameRtmManager>::Holder().Peek())
             events->Abort();
     }},
    {"weather state", [](Application&) { Environment::DestroyWeatherState(); }},
    {"light-area shadow mappers", [](Application&) { LightArea::SetShadowMapperMaker(nullptr); }},
    {"effect game services", [](Application&) { RemoveEffectGameServices(); }},
    {"effect manager",
     [](Application&) {
         if (Effect::Manager* effects = System::SingletonPtr<Effect::Manager>::Holder().Peek())
             effects->Shutdown();
     }},
    // Effect data waiting in the destroy queue goes while the effect system
    // its effects and models were built by still exists: the final flush
    // comes after that system is gone.
    {"setup-queue effect data",
     [](Application&) {
         if (System::ResourceSetupQueue* queue = System::ResourceSetupQueue::GetInstance()) {
             queue->DestroyDerivedNow();
             System::ReportMilestone("shutdown: queued effect data destroyed before the effect system");
         }
     },
     "resource setup queue"},
    {"setup-queue prune",
     [](Application&) {
         if (System::ResourceSetupQueue* queue = System::ResourceSetupQueue::GetInstance())
             queue->PruneData();
     },
     "resource setup queue"},
    {"effect system", [](Application&) { Effect::DestroyEffectSystem(); }},
    {"xml memory", [](Application&) { qmx::xml::ShutDownMemory(); }},
    {"movie manager", [](Application&) { ReleaseMovieManager(); }},
    {"banks", [](Application&) { ReleaseAllBanksNow(); }},
    {"item manager", [](Application&) { Item::DestroyItemManager(); }},
    {"character manager",
     [](Application&) {
         Character::ReleaseCharacterManager();
         // Characters made after the shutdown get no behaviour of this run's.
         CharacterAct::RemoveCreateBehaviorDispatcher();
     }},
    {"stage registry",
     [](Application&) {
         Stage::DestroyAllStages();
         Stage::UninstallStageFactories();
     }},
    {"shape-motion scheduler", [](Application&) { Character::ReleaseShapeMotionScheduler(); }},
    {"script allocator", [](Application&) { qmgl::ResetScriptAllocator(); }},
    {"layout manager", [](Application&) { Layout::ReleaseLayoutManager(); }},
    {"game layout services", [](Application&) { RemoveGameLayoutServices(); }},
    {"game sound services", [](Application&) { RemoveGameSoundServices(); }},
    {"sound-effect resources", [](Application&) { Sound::ReleaseSeResources(); }, "sound links"},
    {"sound system", [](Application&) { Sound::ShutdownSoundSystem(); }},
    {"stream-set manager", [](Application&) { Sound::ReleaseStreamsetManager(); }},
    {"language tables", [](Application&) { Sound::ClearLanguageTables(); }},
    {"sound scene", [](Application&) { Sound::ReleaseSoundScene(); }},
    {"game item services", [](Application&) { RemoveGameItemServices(); }},
    {"game graphics services", [](Application&) { RemoveGameGraphicsServices(); }},
    {"post-effect manager",
     [](Application&) {
         // The boot scene's parameter file: its image is in the texture arena.
         Graphics::PostEffect::ReleaseParameterFile();
         Graphics::PostEffect::Finalize();
         Graphics::ReleasePostEffectManager();
         // The frames and the options left their switches set.
         Graphics::PostEffect::ResetSwitches();
     }},
    {"costume data", [](Application&) { ::ReleaseCostumeData(); }},
    {"save-data manager",
     [](Application&) {
         if (System::SaveDataManager* saveData = System::SaveDataManager::GetInstance())
             saveData->Release();
     }},
    {"story manager",
     [](Application&) {
         Story::ReleaseStory();
         Story::SetStorySetupServices(nullptr);
     }},
    {"load-set manager",
     [](Application&) {
         if (System::LoadSetManager* loadSets =
                 System::SingletonPtr<System::LoadSetManager>::Holder().Peek())
             loadSets->ReleaseAll();
         System::SetLoadSetRows(nullptr);
         // The character parameters and the item data are read in place
         // from the common data set's images, which go with the sets.
         Character::UnbindCharacterParamTable();
         Item::BindItemKindData(nullptr, 0);
     }},
    {"resource loaders", [](Application&) { ShutDownResourceLoaders(); }},
    {"setup-queue flush",
     [](Application&) {
         if (System::ResourceSetupQueue* queue = System::ResourceSetupQueue::GetInstance())
             queue->Flush();
     },
     "resource setup queue"},
    // After the flush: the layouts it destroys hand their text panes' work
    // back to the layout system's job queue.
    {"layout system", [](Application&) { Layout::ReleaseLayoutSystem(); }},
    // After the flush: the resources it destroys free their memory into the
    // banks' allocators, which the managers own.
    {"singleton invalidation", [](Application&) { System::InvalidateAllSingletons(); }},
    {"input", [](Application&) { System::Input::Shutdown(); }},
    {"system information", [](Application&) { qmx::system::DestroyCpuInformation(); }},
    {"platform", [](Application&) { System::ShutdownPlatform(); }},
    {"single-instance mutex", [](Application&) { CloseSingleInstanceMutex(); }},
    // A scene whose allocation failed is null: there is nothing to destroy.
    {"scene", [](Application& a) { a.m_scene.Clear(); }},
    // The process-wide camera manager outlives the program's scenes: it goes
    // back to its own start state (default mode, clip range, no viewer), so
    // that nothing of a run's cameras reaches a later start.
    {"camera manager",
     [](Application&) {
         Camera::CameraManager::Reset();
         // The option record's turning speeds and invert switches, which
         // the boot applied from the save, go too.
         Camera::ResetCameraOptions();
     }},
    {"frame records", [](Application& a) { a.DestroyFrameRecords(); }},
    {"events and locks", [](Application& a) { a.ReleaseEventsAndLocks(); }},
    {"collision system", [](Application& a) {
         qmgl::CCollisionSystem* collision = a.m_collision;
         a.m_collision = nullptr;
         if (collision != nullptr)
             collision->ReleaseReference();
     }},
    // Once the scene and every manager and resource that reads them are gone.
    {"floor services", [](Application&) { RemoveGameFloorServices(); }},
    {"system services", [](Application&) { RemoveGameSystemServices(); }},
    {"renderer", [](Application& a) { a.DestroyRenderer(); }},
    {"engine context", [](Application& a) {
         ReleaseField(&a.m_context);
         ReleaseField(&a.m_stop);
     }},
    {"app done", [](Application& a) { a.SignalDone(); }},
    {nullptr, nullptr, nullptr},
};

Application::Application() = default;

Application::Application(const ApplicationOptions& options) : m_options(options) {}

Application::~Application() = default;

bool Application::Observe(const char* step)
{
    return m_options.stepObserver == nullptr ||
           m_options.stepObserver(m_options.stepObserverContext, step);
}

const Application::Step* Application::RunConstructionSteps()
{
    for (const Step* step = kConstructionSteps; step->name != nullptr; ++step) {
        if (!Observe(step->name) || !step->run(*this))
            return step;
    }
    return nullptr;
}

void Application::RunDestructionSteps(const Step* failed)
{
    for (const TeardownStep* step = kDestructionSteps; step->name != nullptr; ++step) {
        if (failed != nullptr && !UndoesDoneStep(*step, failed))
            continue;
        Observe(step->name);
        step->run(*this);
    }
}

bool Application::UndoesDoneStep(const TeardownStep& step, const Step* failed)
{
    const char* undoes = step.undoes != nullptr ? step.undoes : step.name;
    for (const Step* done = kConstructionSteps; done->name != nullptr; ++done) {
        if (std::strcmp(done->name, undoes) == 0)
            return done < failed;
    }
    return true;  // undoes no start-up step
}

bool Application::Construct(LaunchState& launch)
{
    m_appDone = Referenced(launch.appDone);
    if (m_appDone != nullptr)
        m_appDone->Reset();
    m_stop = Referenced(launch.stop);
    m_context = Referenced(launch.context);
    // The cutscene system's process hooks bracket the application's life.
    Rtm::InitializeEventSystem();
    if (const Step* failed = RunConstructionSteps()) {
        char line[128];
        std::snprintf(line, sizeof(line),
                      "the game could not start: its start-up step \"%s\" failed\n", failed->name);
        host::os::OutputDebugText(line);
        RunDestructionSteps(failed);
        Rtm::FinalizeEventSystem();
        return false;
    }
    if (m_renderer == nullptr || !m_renderer->CanDraw())
        host::os::OutputDebugText(
            "running without a graphics device: nothing is drawn; close the window or press "
            "Ctrl-C to end\n");
    else
        host::os::OutputDebugText(
            "the game is running and presents its frames; close the window or press Ctrl-C "
            "to end\n");
    return true;
}

void Application::Destroy()
{
    RunDestructionSteps(nullptr);
    Rtm::FinalizeEventSystem();
}

// ---- construction ----

void Application::BuildScene()
{
    m_updateRate = kUpdateRate;
    m_stepsPerFrame = kUpdateStepsPerFrame;
    m_quitState.store(kQuitRunning, std::memory_order_relaxed);
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    auto* make = m_options.firstScene != nullptr ? m_options.firstScene : &MakeBootScene;
    m_scene.scene = make(arena);
    m_scene.allocator = arena;
    ReportSceneBuilt();
}

void Application::ReportSceneBuilt()
{
    const SceneState* scene = m_scene.scene;
    if (scene == nullptr)
        return;
    // A milestone line, so that a pad script can wait for a scene as well.
    System::ReportMilestone("scene: %s", scene->GetName());
    if (m_options.sceneObserver != nullptr)
        m_options.sceneObserver(m_options.sceneObserverContext, *scene);
}

void Application::CreateCollision()
{
    m_collision = qmgl::CCollisionSystem::Create(System::get_collision_allocator(),
                                              kCollisionObjectKinds, nullptr,
                                              kCollisionObjectCapacity, 0, nullptr);
}

void Application::CreateRenderer()
{
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    void* memory = arena != nullptr
                       ? arena->Allocate(sizeof(Graphics::Renderer), &qmgl::kDefaultTag)
                       : nullptr;
    if (memory == nullptr)
        return;
    m_renderer = ::new (memory) Graphics::Renderer(m_context, GetMainWindow());
    m_rendererOwner = arena;
    if (!m_options.pacePresent)
        m_renderer->SetPresentInterval(0);
}

void Application::FindDisplayOutput()
{
    FindOutput();
    const Graphics::ResolutionSize size = Graphics::DisplayResolution::GetResolution();
    m_displaySettings.backBuffer = {size.width, size.height};
    m_displaySettings.requestedBackBuffer = m_displaySettings.backBuffer;
}

void Application::CreateInput()
{
    System::Input::DeviceSetup setup;
    setup.allocator = System::get_loadset_allocator();
    setup.mainWindow = GetMainWindow();
    // A pad script gives the pad its input pass by pass: the pads are then
    // polled at the start of each pass, after the script's step (see
    // PlayPadScript), so that the game reads exactly the step in force. An
    // input thread on its own clock, late on a busy machine, missed short
    // presses and shifted a walk's turns by passes.
    setup.noInputThread = m_options.padScript != nullptr;
    System::Input::Initialize(kPadCount, m_context, setup);
}

void Application::CreateResourceLoaders()
{
    // A loader that cannot be made leaves none published: the update step
    // then loads nothing, as with an empty queue.
    System::ResourceLoader::CreateLoaders(m_context);
}

bool Application::CreateXmlMemory()
{
    qmx::xml::S_MEMORY_PARAM param;
    param.context = m_context;
    param.base = g_xmlMemory;
    param.size = kXmlMemorySize;
    return qmx::xml::InitializeMemory(&param);
}

bool Application::CreateFrameLocks()
{
    if (m_context == nullptr)
        return false;
    m_frameLock = m_context->CreateCriticalSection();
    m_updateLock = m_context->CreateCriticalSection();
    return m_frameLock != nullptr && m_updateLock != nullptr;
}

bool Application::CreateFrameEvents()
{
    m_frameProduced = MakeFrameEvent(m_context, false, "frame produced");
    m_frameDone = MakeFrameEvent(m_context, true, "frame done");
    return m_frameProduced != nullptr && m_frameDone != nullptr;
}

bool Application::CreateFrameRecords()
{
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    m_updateFrame = MakeFrame(arena);
    m_updateFrameOwner = m_updateFrame != nullptr ? arena : nullptr;
    m_sharedFrame = MakeFrame(arena);
    m_sharedFrameOwner = m_sharedFrame != nullptr ? arena : nullptr;
    m_renderFrame = MakeFrame(arena);
    m_renderFrameOwner = m_renderFrame != nullptr ? arena : nullptr;
    if (m_updateFrame == nullptr || m_sharedFrame == nullptr || m_renderFrame == nullptr)
        return false;
    // Each record carries its own effect draw queues, as the records take
    // turns between the update, the hand-over and the render.
    qmgl::CEffectSystem* effects = Effect::GetEffectSystem();
    for (Graphics::RenderFrame* frame : {m_updateFrame, m_sharedFrame, m_renderFrame})
        frame->CreateEffectBuffers(effects, arena);
    Effect::SetEffectFrameTallyOn(m_options.frameStats != nullptr);
    return true;
}

// ---- destruction ----

void Application::DestroyFrameRecords()
{
    DestroyFrame(&m_renderFrame, &m_renderFrameOwner);
    DestroyFrame(&m_sharedFrame, &m_sharedFrameOwner);
    DestroyFrame(&m_updateFrame, &m_updateFrameOwner);
}

void Application::DiscardFrameCallbacks()
{
    for (Graphics::RenderFrame* frame : {m_renderFrame, m_sharedFrame, m_updateFrame})
        if (frame != nullptr)
            frame->DiscardDrawCallbacks();
}

void Application::ReleaseEventsAndLocks()
{
    ReleaseField(&m_updateThread);
    ReleaseField(&m_frameDone);
    ReleaseField(&m_frameProduced);
    ReleaseField(&m_updateLock);
    ReleaseField(&m_frameLock);
}

void Application::DestroyRenderer()
{
    DestroyAndFree(m_renderer, m_rendererOwner);
    m_renderer = nullptr;
    m_rendererOwner = nullptr;
}

void Application::SignalDone()
{
    // The arenas still live, and the update thread has ended.
    if (m_options.frameStats != nullptr)
        m_options.frameStats->TakeArenaPeaks();
    host::os::OutputDebugText("the game has shut down\n");
    // Last: from here the main thread may tear the launch record down.
    qmx::system::CEvent* done = m_appDone;
    m_appDone = nullptr;
    if (done != nullptr) {
        done->Set();
        qmgl::CSafeResource::Release(done);
    }
}

}  // namespace Game
