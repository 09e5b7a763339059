// The game's own out-game services over a real layout manager and loader:
// a logo layout whose file is missing still ends the load wait, and counts
// as absent, so that the logo loop does not wait for it to finish.
#include "app/scene/outgame_services.h"

#include <gtest/gtest.h>

#include "layout/layout_manager.h"
#include "layout/title/layout_company_logo.h"
#include "prg/layout/layout_loader_fixture.h"

namespace {

class OutgameServicesTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
    }
    void TearDown() override
    {
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    Layout::LayoutManager* manager = nullptr;
};

TEST_F(OutgameServicesTest, LogoWhoseFileIsMissingIsLoadedButAbsent)
{
    Game::OutgameServices* services = Game::GetOutgameServices();
    const int32_t kind = Layout::LayoutCompanyLogo::kKind;
    EXPECT_EQ(services->FindLogo(kind), nullptr);
    services->RequestLayout(kind);
    manager->Update();
    LoadAndSetUp();
    EXPECT_TRUE(services->IsLayoutLoaded(kind)) << "the failed file ends the wait";
    EXPECT_EQ(services->FindLogo(kind), nullptr);
    services->UnloadLayout(kind);
    manager->Update();
    EXPECT_FALSE(services->IsLayoutLoaded(kind));
}

}  // namespace
