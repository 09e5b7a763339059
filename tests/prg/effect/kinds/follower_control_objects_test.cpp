#include "effect/kinds/follower_control_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "../effect_test_fixture.h"
#include "game/battle/fragment_manager.h"
#include "graphics/frame/render_frame.h"
#include "item/battle/ghost_hit_particle.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/arena_scope.h"
#include "support/effect/fake_effect_object.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::FakeEffectObject;

const std::vector<std::string> kFollowerNames = {
    "010_cmn_ghostpiece_a_04",  "001_cmn_hit_a00",          "130_cmn_G_KBK_A_rope_a00",
    "304_G_ISA_A_bubble_a00",   "318_G_RUV_A_bubble_a00",   "120_cmn_G_MSW_A_soul_a01",
    "120_cmn_G_MSB_A_soul_a01", "120_cmn_G_KAG_A_hairball_a00",
};

bool FollowerLogged(const std::string& call)
{
    const std::vector<std::string>& log = FakeEffectObject::Log();
    return std::find(log.begin(), log.end(), call) != log.end();
}

FakeEffectObject* FollowerFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

// A package of the follower effects, each the same one-emitter prototype.
struct FollowerPackage {
    FollowerPackage()
    {
        prototype = effecttest::MakePrototype(true, 7);
        effecttest::NamePackage(data, kFollowerNames);
        for (size_t i = 0; i < kFollowerNames.size(); ++i)
            data.SetEffect(static_cast<int32_t>(i), prototype);
    }
    ~FollowerPackage()
    {
        for (size_t i = 0; i < kFollowerNames.size(); ++i)
            data.SetEffect(static_cast<int32_t>(i), nullptr);
        if (prototype != nullptr)
            prototype->ReleaseReference();
    }
    FollowerPackage(const FollowerPackage&) = delete;
    FollowerPackage& operator=(const FollowerPackage&) = delete;

    Effect::EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* prototype = nullptr;
};

class FollowerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_package.prototype, nullptr); }
    template <class T>
    T* Make(Effect::Creator creator)
    {
        return static_cast<T*>(creator(0, 9, nullptr, 0));
    }

    testsupport::PlayerRig m_rig;
    testsupport::FakeEmitterSetScope m_fakes;
    FollowerPackage m_package;
    Effect::EffectDataResource& m_data = m_package.data;
};

TEST_F(FollowerTest, TheHitVisualShrinksAndFadesAsItsParticleApproaches)
{
    Item::GhostHitParticle particle;  // no data slot: no effect of its own
    particle.state = 4;
    particle.progress = 0.5f;
    particle.position = Math::Vector4{10.0f, 20.0f, 30.0f, 1.0f};
    particle.Publish();
    auto* hit = Make<Effect::CmnICamA>(&Effect::CreateCmnICamA);
    ASSERT_TRUE(hit->Initialize(&m_data, &particle));
    hit->Update(1.0f / 60.0f);
    const Math::Matrix44& matrix = hit->GetEffectHandle()->GetInstance(0)->LocalMatrix();
    EXPECT_NEAR(matrix.r[0].x, 0.1545f, 1e-6f);
    EXPECT_NEAR(matrix.r[2].z, 0.1545f, 1e-6f);
    EXPECT_EQ(matrix.r[3].y, 20.0f);
    EXPECT_NEAR(FollowerFake(hit->GetEffectHandle())->lastAlpha, 0.5f, 1e-6f) << "Finder down (no player)";
    EXPECT_TRUE(hit->shown);
    Graphics::RenderFrame frame;
    hit->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 1u);

    // With the Finder raised the absorbed particle's own fade drives it, and
    // the other states keep their fade.
    Game::Player::PlayerObject* player = m_rig.Make(0);
    ASSERT_NE(player, nullptr);
    player->RaiseFinder();
    particle.state = 2;
    particle.fadeValue = 0.25f;
    particle.Publish();
    hit->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(FollowerFake(hit->GetEffectHandle())->lastAlpha, 0.25f);
    particle.state = 3;
    particle.Publish();
    hit->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(FollowerFake(hit->GetEffectHandle())->lastAlpha, 0.25f);
    Effect::FreeControlObject(hit);
}

TEST_F(FollowerTest, AWaitingParticleKeepsItsVisualHiddenAndFrozenAndItsEndFinishesIt)
{
    Item::GhostHitParticle particle;
    auto* hit = Make<Effect::CmnICamA>(&Effect::CreateCmnICamA);
    ASSERT_TRUE(hit->Initialize(&m_data, &particle));
    FakeEffectObject* fake = FollowerFake(hit->GetEffectHandle());
    const int32_t updates = fake->updates;
    hit->Update(1.0f / 60.0f);
    EXPECT_FALSE(hit->shown);
    EXPECT_EQ(fake->updates, updates) << "not advanced while waiting";
    EXPECT_FALSE(hit->IsFinished());

    FakeEffectObject::Log().clear();
    particle.state = 0;
    particle.Publish();
    hit->Update(1.0f / 60.0f);
    EXPECT_TRUE(hit->IsFinished()) << "finished on the step it ends";
    EXPECT_TRUE(FollowerLogged("7:Stop"));
    EXPECT_TRUE(hit->stopped);
    Effect::FreeControlObject(hit);

    auto* orphan = Make<Effect::CmnICamA>(&Effect::CreateCmnICamA);
    ASSERT_TRUE(orphan->Initialize(&m_data, nullptr));
    orphan->Update(1.0f / 60.0f);
    EXPECT_TRUE(orphan->IsFinished()) << "no particle";
    Effect::FreeControlObject(orphan);
}

// The particle destroys its visual by handle before it goes; the manager's
// next update then never reads the freed particle.
TEST_F(FollowerTest, AFreedParticleTakesItsVisualWithIt)
{
    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    auto* particle = new Item::GhostHitParticle;
    const int32_t handle = particle->GetEffectHandle();
    ASSERT_GE(handle, 0);
    particle->state = 4;
    manager.PostUpdate(1.0f / 60.0f);
    EXPECT_TRUE(manager.FindEffect(handle));
    delete particle;
    EXPECT_FALSE(manager.FindEffect(handle));
    manager.PostUpdate(1.0f / 60.0f);
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
}

TEST_F(FollowerTest, TheRopeIsLeftOutOfTheFrameWhileTheFinderIsRaisedButKeepsMoving)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(2, 7, 0);
    ASSERT_NE(ghost, nullptr);
    Effect::AttachTargetKey key;
    key.type = 2;
    key.category = 1;
    key.id = 7;
    auto* rope = Make<Effect::KubiKRope>(&Effect::CreateKubiKRope);
    ASSERT_TRUE(rope->Initialize(&m_data, &key));
    EXPECT_EQ(rope->joint, 12);
    Graphics::RenderFrame noPlayer;
    rope->QueueDraw(&noPlayer);
    EXPECT_TRUE(noPlayer.effectLists[Effect::kMainEffectQueue].empty()) << "no player: not queued";

    Game::Player::PlayerObject* player = m_rig.Make(0, 1);
    ASSERT_NE(player, nullptr);
    FakeEffectObject* fake = FollowerFake(rope->GetEffectHandle());
    for (const bool raised : {true, false}) {
        if (raised)
            player->RaiseFinder();
        else
            player->LowerFinder();
        const int32_t updates = fake->updates;
        rope->Update(1.0f / 60.0f);
        EXPECT_GT(fake->updates, updates) << "advanced either way";
        Graphics::RenderFrame frame;
        rope->QueueDraw(&frame);
        EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), raised ? 0u : 1u) << raised;
    }
    Effect::FreeControlObject(rope);
}

TEST_F(FollowerTest, TheGlowStaysWhereItsFragmentWasLastSeen)
{
    Game::Battle::SpiritFragment fragment;
    fragment.id = 31;
    fragment.position = Math::Vector4{5.0f, 6.0f, 7.0f, 1.0f};
    Game::Battle::FragmentManager::PublishFragment(fragment);
    auto* glow = Make<Effect::GhostAttract>(&Effect::CreateGhostAttract);
    ASSERT_TRUE(glow->Initialize(&m_data, &fragment));
    EXPECT_EQ(glow->fragmentId, 31);
    glow->Update(1.0f / 60.0f);
    const Math::Matrix44& matrix = glow->GetEffectHandle()->GetInstance(0)->LocalMatrix();
    EXPECT_EQ(matrix.r[3].x, 5.0f);
    Game::Battle::FragmentManager::SetFragmentPresent(31, false);
    fragment.position.x = 99.0f;
    FakeEffectObject::Log().clear();
    glow->Update(1.0f / 60.0f);
    EXPECT_EQ(matrix.r[3].x, 5.0f) << "not read once gone";
    EXPECT_FALSE(FollowerLogged("7:Stop")) << "it never stops by itself";
    Effect::FreeControlObject(glow);
}

TEST_F(FollowerTest, TheGlowFollowsItsFragmentByIdOnceTheCreationRecordIsGone)
{
    auto record = std::make_unique<Game::Battle::SpiritFragment>();
    record->id = 32;
    record->position = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    Game::Battle::FragmentManager::PublishFragment(*record);
    auto* glow = Make<Effect::GhostAttract>(&Effect::CreateGhostAttract);
    ASSERT_TRUE(glow->Initialize(&m_data, record.get()));
    // Mended: the glow read the record it was created with for ever; it now
    // copies the fragment's record from the manager by id every step.
    record.reset();
    Game::Battle::SpiritFragment moved;
    moved.id = 32;
    moved.position = Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    Game::Battle::FragmentManager::PublishFragment(moved);
    glow->Update(1.0f / 60.0f);
    EXPECT_EQ(glow->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].x, 4.0f);
    Game::Battle::FragmentManager::SetFragmentPresent(32, false);
    Effect::FreeControlObject(glow);
}

TEST(FollowerBudgetTest, TheGlowAndTheHitVisualNeedHalfAMebibyteOfTheEffectArena)
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaEffect] = 640 * 1024;
    testsupport::ArenaScope arenas(sizing);
    testsupport::FakeEmitterSetScope fakes;
    FollowerPackage package;
    ASSERT_NE(package.prototype, nullptr);
    qmgl::IMemoryAllocator* arena = System::get_effect_allocator();
    qmgl::S_ALLOCATION_TAG tag;
    const Effect::Creator creators[] = {&Effect::CreateGhostAttract, &Effect::CreateCmnICamA};
    for (Effect::Creator creator : creators) {
        Effect::ControlObject* object = creator(0, 9, nullptr, 0);
        ASSERT_NE(object, nullptr);
        void* taken = arena->Allocate(arena->GetMaxFreeBlockSize() - 500 * 1024, &tag);
        ASSERT_NE(taken, nullptr);
        EXPECT_FALSE(object->Initialize(&package.data, nullptr)) << "500 KiB free, kind " << object->kind;
        arena->Free(taken);
        EXPECT_TRUE(object->Initialize(&package.data, nullptr)) << "kind " << object->kind;
        Effect::FreeControlObject(object);
    }
}

TEST_F(FollowerTest, TheKindsAreInTheCreatorTable)
{
    const int32_t kinds[] = {Effect::kMusubiSpirit, Effect::kTadasumeSpirit, Effect::kKagomeHairBall,
                             Effect::kGhostAttract, Effect::kCmnICamA,      Effect::kKubiKRope,
                             Effect::kHakomeKBubble, Effect::kHakomeGBubble};
    testsupport::ItemManagerScope items;
    Character::CharacterObject* owner = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(owner, nullptr);
    Item::ItemObject* item =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 5, 0, owner, Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);

    Effect::ItemReference reference;
    reference.id = item->key;
    Effect::AttachTargetKey key;
    for (int32_t kind : kinds) {
        Effect::ControlObject* object = Effect::GetDefaultCreator(kind)(0, 3, nullptr, kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->kind, kind);
        const bool byItem = kind == Effect::kMusubiSpirit || kind == Effect::kTadasumeSpirit ||
                            kind == Effect::kKagomeHairBall;
        // The hit visual is bound to its particle, whose published state it reads.
        const Item::GhostHitParticle particle;
        const void* attach = byItem ? static_cast<const void*>(&reference) : &key;
        if (kind == Effect::kCmnICamA)
            attach = &particle;
        EXPECT_TRUE(object->Initialize(&m_data, attach)) << kind;
        Effect::FreeControlObject(object);
    }
}

}  // namespace
