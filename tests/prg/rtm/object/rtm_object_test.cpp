#include "rtm/object/rtm_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "character/motion/motion_objects.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/light_set.h"
#include "rtm_object_rig.h"

namespace {

using Rtm::RtmObject;

class RtmObjectTest : public ::testing::Test {
protected:
    RtmObject* Make(uint32_t objectClass = 0, int16_t id = 3)
    {
        RtmObject* object = RtmObject::Create(System::get_game_allocator(), objectClass, id);
        EXPECT_NE(object, nullptr);
        m_made.push_back(object);
        return object;
    }
    void TearDown() override
    {
        for (RtmObject* object : m_made)
            RtmObject::Destroy(object);
    }

    testsupport::ArenaScope m_arenas;
    std::vector<RtmObject*> m_made;
};

TEST_F(RtmObjectTest, TheKeyCarriesClassTagAndId)
{
    struct Case {
        uint32_t objectClass;
        int16_t id;
        uint64_t key;
    };
    const Case cases[] = {
        {0, 3, 0x0003000500000000ull},
        {1, 7, 0x0007000500000001ull},
        {2, -2, 0xFFFE000500000002ull},
    };
    for (const Case& c : cases) {
        RtmObject* object = Make(c.objectClass, c.id);
        EXPECT_EQ(object->GetKey(), c.key) << c.objectClass << " " << c.id;
        EXPECT_EQ(Rtm::AsRtmObject(object), object);
    }
    Game::GameObject other;
    other.key = 0x0003000400000000ull;
    EXPECT_EQ(Rtm::AsRtmObject(&other), nullptr) << "another tag is no event object";
}

TEST_F(RtmObjectTest, ThePositionIsAppliedAfterTheOriginUnturned)
{
    rtmtest::RtmModelPackage package({"H_VOZ_A"});
    RtmObject* object = Make();
    object->SetModelByName(&package.resource, "H_VOZ_A");
    ASSERT_TRUE(object->HasModel());
    object->SetRotation(Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
    object->SetPosition(Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    // Without an origin the identity stands in.
    object->Update(1.0f / 30.0f);
    Math::Vector4 t = object->GetWorldMatrix().r[3];
    EXPECT_EQ(t.x, 1.0f);
    EXPECT_EQ(t.y, 2.0f);
    EXPECT_EQ(t.z, 3.0f);
    EXPECT_EQ(t.w, 1.0f);
    // A turned origin with its own translation: the position is added, not turned.
    Math::Matrix44 origin = Math::MatrixRotationY(1.5707964f);
    origin.r[3] = Math::Vector4{10.0f, 0.0f, 0.0f, 1.0f};
    object->SetOrigin(&origin);
    object->Update(1.0f / 30.0f);
    const Math::Matrix44 m = object->GetWorldMatrix();
    EXPECT_NEAR(m.r[3].x, 11.0f, 1e-5f);
    EXPECT_NEAR(m.r[3].y, 2.0f, 1e-5f);
    EXPECT_NEAR(m.r[3].z, 3.0f, 1e-5f);
    EXPECT_NEAR(m.r[0].z, origin.r[0].z, 1e-6f);
}

// Before it updates its model an event object stores the frame's step
// (times its own time scale) where models of the model's kind read it.
TEST_F(RtmObjectTest, TheUpdateGivesTheModelsKindTheFramesStep)
{
    rtmtest::RtmModelPackage package({"H_VOZ_A"});
    RtmObject* object = Make();
    object->SetModelByName(&package.resource, "H_VOZ_A");
    ASSERT_TRUE(object->HasModel());
    for (int32_t kind = 0; kind < Graphics::kModelKindCount; ++kind)
        Character::SetModelTimeStep(kind, 0.0f);
    object->Update(0.05f);
    float stored = 0.0f;
    for (int32_t kind = 0; kind < Graphics::kModelKindCount; ++kind)
        stored = std::max(stored, Character::GetModelTimeStep(kind));
    EXPECT_FLOAT_EQ(stored, 0.05f);
    for (int32_t kind = 0; kind < Graphics::kModelKindCount; ++kind)
        Character::SetModelTimeStep(kind, 0.0f);
}

TEST_F(RtmObjectTest, WithoutAModelTheObjectMatrixAnswersAndTheDrawIsEmpty)
{
    RtmObject* object = Make();
    object->visible = 1;
    Math::Matrix44 placed = Math::IdentityMatrix();
    placed.r[3] = Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    object->SetObjectMatrix(placed);
    EXPECT_EQ(object->GetPosition().y, 5.0f);
    EXPECT_EQ(object->GetJointPosition(12).z, 6.0f);
    Math::Matrix44 out;
    object->GetAttachment()->GetMatrix(3, &out);
    EXPECT_EQ(out.r[3].x, 4.0f);
    const Math::Matrix44 offset = Math::MatrixRotationY(1.5707964f);
    object->GetAttachment()->MultiplyMatrix(3, &out, offset);
    EXPECT_NEAR(out.r[0].z, offset.r[0].z, 1e-6f) << "offset x matrix";
    EXPECT_EQ(out.r[3].x, 4.0f);
    object->GetAttachment()->GetInverseMatrix(3, &out);
    EXPECT_NEAR(out.r[3].x, -4.0f, 1e-6f);
    EXPECT_EQ(object->GetAttachment()->GetMatrixPointer(0), nullptr);
    EXPECT_EQ(object->GetTransparency(), 0.0f);
    EXPECT_EQ(object->GetDarkness(), 0.0f);
    // The part look-ups of an object without parts answer empty.
    EXPECT_EQ(object->GetPartHandle(0).object, nullptr);
    EXPECT_EQ(object->FindPartIndex("P_a"), -1);
    rtmtest::RtmFrame frame;
    object->QueueDraw(&frame.frame);
    EXPECT_TRUE(frame.frame.modelQueues[Graphics::kDeferredQueue].empty());
}

TEST_F(RtmObjectTest, ThePartsOfASetAreTheEntriesNamedAfterIt)
{
    rtmtest::RtmModelPackage package({"OTHER", "H_VOZ_A", "H_VOZ_A_P_a", "H_VOZ_A_P_b", "H_VOZ_A_P_c", "LAST"});
    RtmObject* object = Make();
    object->SetModelByName(&package.resource, "H_VOZ_A");
    EXPECT_EQ(object->GetModelSetIndex(), 1u);
    ASSERT_EQ(object->GetPartCount(), 3u);
    EXPECT_EQ(object->FindPartIndex("P_b"), 1);
    EXPECT_EQ(object->FindPartIndex("LAST"), -1);
    EXPECT_EQ(object->FindPartIndex("nothing"), -1);
    EXPECT_EQ(object->GetPartHandle(2).object, object->GetPartHandle(2).object);
    EXPECT_EQ(object->GetPartHandle(9).object, object->GetPartHandle(0).object) << "out of range: the first part";
    EXPECT_NE(object->GetPartHandle(0).object, nullptr);
    // A name the package lacks, and a package without names, take entry 0.
    RtmObject* fallback = Make();
    fallback->SetModelByName(&package.resource, "MISSING");
    EXPECT_EQ(fallback->GetModelSetIndex(), 0u);
    EXPECT_TRUE(fallback->HasModel());
    rtmtest::RtmModelPackage unnamed({"A", "A_P_x"}, 3, false);
    RtmObject* none = Make();
    none->SetModelByName(&unnamed.resource, "A");
    EXPECT_FALSE(none->HasModel()) << "a package without names has no entry to build";
    EXPECT_EQ(none->GetPartHandle(0).object, nullptr);
}

TEST_F(RtmObjectTest, ThePartMotionOfSomeSetsBindsTheirDefaultPart)
{
    rtmtest::RtmModelPackage package({"G_KAG_D", "G_KAG_D_dummy", "G_KAG_D_default", "H_VOZ_A", "H_VOZ_A_dummy"});
    RtmObject* special = Make();
    special->SetModelByName(&package.resource, "G_KAG_D");
    special->SetPartMotion(nullptr, "dummy");
    EXPECT_EQ(special->GetPartMotionTarget(), 1u);
    RtmObject* plain = Make();
    plain->SetModelByName(&package.resource, "H_VOZ_A");
    plain->SetPartMotion(nullptr, "dummy");
    EXPECT_EQ(plain->GetPartMotionTarget(), 0u);
    plain->SetPartMotion(nullptr, "absent");
    EXPECT_EQ(plain->GetPartMotionTarget(), Rtm::kRtmMainModelTarget);
}

TEST_F(RtmObjectTest, TheDrawQueuesCopiesOfTheDrawnModelsWithOneLightSet)
{
    rtmtest::RtmModelPackage package({"H_VOZ_A", "H_VOZ_A_P_a", "H_VOZ_A_P_b", "H_VOZ_A_P_c", "SOLO"});
    RtmObject* object = Make();
    object->SetModelByName(&package.resource, "H_VOZ_A");
    ASSERT_EQ(object->GetPartCount(), 3u);
    object->visible = 1;
    // The keys show part 2, but the script hides it.
    object->PartScriptOverride()[2] = 1;
    object->PartScriptValue()[2] = 0;
    // The keys hide part 0, but the script shows it.
    object->PartShown()[0] = 0;
    object->PartScriptOverride()[0] = 1;
    {
        rtmtest::RtmFrame frame;
        object->QueueDraw(&frame.frame);
        for (int queue : {Graphics::kDeferredQueue, Graphics::kForwardQueue, Graphics::kExtraShadowQueue}) {
            const std::vector<qmgl::CModelObject*>& q = frame.frame.modelQueues[queue];
            ASSERT_EQ(q.size(), 3u) << "main model, parts 0 and 1; queue " << queue;
            EXPECT_NE(q[0], object->GetModel().object) << "a copy is queued, never the live model";
            EXPECT_EQ(q[1]->attachParent, q[0]) << "parts hang from the main copy";
            ASSERT_NE(q[0]->lightSet, nullptr);
            EXPECT_EQ(q[0]->lightSet->GetDescriptor(), Rtm::kRtmObjectLightSetDescriptor);
            EXPECT_EQ(q[2]->lightSet, q[0]->lightSet);
        }
        EXPECT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue][0],
                  frame.frame.modelQueues[Graphics::kExtraShadowQueue][0]);
    }
    // Transparent: nothing is drawn; opaque again: drawn again.
    object->SetTransparency(1.0e-5f);
    EXPECT_EQ(object->transparent, 1);
    EXPECT_EQ(object->GetTransparency(), 1.0e-5f);
    {
        rtmtest::RtmFrame frame;
        object->QueueDraw(&frame.frame);
        EXPECT_TRUE(frame.frame.modelQueues[Graphics::kDeferredQueue].empty());
        EXPECT_TRUE(frame.frame.modelQueues[Graphics::kTransparentQueue].empty());
    }
    object->SetTransparency(1.0f);
    EXPECT_EQ(object->transparent, 0);
    object->SetDarkness(0.25f);
    EXPECT_EQ(object->GetDarkness(), 0.25f);
    EXPECT_EQ(Graphics::GetGhostOperator(object->GetPartHandle(1).object)->darkness, 0.25f);
    // A set without parts queues its main model alone.
    RtmObject* solo = Make();
    solo->SetModelByName(&package.resource, "SOLO");
    EXPECT_EQ(solo->GetPartCount(), 0u);
    EXPECT_TRUE(solo->PartShown().empty());
    solo->visible = 1;
    rtmtest::RtmFrame frame;
    solo->QueueDraw(&frame.frame);
    EXPECT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue].size(), 1u);
    EXPECT_EQ(frame.frame.modelQueues[Graphics::kForwardQueue].size(), 1u);
    EXPECT_EQ(frame.frame.modelQueues[Graphics::kExtraShadowQueue].size(), 1u);
    // Hidden or invisible: nothing.
    solo->hidden = 1;
    rtmtest::RtmFrame hiddenFrame;
    solo->QueueDraw(&hiddenFrame.frame);
    EXPECT_TRUE(hiddenFrame.frame.modelQueues[Graphics::kDeferredQueue].empty());
}

// A frame names copies of the object's models, made in the frame's own
// memory with their own joints: the object may go (its cutscene ends) while
// a frame it was queued in is still to be drawn, and nothing that frame
// draws goes with it.
TEST_F(RtmObjectTest, AQueuedFrameKeepsItsCopiesWhenTheObjectGoes)
{
    rtmtest::RtmModelPackage package({"H_VOZ_A", "H_VOZ_A_P_a"});
    RtmObject* object = RtmObject::Create(System::get_game_allocator(), 0, 3);
    ASSERT_NE(object, nullptr);
    object->SetModelByName(&package.resource, "H_VOZ_A");
    object->visible = 1;
    rtmtest::RtmFrame frame;
    object->QueueDraw(&frame.frame);
    const std::vector<qmgl::CModelObject*>& queued = frame.frame.modelQueues[Graphics::kDeferredQueue];
    ASSERT_EQ(queued.size(), 2u) << "the main model and its part";
    std::vector<std::vector<Math::Matrix44>> joints;
    for (qmgl::CModelObject* copy : queued) {
        const Graphics::GameModelState* state = Graphics::GetGameModelState(copy);
        ASSERT_NE(state, nullptr);
        ASSERT_GT(state->jointMatrixCount, 0u);
        joints.emplace_back(state->jointMatrices, state->jointMatrices + state->jointMatrixCount);
    }
    RtmObject::Destroy(object);
    for (size_t i = 0; i < queued.size(); ++i) {
        const Graphics::GameModelState* state = Graphics::GetGameModelState(queued[i]);
        ASSERT_EQ(state->jointMatrixCount, joints[i].size()) << i;
        for (size_t j = 0; j < joints[i].size(); ++j)
            EXPECT_EQ(std::memcmp(&state->jointMatrices[j], &joints[i][j], sizeof(Math::Matrix44)), 0) << i << ", " << j;
        EXPECT_NE(queued[i]->lightSet, nullptr) << i << ": the frame's own light set";
    }
    EXPECT_EQ(queued[1]->attachParent, queued[0]) << "the part hangs from the main copy";
}

// A program that quits during a cutscene ends its records without another
// reset: the copies they hold must still give the package's models back,
// or the models (and their buffers, and the device behind them) outlive it.
TEST_F(RtmObjectTest, TheDrawCopiesOfABareRecordGiveTheirModelsBackWhenItGoes)
{
    rtmtest::RtmModelPackage package({"H_VOZ_A", "H_VOZ_A_P_a"});
    RtmObject* object = Make();
    object->SetModelByName(&package.resource, "H_VOZ_A");
    object->visible = 1;
    std::vector<const qmgl::CG1MModel*> models;
    std::vector<int32_t> before;
    for (uint64_t i = 0; i < 2; ++i) {
        const System::ModelPackageResource::Entry* entry = package.resource.GetEntry(i);
        ASSERT_TRUE(entry != nullptr && entry->model != nullptr) << i;
        models.push_back(entry->model);
        before.push_back(entry->model->GetReferenceCount());
    }
    {
        Graphics::RenderFrame frame;
        object->QueueDraw(&frame);
        ASSERT_EQ(frame.modelQueues[Graphics::kDeferredQueue].size(), 2u) << "the main model and its part";
        for (size_t i = 0; i < models.size(); ++i)
            EXPECT_EQ(models[i]->GetReferenceCount(), before[i] + 1) << i << ": the copy holds its model";
    }
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(models[i]->GetReferenceCount(), before[i]) << i << ": the record's end released the copy";
}

}  // namespace
