#include "effect/kinds/item_point_markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../game/player/player_rig.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "system/singleton_ptr.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "../effect_test_fixture.h"
#include "game/environment/zone/zone_manager.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/app/game_floor_services_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"
#include "support/item/search_target_rig.h"
#include "support/game/touch_rig.h"

namespace {

using testsupport::FakeEffectObject;

constexpr float kMarkerStep = 1.0f / 60.0f;
const std::vector<std::string> kMarkerNames = {"093_cmn_item_a00", "093_cmn_item_b00"};

FakeEffectObject* MarkerFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

// The player's world turned `degrees` about Y from facing +Z.
Math::Matrix44 Facing(float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{std::cos(a), 0.0f, -std::sin(a), 0.0f};
    m.r[1] = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    m.r[2] = Math::Vector4{std::sin(a), 0.0f, std::cos(a), 0.0f};
    m.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

class ItemPointTest : public ::testing::Test {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    void SetUp() override
    {
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, kMarkerNames);
        for (size_t i = 0; i < kMarkerNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototype);
        m_player = m_rig.Make(0);
        ASSERT_NE(m_player, nullptr);
        m_view = std::make_unique<testsupport::TouchViewScope>();  // eye (0, 0, -100) looking at the origin
        Game::ZoneManager::GetInstance()->SetCurrentZone(0);
    }
    void TearDown() override
    {
        m_view.reset();
        Game::ZoneManager::GetInstance()->SetCurrentZone(0);
        m_targets.Clear();
        Effect::Manager::GetInstance()->SetItemPointsHidden(false);
        System::SingletonPtr<Game::IngameRtmManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        for (size_t i = 0; i < kMarkerNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        m_prototype->ReleaseReference();
    }
    template <class T>
    T* MakeMarker(Effect::Creator creator, const Math::Vector4& position)
    {
        Effect::ItemPointRecord record;
        record.position = position;
        auto* marker = static_cast<T*>(creator(0, 7, nullptr, 0));
        EXPECT_TRUE(marker->Initialize(&m_data, &record));
        return marker;
    }
    // Steps the marker `steps` times; the pulses it created meanwhile.
    int32_t Run(Effect::ItemPoint* marker, int32_t steps)
    {
        m_effects.ClearCalls();
        for (int32_t i = 0; i < steps; ++i)
            marker->Update(kMarkerStep);
        int32_t pulses = 0;
        for (const testsupport::EffectCall& call : m_effects.Calls())
            if (call.kind == testsupport::EffectCall::kCreate && call.number == Effect::kItemPointStrong)
                ++pulses;
        return pulses;
    }
    static float Scale(const qmgl::CEffectHandle* handle) { return handle->GetInstance(0)->LocalMatrix().r[0].x; }

    testsupport::PlayerRig m_rig;
    testsupport::SearchTargetRig m_targets;
    testsupport::FakeEmitterSetScope m_fakes;
    testsupport::EffectManagerRig m_effects;
    std::unique_ptr<testsupport::TouchViewScope> m_view;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    Game::Player::PlayerObject* m_player = nullptr;
};

// One pulse when faced, none while cooling down (turning away then does
// not re-arm), re-armed beyond 25 degrees once cooled down, and nothing
// between the cones.
TEST_F(ItemPointTest, FacingTheItemPulsesOnceUntilThePlayerLooksAwayAfterTheCooldown)
{
    auto* marker = MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    EXPECT_EQ(Run(marker, 1), 1);
    EXPECT_FALSE(marker->armed);
    EXPECT_EQ(Run(marker, 59), 0) << "facing it during the cooldown";
    m_rig.character->SetWorldMatrix(Facing(40.0f));
    EXPECT_EQ(Run(marker, 30), 0);
    EXPECT_FALSE(marker->armed) << "looking away within the cooldown does not re-arm";
    m_rig.character->SetWorldMatrix(Facing(0.0f));
    EXPECT_EQ(Run(marker, 95), 0) << "still within 3 s";
    m_rig.character->SetWorldMatrix(Facing(20.0f));
    EXPECT_EQ(Run(marker, 10), 0);
    EXPECT_FALSE(marker->armed) << "between the cones nothing changes";
    m_rig.character->SetWorldMatrix(Facing(-30.0f));
    EXPECT_EQ(Run(marker, 1), 0);
    EXPECT_TRUE(marker->armed) << "beyond 25 degrees with the cooldown over";
    m_rig.character->SetWorldMatrix(Facing(10.0f));
    EXPECT_EQ(Run(marker, 1), 1) << "back within 15 degrees";
    Effect::FreeControlObject(marker);
}

TEST_F(ItemPointTest, TheLookTestRunsOnlyCloserThan2000Units)
{
    auto* near = MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, Math::Vector4{0.0f, 0.0f, 1999.0f, 1.0f});
    EXPECT_EQ(Run(near, 1), 1);
    Effect::FreeControlObject(near);

    auto* far = MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, Math::Vector4{0.0f, 0.0f, 2000.0f, 1.0f});
    far->armed = false;
    EXPECT_EQ(Run(far, 1), 0);
    EXPECT_TRUE(far->armed) << "re-armed from afar";
    Effect::FreeControlObject(far);
}

// Close up the marker shrinks and hides; far away it grows, and the pulse
// stays small in the first two missions.
TEST_F(ItemPointTest, ScaleAndFadeFollowTheDistance)
{
    struct Case {
        const char* what;
        float z;
        int32_t mission;
        float markerScale;
        float pulseScale;
        bool shown;
        float fade;
    };
    const Case cases[] = {
        {"at the player", 0.0f, 0, 0.8f, 0.8f, false, 0.05f},
        {"far", 5000.0f, 0, 3.0f, 3.0f, true, 1.0f},
        {"far in mission 1", 5000.0f, 1, 3.0f, 0.4f, true, 1.0f},
        {"far in mission 2", 5000.0f, 2, 3.0f, 0.4f, true, 1.0f},
        {"far in mission 3", 5000.0f, 3, 3.0f, 3.0f, true, 1.0f},
        {"at the pivot", 700.0f, 0, 1.0f, 1.0f, true, 1.0f},
    };
    for (const Case& c : cases) {
        Game::ZoneManager::GetInstance()->SetCurrentZone(c.mission);
        const Math::Vector4 at{0.0f, 0.0f, c.z, 1.0f};
        auto* marker = MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, at);
        marker->Update(kMarkerStep);
        EXPECT_NEAR(Scale(marker->GetEffectHandle()), c.markerScale, 1e-5f) << c.what;
        EXPECT_EQ(marker->GetEffectHandle()->IsAnyInstanceShown(), c.shown) << c.what;
        EXPECT_NEAR(MarkerFake(marker->GetEffectHandle())->lastAlpha, c.fade, 1e-5f) << c.what;
        auto* pulse = MakeMarker<Effect::ItemPointStrong>(&Effect::CreateItemPointStrong, at);
        pulse->Update(kMarkerStep);
        EXPECT_NEAR(Scale(pulse->GetEffectHandle()), c.pulseScale, 1e-5f) << c.what;
        EXPECT_EQ(pulse->GetEffectHandle()->IsAnyInstanceShown(), c.shown) << c.what;
        Effect::FreeControlObject(marker);
        Effect::FreeControlObject(pulse);
    }
}

// Full strength for 0.2 s, then a linear fade over 0.15 s.
TEST_F(ItemPointTest, ThePulseHoldsThenFades)
{
    auto* pulse =
        MakeMarker<Effect::ItemPointStrong>(&Effect::CreateItemPointStrong, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    for (int32_t i = 0; i < 11; ++i)
        pulse->Update(kMarkerStep);
    EXPECT_FLOAT_EQ(MarkerFake(pulse->GetEffectHandle())->lastAlpha, 1.0f) << "within 0.2 s";
    for (int32_t i = 0; i < 5; ++i)
        pulse->Update(kMarkerStep);
    const float fading = MarkerFake(pulse->GetEffectHandle())->lastAlpha;
    EXPECT_GT(fading, 0.5f) << "0.07 to 0.08 s into the fade";
    EXPECT_LT(fading, 0.7f);
    for (int32_t i = 0; i < 12; ++i)
        pulse->Update(kMarkerStep);
    EXPECT_EQ(MarkerFake(pulse->GetEffectHandle())->lastAlpha, 0.0f) << "past 0.35 s";
    Effect::FreeControlObject(pulse);
}

// Without a player the marker is only stepped: placed where it was made.
TEST_F(ItemPointTest, WithoutAPlayerTheMarkerIsOnlyStepped)
{
    Game::Player::ClearPlayerCharacter();
    Character::CharacterManager::ReleaseCharacter(m_rig.character);
    m_rig.character = nullptr;
    ASSERT_EQ(Game::Player::GetPlayerObject(), nullptr);
    auto* marker = MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, Math::Vector4{5.0f, 6.0f, 7.0f, 1.0f});
    const int32_t before = MarkerFake(marker->GetEffectHandle())->updates;
    EXPECT_EQ(Run(marker, 1), 0);
    const Math::Matrix44& m = marker->GetEffectHandle()->GetInstance(0)->LocalMatrix();
    EXPECT_EQ(m.r[3].y, 6.0f) << "not raised, not pulled";
    EXPECT_EQ(m.r[0].x, 1.0f);
    EXPECT_GT(MarkerFake(marker->GetEffectHandle())->updates, before);
    Effect::FreeControlObject(marker);
}

// An event on screen or a touch hides both (at scale 1); a blocking search target or
// the manager's switch keeps both out of the queue. The marker is drawn
// from its third draw step on.
TEST_F(ItemPointTest, EventsHideTheMarkersAndBlockedSearchingKeepsThemOutOfTheQueue)
{
    const Math::Vector4 at{0.0f, 0.0f, 5000.0f, 1.0f};
    auto* marker = MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, at);
    auto* pulse = MakeMarker<Effect::ItemPointStrong>(&Effect::CreateItemPointStrong, at);
    Graphics::RenderFrame frame;
    marker->QueueDraw(&frame);
    marker->QueueDraw(&frame);
    EXPECT_TRUE(frame.effectLists[Effect::kMainEffectQueue].empty()) << "delay 2";
    marker->QueueDraw(&frame);
    pulse->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 2u);

    Game::IngameRtmManager::GetInstance()->PushState(Game::IngameRtmManager::kPlay);
    marker->Update(kMarkerStep);
    pulse->Update(kMarkerStep);
    EXPECT_FALSE(marker->GetEffectHandle()->IsAnyInstanceShown());
    EXPECT_FALSE(pulse->GetEffectHandle()->IsAnyInstanceShown());
    EXPECT_EQ(Scale(marker->GetEffectHandle()), 1.0f);
    Game::IngameRtmManager::GetInstance()->PushState(Game::IngameRtmManager::kIdle);
    marker->Update(kMarkerStep);
    EXPECT_TRUE(marker->GetEffectHandle()->IsAnyInstanceShown());
    {
        testsupport::RunningTouchScope touch;
        ASSERT_TRUE(Game::Touchmode::TouchmodeManager::GetInstance()->IsActive());
        marker->Update(kMarkerStep);
        pulse->Update(kMarkerStep);
        EXPECT_FALSE(marker->GetEffectHandle()->IsAnyInstanceShown()) << "a touch runs";
        EXPECT_FALSE(pulse->GetEffectHandle()->IsAnyInstanceShown()) << "a touch runs";
    }

    const struct {
        const char* what;
        bool blocking;
        bool hidden;
    } blocks[] = {{"blocking search target", true, false}, {"item points hidden", false, true}};
    for (const auto& block : blocks) {
        m_targets.Clear();
        if (block.blocking)
            m_targets.AddEnemy(Math::Vector4{0.0f, 0.0f, 50.0f, 1.0f}, 2);
        m_targets.Update(nullptr);
        Effect::Manager::GetInstance()->SetItemPointsHidden(block.hidden);
        Graphics::RenderFrame blocked;
        marker->QueueDraw(&blocked);
        pulse->QueueDraw(&blocked);
        EXPECT_TRUE(blocked.effectLists[Effect::kMainEffectQueue].empty()) << block.what;
    }
    Effect::FreeControlObject(marker);
    Effect::FreeControlObject(pulse);
}

TEST_F(ItemPointTest, AMissingEffectRefusesTheMarker)
{
    Effect::EffectDataResource empty{"RES:/effect/none.gepk", nullptr};
    auto* marker = static_cast<Effect::ItemPoint*>(Effect::CreateItemPoint(0, 7, nullptr, 0));
    EXPECT_FALSE(marker->Initialize(&empty, nullptr));
    Effect::FreeControlObject(marker);
}

// Ground up to 100 units above the stored place lifts the mark onto it;
// ground below is not looked for.
TEST_F(ItemPointTest, GroundAboveTheItemLiftsTheMark)
{
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    struct Case {
        const char* what;
        float groundTop;
        float markY;  // the placed height: ground (or item) + 10, a little toward the eye
    };
    const Case cases[] = {{"ground 60 above", 60.0f, 70.0f}, {"ground 30 below", -30.0f, 10.0f}};
    for (const Case& c : cases) {
        qmgl::CCollisionBox box;
        box.centre = Math::Vector4{0.0f, c.groundTop - 5.0f, 1000.0f, 1.0f};
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = Math::Vector4{50, 5, 50, 0};
        qmgl::CCollisionObject* ground = system->CreateBox(box);
        ASSERT_NE(ground, nullptr);
        ground->categoryBits = 0x10;
        ASSERT_TRUE(world->AddObject(ground));
        ASSERT_TRUE(world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
        Game::Camera::CameraManager::SetCollisionWorld(world);
        auto* marker =
            MakeMarker<Effect::ItemPoint>(&Effect::CreateItemPoint, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        marker->Update(kMarkerStep);
        EXPECT_NEAR(marker->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].y, c.markY, 1.0f) << c.what;
        EXPECT_EQ(marker->position.y, 0.0f) << c.what;
        Effect::FreeControlObject(marker);
        Game::Camera::CameraManager::SetCollisionWorld(nullptr);
        world->Clear();
        ground->ReleaseReference();
    }
    world->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(arena.LiveCount(), 0);
}

// Through the manager with the real classes: the marker creates its pulse
// from inside its own step of the manager's walk.
TEST_F(ItemPointTest, TheManagersMarkerCreatesItsPulseFromItsOwnStep)
{
    Effect::Manager& manager = m_effects.Manager();
    manager.SetCreator(Effect::kItemPoint, &Effect::CreateItemPoint);
    manager.SetCreator(Effect::kItemPointStrong, &Effect::CreateItemPointStrong);
    // Authored glints that run for 100 s, so that neither ends on its own.
    qmgl::CEffectHandle* lasting = effecttest::MakePrototype(true, 7, 100.0f);
    ASSERT_NE(lasting, nullptr);
    Effect::EffectDataResource data{"RES:/effect/marker.gepk", nullptr};
    effecttest::NamePackage(data, kMarkerNames);
    data.SetEffect(0, lasting);
    data.SetEffect(1, lasting);
    ASSERT_TRUE(manager.ReleaseEffectData(0, 0)) << "the rig's package";
    ASSERT_TRUE(manager.RegisterEffectData(0, &data, 0));
    Effect::ItemPointRecord record;
    record.position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f};
    const int32_t marker = manager.CreateEffect(0, &record, Effect::kItemPoint, 0, 0);
    ASSERT_GE(marker, 0);
    manager.PostUpdate(kMarkerStep);
    EXPECT_TRUE(manager.FindEffect(marker));
    EXPECT_EQ(manager.GetLiveCount(), 2) << "the marker and its pulse";
    manager.PostUpdate(kMarkerStep);
    EXPECT_EQ(manager.GetLiveCount(), 2) << "one pulse only";
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
    data.SetEffect(0, nullptr);
    data.SetEffect(1, nullptr);
    lasting->ReleaseReference();
}

}  // namespace
