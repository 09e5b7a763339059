#include "effect/kinds/guest_thread_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../game/player/player_rig.h"
#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_kinds.h"
#include "../effect_test_fixture.h"
#include "game/camera/camera_manager.h"
#include "game/story/search/search_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/effect/fake_effect_object.h"
#include "support/character/one_motion_pack.h"

namespace {

using testsupport::FakeEffectObject;

constexpr float kThreadStep = 1.0f / 60.0f;
const std::vector<std::string> kThreadNames = {"103_cmn_H_ZAV_A_yukariito_a00", "103_cmn_H_ZAV_A_yukariito_a01",
                                               "103_cmn_H_ZAV_A_yukariito_a02"};

float RowLength(const Math::Vector4& r)
{
    return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
}

size_t ThreadStops()
{
    const std::vector<std::string>& log = FakeEffectObject::Log();
    return static_cast<size_t>(std::count(log.begin(), log.end(), std::string("7:Stop")));
}

int32_t g_askedJoint = -1;
bool ThreadCutsceneJoint(const Effect::AttachTargetKey&, int32_t joint, Math::Matrix44* out)
{
    if (joint == Effect::kGuestThreadJoint)
        g_askedJoint = joint;
    *out = Math::IdentityMatrix();
    out->r[3] = Math::Vector4{static_cast<float>(joint), 0.0f, 0.0f, 1.0f};
    return true;
}

class GuestThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, kThreadNames);
        for (size_t i = 0; i < kThreadNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototype);
        m_guest = Character::CharacterManager::CreateCharacter(5, 1, 0);
        ASSERT_NE(m_guest, nullptr);
        const Character::CharacterKey key = m_guest->GetKey();
        m_key.type = key.type;
        m_key.category = key.category;
        m_key.id = key.id;
    }
    void TearDown() override
    {
        Game::SearchObject::Destroy();
        Effect::SetCutsceneJointFinder(nullptr);
        Game::Camera::CameraManager::SetLookPoint(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
        for (size_t i = 0; i < kThreadNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        m_prototype->ReleaseReference();
    }

    testsupport::PlayerRig m_rig;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    Character::CharacterObject* m_guest = nullptr;
    Effect::AttachTargetKey m_key;
};

// The second part points from its start beside the joint toward the anchor, its
// local Z shortened by the stretch.
TEST_F(GuestThreadTest, TheSecondPartStretchesTowardTheAnchor)
{
    const Math::Matrix44 joint = Math::IdentityMatrix();
    const Math::Vector4 start{-3.1187f, 4.4937f, 0.1328f, 1.0f};
    const struct {
        float distance;
        float stretch;
    } cases[] = {{550.0f, 0.6f}, {50.0f, 0.2f}, {100.0f, 0.2f}, {1000.0f, 1.0f}, {4000.0f, 1.0f}};
    for (const auto& c : cases) {
        const Math::Vector4 anchor{start.x + c.distance, start.y, start.z, 1.0f};
        const Math::Matrix44 m = Effect::ZavuroYukariCon::ThreadMatrix(joint, anchor);
        EXPECT_NEAR(RowLength(m.r[2]), c.stretch, 1e-5f) << c.distance;
        EXPECT_NEAR(m.r[2].x, c.stretch, 1e-5f) << "along the anchor direction, " << c.distance;
        EXPECT_NEAR(RowLength(m.r[0]), 1.0f, 1e-5f) << c.distance;
        EXPECT_NEAR(m.r[3].x, start.x, 1e-5f);
        EXPECT_NEAR(m.r[3].y, start.y, 1e-5f);
        EXPECT_EQ(m.r[3].w, 1.0f);
    }
    // At the start point itself the rotation rows collapse to zero.
    const Math::Matrix44 collapsed = Effect::ZavuroYukariCon::ThreadMatrix(joint, start);
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(RowLength(collapsed.r[row]), 0.0f) << row;
    EXPECT_NEAR(collapsed.r[3].z, start.z, 1e-6f);
}

// The anchor is the look-at point at the height of the target's joint 20,
// fixed at creation; both parts follow joint 217.
TEST_F(GuestThreadTest, TheConnectedThreadKeepsItsAnchorAndFollowsTheJoint)
{
    Math::Matrix44 world = Math::IdentityMatrix();
    world.r[3] = Math::Vector4{0.0f, 80.0f, 0.0f, 1.0f};
    m_guest->SetWorldMatrix(world);
    Game::Camera::CameraManager::SetLookPoint(Math::Vector4{300.0f, 10.0f, 40.0f, 1.0f});
    auto* thread = static_cast<Effect::ZavuroYukariCon*>(Effect::CreateZavuroYukariCon(0, 2, nullptr, 0));
    ASSERT_TRUE(thread->Initialize(&m_data, &m_key));
    EXPECT_EQ(thread->anchor.x, 300.0f);
    EXPECT_EQ(thread->anchor.y, 80.0f) << "the joint's height";
    Game::Camera::CameraManager::SetLookPoint(Math::Vector4{-300.0f, 0.0f, 0.0f, 1.0f});
    thread->Update(kThreadStep);
    EXPECT_EQ(thread->anchor.x, 300.0f) << "fixed at creation";
    EXPECT_EQ(thread->effectHandles[0]->GetInstance(0)->GetAttachTarget(), &thread->attachments[0]);
    EXPECT_EQ(thread->effectHandles[1]->GetInstance(0)->GetAttachTarget(), &thread->attachments[1]);
    EXPECT_EQ(thread->attachments[0].matrix.r[3].y, 80.0f);
    EXPECT_GT(thread->attachments[1].matrix.r[2].x, 0.0f) << "toward the anchor";
    Graphics::RenderFrame frame;
    thread->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 2u);

    FakeEffectObject::Log().clear();
    Character::CharacterManager::ReleaseCharacter(m_guest);
    thread->Update(kThreadStep);
    EXPECT_EQ(ThreadStops(), 2u) << "both parts stop without their target";
    Effect::FreeControlObject(thread);
}

// A registered ghost in act mode 2 stops the thread wherever it is, and
// keeps it stopped; other kinds of entries do not count.
TEST_F(GuestThreadTest, AGhostInActMode2StopsTheThread)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, 7, 0);
    ASSERT_NE(ghost, nullptr);
    Math::Matrix44 far = Math::IdentityMatrix();
    far.r[3] = Math::Vector4{90000.0f, 0.0f, 0.0f, 1.0f};
    ghost->SetWorldMatrix(far);
    ghost->blackboard.GetInt(Act::Keys::Mode) = 2;
    // Listed as the ghost-target character (kind 3) first: no ghost entry.
    ASSERT_NE(m_rig.Make(0), nullptr);
    ghost->flags = 1u << 26;
    Game::SearchObject::Update(nullptr);
    ASSERT_NE(Game::SearchObject::Begin(), Game::SearchObject::End());
    EXPECT_EQ(Game::SearchObject::Begin()->GetKind(), Game::SearchObject::kTargetEventCharacter);
    auto* thread = static_cast<Effect::ZavuroYukari*>(Effect::CreateZavuroYukari(0, 2, nullptr, 0));
    ASSERT_TRUE(thread->Initialize(&m_data, &m_key));
    FakeEffectObject::Log().clear();
    thread->Update(kThreadStep);
    EXPECT_EQ(ThreadStops(), 0u) << "not a ghost entry";
    EXPECT_EQ(thread->GetEffectHandle()->GetInstance(0)->GetAttachTarget(), &thread->attachment);

    // A living enemy: a ghost entry.
    ghost->flags = (1u << 4) | (1u << 15);
    ghost->hitPoints = 10;
    Game::SearchObject::Update(nullptr);
    thread->Update(kThreadStep);
    EXPECT_EQ(ThreadStops(), 1u);
    thread->Update(kThreadStep);
    EXPECT_EQ(ThreadStops(), 2u) << "stopped again while it holds";
    ghost->blackboard.GetInt(Act::Keys::Mode) = 1;
    thread->Update(kThreadStep);
    EXPECT_EQ(ThreadStops(), 2u);
    Effect::FreeControlObject(thread);
}

TEST_F(GuestThreadTest, ThePlayersKind2MotionStopsTheThread)
{
    ASSERT_NE(m_rig.Make(0), nullptr);
    auto* thread = static_cast<Effect::ZavuroYukari*>(Effect::CreateZavuroYukari(0, 2, nullptr, 0));
    ASSERT_TRUE(thread->Initialize(&m_data, &m_key));
    const struct {
        uint16_t kind;
        size_t stops;
    } cases[] = {{0, 0u}, {2, 1u}, {1, 0u}};
    for (const auto& c : cases) {
        testsupport::OneMotionPack pack(c.kind);
        ASSERT_TRUE(pack.Ready());
        m_rig.character->animation.Bind(pack.Pack(), nullptr);
        FakeEffectObject::Log().clear();
        thread->Update(kThreadStep);
        EXPECT_EQ(ThreadStops(), c.stops) << "motion kind " << c.kind;
        m_rig.character->animation.Bind(nullptr, nullptr);
    }
    Effect::FreeControlObject(thread);
}

TEST_F(GuestThreadTest, ACutsceneTargetIsFollowedAtItsJoint217)
{
    Effect::SetCutsceneJointFinder(&ThreadCutsceneJoint);
    Effect::AttachTargetKey key;
    key.type = 5;
    key.category = Effect::kCutsceneObjectCategory;
    key.id = 2;
    auto* single = static_cast<Effect::ZavuroYukari*>(Effect::CreateZavuroYukari(0, 2, nullptr, 0));
    ASSERT_TRUE(single->Initialize(&m_data, &key));
    single->Update(kThreadStep);
    EXPECT_EQ(g_askedJoint, Effect::kGuestThreadJoint);
    EXPECT_EQ(single->attachment.matrix.r[3].x, 217.0f);
    auto* connected = static_cast<Effect::ZavuroYukariCon*>(Effect::CreateZavuroYukariCon(0, 2, nullptr, 0));
    ASSERT_TRUE(connected->Initialize(&m_data, &key));
    connected->Update(kThreadStep);
    EXPECT_EQ(connected->attachments[0].matrix.r[3].x, 217.0f);
    EXPECT_NEAR(connected->attachments[1].matrix.r[3].x, 217.0f - 3.1187f, 1e-4f);
    Effect::FreeControlObject(single);
    Effect::FreeControlObject(connected);
}

}  // namespace
