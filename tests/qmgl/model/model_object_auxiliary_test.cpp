#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_auxiliary.h"
#include "qmgl/model/model_object.h"
#include "support/model/g1a_writer.h"
#include "support/model/g2a_writer.h"
#include "support/recording_allocator.h"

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

// Records what the model object hands it; a target's index is its key
// plus 100, key 0 is not found.
class RecordingAuxiliary final : public qmgl::CModelAuxiliary {
public:
    struct Call {
        std::string operation;
        qmgl::CG1MModel* model = nullptr;
        int32_t index = 0;
        std::vector<float> values;
        const qmgl::CResource* animation = nullptr;
        float time = 0.0f;
    };

    qmgl::CG1MModel* Apply(qmgl::CG1MModel*, int32_t) override { return nullptr; }
    qmgl::CG1MModel* Revert(qmgl::CG1MModel*) override { return nullptr; }
    void UpdateFrame(qmgl::CG1MModel*, int32_t) override {}
    int32_t LookupTarget(const qmgl::S_AUXILIARY_TARGET& target) const override
    {
        return target.key == 0 ? -1 : static_cast<int32_t>(target.key) + 100;
    }
    void ApplyValues(qmgl::CG1MModel* model, int32_t index, const float* values, uint32_t count) override
    {
        calls.push_back({"apply", model, index, std::vector<float>(values, values + count), nullptr, 0.0f});
    }
    void SetValue(qmgl::CG1MModel* model, const float* values, int32_t index) override
    {
        calls.push_back({"set", model, index, {values[0]}, nullptr, 0.0f});
    }
    void ApplyAnimation(qmgl::CG1MModel* model, const qmgl::CResource* animation, float time) override
    {
        calls.push_back({"animation", model, 0, {}, animation, time});
    }
    void ApplyAnimation2(qmgl::CG1MModel* model, const qmgl::CResource* animation, float time) override
    {
        calls.push_back({"animation2", model, 0, {}, animation, time});
    }
    void Destroy() override {}

    std::vector<Call> calls;
};

// A model object holding an empty model and a recording auxiliary.
struct AuxiliaryRig {
    AuxiliaryRig()
    {
        model = qmgl::CG1MModel::CreateEmpty(&allocator);
        auxiliary.SetReferenceCount(1);
        object.SetModelData(model);
        object.SetAuxiliary(&auxiliary);
    }
    ~AuxiliaryRig()
    {
        object.ReleaseResources();
        if (model != nullptr)
            model->ReleaseReference();
    }
    // An animation read from the bytes with the rig's allocator.
    template <typename Animation>
    Animation* Load(const std::vector<uint8_t>& bytes,
                    Animation* (*loader)(qmgl::CInputStream*, qmgl::IMemoryAllocator*))
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return loader(&stream, &allocator);
    }
    // The values each apply call carried, in order, with its index.
    void ExpectApplied(const std::vector<std::pair<int32_t, std::vector<float>>>& expected, const char* name) const
    {
        ASSERT_EQ(auxiliary.calls.size(), expected.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i) {
            const RecordingAuxiliary::Call& call = auxiliary.calls[i];
            EXPECT_EQ(call.operation, "apply") << name << " call " << i;
            EXPECT_EQ(call.model, model) << name << " call " << i;
            EXPECT_EQ(call.index, expected[i].first) << name << " call " << i;
            ASSERT_EQ(call.values.size(), expected[i].second.size()) << name << " call " << i;
            for (size_t v = 0; v < call.values.size(); ++v)
                EXPECT_NEAR(call.values[v], expected[i].second[v], 1e-4f) << name << " call " << i << " value " << v;
        }
    }

    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    RecordingAuxiliary auxiliary;
    qmgl::CModelObject object;
};

TEST(ModelObjectAuxiliary, ValuesAndAnimationsReachTheResourceWithTheModelData)
{
    const qmgl::S_AUXILIARY_TARGET target{3, 2};
    const float values[] = {0.25f, 0.5f, 0.75f};
    {
        // Without an auxiliary every entry point does nothing.
        qmgl::CModelObject bare;
        bare.ApplyAuxiliaryValues(&target, values, 3);
        bare.SampleAuxiliaryG2A(&target, nullptr, 0.0f, 1);
        bare.SampleAuxiliaryG1A(&target, nullptr, 0.0f, 1);
        bare.SetAuxiliaryValue(values, 1);
        bare.ApplyAuxiliaryAnimation(nullptr, 0.0f);
        bare.ApplyAuxiliaryAnimation2(nullptr, 0.0f);
    }
    AuxiliaryRig rig;
    ASSERT_NE(rig.model, nullptr);
    // The count given, not the target's own value count, is applied.
    rig.object.ApplyAuxiliaryValues(&target, values, 3);
    rig.ExpectApplied({{103, {0.25f, 0.5f, 0.75f}}}, "applied values");
    rig.auxiliary.calls.clear();
    const qmgl::S_AUXILIARY_TARGET missing{0, 1};
    rig.object.ApplyAuxiliaryValues(&missing, values, 1);
    rig.ExpectApplied({{-1, {0.25f}}}, "a target the resource does not know is its to refuse");
    rig.auxiliary.calls.clear();

    rig.object.SetAuxiliaryValue(values + 1, 9);
    rig.object.ApplyAuxiliaryAnimation(rig.model, 1.5f);
    rig.object.ApplyAuxiliaryAnimation2(&rig.auxiliary, 2.5f);
    const std::vector<RecordingAuxiliary::Call>& calls = rig.auxiliary.calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, "set");
    EXPECT_EQ(calls[0].index, 9);
    EXPECT_EQ(calls[0].values, std::vector<float>{0.5f});
    EXPECT_EQ(calls[1].operation, "animation");
    EXPECT_EQ(calls[1].animation, rig.model);
    EXPECT_EQ(calls[1].time, 1.5f);
    EXPECT_EQ(calls[2].operation, "animation2") << "the second form reaches the second operation";
    EXPECT_EQ(calls[2].animation, &rig.auxiliary);
    EXPECT_EQ(calls[2].time, 2.5f);
    for (const RecordingAuxiliary::Call& call : calls)
        EXPECT_EQ(call.model, rig.model) << call.operation;
}

TEST(ModelObjectAuxiliary, G2AValuesAreDealtToTheTargetsInOrder)
{
    // Four frames at 2 a second. Entry 0 rises by (2, 2, 2) from (1, 2, 3)
    // over the animation, entry 1 holds (10, 20, 30): six values.
    testsupport::G2ASpec spec;
    spec.version = "0400";
    spec.frameRate = 2.0f;
    spec.frameCount = 4;
    spec.kind = qmgl::kG2AKindMorphWeights;
    using testsupport::G2ACubic;
    spec.entries.push_back({0, {testsupport::G2ACurveSpec{0, {}, {G2ACubic({1, 2, 3}, {2, 2, 2}, {}, {})}}}});
    spec.entries.push_back({1, {testsupport::G2ACurveSpec{0, {}, {G2ACubic({10, 20, 30}, {}, {}, {})}}}});
    // The third target would take a seventh value.
    const qmgl::S_AUXILIARY_TARGET targets[] = {{5, 2}, {6, 4}, {7, 1}};
    struct Case {
        const char* name;
        uint16_t kind;
        float time;
        uint32_t targetCount;
        std::vector<std::pair<int32_t, std::vector<float>>> applied;
    };
    const Case cases[] = {
        {"half way", 2, 1.0f, 3, {{105, {2, 3}}, {106, {4, 10, 20, 30}}}},
        {"a time past the last frame holds the last frame", 2, 10.0f, 3, {{105, {3, 4}}, {106, {5, 10, 20, 30}}}},
        {"a negative time is frame 0", 2, -1.0f, 3, {{105, {1, 2}}, {106, {3, 10, 20, 30}}}},
        {"only the targets asked for", 2, 1.0f, 1, {{105, {2, 3}}}},
        {"an animation of joints gives no values", 0, 1.0f, 3, {}},
    };
    for (const Case& c : cases) {
        spec.kind = c.kind;
        AuxiliaryRig rig;
        qmgl::CG2AAnimation* animation = rig.Load(testsupport::BuildG2A(spec).bytes, qmgl::LoadG2AAnimation);
        ASSERT_NE(animation, nullptr) << c.name;
        rig.object.SampleAuxiliaryG2A(targets, animation, c.time, c.targetCount);
        rig.ExpectApplied(c.applied, c.name);
        animation->ReleaseReference();
    }
}

TEST(ModelObjectAuxiliary, G1AScalarTracksAreDealtToTheTargetsAtTheClampedTime)
{
    // Track 0 rises from 0 to 1 over the one second, track 1 holds 7.
    testsupport::G1ACurveSpec rising;
    rising.coefficients = {{0, 0, 1, 0}};
    rising.keyTimes = {1.0f};
    testsupport::G1ASpec spec;
    spec.duration = 1.0f;
    spec.groups = {{{0, {401, {rising}}}, {1, {401, {testsupport::ConstantCurve(7.0f)}}}}};
    const qmgl::S_AUXILIARY_TARGET targets[] = {{1, 1}, {2, 1}, {3, 1}};
    const qmgl::S_AUXILIARY_TARGET both[] = {{4, 2}};
    struct Case {
        const char* name;
        uint8_t kind;
        float time;
        const qmgl::S_AUXILIARY_TARGET* targets;
        uint32_t targetCount;
        std::vector<std::pair<int32_t, std::vector<float>>> applied;
    };
    const Case cases[] = {
        {"half way; the third target has no track", 4, 0.5f, targets, 3, {{101, {0.5f}}, {102, {7}}}},
        {"past the end is the duration", 4, 9.0f, targets, 2, {{101, {1}}, {102, {7}}}},
        {"a negative time is 0", 4, -3.0f, targets, 2, {{101, {0}}, {102, {7}}}},
        {"one target takes both values", 4, 0.25f, both, 1, {{104, {0.25f, 7}}}},
        {"an animation of joints gives no values", 0, 0.5f, targets, 2, {}},
    };
    for (const Case& c : cases) {
        spec.kind = c.kind;
        AuxiliaryRig rig;
        qmgl::CG1AAnimation* animation = rig.Load(testsupport::BuildG1A(spec).bytes, qmgl::LoadG1AAnimation);
        ASSERT_NE(animation, nullptr) << c.name;
        rig.object.SampleAuxiliaryG1A(c.targets, animation, c.time, c.targetCount);
        rig.ExpectApplied(c.applied, c.name);
        animation->ReleaseReference();
    }
}

}  // namespace modelauxiliarytest
