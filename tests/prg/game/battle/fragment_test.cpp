// Spirit fragments: capture, the return into the source (heal, mark,
// collector, projectile), the life time and its notice, where fragments of
// types 2 and 3 emerge, the effects' lifetime, and the mended divisions
// and joint reads.
#include "game/battle/fragment.h"

#include "qmgl/core/math/math_constants.h"

#include <atomic>
#include <thread>

#include "character/character_effect_list.h"
#include "character/model/character_model_data.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "item/equipment/character_props.h"
#include "fragment_rig.h"
#include "item/item_manager.h"
#include "item/battle/projectile.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_model_fixture.h"
#include "support/name_table_writer.h"
#include "system/memory/arenas.h"

namespace {

using fragmenttest::FragmentRig;
using Math::Vector4;

class FragmentTest : public FragmentRig {
protected:
    // A fragment set returning with its start on its end.
    Game::Battle::Fragment* Returning(int32_t mode)
    {
        Game::Battle::Fragment* f = Make(Param(0, mode));
        if (f == nullptr)
            return nullptr;
        f->state = 7;
        f->returnStart = f->returnEnd = f->worldPosition = Vector4{10.0f, 20.0f, 30.0f, 1.0f};
        f->returnAcceleration = 500.0f;
        return f;
    }
    int32_t CreationsOfKind(int32_t kind) const
    {
        int32_t n = 0;
        for (const testsupport::EffectCall& call : effects.Calls())
            n += call.kind == testsupport::EffectCall::kCreate && call.number == kind ? 1 : 0;
        return n;
    }
    bool WasStopped(int32_t handle) const
    {
        for (const testsupport::EffectCall& call : effects.Calls())
            if (call.kind == testsupport::EffectCall::kStop && call.handle == handle)
                return true;
        return false;
    }
};

TEST_F(FragmentTest, TheCapturedByteEndsAFragmentAFifthOfASecondLaterInAnyStateAndControl)
{
    const int32_t vanish = StepsToPass(0.2f);
    for (const int32_t type : {0, 1, 2, 3, 4, 5, 12, 13}) {
        for (const int32_t state : {1, 2, 5, 7, 8}) {
            Game::Battle::Fragment* f = Make(Param(type));
            ASSERT_NE(f, nullptr);
            f->state = state;
            f->GetTargetRecord()->captured = 1;
            Step(f);
            EXPECT_EQ(f->state, 4) << type << "/" << state;
            EXPECT_EQ(f->GetTargetRecord()->captured, 0) << "cleared as it reacts";
            // A burst of three at the fragment: three particles, one gain.
            ASSERT_EQ(particles->GetPendingGains().size(), 1u);
            EXPECT_EQ(particles->GetPendingGains().front().amount, 225) << "1.5 x 50 x 3 at difficulty 0";
            const Item::ItemRange burst = Item::CollectItemsOfOwner(particles->GetOwner());
            ASSERT_EQ(burst.count, 3u);
            const auto* spark = Item::GetTypedWork<Item::GhostHitParticle>(burst.first->second);
            ASSERT_NE(spark, nullptr);
            EXPECT_EQ(spark->GetSource(), nullptr);
            EXPECT_EQ(spark->GetParam().startOffset.x, f->GetItem()->world.r[3].x) << "at the fragment";
            EXPECT_EQ(spark->GetParam().startOffset.z, f->GetItem()->world.r[3].z);
            particles->Start();
            EXPECT_TRUE(WasStopped(f->mainEffect)) << "its effects stop";
            EXPECT_EQ(1 + StepsIn(f, 4), vanish) << type << "/" << state;
            EXPECT_EQ(f->state, 0);
            Item::RemoveItem(manager->GetOwner(), f->GetItem());
        }
    }
}

TEST_F(FragmentTest, AReturnIntoTheSourceHealsTenUpToItsMaximumOnlyWhileItLives)
{
    const struct {
        const char* what;
        int32_t mode;
        int32_t life;
        int32_t expected;
        bool marked;
    } cases[] = {
        {"mode 0", 0, 50, 60, false},         {"clamped to the maximum", 0, 95, 100, false},
        {"no life: no heal", 0, 0, 0, false}, {"mode 3 heals", 3, 50, 60, false},
        {"mode 2 never heals", 2, 50, 50, false}, {"mode 1 marks instead", 1, 50, 50, true},
    };
    for (const auto& c : cases) {
        Character::CharacterObject* source = MakeGhost(2, static_cast<uint16_t>(60 + (&c - cases)));
        ghost = source;
        source->maxHitPoints = 100;
        source->hitPoints = c.life;
        effects.ClearCalls();
        Game::Battle::Fragment* f = Returning(c.mode);
        ASSERT_NE(f, nullptr);
        Step(f);
        // A flight of length 0 has arrived at once.
        EXPECT_EQ(f->state, 8) << c.what;
        EXPECT_TRUE(fragmenttest::Finite(f->GetItem()->world)) << c.what;
        EXPECT_EQ(f->GetItem()->world.r[3].y, 20.0f) << c.what;
        EXPECT_EQ(source->hitPoints, c.expected) << c.what;
        EXPECT_EQ((source->flags & 0x20000) != 0, c.marked) << c.what;
        EXPECT_EQ(source->effects.Has(46), c.marked) << c.what;
        EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kAttractEffectKind), 1) << c.what;
        // Absorbed: at the return joint (slot 0: joint 12) for half a second.
        EXPECT_EQ(StepsIn(f, 8), StepsToPass(0.5f)) << c.what;
        EXPECT_EQ(f->GetItem()->world.r[3].x, GhostJoint(12).x) << c.what;
    }
}

TEST_F(FragmentTest, ACollectorTakesTheFragmentWithoutHealingATenthOfASecondAfterArrival)
{
    Character::CharacterObject* collector = MakeGhost(3, 70);
    ghost->hitPoints = 50;
    Game::Battle::Fragment* f = Returning(0);
    ASSERT_NE(f, nullptr);
    f->SetCollector(collector);
    Step(f);
    EXPECT_EQ(f->state, 7) << "arrived, waiting for the collector";
    EXPECT_FLOAT_EQ(f->collectorDelay, 0.1f);
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kAttractEffectKind), 0);
    int32_t steps = StepsIn(f, 7);
    int32_t expected = 0;
    for (float t = 0.1f; t > 0.0f; t -= fragmenttest::kStep)
        ++expected;
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(f->state, 0);
    EXPECT_EQ(ghost->hitPoints, 50);
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kAttractEffectKind), 1);
    Item::RemoveItem(manager->GetOwner(), f->GetItem());
    EXPECT_EQ(collector->GetHandles(), nullptr) << "the collector handle goes with the fragment";
}

TEST_F(FragmentTest, ThrowingGhostsTurnReturningFragmentsIntoProjectilesAtThePlayer)
{
    const struct {
        int32_t ghostType;
        int32_t kind;
    } cases[] = {{28, 23}, {29, 25}, {48, 29}};
    for (const auto& c : cases) {
        ghost = MakeGhost(c.ghostType, static_cast<uint16_t>(80 + c.kind));
        Game::Battle::Fragment* f = Returning(0);
        ASSERT_NE(f, nullptr);
        const int32_t main = f->mainEffect;
        ASSERT_GE(main, 0);
        ASSERT_TRUE(manager->IsFragmentEffect(main));
        Step(f);
        EXPECT_EQ(f->state, 0) << c.ghostType;
        EXPECT_EQ(f->mainEffect, -1);
        EXPECT_EQ(f->faceEffect, -1);
        EXPECT_TRUE(WasStopped(main)) << "stopped before it is forgotten";
        EXPECT_FALSE(manager->IsFragmentEffect(main)) << "and unregistered";
        const Item::ItemRange thrown = Item::CollectItemsOfOwner(ghost);
        ASSERT_EQ(thrown.count, 1u) << c.ghostType;
        const Item::Projectile* projectile = Item::GetTypedWork<Item::Projectile>(thrown.first->second);
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(thrown.first->second->key.kind, c.kind);
        EXPECT_EQ(projectile->GetTargetCharacter(), rig.character);
        EXPECT_EQ(projectile->GetTargetJoint(), 11);
        EXPECT_EQ(thrown.first->second->world.r[3].y, 20.0f) << "thrown from the fragment";
    }

    // Mode 3 and collected fragments of a thrower return as usual.
    Game::Battle::Fragment* other = Returning(3);
    Step(other);
    EXPECT_EQ(other->state, 8);

    // A thrower whose projectile cannot be made still loses the fragment.
    for (int32_t i = 0; i < 300; ++i)
        Character::CreateProjectile(29, ghost, Vector4{});
    const uint64_t before = Item::CollectItemsOfOwner(ghost).count;
    Game::Battle::Fragment* f = Returning(0);
    Step(f);
    EXPECT_EQ(f->state, 0);
    EXPECT_EQ(Item::CollectItemsOfOwner(ghost).count, before);
}

TEST_F(FragmentTest, LifeTimeDrivesTheNoticeAndTheExpiryUnlessItIsNegative)
{
    Game::Battle::FragmentParam forever = Param(0);
    forever.stayTime = -1.0f;
    Game::Battle::Fragment* f = Make(forever);
    f->expireNow = 1;
    f->clock = 1e6f;
    EXPECT_FALSE(f->IsExpired());
    EXPECT_FALSE(f->IsPastLifetime());
    EXPECT_FALSE(f->IsAboutToExpire());
    f->clock = 0.0f;
    for (int32_t i = 0; i < 120; ++i)
        Step(f);
    EXPECT_EQ(f->noticeEffect, -1);
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kNoticeEffectKind), 0);
    EXPECT_NE(f->state, 7) << "expire-now does nothing without a life time";

    Game::Battle::FragmentParam shortLived = Param(0);
    shortLived.stayTime = 4.0f;
    Game::Battle::Fragment* g = Make(shortLived);
    Step(g);
    EXPECT_NE(g->noticeEffect, -1) << "4 s left: the notice at the first update";
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kNoticeEffectKind), 1);
    Step(g);
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kNoticeEffectKind), 1) << "once";

    Game::Battle::Fragment* h = Make(Param(0));
    h->clock = 10.5f;
    EXPECT_TRUE(h->IsPastLifetime());
    h->lifeExtension = 1.0f;
    EXPECT_FALSE(h->IsExpired());
    h->expireNow = 1;
    EXPECT_TRUE(h->IsExpired());
}

TEST_F(FragmentTest, TypesTwoAndThreeEmergeStraightAboveTheOrigin)
{
    const Vector4 local{5.0f, 1.0f, 2.0f, 1.0f};
    for (const int32_t type : {1, 2, 3}) {
        const Vector4 offset = Game::Battle::Fragment::ComputeJointOffset(ghost, 12, local, type);
        EXPECT_FLOAT_EQ(offset.y, 23.0f) << type;
        EXPECT_FLOAT_EQ(offset.x, type == 1 ? 17.0f : 0.0f) << type;
        EXPECT_FLOAT_EQ(offset.z, type == 1 ? -10.0f : 0.0f) << type;
        Game::Battle::FragmentParam p = Param(type);
        p.origin = local;
        Game::Battle::Fragment* f = Make(p);
        Step(f);
        Step(f);
        ASSERT_EQ(f->state, 2);
        EXPECT_FLOAT_EQ(f->emissionOffset.x, offset.x) << type;
        EXPECT_FLOAT_EQ(f->emissionOffset.z, offset.z) << type;
    }
    EXPECT_EQ(Game::Battle::Fragment::ComputeJointOffset(nullptr, 12, local, 1).y, 0.0f) << "zero without a character";
}

TEST_F(FragmentTest, AttachBindsTheEffectsToTheFragmentAndTheDestructorUnbindsThemFirst)
{
    Game::Battle::Fragment* f = Make(Param(0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kMainEffectKind), 1);
    EXPECT_TRUE(manager->IsFragmentEffect(f->mainEffect));
    const int32_t id = f->GetId();
    EXPECT_TRUE(Game::Battle::FragmentManager::HasFragment(id));
    Step(f);
    Game::Battle::SpiritFragment seen;
    ASSERT_TRUE(Game::Battle::FragmentManager::FindFragment(id, &seen));
    EXPECT_EQ(seen.state, f->state);
    EXPECT_EQ(seen.position.x, f->worldPosition.x);

    Game::Battle::Fragment* marked = Make(Param(0, 1));
    EXPECT_EQ(CreationsOfKind(Game::Battle::Fragment::kYomiEffectKind), 1) << "mode 1";

    Game::Player::NormalFragmentTargetCircle circle(f->GetTargetRecord(), 1.0f, false);
    const int32_t main = f->mainEffect;
    Item::RemoveItem(manager->GetOwner(), f->GetItem());
    EXPECT_FALSE(Game::Battle::FragmentManager::HasFragment(id));
    EXPECT_FALSE(manager->IsFragmentEffect(main));
    EXPECT_FALSE(effects.IsLive(main));
    EXPECT_EQ(circle.GetSubject(), nullptr) << "the record went through Release";
    EXPECT_NE(marked, nullptr);

    // Without a source nothing is created.
    effects.ClearCalls();
    Game::Battle::FragmentParam lone = Param(0);
    lone.target = nullptr;
    Game::Battle::Fragment* g = Make(lone);
    EXPECT_EQ(g->mainEffect, -1);
    EXPECT_TRUE(effects.Calls().empty());
}

TEST_F(FragmentTest, TheSourcesFragmentSubModelBecomesTheItemsModel)
{
    qmgl::CG1MModel* model = testsupport::LoadModelImage(testsupport::JointModelFile(3), System::get_game_allocator());
    ASSERT_NE(model, nullptr);
    testsupport::NameIndexWriter writer("models", 7, true);
    writer.Add("GHOST", "", 0).Add("FRAG", "MENT", 1);
    const std::vector<uint8_t> bytes = writer.Build();
    const uint64_t strings = writer.StringBlockOffset();
    Character::CharacterModelEntry entries[2];
    entries[1].resource = model;
    Character::CharacterModelData data;
    data.entries = entries;
    data.entryCount = 2;
    data.partNames = qmx::data::NameIndexTable::FromData(bytes.data(), strings);
    data.partNameStrings = qmx::data::ByteRange{bytes.data() + strings, bytes.size() - strings};
    ghost->modelData = &data;
    Game::Battle::Fragment* f = Make(Param(0));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->GetItem()->model.model, nullptr) << "the FRAGMENT entry";

    entries[1].resource = nullptr;
    data.entryCount = 1;  // the name's entry is past the list
    Game::Battle::Fragment* g = Make(Param(0));
    EXPECT_EQ(g->GetItem()->model.model, nullptr);
    manager->Stop();
    ghost->modelData = nullptr;
    model->ReleaseReference();
}

// Joints the skeleton lacks give the identity and the character's position
// instead of whatever the joint read left behind.
TEST_F(FragmentTest, AGhostWithoutTheJointsPlacesFragmentsAtItsPositionUpright)
{
    Character::CharacterObject* bare = Character::CharacterManager::CreateCharacter(2, 90, 0);
    Math::Matrix44 at = Math::IdentityMatrix();
    at.r[3] = Vector4{7.0f, 8.0f, 9.0f, 1.0f};
    bare->SetWorldMatrix(at);
    bare->hitPoints = 10;
    testsupport::RecordingSkeleton empty;
    empty.SetJoints({3});
    bare->model = empty.Model();
    bare->modelOps = &testsupport::RecordingSkeletonOperations();
    ghost = bare;
    for (const int32_t type : {0, 1, 2, 3, 4, 12, 13}) {
        Game::Battle::FragmentParam p = Param(type);
        p.offset = Vector4{};
        Game::Battle::Fragment* f = Make(p);
        for (int32_t i = 0; i < 6; ++i) {
            Step(f);
            ASSERT_TRUE(fragmenttest::Finite(f->GetItem()->world)) << type << " step " << i;
        }
        EXPECT_EQ(f->GetItem()->world.r[0].x, 1.0f) << type;
        EXPECT_EQ(f->GetItem()->world.r[1].y, 1.0f) << type;
    }
    Game::Battle::Fragment* f = Make(Param(0));
    Step(f);
    Step(f);
    EXPECT_EQ(f->GetItem()->world.r[3].x, 7.0f);
    EXPECT_EQ(f->GetItem()->world.r[3].y, 8.0f);
    f->BeginReturnTo(bare, 2);
    EXPECT_EQ(f->returnEnd.z, 9.0f) << "the character's position for a joint it lacks";
    manager->Stop();
    bare->model = nullptr;
}

// The effect scheduler reads fragments through the registry while the
// update thread moves and destroys them.
TEST_F(FragmentTest, AnEffectThreadReadsFragmentsWhileTheyAreUpdatedAndDestroyed)
{
    std::vector<int32_t> ids;
    std::vector<Game::Battle::Fragment*> made;
    for (int32_t i = 0; i < 8; ++i) {
        made.push_back(Make(Param(i % 2 == 0 ? 0 : 13)));
        ids.push_back(made.back()->GetId());
    }
    std::atomic<bool> done{false};
    std::atomic<int32_t> reads{0};
    std::thread reader([&] {
        Game::Battle::SpiritFragment seen;
        while (!done.load(std::memory_order_acquire))
            for (int32_t id : ids)
                if (Game::Battle::FragmentManager::FindFragment(id, &seen) && std::isfinite(seen.position.x))
                    reads.fetch_add(1, std::memory_order_relaxed);
    });
    for (int32_t round = 0; round < 60; ++round)
        for (Game::Battle::Fragment* f : made)
            Step(f);
    for (Game::Battle::Fragment* f : made)
        Item::RemoveItem(manager->GetOwner(), f->GetItem());
    done.store(true, std::memory_order_release);
    reader.join();
    for (int32_t id : ids)
        EXPECT_FALSE(Game::Battle::FragmentManager::HasFragment(id));
}

}  // namespace
