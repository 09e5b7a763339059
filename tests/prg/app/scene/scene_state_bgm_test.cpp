// A scene change silences the leaving scene's music: the scene flow stops
// both BGM channels and waits for their players before the old scene goes.
#include "app/scene/scene_state.h"

#include <gtest/gtest.h>

#include "prg/sound/bgm_test_rig.h"
#include "support/recording_allocator.h"

namespace soundtest {
namespace {

// What the leaving scene's destructor saw of the two players.
struct SeenAtDestruction {
    bool destroyed = false;
    size_t stops[2] = {};
    bool stopAllRunning = true;
};
SeenAtDestruction g_seen;
Sound::BgmStreamControl* g_control = nullptr;
ScriptedBgmPlayer* g_players = nullptr;

class MusicScene final : public Game::SceneState {
public:
    ~MusicScene() override
    {
        g_seen.destroyed = true;
        g_seen.stops[0] = g_players[0].stops.size();
        g_seen.stops[1] = g_players[1].stops.size();
        g_seen.stopAllRunning = g_control->IsStopAllRunning();
    }
    Game::TransitionHolder Update(Graphics::RenderFrame*) override { return Game::MakeEndTransition(m_arena); }
    static inline qmgl::IMemoryAllocator* m_arena = nullptr;
};

class SceneChangeMusicTest : public BgmRig<SoundFixture> {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        StartBgm();
        g_seen = SeenAtDestruction{};
        g_control = control;
        g_players = players;
    }
    void TearDown() override
    {
        g_control = nullptr;
        g_players = nullptr;
        StopBgm();
        SoundFixture::TearDown();
    }
};

TEST_F(SceneChangeMusicTest, TheLeavingScenesMusicHasStoppedBeforeTheSceneIsDestroyed)
{
    // Channel 0 plays the scene's music.
    WriteBgm(5);
    Channel0().Play(5, Sound::BgmPlayParam());
    control->Update(0.016f);
    SettleLoads();
    control->Update(0.016f);
    players[0].state = Sound::kBgmStatePlaying;
    control->Update(0.016f);
    ASSERT_TRUE(players[0].stops.empty());
    ASSERT_TRUE(players[1].stops.empty());

    testsupport::RecordingAllocator arena;
    MusicScene::m_arena = &arena;
    Game::SceneHolder holder;
    void* memory = arena.Allocate(sizeof(MusicScene), &qmgl::kDefaultTag);
    ASSERT_NE(memory, nullptr);
    holder.scene = ::new (memory) MusicScene();
    holder.allocator = &arena;
    players[0].state = 0;  // the library's stop takes effect at once
    EXPECT_TRUE(Game::RunSceneStep(&holder, nullptr));
    ASSERT_TRUE(g_seen.destroyed);
    EXPECT_EQ(holder.scene, nullptr);
    EXPECT_GE(g_seen.stops[0], 1u) << "channel 0's player was stopped first";
    EXPECT_GE(g_seen.stops[1], 1u) << "and channel 1's";
    EXPECT_FALSE(g_seen.stopAllRunning) << "the wait had ended";
    EXPECT_EQ(Channel0().GetPendingId(), -1);
    MusicScene::m_arena = nullptr;
}

}  // namespace
}  // namespace soundtest
