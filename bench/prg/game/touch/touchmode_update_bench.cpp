// The touch-mode manager's frame with no touch running: the search over
// 1,343 entries (a tenth of them in the current zone) with 80 characters
// for the touchable walk, against a plain loop doing only the zone test
// over the same rows. Every frame must allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/touch/touchmode_manager.h"
#include "prg/heap_count.h"
#include "qmgl/core/engine_context.h"
#include "support/game/recording_camera.h"
#include "system/memory/arenas.h"

namespace {

using namespace Game::Touchmode;

constexpr int32_t kEntries = kGameTouchEntryCount;
constexpr int32_t kCharacters = 80;
constexpr float kFrame = 1.0f / 60.0f;
constexpr uint16_t kFirstId = 6000;  // clear of the other benchmarks' characters

struct TouchScene {
    std::vector<TouchEntryDef> defs;
    std::vector<TouchArea> areas;
    std::vector<TouchCameraDef> cameras;
    std::vector<TouchViewDef> views;
    std::vector<TouchPoseDef> poses;
    std::vector<TouchTargetDef> targets;
    testsupport::RecordingCamera camera{Game::Camera::kCameraModeFixed};
    int32_t zone = 0;
    int32_t inZone = 0;
    int32_t offered = -1;  // the one entry the player stands in
    bool ready = false;
    int sceneContext = 0;

    TouchScene()
    {
        if (System::get_game_allocator() == nullptr) {
            static uint8_t block[16 << 20];
            qmgl::S_ENGINE_CONTEXT_PARAM params;
            params.fileSystem.flags = 0;
            qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
            if (context == nullptr || !System::InitializeArenas(context, System::ArenaSizing{}))
                return;
        }
        // Other benchmarks of the program may have characters of their own.
        if (Character::CharacterManager::GetInstance() == nullptr)
            Character::CharacterManager::Initialize();
        Character::CharacterObject* player =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), kFirstId, 0);
        if (player == nullptr || Game::Player::CreatePlayerObject(0, player) == nullptr)
            return;
        for (int32_t i = 1; i < kCharacters; ++i) {
            Character::CharacterObject* c =
                Character::CharacterManager::CreateCharacter(30, static_cast<uint16_t>(kFirstId + i), 0);
            if (c == nullptr)
                return;
            Math::Matrix44 world = c->GetWorldMatrix();
            world.r[3] = Math::Vector4{static_cast<float>(i * 37 % 2000), 0.0f, static_cast<float>(i * 53 % 2000), 1.0f};
            c->SetWorldMatrix(world);
            if (i % 8 == 0)
                c->flags |= 0x80000;  // touchable
        }

        Game::Camera::CameraManager::SetCameraForMode(Game::Camera::kCameraModeFixed, &camera);
        Game::Camera::CameraRequest request;
        int32_t id = 0;
        request.InitFixed(id);
        testsupport::EnterCamera(request);
        camera.view.eye = Math::Vector4{0.0f, 0.0f, -100.0f, 1.0f};
        camera.view.target = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        camera.view.viewProjection = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        if (Game::Camera::CameraManager::GetActiveView() != &camera.view)
            return;

        zone = Game::ZoneManager::GetInstance()->GetCurrentZone();
        const std::size_t rows = static_cast<std::size_t>(kEntries) + 1;
        defs.assign(rows, TouchEntryDef{});
        areas.assign(rows, TouchArea{});
        cameras.assign(rows, TouchCameraDef{});
        views.assign(rows, TouchViewDef{});
        poses.assign(rows, TouchPoseDef{});
        targets.assign(rows, TouchTargetDef{1, 0, {}, {}, kNoGhostListGroup, kNoTouchSound});
        constexpr int32_t kKinds[] = {1, 4, 5, 15, 23};
        for (int32_t i = 0; i < kEntries; ++i) {
            TouchEntryDef& d = defs[static_cast<std::size_t>(i)];
            d.kind = kKinds[i % 5];
            d.promptText = 4;
            d.promptMode = 6;
            d.doorMapId = -1;
            const bool here = i % 10 == 0;
            d.zone = here ? zone : zone + 1 + i % 7;
            inZone += here ? 1 : 0;
            // Spread over the stage, away from the player at the origin.
            areas[static_cast<std::size_t>(i)] = TouchArea{300.0f + static_cast<float>(i % 40) * 150.0f, 0.0f,
                                                           300.0f + static_cast<float>(i / 40) * 150.0f, 200.0f,
                                                           100.0f, 0.0f, 0.0f};
            targets[static_cast<std::size_t>(i)].target[1] = 0.5f;
        }
        // One entry of the zone around the player, offered every frame.
        offered = 700;
        areas[static_cast<std::size_t>(offered)] = TouchArea{0.0f, 0.0f, 0.0f, 200.0f, 100.0f, 0.0f, 0.0f};
        defs[static_cast<std::size_t>(offered)].kind = 1;
        defs[static_cast<std::size_t>(offered)].zone = zone;
        s_scene = this;

        TouchmodeManager* manager = TouchmodeManager::GetInstance();
        manager->SetTableSource(&Source);
        if (!manager->CreateRunner(&sceneContext) || !manager->LoadStageEntries(kTouchTableSetGame) ||
            manager->GetEntryCount() != kEntries)
            return;
        for (int32_t i = 0; i < kEntries; ++i)
            manager->SetEntryEnabled(i, true);
        ready = true;
    }

    static void Source(int32_t, TouchTableBinding* out)
    {
        TouchScene& s = *s_scene;
        *out = TouchTableBinding{s.defs.data(),  s.areas.data(), s.cameras.data(), s.views.data(),
                                 s.poses.data(), s.targets.data(), static_cast<int64_t>(s.defs.size())};
    }
    static inline TouchScene* s_scene = nullptr;
};

TouchScene& Scene()
{
    static TouchScene scene;
    return scene;
}

void BM_TouchmodeUpdateSearch(benchmark::State& state)
{
    TouchScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    for (auto _ : state) {
        const uint64_t before = gamebench::HeapNewCount();
        manager->Update(kFrame);
        if (gamebench::HeapNewCount() != before) {
            state.SkipWithError("a frame allocated");
            return;
        }
        if (!manager->IsPromptShown() || manager->GetTouchId() != scene.offered) {
            state.SkipWithError("the entry around the player was not offered");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}
BENCHMARK(BM_TouchmodeUpdateSearch);

// The reference: the zone comparison alone over the same rows.
void BM_TouchmodeZoneLoop(benchmark::State& state)
{
    TouchScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    const TouchEntryDef* defs = scene.defs.data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(defs);
        const int32_t zone = Game::ZoneManager::GetInstance()->GetCurrentZone();
        int32_t count = 0;
        for (int32_t i = 0; i < kEntries; ++i)
            count += (defs[i].zone == 0 || defs[i].zone == zone) ? 1 : 0;
        if (count != scene.inZone) {
            state.SkipWithError("wrong zone count");
            return;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}
BENCHMARK(BM_TouchmodeZoneLoop);

}  // namespace
