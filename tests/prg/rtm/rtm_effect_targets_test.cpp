// Effects attached to the running cutscene's objects (key category 5) find
// them through the game's finders: the joint's world matrix and the
// object's opacity come from the current event player's object map, only
// once the game has installed the finders and only while the event runs.
#include "rtm/rtm_effect_targets.h"

#include <gtest/gtest.h>

#include "effect/control/tool_attach_effect_control_object.h"
#include "qmgl/core/math/math_constants.h"
#include "rtm/object/rtm_object.h"
#include "support/app/game_floor_services_scope.h"
#include "prg/rtm/object/rtm_object_rig.h"
#include "rtm_event_player_fixture.h"

namespace {

using RtmEffectTargetsTest = rtmtest::RtmEventPlayerFixture;

constexpr float kEffectTargetStep = 1.0f / 60.0f;
constexpr int16_t kDoorId = 3;

TEST_F(RtmEffectTargetsTest, EffectsFollowAndFadeWithTheRunningEventsObjects)
{
    testsupport::RtmEventBodySpec spec = rtmtest::PlayerBodyEndingAt(10.0f);
    spec.objects = {rtmtest::EventObjectEntry("door", kDoorId)};
    Play(spec);
    ASSERT_TRUE(Player().Update(kEffectTargetStep));
    Player().Advance(kEffectTargetStep, false);
    const uint64_t key = Rtm::MakeRtmObjectKey(Rtm::kRtmObjectClassActor, kDoorId);
    Rtm::RtmObject* door = Rtm::FindCurrentEventObject(&key);
    ASSERT_NE(door, nullptr);
    Math::Matrix44 placed = Math::IdentityMatrix();
    placed.r[3] = Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    door->SetObjectMatrix(placed);
    Effect::AttachTargetKey target;
    target.type = static_cast<int32_t>(Rtm::kRtmObjectClassActor);
    target.category = Effect::kCutsceneObjectCategory;
    target.id = static_cast<uint16_t>(kDoorId);
    Effect::AttachTargetKey absent = target;
    absent.id = kDoorId + 1;

    Math::Matrix44 joint;
    EXPECT_FALSE(Effect::FindTargetJointMatrix(target, 0, &joint)) << "no finder installed: nothing to follow";
    {
        testsupport::GameFloorServicesScope floors;
        ASSERT_TRUE(Effect::FindTargetJointMatrix(target, 0, &joint));
        EXPECT_EQ(joint.r[3].x, 4.0f) << "no model: the object's own matrix";
        EXPECT_EQ(joint.r[3].z, 6.0f);
        EXPECT_TRUE(Effect::IsTargetAvailable(target));
        EXPECT_TRUE(Effect::FindToolTarget(target, 0).placed);
        EXPECT_FALSE(Effect::IsTargetAvailable(absent));
        EXPECT_EQ(Effect::GetTargetOpacity(target), 0.0f) << "no model, no opacity";

        rtmtest::RtmModelPackage package({"H_VOZ_A"});
        door->SetModelByName(&package.resource, "H_VOZ_A");
        ASSERT_TRUE(door->HasModel());
        door->SetTransparency(0.25f);
        EXPECT_EQ(Effect::GetTargetOpacity(target), 0.25f);
        EXPECT_EQ(Effect::GetCutsceneObjectOpacity(target), 0.25f);
        EXPECT_EQ(Effect::GetTargetOpacity(absent), 0.0f);

        Player().End();
        EXPECT_FALSE(Effect::FindTargetJointMatrix(target, 0, &joint)) << "between events nothing is found";
        EXPECT_EQ(Effect::GetTargetOpacity(target), 0.0f);
    }
    EXPECT_FALSE(Effect::IsTargetAvailable(target));
}

}  // namespace
