#include "support/app/scene_flow_rig.h"

#include <chrono>
#include <filesystem>

#include "app/path_roots.h"
#include "app/platform/main_window.h"
#include "app/platform/platform.h"
#include "system/platform/window_state.h"
#include "app/scene/boot_scene.h"
#include "app/scene/scene_state.h"
#include "character/character_types.h"
#include "game/camera/camera_manager.h"
#include "host/os/file/user_folder.h"
#include "host/os/foreground_window.h"
#include "item/item_kinds.h"
#include "layout/title/layout_company_logo.h"
#include "prg/app/launch_environment.h"
#include "support/app/boot_waits.h"
#include "support/content/template_content.h"
#include "system/memory/arenas.h"
#include "system/memory/engine_memory.h"
#include "system/resource/resource_loader.h"

namespace testsupport {
namespace {

// The game's update step: each pass moves the rig's clock on by one.
constexpr double kPassSeconds = 1.0 / 30.0;

// The clock of what the flow waits on for seconds (the company logo's
// panels): one step a pass, so that a walk takes the same passes on any
// machine. Every logo reads it from its first update on.
int64_t g_clockPasses = 0;

float PassSeconds()
{
    return static_cast<float>(static_cast<double>(g_clockPasses) * kPassSeconds);
}

}  // namespace

// The launch comes first, before the input rig's scripted world: that world
// then shares the launch's engine context (one per process) and its file
// system.
SceneFlowBase::SceneFlowBase() : m_environment(std::make_unique<LaunchEnvironment>())
{
    m_environment->Enter();
    // "RES:" is the executable folder's "binary" sub-folder.
    m_executable = m_root.At("qrvn");
    std::filesystem::create_directories(ResourceFolder());
    m_platform = System::InitializePlatform();
    m_launch.executablePath = m_executable.c_str();
    m_launched = m_platform && m_launch.Initialize();
}

SceneFlowBase::~SceneFlowBase()
{
    m_launch.Release();
    Game::DestroyMainWindow();
    System::ReleaseEngineMemory();
    if (m_platform)
        System::ShutdownPlatform();
    m_environment->Leave();
}

std::string SceneFlowBase::ResourceFolder() const
{
    return m_root.At("binary");
}

void SceneFlowBase::WriteContent(TemplateContent& content)
{
    content.WriteAll();
    std::string userFolder;
    ASSERT_TRUE(host::os::GetUserFolder(&userFolder));
    TemplateContent::WriteSavedGame(userFolder);
}

void SceneFlowBase::SetUp()
{
    ASSERT_TRUE(m_platform) << "the platform layer did not start";
    ASSERT_TRUE(m_launched) << "the launch record could not be made";
    m_content = std::make_unique<TemplateContent>(ResourceFolder());
    WriteContent(*m_content);
    System::ClaimUnguardedArenas();
    // The quit flag is the process's: each walk starts without one.
    Game::RequestQuit(0);
    Game::ApplicationOptions options;
    options.firstScene = firstScene;
    options.pacePresent = false;
    options.sceneObserver = &SceneFlowBase::ObserveScene;
    options.sceneObserverContext = this;
    m_application = std::make_unique<Game::Application>(options);
    ASSERT_TRUE(m_application->Construct(m_launch));
    m_started = true;
}

void SceneFlowBase::ObserveScene(void* context, const Game::SceneState& scene)
{
    static_cast<SceneFlowBase*>(context)->m_scenes.push_back(scene.GetName());
}

void SceneFlowBase::TearDown()
{
    if (m_started) {
        m_application->EndInlinePasses();
        m_application->Destroy();
        // The tables read in place from the common data set's images go
        // with the sets: nothing the shutdown released stays bound.
        for (int32_t kind = 0; kind < Item::kItemKindCount; ++kind)
            EXPECT_EQ(Item::GetItemKindData(kind), nullptr) << "item kind " << kind << " after the shutdown";
        for (uint32_t type = 0; type < Character::kCharacterTypeCount; ++type)
            EXPECT_EQ(Character::GetCharacterParam(type), nullptr) << "character type " << type << " after the shutdown";
        // The process-wide camera manager is back at its start: a walk that
        // ends inside photo mode leaves no camera, and no frozen photo mode
        // for the camera tests of the same program.
        EXPECT_EQ(Game::Camera::CameraManager::GetRunningCamera(), nullptr) << "after the shutdown";
        EXPECT_EQ(Game::Camera::CameraManager::GetPhotoModeView(), nullptr) << "after the shutdown";
        EXPECT_FALSE(Game::Camera::CameraManager::IsPhotoModeActive()) << "after the shutdown";
        EXPECT_FALSE(Game::Camera::CameraManager::IsPhotoModeFrozen()) << "after the shutdown";
    }
    m_started = false;
    m_application.reset();
    Game::RequestQuit(0);
}

void SceneFlowRig::SetUp()
{
    g_clockPasses = 0;
    // Given before the game starts rather than to each logo found after a
    // pass: a logo reads its clock on the update that makes it, and that
    // first reading of the engine's time, which a slow machine leaves far
    // ahead of the passes, held the first panel for minutes.
    Layout::LayoutCompanyLogo::SetClock(&PassSeconds);
    GameInputRigOver<SceneFlowBase>::SetUp();
    ASSERT_TRUE(Started());
    // The pads read input only while their window is in front; the main
    // window the start-up made may have taken its place.
    host::os::SetForegroundWindow(env.window);
    env.backend.ConnectGamepad(0);
}

void SceneFlowRig::TearDown()
{
    GameInputRigOver<SceneFlowBase>::TearDown();
    Layout::LayoutCompanyLogo::SetClock(nullptr);
}

bool SceneFlowRig::Pass()
{
    System::Input::GetHardwareInputManager()->PollOnce();
    ++g_clockPasses;
    const bool running = App()->RunInlinePass();
    ++m_passCount;
    return running;
}

void SceneFlowRig::Passes(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (!Pass())
            return;
    }
}

bool SceneFlowRig::LoadsInFlight()
{
    for (int32_t number = 0; number < 2; ++number) {
        const System::ResourceLoader* loader = System::ResourceLoader::Get(number);
        if (loader != nullptr && loader->HasWork())
            return true;
    }
    return false;
}

WalkProgress SceneFlowRig::Progress() const
{
    WalkProgress progress;
    for (int32_t number = 0; number < 2; ++number) {
        const System::ResourceLoader* loader = System::ResourceLoader::Get(number);
        if (loader == nullptr)
            continue;
        progress.loads[2 * number] = loader->GetPendingCount();
        progress.loads[2 * number + 1] = loader->GetInFlightCount();
    }
    progress.scenes = m_scenes.size();
    return progress;
}

bool SceneFlowRig::BoundedPass(WalkBound& bound)
{
    const bool loading = LoadsInFlight();
    if (!Pass())
        return false;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const WalkProgress seen = Progress();
    if (bound.Count(loading, seen, now))
        return true;
    // In the boot the scene's name says nothing of the part that never came.
    const auto* boot = dynamic_cast<const Game::BootScene*>(App()->GetScene());
    const std::string waits = boot != nullptr ? "; the boot waits for " + DescribeBootWaits(*boot) : std::string();
    if (bound.StoodStill())
        ADD_FAILURE() << "the game stood still for " << bound.QuietSeconds(now) << " s with loads in flight, at scene '"
                      << SceneName() << "', pass " << m_passCount << ": loader 0 " << seen.loads[0] << " pending, "
                      << seen.loads[1] << " reading; loader 1 " << seen.loads[2] << " pending, " << seen.loads[3]
                      << " reading" << waits;
    else if (boot != nullptr)
        ADD_FAILURE() << "the boot used up its " << bound.Counted() << " passes without a load, at pass " << m_passCount
                      << waits;
    return false;
}

bool SceneFlowRig::PassUntilScene(const char* name, int32_t limit)
{
    return PassUntil([this, name] { return SceneName() == name; }, limit);
}

void SceneFlowRig::Hold(std::initializer_list<int32_t> actions)
{
    const host::pad::GamepadState state =
        ActionListPadState(std::span<const int32_t>(actions.begin(), actions.size()));
    env.backend.SetGamepadInput(0, state);
}

void SceneFlowRig::Press(int32_t action)
{
    Hold({action});
    Pass();
    Hold({});
    Pass();
}

std::string SceneFlowRig::SceneName() const
{
    const Game::SceneState* scene = App()->GetScene();
    return scene != nullptr ? scene->GetName() : "";
}

}  // namespace testsupport
