// A rig for the Finder's target circles: characters of the collision-world
// fixture given a skeleton whose joint table and joint map the test sets,
// a view looking down -Z from (0, 0, 1000) at the origin, and boxes that
// stand in the line of sight.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "prg/character/character_world_fixture.h"
#include "prg/character/recording_model.h"
#include "character/character_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/model/camera.h"
#include "support/app/game_layout_services_scope.h"

namespace targetcircletest {

constexpr float kViewDistance = 1000.0f;
constexpr float kCirclePi = 3.14159265358979f;
// A wall's categories for the line of sight: the stage's bodies carry none
// and block it; a character's body (0x80) lets it through.
constexpr uint64_t kSightBlockingWall = 0x0;
constexpr uint64_t kSeeThroughBody = 0x80;

class TargetCircleRig : public charactertest::CharacterWorldTest {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        m_view.Setup(Math::Vector4{0.0f, 0.0f, kViewDistance, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                     Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 5.0f, 100000.0f, 16.0f / 9.0f, 0.0f);
    }
    void TearDown() override
    {
        for (Character::CharacterObject* character : m_characters)
            character->model = nullptr;
        CharacterWorldTest::TearDown();
        testsupport::ModelCallLog::Get().Take();
    }

    // A character of `type` whose skeleton has the listed joint ids, each at
    // identity placed at `at` (the map is one longer than the largest id).
    Character::CharacterObject* Make(int32_t type, std::initializer_list<int32_t> joints,
                                     const Math::Vector4& at = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f})
    {
        Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(type, Next(), 1);
        EXPECT_NE(character, nullptr);
        if (character == nullptr)
            return nullptr;
        auto skeleton = std::make_unique<testsupport::RecordingSkeleton>();
        skeleton->SetJoints(joints);
        for (auto& joint : skeleton->joints)
            joint.second.r[3] = Math::Vector4{at.x, at.y, at.z, 1.0f};
        character->model = skeleton->Model();
        character->modelOps = &testsupport::RecordingSkeletonOperations();
        character->flags |= 0x1;
        m_skeletons.push_back(std::move(skeleton));
        m_characters.push_back(character);
        return character;
    }
    testsupport::RecordingSkeleton& SkeletonOf(const Character::CharacterObject* character)
    {
        return *testsupport::RecordingSkeleton::Of(static_cast<qmgl::CModelObject*>(character->model));
    }
    // Releases the character; the rig forgets it.
    void Release(Character::CharacterObject* character)
    {
        for (auto at = m_characters.begin(); at != m_characters.end(); ++at) {
            if (*at == character) {
                m_characters.erase(at);
                break;
            }
        }
        character->model = nullptr;
        Character::CharacterManager::ReleaseCharacter(character);
    }
    // An axis-aligned box of the given categories in the world.
    qmgl::CCollisionObject* AddBox(const Math::Vector4& centre, const Math::Vector4& halfExtents, uint64_t categories)
    {
        qmgl::CCollisionBox box;
        box.centre = centre;
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = halfExtents;
        qmgl::CCollisionObject* object = Keep(m_system->CreateBox(box));
        if (object == nullptr)
            return nullptr;
        object->categoryBits = categories;
        EXPECT_TRUE(m_world->AddObject(object));
        EXPECT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
        return object;
    }

    qmgl::CCamera m_view;

private:
    uint16_t Next() { return static_cast<uint16_t>(m_nextId++); }

    std::vector<std::unique_ptr<testsupport::RecordingSkeleton>> m_skeletons;
    std::vector<Character::CharacterObject*> m_characters;
    int32_t m_nextId = 100;
};

}  // namespace targetcircletest
