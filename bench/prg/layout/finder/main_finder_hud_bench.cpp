// One frame of the Finder HUD, UpdateHud then QueueDraw, on a Finder layout
// of 1,500 panes with every part of mission kind 0, fed a record that moves
// the charge, the capture level, the roll, the gauges and the target count
// every frame. The layout's own frame panes are bound once; what the parts
// and handles still find by name each frame walks the layout's pane list.
// The reference runs the same code on a layout of the same size whose
// filler panes come after the HUD's, so that every by-name lookup ends
// among the first panes, as a lookup cached at binding would cost; the
// ratio is the share of the frame those lookups take.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/game_arenas.h"
#include "support/layout/finder_layout_builder.h"

namespace {

// Panes of the benchmark's Finder layout.
constexpr uint32_t kPanes = 1500;
// The record repeats after this many frames.
constexpr int32_t kCycle = 120;

class HudScene {
public:
    explicit HudScene(bool fillerFirst)
    {
        failure = "no arenas";
        if (!benchsupport::SetUpGameArenas())
            return;
        Character::CharacterManager::Initialize();
        Character::CharacterObject* self =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        m_player = self != nullptr ? Game::Player::CreatePlayerObject(0, self) : nullptr;
        failure = "no player";
        if (m_player == nullptr)
            return;
        m_player->RaiseFinder();
        // The layout without fillers tells how many to add.
        const uint32_t base = [] {
            testsupport::FinderLayoutRig probe;
            probe.Build(testsupport::kFinderLayoutKind);
            return probe.CountPanes();
        }();
        failure = "the Finder layout alone has more panes than the benchmark's";
        if (base + 1 >= kPanes)
            return;
        // One pane holds the fillers.
        m_rig.Build(testsupport::kFinderLayoutKind, static_cast<int32_t>(kPanes - base - 1), fillerFirst);
        failure = "the layout has the wrong size";
        if (m_rig.CountPanes() != kPanes)
            return;
        m_hud = std::make_unique<Layout::MainFinderLayout>(m_rig.Instance());
        // Its allocator needs the arenas.
        m_frame = std::make_unique<Graphics::RenderFrame>();
        failure = "";
    }
    ~HudScene()
    {
        m_frame.reset();
        m_hud.reset();
        m_rig.Release();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
    }
    HudScene(const HudScene&) = delete;
    HudScene& operator=(const HudScene&) = delete;

    bool Ready() const { return m_hud != nullptr; }

    // One frame; false when the HUD queued anything but its one instance.
    bool Frame(int32_t n)
    {
        const int32_t i = n % kCycle;
        Layout::FinderHudState state = Layout::InitialFinderHudState();
        state.candidatePresent = i % 10 < 5;
        state.targetAimed = i % 20 < 10;
        state.rollAngle = 0.2f * std::sin(0.05f * static_cast<float>(i));
        state.rollOffset = 0.1f * std::cos(0.05f * static_cast<float>(i));
        state.playerLife = 1.0f - static_cast<float>(i) / kCycle;
        state.psychoGauge = static_cast<float>(i) / kCycle;
        state.wetness = static_cast<float>(i % 30) / 30.0f;
        state.targetLifeShown = 0.5f + 0.5f * std::cos(0.1f * static_cast<float>(i));
        state.targetLifeTrail = state.targetLifeShown;
        state.charge = static_cast<float>(i % 40) / 39.0f;
        state.grade = i / 24;
        state.aimAngle = state.rollAngle;
        state.lockCount = static_cast<uint8_t>(i / 20);
        state.frameSwayX = 0.5f * std::sin(0.02f * static_cast<float>(i));
        state.frameSwayY = 0.5f * std::cos(0.02f * static_cast<float>(i));
        m_frame->Reset();
        m_hud->SetHudState(state);
        m_hud->UpdateHud(false);
        m_hud->QueueDraw(m_frame.get(), nullptr);
        return m_frame->layoutQueue.size() == 1;
    }

    const char* failure = "";

private:
    Game::Player::PlayerObject* m_player = nullptr;
    testsupport::FinderLayoutRig m_rig;
    std::unique_ptr<Layout::MainFinderLayout> m_hud;
    std::unique_ptr<Graphics::RenderFrame> m_frame;
};

void RunHudFrames(benchmark::State& state, bool fillerFirst)
{
    HudScene scene(fillerFirst);
    if (!scene.Ready()) {
        state.SkipWithError(scene.failure);
        return;
    }
    int32_t n = 0;
    for (auto _ : state) {
        if (!scene.Frame(n++)) {
            state.SkipWithError("the HUD was not queued");
            return;
        }
    }
    state.counters["panes"] = kPanes;
}

// The HUD's panes after the 1,400 fillers: by-name lookups walk them.
void BM_FinderHudFrame(benchmark::State& state) { RunHudFrames(state, true); }
// The same code with every lookup ending at once: the cost of lookups
// cached at binding.
void BM_FinderHudFrameNearLookups(benchmark::State& state) { RunHudFrames(state, false); }

BENCHMARK(BM_FinderHudFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinderHudFrameNearLookups)->Unit(benchmark::kMicrosecond);

}  // namespace
