#include "rtm/object/rtm_character_work.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "character/environment/local_light.h"
#include "graphics/model/game_model_object.h"
#include "support/postfx/post_effect_store.h"
#include "graphics/postfx/post_effect_switches.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/light_set.h"
#include "rtm/object/rtm_object.h"
#include "rtm_object_rig.h"

namespace {

using Rtm::RtmCharacterWork;
using Rtm::RtmObject;

class RtmCharacterWorkTest : public ::testing::Test {
protected:
    void SetUp() override { m_postEffects.Clear(); }
    void TearDown() override
    {
        for (RtmObject* object : m_made)
            RtmObject::Destroy(object);
        Graphics::SetGhostPassEnabled(true);
        rtmtest::DropRtmSingletons();
    }
    // An object of `model` in a package of `names`, with a character work.
    RtmCharacterWork* Make(const std::vector<std::string>& names, const char* model, int32_t type, int joints = 3)
    {
        m_packages.push_back(std::make_unique<rtmtest::RtmModelPackage>(names, joints));
        RtmObject* object = RtmObject::Create(System::get_game_allocator(), 0, 6);
        m_made.push_back(object);
        object->SetModelByName(&m_packages.back()->resource, model);
        void* memory = System::get_game_allocator()->Allocate(sizeof(RtmCharacterWork), &qmgl::kDefaultTag);
        auto* work = ::new (memory) RtmCharacterWork(type);
        object->SetWork(work, System::get_game_allocator(), &Rtm::kRtmCharacterWorkKind);
        return work;
    }
    RtmObject* Object() const { return m_made.back(); }

    testsupport::ArenaScope m_arenas;
    testsupport::PostEffectScope m_postEffects;
    std::vector<std::unique_ptr<rtmtest::RtmModelPackage>> m_packages;
    std::vector<RtmObject*> m_made;
};

TEST_F(RtmCharacterWorkTest, TheWetPartShowsFromAFullWetRate)
{
    RtmCharacterWork* work = Make({"H_VOZ_T", "H_VOZ_T_P_dry", "H_VOZ_T_P_wet"}, "H_VOZ_T", 1);
    struct Case {
        float rate;
        std::vector<uint8_t> shown;
    };
    const Case cases[] = {{0.999f, {1, 0}}, {1.0f, {0, 1}}, {0.0f, {1, 0}}};
    for (const Case& c : cases) {
        work->SetWetRate(c.rate);
        work->ApplyWetParts(Object());
        EXPECT_EQ(Object()->PartShown(), c.shown) << c.rate;
    }
    // Both parts get the wet-look rows.
    work->SetWetFlag(1);
    work->SetWetRate(0.5f);
    work->ApplyWetParts(Object());
    for (uint64_t part = 0; part < 2; ++part) {
        const Math::Vector4* rows = Graphics::GetWetOperator(Object()->GetPartHandle(part).object)->values;
        EXPECT_EQ(rows[2].x, 0.5f);
        EXPECT_EQ(rows[2].y, 0.5f) << "the flag repeats the rate";
        EXPECT_EQ(rows[5].w, 2.0f);
        EXPECT_EQ(rows[9].y, 128.0f);
    }
    EXPECT_EQ(Graphics::GetWetOperator(Object()->GetModel().object)->values[9].y, 0.0f) << "not the main model";
}

TEST_F(RtmCharacterWorkTest, ADryPartAloneTakesTheDefaultPathAndTheRateIsClamped)
{
    RtmCharacterWork* work = Make({"H_VOZ_T", "H_VOZ_T_P_dry", "H_VOZ_T_default"}, "H_VOZ_T", 1);
    work->SetWetRate(1.0f);
    work->ApplyWetParts(Object());
    EXPECT_EQ(Object()->PartShown(), (std::vector<uint8_t>{1, 1})) << "no part visibility changes";
    EXPECT_EQ(Graphics::GetWetOperator(Object()->GetPartHandle(1).object)->values[9].x, 1.0f);
    EXPECT_EQ(Graphics::GetWetOperator(Object()->GetPartHandle(0).object)->values[9].x, 0.0f);
    struct Case {
        float given;
        float kept;
    };
    const Case cases[] = {{-0.5f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        work->SetWetRate(c.given);
        EXPECT_EQ(work->GetWetRate(), c.kept) << c.given;
    }
}

TEST(RtmClothPreRoll, StepsOfAFrameThenTheRest)
{
    struct Case {
        float seconds;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {0.05f, {1.0f / 30.0f, 0.016666666f}},
        {0.1f, {1.0f / 30.0f, 1.0f / 30.0f, 0.033333328f}},
        {0.0f, {0.0f}},
        {-1.0f, {}},
        {std::nanf(""), {}},
        {std::numeric_limits<float>::infinity(), {}},
    };
    for (const Case& c : cases) {
        std::vector<float> steps;
        Rtm::ForEachRtmClothPreRollStep(c.seconds, [&steps](float step) { steps.push_back(step); });
        EXPECT_EQ(steps, c.steps) << c.seconds;
    }
}

// A time whose float never shrinks by a frame stops after floor(t x 30) + 1
// steps and the rest, where it looped for ever.
TEST(RtmClothPreRoll, AHugeTimeEnds)
{
    const float seconds = 2.0e6f;
    ASSERT_EQ(seconds - 1.0f / 30.0f, seconds);
    uint64_t steps = 0;
    Rtm::ForEachRtmClothPreRollStep(seconds, [&steps](float) { ++steps; });
    EXPECT_EQ(steps, 60000001u + 1u);
}

TEST_F(RtmCharacterWorkTest, GhostParametersAreRowsOfTheDefaultsInThreeForms)
{
    RtmCharacterWork* work = Make({"G_KAG_A"}, "G_KAG_A", 28);
    work->isGhost = 1;
    work->ghostFilterOff = 0;
    work->ghostParamLevel = 0.75f;
    work->ghostDistortScale = 2.0f;
    work->MarkGhostParamDirty();
    Object()->Update(1.0f / 30.0f);
    EXPECT_EQ(work->ghostParamDirty, 0);
    work->SubmitGhostParamsA(Object());
    EXPECT_EQ(work->ghostParamDirty, 1);
    work->SubmitGhostParamsB(Object());
    // Ghost requests wait in the manager's queue, in posting order.
    ASSERT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 3u);
    // y, z, w of rows 4-6 by form; z < 0 keeps the default.
    const float forms[3][3] = {{0.75f, -1.0f, 0.75f}, {0.0f, 0.0f, 0.75f}, {0.75f, 0.75f, 0.0f}};
    for (size_t form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        const Graphics::PostEffect::RequestRecord& r = *Graphics::PostEffect::GetQueuedGhostRequest(uint32_t(form));
        EXPECT_EQ(r.category, Rtm::kRtmGhostParamCategory);
        EXPECT_EQ(r.priority, Rtm::kRtmGhostParamId);
        EXPECT_EQ(r.value, 0.0f);
        Math::Vector4 rows[9];
        std::memcpy(static_cast<void*>(rows), r.params, sizeof rows);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(std::memcmp(&rows[row], &Rtm::kRtmGhostParamDefaults[row], 16), 0) << row;
        for (int row = 4; row <= 6; ++row) {
            const Math::Vector4& d = Rtm::kRtmGhostParamDefaults[row];
            EXPECT_EQ(rows[row].x, d.x * 2.0f) << row;
            EXPECT_EQ(rows[row].y, forms[form][0]) << row;
            EXPECT_EQ(rows[row].z, forms[form][1] < 0.0f ? d.z : forms[form][1]) << row;
            EXPECT_EQ(rows[row].w, forms[form][2]) << row;
        }
        uint64_t key = 0;
        std::memcpy(&key, &rows[8], sizeof key);
        EXPECT_EQ(key, Object()->GetKey());
        EXPECT_EQ(rows[8].z, 0.0f);
    }
}

TEST_F(RtmCharacterWorkTest, WithTheGhostFilterOffAGhostDrawsNormallyAndItsUpdatePostsNothing)
{
    RtmCharacterWork* work = Make({"G_KAG_A"}, "G_KAG_A", 28);
    work->isGhost = 1;
    work->MarkGhostParamDirty();
    Object()->visible = 1;
    Object()->Update(1.0f / 30.0f);
    EXPECT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 0u);
    EXPECT_EQ(work->ghostParamDirty, 1);
    {
        rtmtest::RtmFrame frame;
        Object()->QueueDraw(&frame.frame);
        EXPECT_TRUE(frame.frame.modelQueues[Graphics::kGhostQueue].empty());
        EXPECT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue].size(), 1u);
        EXPECT_EQ(frame.frame.modelQueues[Graphics::kExtraShadowQueue].size(), 1u);
    }
    work->SubmitGhostParamsA(Object());
    EXPECT_EQ(Graphics::PostEffect::GetQueuedGhostCount(), 1u);
    // The filter on: the ghost queue alone, while the renderer's pass is on.
    work->ghostFilterOff = 0;
    {
        rtmtest::RtmFrame frame;
        Object()->QueueDraw(&frame.frame);
        EXPECT_EQ(frame.frame.modelQueues[Graphics::kGhostQueue].size(), 1u);
        EXPECT_TRUE(frame.frame.modelQueues[Graphics::kDeferredQueue].empty());
    }
    Graphics::SetGhostPassEnabled(false);
    rtmtest::RtmFrame frame;
    Object()->QueueDraw(&frame.frame);
    EXPECT_TRUE(frame.frame.modelQueues[Graphics::kGhostQueue].empty());
}

TEST_F(RtmCharacterWorkTest, TheLightsArePlacedAtJoint2OnlyFrom25Joints)
{
    for (int joints : {24, 25}) {
        SCOPED_TRACE(joints);
        Make({"H_VOZ_T"}, "H_VOZ_T", 1, joints);
        Object()->visible = 1;
        // The object matrix turned a quarter; the joints stay in their bind pose.
        const Math::Matrix44 turned = Math::MatrixRotationY(1.5707964f);
        Object()->SetObjectMatrix(turned);
        rtmtest::RtmFrame frame;
        Object()->QueueDraw(&frame.frame);
        ASSERT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue].size(), 1u);
        const qmgl::CLightSet* lights = frame.frame.modelQueues[Graphics::kDeferredQueue][0]->lightSet;
        ASSERT_NE(lights, nullptr);
        ASSERT_GE(lights->GetCount(0), 1u);
        Game::Light::LocalLightDirectional got;
        std::memcpy(static_cast<void*>(&got), lights->GetRecords(0), sizeof got);
        Game::Light::LocalLightHandle handle;
        const Game::Light::LocalLightEntry& entry =
            static_cast<RtmCharacterWork*>(Object()->GetWork())->GetLocalLightParams();
        handle.Retarget(&entry);
        handle.Retarget(&entry);
        Game::Light::LocalLightDirectional want[2];
        Game::Light::LocalLightHemisphere hemisphere;
        handle.BuildRecords(joints >= 25 ? Math::IdentityMatrix() : turned, want, &hemisphere);
        EXPECT_NEAR(got.direction.x, want[0].direction.x, 1e-6f);
        EXPECT_NEAR(got.direction.z, want[0].direction.z, 1e-6f);
    }
}

}  // namespace
