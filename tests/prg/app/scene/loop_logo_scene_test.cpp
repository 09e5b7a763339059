// The logo loop: the logo kind by text language and regional variant, the
// load and play steps, the way back through the out-game load scene to the
// title, and a logo without a layout counting as finished.
#include "app/scene/loop_logo_scene.h"

#include <gtest/gtest.h>

#include "app/platform/platform.h"
#include "app/scene/scene_flow.h"
#include "host/os/file/user_folder.h"
#include "host/store/store_script.h"
#include "layout/title/layout_company_logo.h"
#include "character/option/option_manager.h"
#include "prg/app/scene/outgame_scene_rig.h"
#include "support/temp_directory.h"

namespace {

using Game::LoopLogoScene;
using Layout::LayoutCompanyLogo;

class LoopLogoSceneTest : public outgametest::OutgameSceneRig {
protected:
    void SetUp() override
    {
        OutgameSceneRig::SetUp();
        host::os::SetDocumentsFolderOverride(documents.Path().c_str());
        host::store::ResetScript();
        System::ResetPlatform();
        services.setLoaded = true;
    }
    void TearDown() override
    {
        System::ResetPlatform();
        host::store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
        OutgameSceneRig::TearDown();
    }
    // The platform started in a country of the regional variant or not.
    void StartPlatform(bool regional)
    {
        System::ResetPlatform();
        host::store::Script script;
        script.country = regional ? "US" : "GB";
        host::store::SetScript(script);
        ASSERT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        ASSERT_EQ(System::IsRegionalTitleVariant(), regional);
    }

    testsupport::TempDirectory documents;
    LayoutCompanyLogo logo{nullptr};
};

TEST_F(LoopLogoSceneTest, EnglishWithoutTheRegionalVariantLoadsLayout32)
{
    struct Case {
        uint16_t language;
        bool regional;
        int32_t kind;
    };
    const Case cases[] = {{1, false, 32}, {1, true, 31}, {0, false, 31}, {2, false, 31}, {5, true, 31}};
    for (const Case& c : cases) {
        StartPlatform(c.regional);
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        Build<LoopLogoScene>();
        EXPECT_EQ(Update(), "stay");
        const std::string load = "load " + std::to_string(c.kind);
        EXPECT_EQ(services.Take(), (std::vector<std::string>{load, "load set 2"}))
            << c.language << " " << c.regional;
    }
}

TEST_F(LoopLogoSceneTest, PlaysTheLoadedLogoAndGoesBackToTheTitle)
{
    Game::SceneFlow::SetOutgameDestination(1);
    services.loadedKinds = {31};
    services.logos[31] = &logo;
    LoopLogoScene* loop = Build<LoopLogoScene>();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"load set 2"})) << "a loaded logo is not asked for";
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(loop->GetStepIndex(), 0);
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(loop->GetStepIndex(), 1);
    EXPECT_TRUE(loop->IsStarted());
    EXPECT_EQ(logo.GetState(), LayoutCompanyLogo::kLogoPending);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"common layouts"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Update(), "stay");
    logo.finished = true;
    EXPECT_EQ(Update(), "out-game load");
    EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 0);
}

TEST_F(LoopLogoSceneTest, LogoWithoutALayoutCountsAsFinished)
{
    Game::SceneFlow::SetOutgameDestination(1);
    services.loadedKinds = {31};  // loaded, but its file gave no layout
    Build<LoopLogoScene>();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "out-game load");
    EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 0);
}

}  // namespace
