// A ghost battle for the fragment tests: a player with a skeleton, a ghost
// source whose skeleton has the joints the fragments use (1, 10, 11, 12,
// 15-18, 21, 22, each at its own place), the fragment manager's owner, a
// logging effect manager and a seeded global generator.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "prg/character/recording_model.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "game/battle/fragment.h"
#include "game/battle/fragment_controls.h"
#include "item/battle/fragment_target.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmx/math/random.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"

namespace fragmenttest {

using Math::Vector4;

constexpr float kStep = 1.0f / 60.0f;
// The ghost stands here.
const Vector4 kGhostAt{100.0f, 0.0f, 200.0f, 1.0f};

// A skeleton whose joint j sits at (j, 10 + j, -j) from its character.
inline void FillSkeleton(testsupport::RecordingSkeleton* skeleton, const Vector4& base,
                         std::initializer_list<int32_t> ids)
{
    skeleton->SetJoints(ids);
    for (int32_t id : ids) {
        const float f = static_cast<float>(id);
        skeleton->joints[id].r[3] = Vector4{base.x + f, base.y + 10.0f + f, base.z - f, 1.0f};
    }
}

inline bool Finite(const Math::Matrix44& m)
{
    for (const Vector4& r : m.r)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w))
            return false;
    return true;
}

class FragmentRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmx::math::SetRandomSeed(4321);
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        Math::Matrix44 at = Math::IdentityMatrix();
        at.r[3] = Vector4{100.0f, 0.0f, 700.0f, 1.0f};
        rig.character->SetWorldMatrix(at);
        FillSkeleton(&playerSkeleton, at.r[3], {11, 12});
        rig.character->model = playerSkeleton.Model();
        rig.character->modelOps = &testsupport::RecordingSkeletonOperations();
        ghost = MakeGhost(2, 50);
        manager = Game::Battle::FragmentManager::GetInstance();
        manager->Start();
        ASSERT_TRUE(manager->HasOwner());
        particles = Game::Battle::HitParticleManager::GetInstance();
        particles->Start();
    }
    void TearDown() override
    {
        manager->Stop();
        particles->Stop();
        EXPECT_EQ(Game::Battle::Fragment::GetLiveCount(), 0);
        System::SingletonPtr<Game::Battle::HitParticleManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        // The manager goes too: it would hear the character releases of
        // later tests.
        System::SingletonPtr<Game::Battle::FragmentManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        for (Character::CharacterObject* c : m_skinned)
            c->model = nullptr;
        rig.character->model = nullptr;
    }

    Character::CharacterObject* MakeGhost(int32_t type, uint16_t id)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        Math::Matrix44 at = Math::IdentityMatrix();
        at.r[3] = kGhostAt;
        c->SetWorldMatrix(at);
        c->flags |= 0x10;
        auto& skeleton = m_skeletons[m_skinned.size() % 8];
        FillSkeleton(&skeleton, kGhostAt, {1, 10, 11, 12, 15, 16, 17, 18, 21, 22});
        c->model = skeleton.Model();
        c->modelOps = &testsupport::RecordingSkeletonOperations();
        m_skinned.push_back(c);
        return c;
    }

    // A still fragment of the type and mode from the ghost's joint 12.
    Game::Battle::FragmentParam Param(int32_t type, int32_t mode = 0) const
    {
        Game::Battle::FragmentParam p;
        p.offset = Vector4{30.0f, 0.0f, 0.0f, 0.0f};
        p.approachDivisor = 1.0f;
        p.stayTime = 10.0f;
        p.startDelay = 0.0f;
        p.hasTarget = 1;
        p.target = ghost;
        p.targetJoint = 12;
        p.origin = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        p.controlKind = type;
        p.type = mode;
        p.gatherJoint = 12;
        p.extra1 = 0.0f;
        return p;
    }
    Game::Battle::Fragment* Make(const Game::Battle::FragmentParam& p)
    {
        Game::Battle::Fragment* f = Game::Battle::Fragment::Create(p, manager->GetOwner());
        EXPECT_NE(f, nullptr);
        return f;
    }
    static void Step(Game::Battle::Fragment* f, float dt = kStep) { f->Update(dt, f->GetItem()); }
    // Steps until the state changes from `state` (at most `limit`); the count.
    static int32_t StepsIn(Game::Battle::Fragment* f, int32_t state, int32_t limit = 2000)
    {
        int32_t steps = 0;
        while (f->state == state && steps < limit) {
            Step(f);
            ++steps;
        }
        return steps;
    }
    // Steps a float timer needs to pass `seconds`, counting from `start`.
    static int32_t StepsToPass(float seconds, float start = 0.0f)
    {
        int32_t steps = 0;
        for (float t = start; !(t > seconds); t += kStep)
            ++steps;
        return steps;
    }
    Vector4 GhostJoint(int32_t id) const
    {
        const float f = static_cast<float>(id);
        return Vector4{kGhostAt.x + f, kGhostAt.y + 10.0f + f, kGhostAt.z - f, 1.0f};
    }

    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope items;
    testsupport::EffectManagerRig effects;
    testsupport::RecordingSkeleton playerSkeleton;
    Game::Player::PlayerObject* player = nullptr;
    Character::CharacterObject* ghost = nullptr;
    Game::Battle::FragmentManager* manager = nullptr;
    Game::Battle::HitParticleManager* particles = nullptr;

private:
    testsupport::RecordingSkeleton m_skeletons[8];
    std::vector<Character::CharacterObject*> m_skinned;
};

}  // namespace fragmenttest
