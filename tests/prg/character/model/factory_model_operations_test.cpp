// The factory models' operations that go beyond their control tables: the
// masked two-motion blend, the shape motion, the frame draw record and the
// pose-record hand-over.
#include "character/model/factory_model_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/light_set.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "support/arena_scope.h"
#include "support/graphics/shape_model_rig.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

using Math::Matrix44;
using Math::Vector4;

qmgl::CG1AAnimation* FactoryOpsLoadMotion(const testsupport::G1ASpec& spec, qmgl::IMemoryAllocator* allocator)
{
    const testsupport::G1AFile file = testsupport::BuildG1A(spec);
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.bytes.data(), 0, file.bytes.size());
    return qmgl::LoadG1AAnimation(&stream, allocator);
}

// Joint tracks (scale, quaternion, translation) that hold each listed id at
// translation (x, 0, 0) throughout.
qmgl::CG1AAnimation* FactoryOpsHoldingMotion(const std::vector<int32_t>& ids, float x, qmgl::IMemoryAllocator* allocator)
{
    testsupport::G1ASpec spec;
    spec.groups.emplace_back();
    for (int32_t id : ids) {
        testsupport::G1AEntrySpec entry;
        entry.id = id;
        entry.track.type = 6;
        for (float value : {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, x, 0.0f, 0.0f})
            entry.track.curves.push_back(testsupport::ConstantCurve(value));
        spec.groups[0].push_back(entry);
    }
    return FactoryOpsLoadMotion(spec, allocator);
}

// A plain factory model over a skeleton of `joints` joints (id e names
// joint e), with its kind's operations.
struct FactoryOpsRig {
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator heap;
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle handle;
    const Graphics::ModelOperationTable* ops = nullptr;

    explicit FactoryOpsRig(int joints)
    {
        data = testsupport::LoadModelImage(testsupport::JointModelFile(joints), &heap);
        EXPECT_NE(data, nullptr);
        handle = Graphics::CreateModelObject(&heap, data, nullptr, nullptr, nullptr);
        EXPECT_NE(handle.object, nullptr);
        if (handle.object != nullptr)
            ops = Graphics::GetFactoryModelOperations(handle.control->getKind(handle.object));
        EXPECT_NE(ops, nullptr);
    }
    ~FactoryOpsRig()
    {
        Graphics::DestroyModelObject(&handle);
        if (data != nullptr)
            data->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    bool Ready() const { return ops != nullptr; }
    qmgl::CModelObject* Model() const { return handle.object; }
    Matrix44 Joint(int32_t id) const
    {
        Matrix44 m{};
        EXPECT_TRUE(ops->getJointMatrix(handle.object, id, &m)) << "joint " << id;
        return m;
    }
};

void FactoryOpsExpectTranslation(const Matrix44& m, const Vector4& expected, const char* what)
{
    EXPECT_NEAR(m.r[3].x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(m.r[3].y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(m.r[3].z, expected.z, 1e-5f) << what;
}

// Each joint takes what its mask byte asks: the source, the motion, their
// blend by the weight, or nothing (the joint keeps its pose).
TEST(FactoryModelOperations, TheMaskedBlendTakesEachJointAsItsMaskByteSays)
{
    FactoryOpsRig rig(4);
    ASSERT_TRUE(rig.Ready());
    qmgl::CG1AAnimation* source = FactoryOpsHoldingMotion({0, 1, 2, 3}, 1.0f, &rig.heap);
    qmgl::CG1AAnimation* motion = FactoryOpsHoldingMotion({0, 1, 2, 3}, 3.0f, &rig.heap);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(motion, nullptr);
    Matrix44 marked = Math::IdentityMatrix();
    marked.r[3] = Vector4{-7, -7, -7, 1};
    rig.ops->setJointMatrix(rig.Model(), 3, marked);

    std::vector<uint8_t> mask(Animation::kJointMaskSize, 0);
    mask[0] = 1;
    mask[1] = 2;
    mask[2] = 3;
    rig.ops->blendMotions(rig.Model(), source, motion, 0.5f, 0.5f, 0.25f, mask.data());

    struct Case {
        int32_t id;
        float x;
        const char* what;
    };
    const Case cases[] = {
        {0, 1.0f, "mode 1 keeps the source"},
        {1, 3.0f, "mode 2 takes the motion"},
        {2, 1.5f, "mode 3 blends a quarter of the way"},
        {3, -7.0f, "mode 0 leaves the joint alone"},
    };
    for (const Case& c : cases)
        FactoryOpsExpectTranslation(rig.Joint(c.id), c.id == 3 ? Vector4{-7, -7, -7, 1} : Vector4{c.x, 0, 0, 1}, c.what);
    source->ReleaseReference();
    motion->ReleaseReference();
}

// A skeleton whose id map outgrows the 500-byte mask: the ids past the
// mask are left alone, never read beyond it.
TEST(FactoryModelOperations, IdsPastTheMaskAreLeftAlone)
{
    FactoryOpsRig rig(Animation::kJointMaskSize + 2);
    ASSERT_TRUE(rig.Ready());
    const int32_t last = Animation::kJointMaskSize - 1;
    const int32_t past = Animation::kJointMaskSize;
    qmgl::CG1AAnimation* source = FactoryOpsHoldingMotion({last, past, past + 1}, 1.0f, &rig.heap);
    qmgl::CG1AAnimation* motion = FactoryOpsHoldingMotion({last, past, past + 1}, 3.0f, &rig.heap);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(motion, nullptr);
    const Matrix44 before = rig.Joint(past);

    // Exactly the mask's bytes on the heap, so that a read past it is caught.
    std::vector<uint8_t> mask(Animation::kJointMaskSize, 2);
    rig.ops->blendMotions(rig.Model(), source, motion, 0.0f, 0.0f, 0.5f, mask.data());
    FactoryOpsExpectTranslation(rig.Joint(last), Vector4{3, 0, 0, 1}, "the mask's last id");
    FactoryOpsExpectTranslation(rig.Joint(past), before.r[3], "the first id past the mask");
    FactoryOpsExpectTranslation(rig.Joint(past + 1), before.r[3], "the next one");
    source->ReleaseReference();
    motion->ReleaseReference();
}

// The hand-over: the record's joints become the local joints, its edits
// applied on the way (an edit of an id the skeleton lacks is skipped), the
// caller's records untouched; a record of another joint count is refused.
TEST(FactoryModelOperations, ThePoseRecordBecomesTheLocalJointsWithItsEdits)
{
    FactoryOpsRig rig(4);
    ASSERT_TRUE(rig.Ready());
    std::vector<qmgl::S_JOINT_RECORD> records(4);
    for (int j = 0; j < 4; ++j)
        records[j] = qmgl::S_JOINT_RECORD{{1, 1, 1, 0}, {0, 0, 0, 1}, {float(j), 10.0f * j, 0, 1}};
    const float moved[3] = {5, 6, 7};
    const float turned[4] = {0, 0, 1, 0};  // half a turn about z
    const float ignored[3] = {9, 9, 9};
    qmgl::S_JOINT_EDIT edits[3] = {};
    edits[0] = {1, qmgl::kEditSetTranslation, {}, moved};
    edits[1] = {2, qmgl::kEditSetRotation, {}, turned};
    edits[2] = {9, qmgl::kEditSetTranslation, {}, ignored};
    Graphics::ModelPoseRecord record{records.data(), 4, edits, 3};
    rig.ops->applyPose(rig.Model(), &record);

    FactoryOpsExpectTranslation(rig.Joint(0), Vector4{0, 0, 0, 1}, "joint 0 from its record");
    FactoryOpsExpectTranslation(rig.Joint(1), Vector4{5, 6, 7, 1}, "joint 1 moved by its edit");
    FactoryOpsExpectTranslation(rig.Joint(2), Vector4{2, 20, 0, 1}, "joint 2 keeps its place");
    EXPECT_NEAR(rig.Joint(2).r[0].x, -1.0f, 1e-5f) << "joint 2 turned by its edit";
    FactoryOpsExpectTranslation(rig.Joint(3), Vector4{3, 30, 0, 1}, "joint 3 from its record");
    EXPECT_FLOAT_EQ(records[1].position.x, 1.0f) << "the caller's records stay as they were";

    const Matrix44 before = rig.Joint(3);
    records[3].position = Vector4{100, 100, 100, 1};
    Graphics::ModelPoseRecord other{records.data(), 3, nullptr, 0};
    rig.ops->applyPose(rig.Model(), &other);
    FactoryOpsExpectTranslation(rig.Joint(3), before.r[3], "a record of three joints for four is refused");
    Graphics::ModelPoseRecord empty;
    rig.ops->applyPose(rig.Model(), &empty);
    FactoryOpsExpectTranslation(rig.Joint(3), before.r[3], "a record without joints changes nothing");
}

// The draw record comes from the frame's allocator, one per call, with the
// model's light set and opacity and no shader kind.
TEST(FactoryModelOperations, TheDrawRecordComesFromTheFrameWithTheModelsLightsAndOpacity)
{
    FactoryOpsRig rig(2);
    ASSERT_TRUE(rig.Ready());
    const uint32_t descriptor = 0x9122;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &rig.heap);
    ASSERT_NE(lights, nullptr);
    rig.Model()->SetLightSet(lights);
    lights->ReleaseReference();
    Graphics::GetGhostOperator(rig.Model())->transparency = 0.25f;

    Graphics::RenderFrame frame;
    const int64_t used = frame.GetAllocator().GetUsedSize();
    Graphics::ModelFrameRecord* record = rig.ops->getDrawRecord(rig.Model(), &frame);
    ASSERT_NE(record, nullptr);
    EXPECT_GT(frame.GetAllocator().GetUsedSize(), used) << "the record lives in the frame's memory";
    EXPECT_EQ(record->lightSet, lights);
    EXPECT_FLOAT_EQ(record->opacity, 0.25f);
    EXPECT_EQ(record->parentLink, nullptr);
    EXPECT_EQ(record->shaderKind, -1);
    EXPECT_NE(rig.ops->getDrawRecord(rig.Model(), &frame), record) << "each draw gets its own record";
    EXPECT_EQ(rig.ops->getDrawRecord(rig.Model(), nullptr), nullptr);
}

// A shape motion (morph weights) moves the vertices of the model's own copy
// of its data; a model without shape data takes it without effect.
TEST(FactoryModelOperations, AShapeMotionDrivesTheModelsShapeData)
{
    testsupport::ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    Graphics::ModelObjectHandle shaped = rig.Create(rig.shape);
    Graphics::ModelObjectHandle plain = rig.Create(nullptr);
    ASSERT_NE(shaped.object, nullptr);
    ASSERT_NE(plain.object, nullptr);
    // Weights (0, 1): target 1 moves every vertex by (0, 2, 0).
    testsupport::G1ASpec spec;
    spec.kind = qmgl::kG1AKindMorphWeights;
    spec.groups = {{{0, {401, {testsupport::ConstantCurve(0.0f)}}}, {1, {401, {testsupport::ConstantCurve(1.0f)}}}}};
    qmgl::CG1AAnimation* weights = FactoryOpsLoadMotion(spec, &rig.device.allocator);
    ASSERT_NE(weights, nullptr);

    const Graphics::ModelOperationTable* ops = Graphics::GetFactoryModelOperations(shaped.control->getKind(shaped.object));
    ASSERT_NE(ops, nullptr);
    ASSERT_NE(ops->setShapeMotion, nullptr);
    ops->setShapeMotion(shaped.object, weights, 0.5f);
    ops->setShapeMotion(plain.object, weights, 0.5f);
    EXPECT_FLOAT_EQ(rig.Vertex(shaped.control->getModelData(shaped.object), 2)[1], 2.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(rig.base, 2)[1], 0.0f) << "the shared data stays as loaded";

    weights->ReleaseReference();
    Graphics::DestroyModelObject(&plain);
    Graphics::DestroyModelObject(&shaped);
}

}  // namespace
