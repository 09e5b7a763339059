// The update thread's side of the application: the thread loop with the
// quit protocol and the frame hand-off, one update pass, and the scene's
// teardown on the quit path.
#include "app/application.h"

#include <chrono>
#include <thread>

#include "app/frame_limiter.h"
#include "system/pause_manager.h"
#include "app/run_control/frame_stats.h"
#include "app/run_control/pad_script_loads.h"
#include "app/run_control/pad_script_player.h"
#include "app/run_control/position_log.h"
#include "character/character_manager.h"
#include "game/route_search/route_node.h"
#include "host/os/message_queue.h"
#include "host/os/thread_cpu_time.h"
#include "host/os/window.h"
#include "app/platform/platform.h"
#include "system/singleton_ptr.h"
#include "system/platform/window_state.h"
#include "character/motion/shape_motion_scheduler.h"
#include "effect/effect_manager.h"
#include "effect/frame/effect_frame_tally.h"
#include "character/collision/contact_tally.h"
#include "character/model/cloth_step_tally.h"
#include "character/motion/animation/motion_start_tally.h"
#include "character/script/script_sound_tally.h"
#include "system/save/save_data_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "graphics/display_resolution.h"
#include "graphics/frame/render_frame.h"
#include "graphics/present_pacing.h"
#include "layout/layout_manager.h"
#include "character/option/option_frame.h"
#include "character/option/option_manager.h"
#include "movie/movie_manager.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmx/io/hw_input_manager.h"
#include "qmx/system/event.h"
#include "sound/sound_managers.h"
#include "sound/sound_system.h"
#include "system/memory/arenas.h"
#include "system/bank/bank_kinds.h"
#include "system/input/input.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"
#include "system/input/vibrate_manager.h"

namespace Game {

uint32_t Application::UpdateThreadEntry(qmgl::CThreadObject*, void* application)
{
    static_cast<Application*>(application)->UpdateThreadMain();
    return 0;
}

void Application::UpdateThreadMain()
{
    System::ClaimUnguardedArenas();
    do {
        m_updateLock->Enter();
        m_updateStart = qmgl::GetTimerTicks();
        System::RunPlatformCallbacks();

        PlayPadScript();

        RunUpdateSide(TakeStopSignal());
        m_passes.fetch_add(1, std::memory_order_relaxed);

        ExchangeUpdateFrame();
        m_frameProduced->Set();

        const int64_t rate = qmgl::GetTimerTickRate();
        if (rate > 0) {
            const double ticks = static_cast<double>(qmgl::GetTimerTicks() - m_updateStart);
            m_updateLoad.store(static_cast<float>(m_updateRate * ticks / static_cast<double>(rate)),
                               std::memory_order_relaxed);
        }
        if (IsMinimized())
            RunFrameLimiter(&m_updateStart, rate, m_updateRate, GetEngineFrameLimiterClock());
        m_updateLock->Leave();

        // The render thread may already have drawn this pass's record and
        // set the flag again for its next window change: waiting for the
        // flag alone would then never end, as that pass waits for this
        // thread's next record. A drawn record ends the wait.
        while (m_resizing.load(std::memory_order_acquire) && !IsFrameDrawn())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            std::unique_lock<std::mutex> lock(m_drawnMutex);
            m_drawnCondition.wait(lock, [this] { return m_frameDrawn; });
            m_frameDrawn = false;
        }
    } while (m_scene.scene != nullptr);

    m_running.store(false, std::memory_order_release);
    // A render pass may already wait for the next record: wake it.
    m_frameProduced->Set();
}

bool Application::TakeStopSignal()
{
    bool timedOut = false;
    if (m_stop->TryWait(&timedOut))
        RequestQuit(1);
    return !timedOut;
}

void Application::RunUpdateSide(bool stopSignalled)
{
    MovieManager* movies = MovieManager::GetInstance();
    bool updated = false;
    if (GetQuitFlag() != 0 && GetQuitState() == kQuitRunning) {
        // First pass of the quit: stop the movie and update nothing. No pass
        // of the quit waits for a display period (a quit from a menu comes
        // without the quit message).
        Graphics::CutPresentPacing();
        if (movies != nullptr)
            movies->RequestStop();
        m_quitState.store(kQuitStopRequested, std::memory_order_release);
    } else if (!stopSignalled) {
        const int64_t work = host::os::GetThreadCpuNanoseconds();
        Update();
        updated = true;
        if (m_options.frameStats != nullptr) {
            m_options.frameStats->UpdateTimes().Add(host::os::GetThreadCpuNanoseconds() - work);
            const Effect::EffectFrameTally effects = Effect::TakeEffectFrameTally();
            m_options.frameStats->AddEffects(effects.effects, effects.emitters, effects.particles);
            m_options.frameStats->AddEffectChildParticles(effects.childParticles);
            m_options.frameStats->AddEffectLightsAndHooks(effects.pointLights, effects.hookedParticles);
            m_options.frameStats->AddEffectKindParticles(effects.ribbonParticles, effects.meshParticles,
                                                         effects.boxParticles, effects.bandParticles,
                                                         effects.edgeTrailParticles);
            m_options.frameStats->AddEffectMovedParticles(effects.turnedParticles, effects.fieldTreeParticles,
                                                          effects.followingParticles);
            const Animation::ScriptSoundTally sounds = Animation::TakeScriptSoundTally();
            m_options.frameStats->AddScriptSounds(sounds.requested, sounds.started);
            m_options.frameStats->AddCharacterContacts(Collision::TakeContactTally());
            m_options.frameStats->AddClothSteps(Character::TakeClothStepTally());
            m_options.frameStats->AddMotionStarts(Character::TakeMotionStartTally());
        }
        if (m_options.positionPasses > 0 &&
            m_passes.load(std::memory_order_relaxed) % static_cast<uint64_t>(m_options.positionPasses) == 0)
            LogPlayerPosition();
        m_updateFrame->drawnModels.SetEnabled(m_options.roomDraws != nullptr);
        if (m_options.roomDraws != nullptr)
            m_updateFrame->figuresTag = PlayerRoomForFigures();
    } else {
        ShutdownScene();
    }
    if (GetQuitState() == kQuitStopRequested && (movies == nullptr || movies->IsIdle()))
        ShutdownScene();
    // The record goes to the render thread whatever this pass did. Without
    // an update it still names the models it was filled with passes ago, and
    // after a teardown models that are gone: it hands over none.
    if (!updated || m_scene.scene == nullptr)
        m_updateFrame->DropQueuedModels();
}

int32_t Application::PlayerRoomForFigures()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr && player->currentRoom != nullptr ? player->currentRoom->room : -1;
}

void Application::PlayPadScript()
{
    if (m_options.padScript == nullptr)
        return;
    // A pass made while a file load is in flight does not count towards a
    // wait's bound: the file threads keep the machine's pace. The loads'
    // progress bounds it instead, timed by the monotonic clock.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const PadScriptLoads loads =
        ReadPadScriptLoads(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // A scripted close is the window's own close, as its user would ask it;
    // a window already gone is closed.
    const bool close = m_options.padScript->Advance(m_passes.load(std::memory_order_relaxed), loads);
    // No input thread runs beside a script (CreateInput): the pads take the
    // step now, before the pass reads them.
    if (qmx::io::CHWInputManager* pads = System::Input::GetHardwareInputManager())
        pads->PollOnce();
    if (close && GetMainWindow() != nullptr)
        host::os::PostWindowMessage(GetMainWindow(), host::os::kMessageClose, 0, 0);
}

bool Application::IsFrameDrawn()
{
    std::lock_guard<std::mutex> lock(m_drawnMutex);
    return m_frameDrawn;
}

void Application::ExchangeUpdateFrame()
{
    do {
        m_frameLock->Enter();
        if (m_sharedFrame->IsReady()) {
            m_updateFrame->SetTimeStep(m_updateFrame->GetTimeStep() + m_sharedFrame->GetTimeStep());
            Graphics::RenderFrame* frame = m_sharedFrame;
            m_sharedFrame = m_updateFrame;
            m_updateFrame = frame;
            qmgl::IMemoryAllocator* owner = m_sharedFrameOwner;
            m_sharedFrameOwner = m_updateFrameOwner;
            m_updateFrameOwner = owner;
            m_updateFrame->SetTimeStep(0.0f);
        }
        m_frameLock->Leave();
        m_frameDone->Wait(0);
    } while (!m_updateFrame->IsReady());
}

void Application::ShutdownScene()
{
    // Every teardown is marked, also a second stop's while the movie still
    // winds down: the render side then draws no record of the scene that
    // is gone.
    m_quitState.store(kQuitSceneTornDown, std::memory_order_release);
    if (m_scene.allocator != nullptr) {
        // Clear leaves a null scene (a failed allocation) alone.
        m_scene.Clear();
    }
    for (int32_t number = 0; number < 2; ++number) {
        if (System::ResourceLoader* loader = System::ResourceLoader::Get(number))
            loader->CancelAll();
    }
    if (System::LoadSetManager* loadSets =
            System::SingletonPtr<System::LoadSetManager>::Holder().Peek())
        loadSets->AbortPendingLoads();
}

void Application::Update()
{
    Graphics::RenderFrame* frame = m_updateFrame;
    float total = frame->GetTimeStep();
    const float dt = 1.0f / static_cast<float>(m_updateRate);
    System::Input::Update();
    PauseManager::GetInstance()->Update();

    for (uint32_t step = 0; step < m_stepsPerFrame; ++step) {
        if (m_scene.scene == nullptr || !frame->IsReady())
            break;
        frame->Reset();
        frame->SetTimeStep(dt);
        frame->AddFlashLightCallback();
        Layout::BeginLayoutStep(frame);
        System::Vibrate::VibrateManager::GetInstance()->Update(dt);
        ZoneManager::GetInstance()->Update();
        UpdateAllBanks();
        Sound::UpdateSeResources();
        Sound::UpdateSoundSystem(dt);
        Sound::UpdateSoundLayouts(dt);
        Sound::UpdateGameSound(dt);
        if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
            loader->Step();
        if (System::SaveDataManager* saveData = System::SaveDataManager::GetInstance())
            saveData->UpdateRequest();
        if (System::ResourceSetupQueue* queue = System::ResourceSetupQueue::GetInstance())
            queue->ProcessData();
        System::LoadSetManager::GetInstance()->Update();
        if (RunSceneStep(&m_scene, frame))
            ReportSceneBuilt();
        Layout::EndLayoutStep();
        Layout::UpdateDrawContexts(frame);
        Menu::ApplyOptionsToFrame(frame);
        Layout::UpdateInputWait();
        QueueMovieRequests(frame);
        Effect::Manager::GetInstance()->EndFrame();
        Character::WaitShapeMotionJobs();
        total += frame->GetTimeStep();
    }

    ApplyDisplaySettings();
    frame->SetTimeStep(total);
    frame->EndUpdate();
}

void Application::ApplyDisplaySettings()
{
    using Graphics::DisplayResolution;
    if (DisplayResolution::AreSettingsApplied())
        return;
    const System::SaveDataManager* saveData = System::SaveDataManager::GetInstance();
    // The first request's outcome is kept, as a failed request shows its
    // state for a single update step and a frame may run several.
    const int32_t state = saveData != nullptr ? saveData->GetFirstOutcome() : 0;
    int32_t resolution = 0;
    int32_t mode = 0;
    if (state == System::SaveDataManager::kStateFinished) {
        const Menu::OptionRecord& options = Menu::OptionManager::GetInstance()->GetRecord();
        resolution = options.resolution;
        mode = options.displayMode;
    } else if (state == System::SaveDataManager::kStateFailed) {
        resolution = Graphics::kDefaultResolutionIndex;
        mode = 0;
    } else {
        return;
    }
    DisplayResolution::SetResolutionIndex(DisplayResolution::ResolutionIndexFromOption(resolution));
    DisplayResolution::SetDisplayMode(DisplayResolution::DisplayModeFromOption(mode));
    DisplayResolution::MarkSettingsApplied();
}

}  // namespace Game
