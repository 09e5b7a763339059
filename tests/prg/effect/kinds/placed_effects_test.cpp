#include "effect/kinds/placed_effects.h"

#include <gtest/gtest.h>

#include "character/collision/move_state.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

TEST_F(BodyEffectTest, TheAppearanceKeepsTheJointsXAndZAtTheContactHeightAndRipplesStayWhereLaid)
{
    Names({"305_G_ISH_A_appearance_a00", "305_G_ISH_A_ripple_a00"});
    const Effect::AttachTargetKey key = Key();
    auto* appear = Make<Effect::IsameAppear>(&Effect::CreateIsameAppear, Effect::kIsameAppear);
    auto* ripple = Make<Effect::IsameAppear>(&Effect::CreateIsameRippleR, Effect::kIsameRippleR);
    ASSERT_TRUE(appear->Initialize(&m_data, &key));
    ASSERT_TRUE(ripple->Initialize(&m_data, &key));
    m_character->moveState.groundBelow.point = {0.0f, 2.5f, 0.0f, 1.0f};
    m_character->moveState.groundBelow.normal = {0.0f, 0.0f, 0.0f, 0.0f};
    bodyfx::PlaceJoint(10, 7.0f, 30.0f, -4.0f);
    bodyfx::PlaceJoint(24, 1.0f, 3.0f, 2.0f);
    appear->Update(1.0f / 60.0f);
    ripple->Update(1.0f / 60.0f);
    const Math::Matrix44& a = appear->attachment.matrix;
    EXPECT_NEAR(a.r[1].y, 1.0f, 1e-6f) << "a zero normal stands upright";
    EXPECT_FLOAT_EQ(a.r[3].x, 7.0f);
    EXPECT_FLOAT_EQ(a.r[3].y, 2.5f);
    EXPECT_FLOAT_EQ(a.r[3].z, -4.0f);
    EXPECT_EQ(BoundTo(appear->GetEffectHandle()), &appear->attachment);
    EXPECT_FLOAT_EQ(ripple->attachment.matrix.r[3].y, 3.0f) << "the joint itself";

    bodyfx::PlaceJoint(10, 9.0f, 30.0f, 0.0f);
    bodyfx::PlaceJoint(24, 50.0f, 3.0f, 50.0f);
    appear->Update(1.0f / 60.0f);
    ripple->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(appear->attachment.matrix.r[3].x, 9.0f);
    EXPECT_FLOAT_EQ(ripple->attachment.matrix.r[3].x, 1.0f) << "laid once";
    Effect::FreeControlObject(appear);
    Effect::FreeControlObject(ripple);
}

TEST_F(BodyEffectTest, TheFogFadesWithTheCameraDistanceAndFreezesBeyondItsFarDistance)
{
    effecttest::PrototypePackage package;
    ASSERT_NE(package.prototype, nullptr);
    Math::Matrix44 place = Math::IdentityMatrix();
    auto* fog = Make<Effect::DistParticleFog>(&Effect::CreateDistParticleFog, Effect::kDistParticleFog);
    ASSERT_TRUE(fog->Initialize(&package.data, &place));
    EXPECT_TRUE(fog->useSecondQueue);
    qmgl::CEffectInstance* instance = fog->GetEffectHandle()->GetInstance(0);
    struct Case {
        float distance;
        bool shown;
        bool advanced;
    };
    const Case cases[] = {{2500.0f, true, true}, {3000.0f, true, true}, {3500.0f, false, false}};
    for (const Case& c : cases) {
        bodyfx::PlaceCamera(0.0f, 0.0f, c.distance);
        const float before = instance->Timing().time;
        fog->Update(0.1f);
        EXPECT_EQ(Shown(fog->GetEffectHandle()), c.shown) << c.distance;
        EXPECT_EQ(instance->Timing().time > before, c.advanced) << c.distance;
        EXPECT_FLOAT_EQ(fog->cameraPosition.z, c.distance);
    }
    Effect::FreeControlObject(fog);
}

TEST_F(BodyEffectTest, ABranchIsDroppedOnceAtTheTargetsRootAndNeedsItsTarget)
{
    Names({"313_G_TBK_A_branch_a00"});
    const Effect::AttachTargetKey key = Key();
    bodyfx::PlaceJoint(0, 3.0f, 4.0f, 5.0f);
    auto* branch = Make<Effect::TobiKBranch>(&Effect::CreateTobiKBranch, Effect::kTobiKBranch);
    ASSERT_TRUE(branch->Initialize(&m_data, &key));
    EXPECT_FLOAT_EQ(branch->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].z, 5.0f);
    Effect::AttachTargetKey absent = key;
    absent.id = 9;
    auto* lost = Make<Effect::TobiKBranch>(&Effect::CreateTobiGBranch, Effect::kTobiGBranch);
    EXPECT_FALSE(lost->Initialize(&m_data, &absent));
    Effect::FreeControlObject(branch);
    Effect::FreeControlObject(lost);
}

}  // namespace
