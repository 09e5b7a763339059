// A companion (CompanionRig) with her collision body in a world of its own:
// a collision system over a recording arena, one world, the push-normal
// handler of the companions' push kind, and her body placed where she
// stands. The body goes with her work before the world it lives in, and
// the arena must be empty afterwards (no collision reference kept).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "game/buddy/buddy_work.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "support/game/companion_rig.h"
#include "support/recording_allocator.h"

namespace testsupport {

class CompanionBodyRig {
public:
    static constexpr int32_t kPushKind = 7;

    CompanionBodyRig() = default;
    CompanionBodyRig(const CompanionBodyRig&) = delete;
    CompanionBodyRig& operator=(const CompanionBodyRig&) = delete;
    ~CompanionBodyRig()
    {
        Game::Buddy::ClearBuddyCharacter();
        if (rig.companion != nullptr && rig.companion->work != nullptr) {
            rig.companion->work->~CharacterWork();
            rig.companion->workAllocator->Free(rig.companion->work);
            rig.companion->work = nullptr;
            rig.companion->workRef = Character::TypedWorkReference{};
        }
        handler.reset();
        if (world != nullptr) {
            world->Clear();
            world->ReleaseReference();
        }
        if (system != nullptr)
            system->ReleaseReference();
        EXPECT_EQ(arena.LiveCount(), 0) << "a collision reference was kept";
    }

    // Places her at (x, 0, z) and makes her body there; false when a step
    // fails.
    bool Build(float x, float z)
    {
        if (rig.work == nullptr)
            return false;
        system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
        if (system == nullptr)
            return false;
        qmgl::S_COLLISION_WORLD_DESC desc;
        world = system->CreateWorld(0, &desc);
        if (world == nullptr)
            return false;
        handler.emplace(world, kPushKind);
        rig.Place(rig.companion, x, z);
        rig.work->CreateCollisionBody(&world, &*handler, system);
        return rig.work->GetCollisionBody() != nullptr;
    }

    CompanionRig rig;
    RecordingAllocator arena;
    qmgl::CCollisionSystem* system = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    std::optional<Collision::PushNormalHandler> handler;
};

}  // namespace testsupport
