// A pad script's wait behind a load that never ends: the real loaders, held
// by a gate on the scheduler thread so that the load stays in flight, are
// read as the application reads them each pass; the wait fails naming the
// load instead of waiting for ever.
#include "app/run_control/pad_script_loads.h"

#include <gtest/gtest.h>

#include <string>

#include "app/run_control/pad_script_player.h"
#include "prg/system/loader_fixture.h"

namespace {

using qmtest::RawResource;
using qmtest::SchedulerGate;

class PadScriptLoadsTest : public qmtest::LoaderFixture {
protected:
    void TearDown() override
    {
        LoadAll();
        for (RawResource* resource : m_resources)
            Release(resource);
        while (queue->CountDataDestroys() != 0)
            queue->ProcessData();
        LoaderFixture::TearDown();
    }
    RawResource* Queue(System::ResourceLoader* loader, const char* path)
    {
        RawResource* resource = MakeRaw(path);
        if (resource == nullptr)
            return nullptr;
        m_resources.push_back(resource);
        EXPECT_TRUE(loader->Queue(resource));
        return resource;
    }
    static Game::PadScript Read(const char* text)
    {
        Game::PadScript script;
        std::string error;
        EXPECT_TRUE(Game::ReadPadScript(text, "stuck.pad", &script, &error)) << error;
        return script;
    }

    std::vector<RawResource*> m_resources;
};

// No loader published, or loaders without work: nothing in flight.
TEST_F(PadScriptLoadsTest, IdleLoadersHoldNothingInFlight)
{
    const Game::PadScriptLoads idle = Game::ReadPadScriptLoads(5);
    EXPECT_FALSE(idle.inFlight);
    EXPECT_EQ(idle.oldest, "");
    EXPECT_EQ(idle.milliseconds, 5);
    System::ResourceLoader::DestroyLoaders();
    EXPECT_FALSE(Game::ReadPadScriptLoads(0).inFlight);
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
    first = System::ResourceLoader::Get(0);
    second = System::ResourceLoader::Get(1);
}

// The second loader is served first: with both at work, its load is the one
// named.
TEST_F(PadScriptLoadsTest, TheSecondLoadersLoadIsTheOneInFront)
{
    temp.Write("a.bin", Pattern(16));
    temp.Write("b.bin", Pattern(16));
    Queue(first, "RES:/a.bin");
    Queue(second, "RES:/b.bin");
    const Game::PadScriptLoads loads = Game::ReadPadScriptLoads(0);
    EXPECT_TRUE(loads.inFlight);
    EXPECT_EQ(loads.oldest, "RES:/b.bin");
}

TEST_F(PadScriptLoadsTest, AWaitBehindALoadThatNeverEndsFailsWithItsLineAndTheLoad)
{
    // Passes tried at most: well past both bounds at a second a pass.
    constexpr uint64_t kPassLimit = 2000;
    temp.Write("stage/stuck.bin", Pattern(64));
    Queue(first, "RES:/stage/stuck.bin");
    Game::PadScriptPlayer player(Read("0 a\nafter \"scene: in-game\" within 4\n"));
    player.Install();
    {
        SchedulerGate gate(first->GetScheduler());
        // Its open waits behind the gate: the load never ends while it holds.
        EXPECT_TRUE(first->Step(second));
        uint64_t pass = 0;
        bool failed = false;
        for (; pass < kPassLimit && !failed; ++pass) {
            const Game::PadScriptLoads loads = Game::ReadPadScriptLoads(static_cast<int64_t>(pass) * 1000);
            ASSERT_TRUE(loads.inFlight) << pass;
            failed = player.Advance(pass, loads);
        }
        ASSERT_TRUE(failed) << "the wait never failed";
        EXPECT_EQ(player.GetFailure(), "stuck.pad:2: \"scene: in-game\" waits for the load of "
                                       "\"RES:/stage/stuck.bin\", which made no progress in 600 s and 600 passes "
                                       "(pass 600)");
    }
    player.Uninstall();
}

}  // namespace
