#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/application_shell.h"
#include "app/launch_state.h"
#include "app/platform/platform.h"
#include "app/platform/single_instance.h"
#include "system/memory/arena_failure_countdown.h"
#include "system/singleton_ptr.h"
#include "system/platform/window_state.h"
#include "app/run_control/frame_stats.h"
#include "app/run_control/pad_script_player.h"
#include "graphics/display_resolution.h"
#include "host/os/debug_output.h"
#include "host/os/message_queue.h"
#include "host/os/single_instance_lock.h"
#include "host/os/window.h"
#include "host/store/store_script.h"
#include "prg/app/launch_environment.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmx/system/event.h"
#include "sound/sound_system.h"

namespace {

// How the double's first render pass ends the game.
enum class Ending {
    CloseWindow,   // the user closes the window
    QuitMessage,   // someone posts the quit message
    Terminate,     // SIGTERM to the process
    Interrupt,     // Ctrl-C
    MenuQuit,      // the game ends itself: no message, no stop event
};

// The application object's stand-in: records what the render thread asks of
// it and what it sees, and ends the game as its script says.
class ScriptedApplication final : public Game::IApplicationShell {
public:
    explicit ScriptedApplication(Ending ending, bool signalDone = true)
        : m_ending(ending), m_signalDone(signalDone)
    {
    }

    bool Construct(Game::LaunchState& launch) override
    {
        calls.push_back("Construct");
        m_launch = &launch;
        windowAtStart = Game::GetMainWindow() != nullptr &&
                        host::os::IsLiveWindow(Game::GetMainWindow());
        lockHeldAtStart = Game::OwnsSingleInstanceMutex();
        Graphics::DisplayResolution* registry = Graphics::DisplayResolution::GetInstance();
        listenersAtStart = registry != nullptr ? registry->GetListenerCount() : -1;
        soundSystemAtStart = System::SingletonPtr<Sound::SoundSystem>::Holder().Peek() != nullptr;
        const qmgl::ClothPartCreators& cloth = qmgl::GetClothPartCreators();
        clothKindsAtStart = cloth.nuno1 != nullptr && cloth.nuno2 != nullptr && cloth.nunv != nullptr;
        if (!failStart)
            return true;
        // What a failed start-up leaves to the application: its own undo,
        // the lock it gives back and app-done.
        Game::CloseSingleInstanceMutex();
        launch.appDone->Set();
        return false;
    }
    void StartUpdateThread() override
    {
        calls.push_back("StartUpdateThread");
        m_running.store(true);
    }
    bool IsRunning() const override { return m_running.load(); }
    void RenderLoopPass() override
    {
        calls.push_back("RenderLoopPass");
        switch (m_ending) {
        case Ending::CloseWindow:
            host::os::PostWindowMessage(Game::GetMainWindow(), host::os::kMessageClose, 0, 0);
            break;
        case Ending::QuitMessage:
            host::os::PostQuitMessage(0);
            break;
        case Ending::Terminate:
            raise(SIGTERM);
            break;
        case Ending::Interrupt:
            raise(SIGINT);
            break;
        case Ending::MenuQuit:
            m_running.store(false);
            return;
        }
        // The update thread would see the stop event at its next pass.
        stopSeen = m_launch->stop->Wait(0);
        m_running.store(false);
    }
    void JoinUpdateThread() override { calls.push_back("JoinUpdateThread"); }
    void Destroy() override
    {
        calls.push_back("Destroy");
        stopSetAgain = m_launch->stop->TryWait();
        Game::CloseSingleInstanceMutex();
        if (m_signalDone)
            m_launch->appDone->Set();
    }

    std::vector<std::string> calls;
    bool failStart = false;
    bool windowAtStart = false;
    bool lockHeldAtStart = false;
    int32_t listenersAtStart = -1;  // -1: no listener registry
    bool soundSystemAtStart = false;
    bool clothKindsAtStart = false;
    bool stopSeen = false;
    bool stopSetAgain = false;

private:
    Ending m_ending;
    bool m_signalDone;
    Game::LaunchState* m_launch = nullptr;
    std::atomic<bool> m_running{false};
};

// What the program writes to the debugger output (stderr) while it lives.
class CapturedOutput {
public:
    CapturedOutput() : m_old(host::os::SetDebugOutputHook(&Capture)) { Text().clear(); }
    ~CapturedOutput() { host::os::SetDebugOutputHook(m_old); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    static std::string& Text()
    {
        static std::string text;
        return text;
    }

private:
    static void Capture(const char* text) { Text() += text; }
    host::os::DebugOutputHook m_old;
};

constexpr uint32_t kWaitForAppDone = 0;

class ProgramEntryTest : public ::testing::Test {
protected:
    void SetUp() override { m_launch.Enter(); }
    void TearDown() override { m_launch.Leave(); }
    std::string LockPath() const { return m_launch.RuntimeFolder() + "/" + Game::kSingleInstanceName + ".lock"; }
    // The game's own limit on the wait for app-done is a time that a busy
    // machine can outlast; a test waits for app-done itself (0: no limit)
    // unless the limit is what it tests.
    static int Run(ScriptedApplication* application, uint32_t appDoneWait = kWaitForAppDone)
    {
        Game::EntryOptions options;
        options.application = application;
        options.appDoneWaitMilliseconds = appDoneWait;
        return Game::WinMain(options);
    }

    testsupport::LaunchEnvironment m_launch;
};

TEST_F(ProgramEntryTest, ASecondInstanceSaysWhoHoldsTheLockAndReturnsAtOnceWithoutAWindow)
{
    host::os::SingleInstanceLock firstInstance;
    ASSERT_EQ(firstInstance.Acquire(Game::kSingleInstanceName), host::os::InstanceLockResult::Acquired);
    ScriptedApplication application(Ending::CloseWindow);
    CapturedOutput output;
    EXPECT_EQ(Run(&application), Game::kAlreadyRunningExitCode);
    EXPECT_EQ(CapturedOutput::Text(), "qrvn: another copy of the game (process " + std::to_string(getpid()) +
                                          ") holds the lock " + LockPath() + "\n");
    EXPECT_TRUE(application.calls.empty()) << "no render thread ran";
    EXPECT_EQ(host::os::GetLiveWindowCount(), 0u);
    EXPECT_EQ(Game::GetMainWindow(), nullptr);
    const std::vector<std::string> storeCalls = host::store::TakeCallLog();
    EXPECT_TRUE(storeCalls.empty()) << "the platform is not even started";
}

TEST_F(ProgramEntryTest, ALockThatCannotBeTakenSaysWhyAndEndsTheProgramWithAFailure)
{
    // A folder where the lock file goes.
    ASSERT_EQ(mkdir(LockPath().c_str(), 0700), 0);
    ScriptedApplication application(Ending::CloseWindow);
    CapturedOutput output;
    EXPECT_EQ(Run(&application), Game::kStartFailedExitCode);
    EXPECT_EQ(CapturedOutput::Text(), "qrvn: the single-instance lock cannot be taken: cannot open the lock file " +
                                          LockPath() + ": Is a directory\n");
    EXPECT_TRUE(application.calls.empty()) << "no render thread ran";
    EXPECT_EQ(host::os::GetLiveWindowCount(), 0u);
    const std::vector<std::string> storeCalls = host::store::TakeCallLog();
    EXPECT_TRUE(storeCalls.empty()) << "the platform is not even started";
}

// A listener left from an earlier run must not be notified by this one.
TEST_F(ProgramEntryTest, TheLaunchBuildsAnEmptyListenerRegistryAndTheSoundSystem)
{
    const qmgl::ClothPartCreators creators = qmgl::GetClothPartCreators();
    qmgl::SetClothPartCreators(qmgl::ClothPartCreators{});
    Graphics::DisplayResolution::Create();
    Graphics::DisplayResolutionListener stale;
    ASSERT_EQ(Graphics::DisplayResolution::GetInstance()->GetListenerCount(), 1);
    ScriptedApplication application(Ending::MenuQuit);
    ASSERT_EQ(Run(&application), 0);
    EXPECT_EQ(application.listenersAtStart, 0);
    EXPECT_TRUE(application.soundSystemAtStart);
    EXPECT_TRUE(application.clothKindsAtStart);
    System::InvalidateAllSingletons();
    qmgl::SetClothPartCreators(creators);
}

TEST_F(ProgramEntryTest, AFailedPlatformStartEndsTheProgramAndFreesTheLock)
{
    host::store::Script script;
    script.failInit = true;
    host::store::SetScript(script);
    ScriptedApplication application(Ending::CloseWindow);
    EXPECT_EQ(Run(&application), Game::kStartFailedExitCode) << "a start that ran no game is no success";
    EXPECT_TRUE(application.calls.empty());
    EXPECT_EQ(host::os::GetLiveWindowCount(), 0u);
    host::os::SingleInstanceLock next;
    EXPECT_EQ(next.Acquire(Game::kSingleInstanceName), host::os::InstanceLockResult::Acquired);
}

TEST_F(ProgramEntryTest, AnApplicationThatCannotStartEndsTheProgramWithAFailure)
{
    ScriptedApplication application(Ending::CloseWindow);
    application.failStart = true;
    EXPECT_EQ(Run(&application), Game::kStartFailedExitCode);
    EXPECT_EQ(application.calls, std::vector<std::string>{"Construct"}) << "no pass, no Destroy";
    EXPECT_EQ(host::os::GetLiveWindowCount(), 0u);
    host::os::SingleInstanceLock next;
    EXPECT_EQ(next.Acquire(Game::kSingleInstanceName), host::os::InstanceLockResult::Acquired);
}

// The game arena fails at each allocation the launch makes in turn, from
// the first after the arenas are laid out until one run meets no failure.
// A start that fails ends with code 1 and says what it could not make, in
// one line per missing piece; the path-root map and each of the three
// events have theirs.
TEST_F(ProgramEntryTest, ALaunchThatCannotMakeAPieceSaysWhichAndEndsWithAFailure)
{
    static int32_t failing = 0;
    constexpr int32_t kMostLaunchAllocations = 64;
    std::vector<std::string> told;
    for (failing = 0;; ++failing) {
        ASSERT_LT(failing, kMostLaunchAllocations) << "the failure never stopped firing";
        m_launch.Reset();
        ScriptedApplication application(Ending::MenuQuit);
        CapturedOutput output;
        Game::EntryOptions options;
        options.application = &application;
        options.appDoneWaitMilliseconds = kWaitForAppDone;
        options.arenasLaidOut = [] { ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, failing)); };
        const int code = Game::WinMain(options);
        if (!System::HasArenaFailureFired(System::kArenaGame)) {
            EXPECT_EQ(code, 0) << "nothing failed";
            break;
        }
        EXPECT_EQ(host::os::GetLiveWindowCount(), 0u) << "allocation " << failing;
        host::os::SingleInstanceLock next;
        EXPECT_EQ(next.Acquire(Game::kSingleInstanceName), host::os::InstanceLockResult::Acquired)
            << "allocation " << failing;
        next.Release();
        if (!application.calls.empty())
            continue;  // the launch had all it needs; what failed later is the application's
        EXPECT_EQ(code, Game::kStartFailedExitCode) << "allocation " << failing;
        const std::string& text = CapturedOutput::Text();
        EXPECT_EQ(text.rfind("qrvn: ", 0), 0u) << "allocation " << failing << " ended in silence: \"" << text << "\"";
        told.push_back(text);
    }
    for (const char* line :
         {"qrvn: the path-root map could not be made\n", "qrvn: the event \"app done\" could not be made\n",
          "qrvn: the event \"render done\" could not be made\n", "qrvn: the event \"stop\" could not be made\n"})
        EXPECT_NE(std::find(told.begin(), told.end(), line), told.end()) << "never told: " << line;
}

TEST_F(ProgramEntryTest, EveryQuitRequestEndsThePumpAndTheProgramInOrder)
{
    struct Case {
        const char* name;
        Ending ending;
        bool stopExpected;
    };
    const Case cases[] = {
        {"window closed", Ending::CloseWindow, true},
        {"quit message", Ending::QuitMessage, true},
        {"SIGTERM", Ending::Terminate, true},
        {"Ctrl-C", Ending::Interrupt, true},
        {"menu quit", Ending::MenuQuit, false},
    };
    // What the pump must put back: the dispositions it found (a shell can start
    // the tests with SIGINT ignored, so the default is not a given).
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    for (const Case& c : cases) {
        host::os::ResetMessageQueue();
        Game::ResetWindowState();
        ScriptedApplication application(c.ending);
        EXPECT_EQ(Run(&application), 0) << c.name;

        const std::vector<std::string> expected = {"Construct", "StartUpdateThread", "RenderLoopPass",
                                                   "JoinUpdateThread", "Destroy"};
        EXPECT_EQ(application.calls, expected) << c.name;
        EXPECT_TRUE(application.windowAtStart) << c.name;
        EXPECT_TRUE(application.lockHeldAtStart) << c.name;
        EXPECT_EQ(application.stopSeen, c.stopExpected) << c.name;
        EXPECT_FALSE(application.stopSetAgain) << c.name << ": the stop event is set once";
        // Everything is released: no window, the lock free for the next start.
        EXPECT_EQ(host::os::GetLiveWindowCount(), 0u) << c.name;
        EXPECT_EQ(Game::GetMainWindow(), nullptr) << c.name;
        host::os::SingleInstanceLock next;
        EXPECT_EQ(next.Acquire(Game::kSingleInstanceName), host::os::InstanceLockResult::Acquired) << c.name;
    }
    // The handlers are gone again with the pump.
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, before.sa_handler);
}

TEST_F(ProgramEntryTest, AnApplicationThatNeverReportsItsEndStopsTheProcess)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(
        {
            ScriptedApplication application(Ending::MenuQuit, false);
            Run(&application, 1);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(ProgramEntryTest, TheGameApplicationRunsUntilAQuitArrives)
{
    // The application the program runs by default (the game's): it builds
    // its managers, starts its own update thread and ends through the stop
    // event. The quit is waiting in the queue before the pump starts.
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
    host::os::PostQuitMessage(0);
    Game::EntryOptions options;
    options.appDoneWaitMilliseconds = kWaitForAppDone;
    EXPECT_EQ(Game::WinMain(options), 0);
    EXPECT_EQ(host::os::GetLiveWindowCount(), 0u);
    EXPECT_NE(Game::GetQuitFlag(), 0) << "the update thread turned the stop event into the quit flag";
    host::os::SingleInstanceLock next;
    EXPECT_EQ(next.Acquire(Game::kSingleInstanceName), host::os::InstanceLockResult::Acquired);
    // The default installs the signal handlers and puts back what it found.
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, before.sa_handler);
}

// The game's application plays the pad script from its first update pass
// and ends when the script closes the window; the figures then hold every
// update and draw, and the arenas' peaks.
TEST_F(ProgramEntryTest, TheGameApplicationPlaysAPadScriptUntilItClosesTheWindow)
{
    Game::PadScript script;
    std::string error;
    ASSERT_TRUE(Game::ReadPadScript("0 a\n5 -\n10 close\n", "test.pad", &script, &error)) << error;
    Game::PadScriptPlayer player(std::move(script));
    Game::FrameStats stats;
    Game::ApplicationOptions game;
    game.padScript = &player;
    game.frameStats = &stats;
    Game::EntryOptions options;
    options.gameOptions = &game;
    options.quitOnSignals = false;
    options.appDoneWaitMilliseconds = kWaitForAppDone;
    player.Install();
    EXPECT_EQ(Game::WinMain(options), 0);
    player.Uninstall();
    EXPECT_TRUE(player.IsFinished());
    EXPECT_GE(stats.UpdateTimes().GetCount(), 10u);
    EXPECT_GE(stats.RenderTimes().GetCount(), 1u);
    EXPECT_GT(stats.GetArenaPeak(System::kArenaGame).total, 0) << "the peaks were taken while the arenas lived";
    EXPECT_EQ(host::os::GetLiveWindowCount(), 0u);
}

}  // namespace
