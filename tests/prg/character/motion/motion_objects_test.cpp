#include "character/motion/motion_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/motion/joint_masks.h"
#include "character/motion/shape_motion_scheduler.h"
#include "../recording_model.h"
#include "support/engine_context_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Animation::BasicMotionObject;
using Animation::MotionObject;
using Character::BlendMotionObject;
using testsupport::ModelCall;
using testsupport::ModelCallLog;
using testsupport::TestMotion;

// Two motions of length 2 and one of length 1, all skeletal.
struct Motions {
    TestMotion a{2.0f, 0};
    TestMotion b{2.0f, 0};
    TestMotion shortOne{1.0f, 0};
};

// One request, then `updates` steps of (blend step, play step).
struct Step {
    enum Kind { kRequest, kUpdate } kind;
    const char* motion;  // "a", "b" or "short" for requests
    float blend;         // request: blend duration; update: blend step
    float value;         // request: start time; update: play step
    float speed;         // request only
};

struct PlaybackCase {
    const char* name;
    bool loop;
    std::vector<Step> steps;
    const char* motion;  // expected current motion
    const char* source;  // expected blend source (null: none)
    float time;
    float sourceTime;
    float remaining;
    bool restarted;
};

const Animation::Motion* Pick(const Motions& m, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::string n = name;
    return n == "a" ? &m.a.animation : n == "b" ? &m.b.animation : &m.shortOne.animation;
}

TEST(MotionObject, PlaybackCases)
{
    const PlaybackCase cases[] = {
        {"two requests before an update apply only the second", false,
         {{Step::kRequest, "a", 0, 0, 1}, {Step::kRequest, "b", 0, 0.5f, 1},
          {Step::kUpdate, nullptr, 0, 0, 0}},
         "b", nullptr, 0.5f, 0, 0, true},
        {"a request in the first half of a fade keeps the old source", false,
         {{Step::kRequest, "a", 0, 0.25f, 1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kRequest, "b", 1.0f, 0, 1}, {Step::kUpdate, nullptr, 0.25f, 0.25f, 0},
          {Step::kRequest, "short", 1.0f, 0, 1}, {Step::kUpdate, nullptr, 0, 0, 0}},
         "short", "a", 0.0f, 0.25f, 1.0f, true},
        {"a request after the half point fades from the current motion", false,
         {{Step::kRequest, "a", 0, 0.25f, 1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kRequest, "b", 1.0f, 0, 1}, {Step::kUpdate, nullptr, 0.75f, 0.75f, 0},
          {Step::kRequest, "short", 1.0f, 0, 1}, {Step::kUpdate, nullptr, 0, 0, 0}},
         "short", "b", 0.0f, 0.75f, 1.0f, true},
        {"restarting with blend 0 leaves a running fade", false,
         {{Step::kRequest, "a", 0, 0, 1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kRequest, "b", 1.0f, 0, 1}, {Step::kUpdate, nullptr, 0.25f, 0.25f, 0},
          {Step::kRequest, "b", 0.0f, 0.5f, 1}, {Step::kUpdate, nullptr, 0, 0, 0}},
         "b", "a", 0.5f, 0.0f, 0.75f, true},
        {"a start of -1 starts at 0", false,
         {{Step::kRequest, "a", 0, -1.0f, 1}, {Step::kUpdate, nullptr, 0, 0, 0}},
         "a", nullptr, 0.0f, 0, 0, true},
        {"a start past the length starts at 0", false,
         {{Step::kRequest, "a", 0, 2.5f, 1}, {Step::kUpdate, nullptr, 0, 0, 0}},
         "a", nullptr, 0.0f, 0, 0, true},
        {"looping from 1.9 by 0.2 wraps to 0.1", true,
         {{Step::kRequest, "a", 0, 1.9f, 1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kUpdate, nullptr, 0, 0.2f, 0}},
         "a", nullptr, 0.1f, 0, 0, true},
        {"non-looping clamps at the length", false,
         {{Step::kRequest, "a", 0, 1.9f, 1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kUpdate, nullptr, 0, 0.2f, 0}},
         "a", nullptr, 2.0f, 0, 0, false},
        {"speed -1 from 0.1 loops to 1.9", true,
         {{Step::kRequest, "a", 0, 0.1f, -1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kUpdate, nullptr, 0, 0.2f, 0}},
         "a", nullptr, 1.9f, 0, 0, true},
        {"speed -1 without a loop clamps at 0", false,
         {{Step::kRequest, "a", 0, 0.1f, -1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kUpdate, nullptr, 0, 0.2f, 0}},
         "a", nullptr, 0.0f, 0, 0, false},
        {"a step longer than the motion wraps once", true,
         {{Step::kRequest, "a", 0, 1.0f, 1}, {Step::kUpdate, nullptr, 0, 0, 0},
          {Step::kUpdate, nullptr, 0, 5.0f, 0}},
         "a", nullptr, 4.0f, 0, 0, true},
        {"a negative blend step only applies the pending request", false,
         {{Step::kRequest, "a", 0, 0.5f, 1}, {Step::kUpdate, nullptr, -1.0f, 1.0f, 0}},
         "a", nullptr, 0.5f, 0, 0, false},
    };
    for (const PlaybackCase& c : cases) {
        Motions motions;
        MotionObject object;
        object.SetLoop(c.loop);
        bool lastUpdate = true;
        for (const Step& step : c.steps) {
            if (step.kind == Step::kRequest) {
                ASSERT_TRUE(object.SetMotion(Pick(motions, step.motion), step.blend, step.value,
                                             step.speed))
                    << c.name;
            } else {
                lastUpdate = object.Update(step.blend, step.value);
            }
        }
        EXPECT_EQ(object.GetMotion(), Pick(motions, c.motion)) << c.name;
        EXPECT_EQ(object.GetBlendSource(), Pick(motions, c.source)) << c.name;
        EXPECT_NEAR(object.GetTime(), c.time, 1e-5f) << c.name;
        if (c.source != nullptr) {
            EXPECT_NEAR(object.GetSourceTime(), c.sourceTime, 1e-5f) << c.name;
        }
        EXPECT_NEAR(object.GetBlendRemaining(), c.remaining, 1e-5f) << c.name;
        EXPECT_EQ(object.IsRestarted(), c.restarted) << c.name;
        EXPECT_EQ(object.GetPendingMotion(), nullptr) << c.name;
        const bool negativeBlend = c.steps.back().kind == Step::kUpdate && c.steps.back().blend < 0;
        EXPECT_EQ(lastUpdate, !negativeBlend) << c.name;
    }
}

TEST(MotionObject, RequestsFailWithoutAMotionAndIdleObjectsDoNotUpdate)
{
    MotionObject object;
    EXPECT_FALSE(object.SetMotion(nullptr, 0, 0, 1));
    EXPECT_FALSE(object.SetMotionByIndex(0, 0, 0, 1)) << "no package";
    EXPECT_FALSE(object.SetMotionByName("walk", 4, 0, 0, 1));
    EXPECT_EQ(object.FindMotionIndex("walk", 4), -1);
    EXPECT_FALSE(object.Update(0.1f, 0.1f));
    EXPECT_EQ(object.GetLength(), 0.0f);
    EXPECT_TRUE(object.IsAtEnd(0.1f, 0.0f)) << "idle counts as ended";
    object.SetLoop(true);
    EXPECT_FALSE(object.IsAtEnd(0.1f, 0.0f)) << "a looping object never ends";
}

TEST(MotionObject, EndTestFollowsTheDirectionOfPlay)
{
    Motions motions;
    MotionObject object;
    ASSERT_TRUE(object.SetMotion(&motions.a.animation, 0, 1.85f, 1));
    object.Update(0, 0);
    EXPECT_FALSE(object.IsAtEnd(0.1f, 0.1f));
    EXPECT_TRUE(object.IsAtEnd(0.1f, 0.2f));
    ASSERT_TRUE(object.SetMotion(&motions.a.animation, 0, 0.0f, -1));
    object.Update(0, 0);
    EXPECT_TRUE(object.IsAtEnd(0.1f, 0.0f)) << "backwards: at 0";
    object.Init();
    EXPECT_EQ(object.GetMotion(), nullptr);
    EXPECT_EQ(object.GetSpeed(), 1.0f);
}

// A package of three motions ("walk", an empty item, "run") read through
// the real resource.
TEST(MotionObject, PackageRequestsByNameAndIndex)
{
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    testsupport::G1ASpec g1a;
    g1a.duration = 3.0f;
    g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
    testsupport::ItemPackageSpec spec;
    spec.items = {testsupport::BuildG1A(g1a).bytes, {}, testsupport::BuildG1A(g1a).bytes};
    spec.nameIndex = testsupport::BuildNameIndexBlock({"walk", "idle", "run"});
    const testsupport::ItemPackageFile file = testsupport::BuildItemPackage(spec);
    {
        System::MotionPackageResource package("RES:/motion/m.gapk", &allocator);
        testsupport::GiveImage(&package, &images, file.bytes);
        package.Parse();
        ASSERT_EQ(package.GetAnimationCount(), 3u);

        Animation::ShapeMotionObject object(&package);
        EXPECT_EQ(object.FindMotionIndex("run", 3), 2);
        EXPECT_EQ(object.FindMotionIndex("Run", 3), -1);
        EXPECT_FALSE(object.SetMotionByName("idle", 4, 0, 0, 1)) << "a null entry is missing";
        EXPECT_FALSE(object.SetMotionByName("jump", 4, 0, 0, 1));
        EXPECT_FALSE(object.SetMotionByIndex(3, 0, 0, 1));
        EXPECT_FALSE(object.SetMotionByIndex(-1, 0, 0, 1));
        EXPECT_TRUE(object.GetName().empty()) << "failed requests keep the name";
        EXPECT_TRUE(object.SetMotionByIndex(0, 0, 0, 1));
        EXPECT_EQ(object.GetPendingMotion(), package.GetAnimation(0));
        ASSERT_TRUE(object.SetMotionByName("run", 3, 0.5f, 1.0f, 2.0f));
        EXPECT_EQ(object.GetName(), "run");
        object.Update(0, 0);
        EXPECT_EQ(object.GetMotion(), package.GetAnimation(2));
        EXPECT_FLOAT_EQ(object.GetLength(), package.GetAnimation(2)->GetDuration());
        EXPECT_EQ(object.GetSpeed(), 2.0f);
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(MotionObject, ModelWritesCrossfadeSetOrPostTheShapeMotion)
{
    ModelCallLog::Get().Take();
    Motions motions;
    TestMotion face{1.0f, Animation::kShapeMotionKind};
    char tag = 0;
    const Graphics::ModelReference model = testsupport::RecordingModel(&tag);
    MotionObject object;
    object.ApplyToModel(model);
    EXPECT_TRUE(ModelCallLog::Get().Take().empty()) << "idle writes nothing";

    ASSERT_TRUE(object.SetMotion(&motions.a.animation, 0, 0.5f, 1));
    object.Update(0, 0);
    object.ApplyToModel(Graphics::ModelReference{});
    EXPECT_TRUE(ModelCallLog::Get().Take().empty()) << "no model, nothing written";
    object.ApplyToModel(model);
    ASSERT_TRUE(object.SetMotion(&motions.b.animation, 1.0f, 0.0f, 1));
    object.Update(0.25f, 0.25f);
    object.ApplyToModel(model);
    std::vector<ModelCall> calls = ModelCallLog::Get().Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, ModelCall::kSetMotion);
    EXPECT_FLOAT_EQ(calls[0].time, 0.5f);
    EXPECT_EQ(calls[1].kind, ModelCall::kBlend);
    EXPECT_EQ(calls[1].source, &motions.a.animation);
    EXPECT_EQ(calls[1].motion, &motions.b.animation);
    EXPECT_FLOAT_EQ(calls[1].sourceTime, 0.5f);
    EXPECT_FLOAT_EQ(calls[1].time, 0.25f);
    EXPECT_FLOAT_EQ(calls[1].weight, 0.25f);
    EXPECT_EQ(calls[1].mask, Character::GetJointMask(Character::JointMask::kCrossfade));

    // Without a scheduler the shape motion is written at once.
    Animation::ShapeMotionObject shape;
    ASSERT_TRUE(shape.SetMotion(&face.animation, 0, 0.5f, 1));
    shape.Update(0, 0);
    shape.ApplyToModel(model);
    calls = ModelCallLog::Get().Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ModelCall::kSetShapeMotion);
    EXPECT_FLOAT_EQ(calls[0].time, 0.5f);
}

// Records what a blend layer writes into its pose.
struct RecordingPose final : Animation::IMotionPose {
    int calls = 0;
    const uint8_t* mask = nullptr;
    float weight = 0.0f;
    float time = 0.0f;
    void BlendMotion(const Animation::Motion*, int32_t, const uint8_t* m, float t,
                     float w) override
    {
        ++calls;
        mask = m;
        time = t;
        weight = w;
    }
};

TEST(BlendMotionObject, LayersBlendThroughTheMaskOfTheirMode)
{
    Motions motions;
    struct Case {
        int32_t mode;
        float weight;
        int calls;
        float weightAfter;
    } cases[] = {
        {0, 0.5f, 1, 0.5f}, {1, 0.5f, 1, 0.5f}, {3, 0.5f, 1, 0.5f}, {4, 1.0f, 1, 1.0f},
        {2, 0.5f, 0, 0.5f},       // no mask for mode 2
        {0, 0.005f, 0, 0.0f},     // too faint: nothing, and the weight drops to 0
        {0, 0.01f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        BlendMotionObject layer(c.mode);
        layer.SetWeight(c.weight);
        RecordingPose pose;
        layer.Apply(&pose);
        EXPECT_EQ(pose.calls, 0) << "idle, mode " << c.mode;
        ASSERT_TRUE(layer.SetMotion(&motions.a.animation, 0, 0.75f, 1));
        layer.Update(0, 0);
        layer.Apply(&pose);
        EXPECT_EQ(pose.calls, c.calls) << "mode " << c.mode << " weight " << c.weight;
        EXPECT_FLOAT_EQ(layer.GetWeight(), c.weightAfter) << "mode " << c.mode;
        if (c.calls > 0) {
            EXPECT_EQ(pose.mask, Character::GetBlendModeMask(c.mode));
            EXPECT_FLOAT_EQ(pose.weight, c.weight);
            EXPECT_FLOAT_EQ(pose.time, 0.75f);
        }
    }
}

TEST(BlendMotionObject, WeightApproachesItsTargetAndSnapsToZero)
{
    BlendMotionObject layer(0);
    layer.ApproachWeight(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(layer.GetWeight(), 0.25f);
    layer.ApproachWeight(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(layer.GetWeight(), 0.125f);
    layer.SetWeight(0.0015f);
    layer.ApproachWeight(0.0f, 0.5f);
    EXPECT_EQ(layer.GetWeight(), 0.0f) << "0.00075 falls below the floor";
}

TEST(JointMasks, TablesHoldTheirRunsAndModeThreeIsBuiltOnce)
{
    BlendMotionObject first(3);
    EXPECT_TRUE(Character::IsBlendMode3MaskBuilt());
    EXPECT_FALSE(Character::BuildBlendMode3Mask()) << "a second build does nothing";
    struct Probe {
        Character::JointMask mask;
        int32_t joint;
        uint8_t value;
    } probes[] = {
        {Character::JointMask::kCrossfade, 1, Character::kJointReplace},
        {Character::JointMask::kCrossfade, 2, Character::kJointBlend},
        {Character::JointMask::kCrossfade, 499, Character::kJointBlend},
        {Character::JointMask::kOverlay, 0, Character::kJointBlend},
        {Character::JointMask::kBlendMode0, 8, Character::kJointKeep},
        {Character::JointMask::kBlendMode0, 9, Character::kJointBlend},
        {Character::JointMask::kBlendMode0, 22, Character::kJointReplace},
        {Character::JointMask::kBlendMode0, 24, Character::kJointKeep},
        {Character::JointMask::kBlendMode0, 25, Character::kJointReplace},
        {Character::JointMask::kBlendMode1, 14, Character::kJointBlend},
        {Character::JointMask::kBlendMode1, 15, Character::kJointKeep},
        {Character::JointMask::kBlendMode1, 22, Character::kJointReplace},
        {Character::JointMask::kBlendMode1, 207, Character::kJointKeep},
        {Character::JointMask::kBlendMode1, 299, Character::kJointReplace},
        {Character::JointMask::kBlendMode1, 300, Character::kJointKeep},
        {Character::JointMask::kBlendMode3, 399, Character::kJointKeep},
        {Character::JointMask::kBlendMode3, 400, Character::kJointReplace},
        {Character::JointMask::kBlendMode3, 442, Character::kJointReplace},
        {Character::JointMask::kBlendMode3, 443, Character::kJointKeep},
        {Character::JointMask::kBlendMode4, 400, Character::kJointKeep},
        {Character::JointMask::kBlendMode4, 408, Character::kJointReplace},
        {Character::JointMask::kBlendMode4, 409, Character::kJointKeep},
        {Character::JointMask::kBlendMode4, 428, Character::kJointReplace},
        {Character::JointMask::kBlendMode4, 443, Character::kJointReplace},
        {Character::JointMask::kBlendMode4, 444, Character::kJointKeep},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Character::GetJointMask(p.mask)[p.joint], p.value)
            << "mask " << static_cast<int>(p.mask) << " joint " << p.joint;
    EXPECT_EQ(Character::PrepareJoint2CrossfadeMask(true)[2], Character::kJointKeep);
    EXPECT_EQ(Character::PrepareJoint2CrossfadeMask(false)[2], Character::kJointReplace);
    EXPECT_EQ(Character::GetBlendModeMask(2), nullptr);
}

TEST(ModelReferences, ReleasedLastFirstThroughTheirOwnAllocators)
{
    ModelCallLog::Get().Take();
    testsupport::RecordingAllocator models;
    testsupport::RecordingAllocator arrays;
    auto* references = static_cast<Graphics::ModelReference*>(
        arrays.Allocate(3 * sizeof(Graphics::ModelReference), &qmgl::kDefaultTag));
    ASSERT_NE(references, nullptr);
    for (int i = 0; i < 3; ++i) {
        references[i] = testsupport::RecordingModel(models.Allocate(16, &qmgl::kDefaultTag));
        references[i].allocator = &models;
    }
    models.Free(references[1].model);
    references[1].model = nullptr;  // an empty slot is skipped
    qmgl::CModelObject* first = references[0].model;
    qmgl::CModelObject* last = references[2].model;
    Character::ReleaseModelReferences(references, 3, &arrays);
    const std::vector<ModelCall> calls = ModelCallLog::Get().Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].model, last);
    EXPECT_EQ(calls[1].model, first);
    EXPECT_EQ(models.LiveCount(), 0);
    EXPECT_EQ(arrays.LiveCount(), 0);
    Character::ReleaseModelReferences(nullptr, 0, &arrays);
}

TEST(ModelReferences, TimeStepsByModelKind)
{
    Character::SetModelTimeStep(0, 0.5f);
    Character::SetModelTimeStep(1, 0.25f);
    Character::SetModelTimeStep(3, 0.125f);
    EXPECT_EQ(Character::GetModelTimeStep(2), 0.5f) << "kinds 0 and 2 share a field";
    Character::SetModelTimeStep(2, 0.75f);
    EXPECT_EQ(Character::GetModelTimeStep(0), 0.75f);
    EXPECT_EQ(Character::GetModelTimeStep(1), 0.25f);
    EXPECT_EQ(Character::GetModelTimeStep(3), 0.125f);
    Character::SetModelTimeStep(4, 9.0f);
    EXPECT_EQ(Character::GetModelTimeStep(4), 0.0f);
}

}  // namespace
