#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_auxiliary.h"
#include "qmgl/model/model_object.h"

namespace modelauxiliarytest {

// Hands out a clone of the model and takes it back, counting calls.
class CloneAuxiliary final : public qmgl::CModelAuxiliary {
public:
    qmgl::CG1MModel* Apply(qmgl::CG1MModel* model, int32_t argument) override
    {
        lastArgument = argument;
        if (!hasSource || model == nullptr || model->GetSource() != nullptr)
            return nullptr;
        return model->Clone();
    }
    qmgl::CG1MModel* Revert(qmgl::CG1MModel* copy) override
    {
        auto* source = const_cast<qmgl::CG1MModel*>(copy->GetSource());
        if (source == nullptr)
            return nullptr;
        source->AddReference();
        copy->ReleaseReference();
        return source;
    }
    void UpdateFrame(qmgl::CG1MModel* model, int32_t frame) override
    {
        updatedModel = model;
        lastFrame = frame;
    }
    void Destroy() override { destroyed = true; }

    bool hasSource = true;
    bool destroyed = false;
    int32_t lastArgument = 0;
    int32_t lastFrame = -1;
    qmgl::CG1MModel* updatedModel = nullptr;
};

qmgl::CG1MModel* LoadOneMesh(qmgl::CGraphicsDevice* device, qmgl::IMemoryAllocator* allocator)
{
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry({}));
    const std::vector<uint8_t> file = writer.Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    return qmgl::LoadG1MModel(&stream, device, allocator, nullptr);
}

TEST(ModelObjectAuxiliary, ApplyAndRevertSwapTheModelDataKeepingOneReferenceEach)
{
    devicetest::DeviceRig rig;
    qmgl::CG1MModel* model = LoadOneMesh(rig.device, &rig.allocator);
    ASSERT_NE(model, nullptr);
    qmgl::CModelObject object;
    object.SetResources(model, nullptr, nullptr, nullptr);
    EXPECT_EQ(model->GetReferenceCount(), 2);

    // Nothing happens without an auxiliary.
    object.ApplyAuxiliary(1);
    object.UpdateAuxiliary(3);
    EXPECT_EQ(object.modelData, model);

    CloneAuxiliary auxiliary;
    auxiliary.SetReferenceCount(1);
    object.SetAuxiliary(&auxiliary);
    object.ApplyAuxiliary(7);
    EXPECT_EQ(auxiliary.lastArgument, 7);
    ASSERT_NE(object.modelData, model);
    EXPECT_EQ(object.modelData->GetSource(), model);
    EXPECT_EQ(object.modelData->GetReferenceCount(), 1) << "the copy's reference is the object's";
    EXPECT_EQ(model->GetReferenceCount(), 2) << "ours and the copy's";

    // A copy is not copied again.
    qmgl::CG1MModel* copy = object.modelData;
    object.ApplyAuxiliary(8);
    EXPECT_EQ(object.modelData, copy);

    object.UpdateAuxiliary(12);
    EXPECT_EQ(auxiliary.lastFrame, 12);
    EXPECT_EQ(auxiliary.updatedModel, copy);

    object.RevertAuxiliary();
    EXPECT_EQ(object.modelData, model);
    EXPECT_EQ(model->GetReferenceCount(), 2) << "the copy is gone, the object holds the source";

    // An auxiliary without a source leaves the model data.
    auxiliary.hasSource = false;
    object.ApplyAuxiliary(1);
    EXPECT_EQ(object.modelData, model);

    object.ReleaseResources();
    EXPECT_EQ(auxiliary.GetReferenceCount(), 1) << "the object's reference is dropped";
    auxiliary.ReleaseReference();
    EXPECT_TRUE(auxiliary.destroyed);
    EXPECT_EQ(object.GetAuxiliary(), nullptr);
    EXPECT_EQ(model->GetReferenceCount(), 1);
    model->ReleaseReference();
}

TEST(ModelObjectAuxiliary, JointReferencesAreCheckedAgainstThePaletteCount)
{
    devicetest::DeviceRig rig;
    qmgl::CG1MModel* model = LoadOneMesh(rig.device, &rig.allocator);
    ASSERT_NE(model, nullptr);
    qmgl::CModelObject object;
    Math::Matrix44 palette[2]{};
    EXPECT_FALSE(object.ValidateJointReferences(0, palette, 2)) << "no model data";
    object.SetModelData(model);

    // The mesh's joint map names joints 0 and 1 (the second with bit 31).
    struct Case {
        const char* name;
        int32_t set;
        const Math::Matrix44* palette;
        uint32_t count;
        bool valid;
    };
    const Case cases[] = {
        {"both joints fit", 0, palette, 2, true},     {"joint 1 is past the palette", 0, palette, 1, false},
        {"no palette", 0, nullptr, 2, false},          {"the empty list names nothing", 1, palette, 0, true},
        {"no such list", 2, palette, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.ValidateJointReferences(c.set, c.palette, c.count), c.valid) << c.name;

    object.ReleaseResources();
    model->ReleaseReference();
}

}  // namespace modelauxiliarytest
