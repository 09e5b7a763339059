#include "qmgl/cloth/cloth_model_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "cloth_fake_parts.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

namespace {

using clothtest::Log;
using qmgl::CClothExpressiveModelObject;
using qmgl::CClothModelObject;
using qmgl::ClothModelResources;
using qmgl::ClothSetOptions;

// One skeleton of two joints; with `cloth`, one rod chain rooted at joint 1.
std::vector<uint8_t> Model(bool cloth)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1};
    skeleton.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    if (cloth)
        writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({testsupport::G1MClothEntry(2, {{1, {}}})}));
    return writer.Build();
}

// Fake part kinds registered for the test's life, and the models.
struct ObjectRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator allocator;
    qmgl::ClothPartCreators saved = qmgl::GetClothPartCreators();
    qmgl::CG1MModel* cloth = Load(Model(true));
    qmgl::CG1MModel* plain = Load(Model(false));
    Math::Matrix44 joints[2];
    ClothSetOptions options;

    ObjectRig()
    {
        Log().Clear();
        qmgl::SetClothPartCreators(clothtest::FakeCreators());
        options.allocator = &allocator;
        options.extraShapeSlots = 1;
        joints[0] = joints[1] = Math::IdentityMatrix();
    }
    ~ObjectRig()
    {
        qmgl::SetClothPartCreators(saved);
        cloth->ReleaseReference();
        plain->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    qmgl::CG1MModel* Load(const std::vector<uint8_t>& file)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, &modelAllocator, nullptr);
        EXPECT_NE(model, nullptr);
        return model;
    }
};

TEST(ClothModelObject, BindingAClothModelBuildsASetAttachedToTheObject)
{
    ObjectRig rig;
    CClothModelObject parent;
    EXPECT_EQ(parent.GetClothSet(), nullptr);
    EXPECT_EQ(parent.GetClothIndex(), -1);
    EXPECT_EQ(parent.GetClothLink()->modelData, nullptr);
    {
        CClothModelObject object;
        object.jointMatrices = rig.joints;
        ASSERT_TRUE(object.SetModelData(rig.cloth, ClothModelResources{}, &parent, rig.options));
        qmgl::CClothSet* set = object.GetClothSet();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetCount(1), 1u);
        EXPECT_EQ(set->GetPart(1, 0)->GetAttachment(), &object);
        EXPECT_EQ(set->GetModelLink(), object.GetClothLink());
        EXPECT_EQ(object.GetClothLink()->modelData, rig.cloth);
        EXPECT_EQ(object.GetClothLink()->jointMatrices, rig.joints);
        EXPECT_EQ(object.GetClothLink()->parent, parent.GetClothLink());
        EXPECT_EQ(object.attachParent, &parent);
        EXPECT_EQ(object.modelData, rig.cloth);

        // The same model data again keeps the set and the parent.
        const int32_t references = rig.cloth->GetReferenceCount();
        ASSERT_TRUE(object.SetModelData(rig.cloth, ClothModelResources{}, nullptr, rig.options));
        EXPECT_EQ(object.GetClothSet(), set);
        EXPECT_EQ(object.attachParent, &parent);
        EXPECT_EQ(rig.cloth->GetReferenceCount(), references);

        object.UpdateCloth(1.0f / 30.0f);
        EXPECT_EQ(Log().calls.back(), "update nuno2 1");

        // Another model drops the set; one without cloth needs none.
        ASSERT_TRUE(object.SetModelData(rig.plain, ClothModelResources{}, nullptr, rig.options));
        EXPECT_EQ(object.GetClothSet(), nullptr);
        EXPECT_EQ(object.modelData, rig.plain);
        EXPECT_EQ(object.GetClothLink()->parent, nullptr);
        EXPECT_EQ(Log().calls.back(), "destroy nuno2 1");
        EXPECT_EQ(rig.allocator.LiveCount(), 0);

        ASSERT_TRUE(object.RebuildClothSet(&rig.allocator, 0, false, true, false));
        ASSERT_TRUE(object.SetModelData(rig.cloth, ClothModelResources{}, nullptr, rig.options));
        EXPECT_NE(object.GetClothSet(), nullptr);
        object.ReleaseResources();
    }
    // The destructor dropped the set.
    EXPECT_EQ(Log().calls.back(), "destroy nuno2 1");
}

TEST(ClothModelObject, AFailedRebuildReleasesThePlainObjectsResourcesOnly)
{
    ObjectRig rig;
    const int32_t before = rig.cloth->GetReferenceCount();
    CClothModelObject object;
    Log().createsLeft = 0;
    EXPECT_FALSE(object.SetModelData(rig.cloth, ClothModelResources{}, nullptr, rig.options));
    EXPECT_EQ(object.GetClothSet(), nullptr);
    EXPECT_EQ(object.modelData, nullptr);
    EXPECT_EQ(rig.cloth->GetReferenceCount(), before);

    CClothExpressiveModelObject expressive;
    Log().createsLeft = 0;
    EXPECT_FALSE(expressive.SetModelData(rig.cloth, ClothModelResources{}, nullptr, rig.options));
    EXPECT_EQ(expressive.GetClothSet(), nullptr);
    EXPECT_EQ(expressive.modelData, rig.cloth);
    Log().createsLeft = -1;
    EXPECT_TRUE(expressive.RebuildClothSet(nullptr, 0, false, true, false));  // the engine's allocator
    EXPECT_NE(expressive.GetClothSet(), nullptr);
    expressive.DestroyClothSet();
    expressive.ReleaseResources();
    EXPECT_EQ(rig.cloth->GetReferenceCount(), before);
}

}  // namespace
