// The boot over the template content on the scene-flow rig: its start-up
// logo's panels hold for their seconds of the rig's pass clock whatever the
// machine's pace, and a walk whose bound runs out in the boot names what the
// boot still waits for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/scene/boot_scene.h"
#include "layout/layout_manager.h"
#include "layout/title/layout_company_logo.h"
#include "sound/sound_system.h"
#include "support/app/boot_waits.h"
#include "support/app/scene_flow_rig.h"

namespace {

using Game::BootScene;
using Layout::LayoutCompanyLogo;

// Passes the boot may take over the template content (it takes about 200
// with its logo); none of these waits is expected to come near it.
constexpr int32_t kMostBootPasses = 4000;
// The rig's update step, and a panel's hold (the logo's 2.5 s) in passes.
constexpr int32_t kPassesPerSecond = 30;
constexpr int32_t kPanelHoldPasses = 75;

class SceneFlowBootTest : public testsupport::SceneFlowRig {
protected:
    const BootScene* Boot() const { return dynamic_cast<const BootScene*>(App()->GetScene()); }
    // The boot's start-up logo once it is made, else null.
    static const LayoutCompanyLogo* Logo()
    {
        const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
        return layouts != nullptr
                   ? dynamic_cast<const LayoutCompanyLogo*>(layouts->FindLayout(BootScene::GetStartupLayoutKind()))
                   : nullptr;
    }
    // Passes (at most kMostBootPasses) until `done` holds in the boot; false
    // when the boot ended or the passes ran out first.
    template <class Done>
    bool PassInTheBootUntil(Done&& done)
    {
        for (int32_t i = 0; i < kMostBootPasses; ++i) {
            if (Boot() == nullptr)
                return false;
            if (done(*Boot()))
                return true;
            if (!Pass())
                return false;
        }
        return false;
    }
};

// The logo's holds are timed in seconds, which the rig's clock turns into
// passes: each panel holds for its 2.5 s of passes on any machine, the first
// one too (the logo reads the clock on the update that makes it).
TEST_F(SceneFlowBootTest, TheLogosPanelsHoldForTheirSecondsOfPasses)
{
    ASSERT_TRUE(PassInTheBootUntil([](const BootScene& boot) { return boot.IsStartupLayoutStarted(); }));
    std::map<int32_t, int32_t> passesInState;
    for (int32_t i = 0; i < kMostBootPasses && Boot() != nullptr; ++i) {
        const LayoutCompanyLogo* logo = Logo();
        ASSERT_NE(logo, nullptr) << "the boot's logo went before the boot";
        ++passesInState[logo->GetState()];
        ASSERT_TRUE(Pass());
    }
    ASSERT_EQ(Boot(), nullptr) << "the boot did not hand over within " << kMostBootPasses << " passes";
    for (int32_t state : {LayoutCompanyLogo::kLogo, LayoutCompanyLogo::kLoadingHold}) {
        SCOPED_TRACE("state " + std::to_string(state));
        EXPECT_GE(passesInState[state], kPanelHoldPasses);
        EXPECT_LE(passesInState[state], kPanelHoldPasses + kPassesPerSecond / 10);
    }
}

// What the boot waits for, read from the services it polls: right after it
// requested the system data nothing of it is in (no load can have started
// on the pass of the request), and while its logo plays only the logo.
TEST_F(SceneFlowBootTest, ABoundThatRunsOutInTheBootNamesWhatTheBootWaitsFor)
{
    EXPECT_EQ(testsupport::BootWaits(*Boot()), std::vector<std::string>{"its first updates"});
    ASSERT_TRUE(PassInTheBootUntil([](const BootScene& boot) {
        return boot.GetStepIndex() == BootScene::kStepIndexInitializeSystems &&
               boot.GetStepState() == BootScene::kStepStarted;
    }));
    std::vector<std::string> requested = {"the common message files", "layout screen set 0", "layout screen set 1",
                                          "the system sound-effect banks"};
    const Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    if (sound != nullptr && sound->GetVoiceSystem() != nullptr)
        requested.push_back("the voice pack indexes");
    EXPECT_EQ(testsupport::BootWaits(*Boot()), requested);

    ASSERT_TRUE(PassInTheBootUntil([](const BootScene& boot) { return boot.IsStartupLayoutStarted(); }));
    // The logo holds for far more passes than this bound gives the walk.
    constexpr int32_t kShortBound = 10;
    ::testing::TestPartResultArray failures;
    bool reached = true;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        reached = PassUntilScene("out-game load", kShortBound);
    }
    EXPECT_FALSE(reached);
    ASSERT_EQ(failures.size(), 1);
    const std::string logo = "the start-up logo (kind " + std::to_string(BootScene::GetStartupLayoutKind()) + ")";
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the boot waits for " + logo + " in its state"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
}

}  // namespace
