// The whole game on the test thread: the program's start-up (launch record
// and application, with the content roots on a temporary folder that
// TemplateContent fills), then update passes that each poll the scripted
// pads once, run the application's update pass and draw the record it
// filled (setup queue, movie render step, draw callbacks) before the next
// pass, and at the end the program's shutdown. Every scene the program
// builds is recorded by name (through the application's scene observer), so
// a test compares the walk with the list it expects.
//
// A quit the flow asks for (the title's exit) runs the program's quit
// passes: the title's movie stops, the scene is torn down and Pass answers
// false. The quit flag is cleared at the start and the end of every walk.
//
// What the flow times in seconds (the company logo's panels) runs on a
// clock of passes: one update step of 1/30 s each.
//
// The first scene is the boot scene unless the fixture sets `firstScene`
// before SetUp. Content is written by WriteContent (override it to leave
// pieces out) before the start-up reads anything.
//
// Thread rules: test thread only; the update thread is never started.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/launch_state.h"
#include "support/app/walk_bound.h"
#include "support/input/game_input_rig.h"
#include "support/temp_directory.h"

namespace testsupport {

class LaunchEnvironment;
class TemplateContent;

// The launch and the application, under the input rig (whose pads replace
// the application's threaded input once it has started). The launch record
// is made by the constructor and released by the destructor; the
// application is built by SetUp and destroyed by TearDown.
class SceneFlowBase : public ::testing::Test {
public:
    SceneFlowBase();
    ~SceneFlowBase() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the content the start-up and the scenes read: by default all of
    // TemplateContent's pieces and the save file.
    virtual void WriteContent(TemplateContent& content);

    // The folder mounted as "RES:".
    std::string ResourceFolder() const;

    // The launch record: its stop event is what the message pump sets when
    // the window closes.
    Game::LaunchState& Launch() { return m_launch; }
    Game::Application* App() { return m_application.get(); }
    const Game::Application* App() const { return m_application.get(); }
    bool Started() const { return m_started; }

    // The first scene; null: the boot scene.
    Game::SceneState* (*firstScene)(qmgl::IMemoryAllocator* arena) = nullptr;
    // The name of every scene built so far, in order.
    std::vector<std::string> m_scenes;

private:
    static void ObserveScene(void* context, const Game::SceneState& scene);

    TempDirectory m_root;
    std::unique_ptr<LaunchEnvironment> m_environment;
    std::unique_ptr<TemplateContent> m_content;
    std::string m_executable;
    Game::LaunchState m_launch;
    std::unique_ptr<Game::Application> m_application;
    bool m_platform = false;
    bool m_launched = false;
    bool m_started = false;
};

class SceneFlowRig : public GameInputRigOver<SceneFlowBase> {
protected:
    void SetUp() override;
    void TearDown() override;

    // One update pass and its draw, with the pads held as they are. False
    // once the scene is gone (the flow has ended).
    bool Pass();
    // `count` passes, or fewer when the flow ends.
    void Passes(int32_t count);
    // Passes until `name` is the current scene, at most `limit` counted by
    // a WalkBound; true when it came.
    bool PassUntilScene(const char* name, int32_t limit);
    // Passes until `done()` holds, at most `limit` counted by a WalkBound
    // (the passes made while a load is in flight are not, and a standstill
    // of the loads fails the test with what they were); true when it came.
    template <class Done>
    bool PassUntil(Done&& done, int32_t limit)
    {
        WalkBound bound(limit);
        if (limit <= 0)
            return done();
        while (!done())
            if (!BoundedPass(bound))
                return done();
        return true;
    }
    // One pass, counted by `bound`. False once the flow has ended or the
    // bound has run out; a standstill adds a failure that names the scene,
    // the pass and each loader's jobs, and a bound that runs out in the boot
    // (either way) one that names what the boot still waits for.
    bool BoundedPass(WalkBound& bound);
    // What the loaders and the scenes have done so far.
    WalkProgress Progress() const;

    // Holds exactly these actions for the following passes (none: releases
    // every button); the next pass reads a newly held action as pressed.
    void Hold(std::initializer_list<int32_t> actions);
    // Holds `action` for one pass, then releases it for one.
    void Press(int32_t action);

    // The current scene's name ("" when there is none).
    std::string SceneName() const;
    // The name of every scene the program has built, in order.
    const std::vector<std::string>& Scenes() const { return m_scenes; }
    int32_t PassCount() const { return m_passCount; }
    // Whether a file load waits or runs on either resource loader. A pass
    // made meanwhile waits on the file threads, whose pace is the machine's:
    // a walk that bounds its passes leaves such passes out of the count, so
    // a busy machine only makes it take more of them.
    static bool LoadsInFlight();

private:
    int32_t m_passCount = 0;
};

}  // namespace testsupport
