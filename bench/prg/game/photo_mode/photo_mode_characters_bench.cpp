// One frame of the posed characters: PhotoModeCharacters::Update with all
// six slots running and 30 characters in the scene (the joint box,
// elevation and cone tests and the fades of each), against the same walk
// over the same 36 characters doing only the distance from the eye to
// their joint 2. The scene characters stand on a circle about the eye, all
// facing +z, so that the cone hides those whose faces look at it; half of
// them have a visibility row.
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <vector>

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "game/photo_mode/characters/photo_mode_character_fade.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/characters/photo_mode_loader.h"
#include "prg/game_arenas.h"

namespace {

namespace PM = Game::PhotoMode;

constexpr int32_t kBenchSceneCharacters = 30;
constexpr int32_t kBenchNpcType = 45;
constexpr int32_t kBenchPlayerType = 1;
// Scene types whose load set has a visibility row (590) and one without.
constexpr int32_t kBenchRowType = 590;
constexpr int32_t kBenchPlainType = 77;
constexpr float kBenchStep = 1.0f / 60.0f;
constexpr int32_t kBenchJointIds = 13;
constexpr int32_t kBenchJointMapHeader = 6;

// A model with joints 0, 2, 5, 6 and 12 whose world matrices are stored.
struct BenchSkeleton {
    uint16_t map[kBenchJointMapHeader + kBenchJointIds];
    Math::Matrix44 joints[kBenchJointIds];

    explicit BenchSkeleton(const Math::Vector4& at)
    {
        for (uint16_t& m : map)
            m = 0xFFFF;
        map[3] = kBenchJointIds;
        const float heights[kBenchJointIds] = {0, 0, 100, 0, 0, 100, 100, 0, 0, 0, 0, 0, 160};
        const float ahead[kBenchJointIds] = {0, 0, 0, 0, 0, 10, 10};
        for (int32_t id : {0, 2, 5, 6, 12}) {
            map[kBenchJointMapHeader + id] = static_cast<uint16_t>(id);
            joints[id] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                                         {at.x + (id == 5 ? -5.0f : id == 6 ? 5.0f : 0.0f), at.y + heights[id],
                                          at.z + ahead[id], 1.0f}}};
        }
    }
};

const Graphics::ModelOperationTable& BenchSkeletonOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMap = [](qmgl::CModelObject* model, int32_t) -> const uint16_t* {
            return reinterpret_cast<BenchSkeleton*>(model)->map;
        };
        t.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
            *out = reinterpret_cast<BenchSkeleton*>(model)->joints[joint];
            return true;
        };
        return t;
    }();
    return table;
}

// Everything is loaded; copies stand on a circle.
class BenchLoader : public PM::PhotoModeLoader {
public:
    bool IsPhotoBankPending() override { return false; }
    bool AreCommonBanksPending() override { return false; }
    bool HasFreeSlot() override { return true; }
    bool RequestList(const std::vector<int32_t>&) override { return true; }
    void ReleaseList(const std::vector<int32_t>&) override {}
    bool IsPresent(int32_t) override { return true; }
    bool IsReady(int32_t) override { return true; }
    bool IsReleasing(int32_t) override { return false; }
    int32_t GetCharacterLoadSet(int32_t type) override { return type; }
    int32_t GetItemLoadSet(int32_t) override { return -1; }
    Character::CharacterObject* CreateCopy(int32_t type, int32_t, const Math::Matrix44& placement) override
    {
        Character::CharacterObject* copy = Character::CharacterManager::CreateCharacterEx(type, ++m_nextId, 0, true);
        if (copy != nullptr)
            Dress(copy, placement.r[3]);
        return copy;
    }
    void ReleaseCopy(Character::CharacterObject* copy) override
    {
        copy->model = nullptr;
        Character::CharacterManager::ReleaseCharacter(copy);
    }
    void Dress(Character::CharacterObject* c, const Math::Vector4& at)
    {
        skeletons.emplace_back(at);
        c->model = &skeletons.back();
        c->modelOps = &BenchSkeletonOperations();
    }
    std::deque<BenchSkeleton> skeletons;

private:
    uint16_t m_nextId = 9000;
};

struct BenchScene {
    BenchLoader loader;
    PM::PhotoModeCharacters characters;
    std::vector<Character::CharacterObject*> shown;  // the six slots' and the scene's
    bool ok = false;

    BenchScene()
    {
        if (!benchsupport::SetUpGameArenas())
            return;
        Character::CharacterManager::Initialize();
        PM::SetPhotoModeLoader(&loader);
        Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(kBenchPlayerType, 1, 0);
        if (player == nullptr)
            return;
        loader.Dress(player, Math::Vector4{0.0f, 0.0f, 300.0f, 1.0f});
        Character::SetPlayerCharacter(player);
        for (int32_t i = 0; i < kBenchSceneCharacters; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / kBenchSceneCharacters;
            const Math::Vector4 at{400.0f * std::cos(a), 0.0f, 400.0f * std::sin(a), 1.0f};
            Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(
                i % 2 == 0 ? kBenchRowType : kBenchPlainType, static_cast<uint16_t>(100 + i), 0);
            if (c == nullptr)
                return;
            loader.Dress(c, at);
            c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {at.x, at.y, at.z, 1}}});
            shown.push_back(c);
        }
        characters.SetUp();
        for (int32_t i = 0; i < PM::PhotoModeCharacters::kNpcSlotCount; ++i)
            characters.SetNpc(i, kBenchNpcType);
        for (int32_t frame = 0; frame < 8; ++frame)
            characters.Update(0.0f);
        if (characters.IsAnyNpcLoading() || characters.GetPlayerSlot()->character == nullptr)
            return;
        shown.push_back(characters.GetPlayerSlot()->GetShownCharacter());
        for (int32_t i = 0; i < PM::PhotoModeCharacters::kNpcSlotCount; ++i) {
            if (characters.GetNpcSlot(i)->character == nullptr)
                return;
            shown.push_back(characters.GetNpcSlot(i)->character);
        }
        ok = characters.GetSceneCharacters().size() == kBenchSceneCharacters;
    }
    ~BenchScene()
    {
        characters.Restore();
        characters.Destroy();
        for (Character::CharacterObject* c : shown)
            c->model = nullptr;
        Character::SetPlayerCharacter(nullptr);
        PM::SetPhotoModeLoader(nullptr);
        Character::CharacterManager::Shutdown();
    }
};

void BM_PhotoModeCharactersUpdate(benchmark::State& state)
{
    BenchScene scene;
    if (!scene.ok) {
        state.SkipWithError("the scene did not set up");
        return;
    }
    for (auto _ : state) {
        scene.characters.Update(kBenchStep);
        if (scene.characters.GetPlayerSlot()->loadState != PM::Running) {
            state.SkipWithError("the player slot stopped running");
            break;
        }
        float opacity = 0.0f;
        for (const PM::PhotoSceneCharacter& record : scene.characters.GetSceneCharacters())
            opacity += record.character->figureOpacity;
        benchmark::DoNotOptimize(opacity);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoModeCharactersUpdate);

void BM_PhotoModeCharactersEyeDistanceOnly(benchmark::State& state)
{
    BenchScene scene;
    if (!scene.ok) {
        state.SkipWithError("the scene did not set up");
        return;
    }
    const Math::Vector4 eye = scene.characters.GetCameraView().eye;
    for (auto _ : state) {
        float total = 0.0f;
        for (const Character::CharacterObject* c : scene.shown) {
            Math::Vector4 p = c->GetWorldMatrix().r[3];
            PM::GetPhotoJointPosition(*c, 2, &p);
            const float dx = p.x - eye.x;
            const float dy = p.y - eye.y;
            const float dz = p.z - eye.z;
            total += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        if (!(total > 0.0f)) {
            state.SkipWithError("no distance");
            break;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhotoModeCharactersEyeDistanceOnly);

}  // namespace
