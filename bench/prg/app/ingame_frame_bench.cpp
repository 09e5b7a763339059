// One in-game frame of the template mission: the program started over the
// template content on this thread (the scene-flow rig), a new game walked
// into the template stage, the player in room B, and 1, 4 or 16 ghosts
// (KAGOME) loaded and put there as the ghost encounter loads and puts a
// group's. Each iteration is one update pass with its render
// submission. The reference is the same frame with the characters' row of
// the play step left out (no behaviour, no motion): the frame's fixed cost.
// Every run checks that the ghosts are all there, that play goes on and
// that the pass drew a frame, and counts the primitives a frame drew.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/ingame/ingame_play_managers.h"
#include "character/character_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_spawns.h"
#include "game/story/event_script/script_operands.h"
#include "host/gpu/context/pass_counter.h"
#include "item/put/put_item.h"
#include "item/put/spawned_objects.h"
#include "qmgl/device/graphics_device.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/world/template_stage_layout.h"
#include "system/bank/character_bank_manager.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"

namespace {

namespace ts = testsupport::template_stage;

// The template's ghost (KAGOME) and the act its encounter puts it in.
constexpr int32_t kKagomeType = 28;
constexpr const char kGhostAct[] = "ACT_MACRO_CMN_ENEMY_STAND";
// The ghosts stand in a grid of 4 x 4 about the encounter's place, this
// far apart, inside room B.
constexpr int32_t kGridSide = 4;
constexpr float kGridSpacing = 60.0f;
// Where the player stands: the middle of room B, inside the encounter's box.
constexpr ts::Point kPlayerPlace = ts::kRoomB;
// Where the ghosts stand, in a grid: room B's far side from the player.
constexpr ts::Point kGhostsPlace{730.0f, ts::kFloorTop, -30.0f};
// Passes the ghost's load set may take.
constexpr int32_t kMostLoadPasses = 2000;
// The encounter's ghost ids, from its first: room for the largest group.
constexpr uint16_t kEncounterIdEnd = Game::Ghost::kFirstEncounterId + 64;

bool Never()
{
    return false;
}

class InGameFrameRig final : public testsupport::SceneFlowWalk {
public:
    void TestBody() override {}

    // The program up to play in room B with the ghost's load set loaded
    // as the encounter loads a group's; false (the reason told) when any
    // step did not come.
    bool Start(benchmark::State& state)
    {
        SetUp();
        m_setUp = true;
        if (!Started())
            return Fail(state, "the program did not start");
        EnterTheTemplateStage();
        if (HasFatalFailure() || !InPlay())
            return Fail(state, "the walk did not reach play in the template stage");
        StandPlayerUntil(kPlayerPlace, &Never);
        // The ghost's set and the item sets it brings (its hair), in free
        // slots of the character bank under the encounter's instance (the
        // template's bank set keeps no ghost-set slots to load a group into).
        Game::CharacterBankManager* bank = Game::CharacterBankManager::GetInstance();
        System::LoadsetList sets;
        sets.push_back(System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(kKagomeType));
        System::LoadSetIdHelper::GetInstance()->AddDependentItemSets(sets);
        const uint32_t command =
            sets.front() != System::kNoLoadSet
                ? bank->LoadLoadsetListToSlot(sets, -1, static_cast<int32_t>(sets.size()),
                                              Game::CharacterBankManager::kGhostSetInstance)
                : 0;
        if (command == 0)
            return Fail(state, "the character bank has no room for the ghost's set");
        for (int32_t i = 0; i < kMostLoadPasses && !bank->IsCommandDone(command); ++i)
            Pass();
        if (!Character::CharacterManager::IsCharacterSetLoaded(kKagomeType, Game::Ghost::kEncounterSpawn))
            return Fail(state, "the ghost's set did not load");
        return true;
    }

    // Puts or releases ghosts until `count` stand; false when a put made
    // nothing.
    bool SetGhosts(int32_t count)
    {
        while (Character::CharacterManager::CountOfType(kKagomeType, false) > count) {
            Character::CharacterObject* last = nullptr;
            Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
            for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
                if (c->GetType() == kKagomeType)
                    last = c;
            walk.End();
            Item::ReleaseSpawnedObject(Item::PutObject{last, nullptr});
        }
        // As the encounter puts a group's ghost: by its position and yaw,
        // in the encounter's instance, asked for the group's act.
        const int32_t act = Game::Story::EventScript::FindActNameIndex(kGhostAct);
        for (int32_t n = Character::CharacterManager::CountOfType(kKagomeType, false); n < count; ++n) {
            const uint16_t id =
                Character::CharacterManager::FindFreeId(kKagomeType, Game::Ghost::kFirstEncounterId, kEncounterIdEnd);
            const float offset = 0.5f * static_cast<float>(kGridSide - 1);
            const Math::Vector4 position{
                kGhostsPlace.x + (static_cast<float>(n % kGridSide) - offset) * kGridSpacing, ts::kFloorTop,
                kGhostsPlace.z - (static_cast<float>(n / kGridSide) + 1.0f) * kGridSpacing, 1.0f};
            Character::CharacterObject* ghost =
                Item::PutItem::PutAtPosition(Item::kPutKindCharacter, kKagomeType, id, position, 0.0f,
                                             Game::Ghost::kEncounterSpawn)
                    .character;
            if (ghost == nullptr)
                return false;
            Character::CharacterObject::RequestAct(ghost, act);
        }
        return Character::CharacterManager::CountOfType(kKagomeType, false) == count;
    }

    // One update pass and its draw; null, or what went wrong: play ended,
    // a ghost went or no frame was drawn.
    const char* Frame(int32_t ghosts)
    {
        const uint64_t draws = App()->GetDrawCount();
        if (!Pass() || !InPlay())
            return "play ended";
        if (App()->GetDrawCount() == draws)
            return "the pass drew no frame";
        // Every ghost still there, and still alive.
        if (Character::CharacterManager::CountOfType(kKagomeType, true) != ghosts)
            return "a ghost went";
        return nullptr;
    }

    void Stop()
    {
        if (m_setUp)
            TearDown();
        m_setUp = false;
    }

private:
    static bool Fail(benchmark::State& state, const char* why)
    {
        std::fprintf(stderr, "in-game frame: %s\n", why);
        state.SkipWithError(why);
        return false;
    }

    bool m_setUp = false;
};

// One program for the process: its start-up and walk take seconds, and
// the game keeps one engine context a process. It is shut down (and its
// folder removed) at exit.
InGameFrameRig* g_rig = nullptr;
bool g_tried = false;

void StopRig()
{
    if (g_rig != nullptr)
        g_rig->Stop();
    delete g_rig;
    g_rig = nullptr;
}

InGameFrameRig* Rig(benchmark::State& state)
{
    if (!g_tried) {
        g_tried = true;
        g_rig = new InGameFrameRig();
        const bool started = g_rig->Start(state);
        // Registered once the start-up has made the statics it uses, so
        // that the shutdown runs before their destructors.
        std::atexit(&StopRig);
        if (!started) {
            StopRig();
            return nullptr;
        }
    }
    if (g_rig == nullptr)
        state.SkipWithError("the program could not be started");
    return g_rig;
}

// The primitives the process's device has drawn so far (0 without one).
uint64_t PrimitivesDrawn()
{
    host::gpu::WorkCounters counts;
    const qmgl::CGraphicsDevice* device = qmgl::CGraphicsDevice::GetProcessDevice();
    return device != nullptr && device->ReadWorkCounters(&counts) ? counts.primitivesDrawn : 0;
}

void RunFrames(benchmark::State& state, const char* leftOut)
{
    InGameFrameRig* rig = Rig(state);
    if (rig == nullptr)
        return;
    const int32_t ghosts = static_cast<int32_t>(state.range(0));
    Game::IngamePlay::SetLeftOutManagerStep(nullptr);
    if (!rig->SetGhosts(ghosts)) {
        state.SkipWithError("the ghosts could not be put");
        return;
    }
    if (const char* wrong = rig->Frame(ghosts)) {
        state.SkipWithError(wrong);
        return;
    }
    Game::IngamePlay::SetLeftOutManagerStep(leftOut);
    const uint64_t primitives = PrimitivesDrawn();
    for (auto _ : state) {
        if (const char* wrong = rig->Frame(ghosts)) {
            state.SkipWithError(wrong);
            break;
        }
    }
    Game::IngamePlay::SetLeftOutManagerStep(nullptr);
    state.counters["ghosts"] = static_cast<double>(ghosts);
    state.counters["primitives"] = benchmark::Counter(static_cast<double>(PrimitivesDrawn() - primitives),
                                                      benchmark::Counter::kAvgIterations);
}

void BM_InGameFrame(benchmark::State& state)
{
    RunFrames(state, nullptr);
}

void BM_InGameFrameFixedCost(benchmark::State& state)
{
    RunFrames(state, "characters");
}

BENCHMARK(BM_InGameFrame)->ArgName("ghosts")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameFrameFixedCost)->ArgName("ghosts")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
