#include "character/motion/animation/animation_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/motion/animation/animation_pack_data.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "support/game/recording_camera.h"
#include "character/motion/motion_objects.h"
#include "support/engine_context_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"

namespace {

using Animation::AnimationObject;
using Animation::MotionStep;

struct RowSpec {
    uint16_t id;
    int16_t next;
    uint16_t kind;
    uint8_t startFlags;
    uint16_t defaultBlend;  // frames of 1/30 s
    uint16_t rootKind;
};

std::vector<uint8_t> Row(const RowSpec& spec)
{
    std::vector<uint8_t> row(36, 0);
    auto put16 = [&row](size_t at, uint16_t value) {
        row[at] = static_cast<uint8_t>(value);
        row[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    put16(0, spec.id);
    put16(2, static_cast<uint16_t>(spec.next));
    put16(4, spec.kind);
    row[12] = spec.startFlags;
    put16(16, spec.defaultBlend);
    put16(18, spec.rootKind);
    return row;
}

// The motions of the test pack, by id.
enum : int32_t { kLoop = 0, kChain = 1, kStop = 2, kEarly = 3, kBadNext = 4, kRun = 5, kCount = 6 };

// Each motion plays its own 2-s clip; lengths in 1/60-s frames.
struct MotionSpec {
    const char* clip;
    int16_t lengthFrames;
    uint16_t startFrame;
    RowSpec row;
};
const MotionSpec kMotions[kCount] = {
    {"LOOP", 60, 0, {0, 0, 0, 0, 6, 2}},    // 1 s, loops, root kind 2
    {"CHAIN", 30, 12, {1, 2, 0, 0, 0, 0}},  // 0.5 s, then motion 2
    {"STOP", 60, 0, {2, -1, 0, 0, 0, 0}},   // 1 s, stops
    {"EARLY", 60, 0, {3, -1, 0, 0x2, 0, 0}},
    {"BADNEXT", 30, 0, {4, 99, 0, 0, 0, 0}},  // its follow-up is outside
    {"RUN", 60, 0, {5, 5, 2, 0, 0, 0}},      // a looping Run-camera motion
};

class AnimationObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::AnimationPackSpec pack;
        pack.packName = "G_T";
        std::vector<std::vector<uint8_t>> clips;
        std::vector<std::string> clipNames;
        for (const MotionSpec& m : kMotions) {
            pack.motionNames.push_back(std::string("G_T_Act") + m.clip);
            pack.rows.push_back(Row(m.row));
            pack.motionBlocks.push_back(testsupport::BuildMotionBlock(
                testsupport::BuildClipDescriptor(m.clip, m.startFrame, m.lengthFrames, 0), nullptr, nullptr));
            testsupport::G1ASpec g1a;
            g1a.duration = 2.0f;
            g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
            clips.push_back(testsupport::BuildG1A(g1a).bytes);
            clipNames.push_back(m.clip);
        }
        testsupport::GiveImage(&m_pack, &m_images, testsupport::BuildAnimationPack(pack).bytes);
        for (int pass = 0; pass < 4 && !m_pack.TrySetup(); ++pass) {
        }
        ASSERT_NE(m_pack.GetProduct(), nullptr);

        testsupport::ItemPackageSpec items;
        items.items = clips;
        items.nameIndex = testsupport::BuildNameIndexBlock(clipNames);
        testsupport::GiveImage(&m_clips, &m_images, testsupport::BuildItemPackage(items).bytes);
        m_clips.Parse();
        ASSERT_EQ(m_clips.GetAnimationCount(), static_cast<uint64_t>(kCount));
        m_motion.SetPackage(&m_clips);
        Game::Camera::CameraManager::Reset();
    }

    // Binds and starts `id` at once (no blend).
    void Start(int32_t id, float startPos = 0.0f, float speed = 1.0f)
    {
        m_object.Bind(&m_pack, nullptr);
        m_object.PlayMotion(id, 0, startPos, speed, 0.0f);
        Step(0.0f);
    }

    MotionStep Step(float dt)
    {
        MotionStep out;
        m_object.BeginFrame(dt);
        m_object.Advance(dt, nullptr, &m_motion, &out);
        m_object.EndFrame(dt);
        return out;
    }

    // A whole frame as characters run it: the rest of a step that a motion
    // change cut short runs as a further sub-step.
    void Frame(float dt)
    {
        m_object.BeginFrame(dt);
        float rest = dt;
        for (int i = 0; i < 4 && rest > 1e-6f; ++i) {
            MotionStep out;
            m_object.Advance(rest, nullptr, &m_motion, &out);
            rest -= out.stepTime;
        }
        m_object.EndFrame(dt);
    }

    const Animation::Motion* Clip(int32_t id) const { return m_clips.GetAnimation(static_cast<uint64_t>(id)); }

    testsupport::EngineContextScope m_engine;
    testsupport::RecordingAllocator m_allocator;
    testsupport::RecordingAllocator m_images;
    System::FileDataResource<Animation::AnimationPackData> m_pack{"RES:/character/G_T/G_T.anmpk", &m_allocator};
    System::MotionPackageResource m_clips{"RES:/motion/G_T.gapk", &m_allocator};
    Animation::MotionObject m_motion;
    AnimationObject m_object;
};

TEST_F(AnimationObjectTest, BindStartsMotionZeroWithItsClipBlendAndEnd)
{
    m_object.Bind(&m_pack, nullptr);
    EXPECT_TRUE(m_object.IsStartRequested());
    EXPECT_EQ(m_object.GetPendingMotionId(), 0);
    EXPECT_EQ(m_object.GetPendingMotionTable(), m_pack.GetProduct());
    MotionStep out = Step(0.0f);
    EXPECT_TRUE(m_object.HasStartedMotion());
    EXPECT_FALSE(m_object.IsStartRequested());
    EXPECT_EQ(m_object.GetPendingMotionTable(), nullptr);
    EXPECT_FLOAT_EQ(m_object.GetEndTime(), 1.0f);
    EXPECT_EQ(m_motion.GetMotion(), Clip(kLoop));
    EXPECT_FLOAT_EQ(m_motion.GetBlendDuration(), 0.2f) << "6 frames of 1/30 s";
    EXPECT_FALSE(m_motion.IsLooping());
    EXPECT_EQ(out.rootMotionKind, 3) << "motion 0 is current after Bind: its root kind + 1";

    // The clip starts at its start frame (1/60 s) plus the position.
    m_object.PlayMotion(kChain, 0, 0.25f, 1.0f, -1.0f);
    out = Step(0.0f);
    EXPECT_EQ(m_object.GetMotionId(), kChain);
    EXPECT_EQ(out.rootMotionKind, 3) << "the left motion's root kind + 1";
    EXPECT_FLOAT_EQ(m_motion.GetTime(), 12.0f / 60.0f + 0.25f);
    EXPECT_FLOAT_EQ(m_motion.GetBlendDuration(), 0.0f) << "a default blend of 0 frames";

    // The end-early flag takes one script frame off the end.
    m_object.PlayMotion(kEarly, 0, 0.0f, 1.0f, 0.0f);
    Step(0.0f);
    EXPECT_FLOAT_EQ(m_object.GetEndTime(), 1.0f - 1.0f / 30.0f);
}

TEST_F(AnimationObjectTest, LoopsWrapOnceAndQueuedMotionsWaitForTheWrap)
{
    Start(kLoop);
    // A step of 2.5 s wraps once: the advance is clamped to the end.
    MotionStep out = Step(2.5f);
    EXPECT_TRUE(m_object.HasLooped());
    EXPECT_TRUE(m_object.HasStartedMotion());
    EXPECT_TRUE(m_object.HasChainedMotion()) << "a loop requests its own restart";
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 0.0f);
    EXPECT_FLOAT_EQ(out.stepTime, 1.0f);
    EXPECT_EQ(out.rootMotionKind, 3);
    EXPECT_FALSE(m_object.IsMotionEnded());

    // Queued during the loop: taken in the wrap frame, by the sub-step that
    // runs the rest of the frame.
    Frame(0.4f);
    Frame(0.4f);
    m_object.QueueMotion(kStop, 0, 0.0f, 1.0f, 0.0f);
    Frame(0.1f);
    EXPECT_EQ(m_object.GetMotionId(), kLoop) << "waits for the loop point";
    EXPECT_TRUE(m_object.IsWaitingForEnd());
    Frame(0.4f);
    EXPECT_EQ(m_object.GetMotionId(), kStop);
    EXPECT_TRUE(m_object.HasLooped());
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 0.3f);
    EXPECT_EQ(m_motion.GetMotion(), Clip(kStop));
}

TEST_F(AnimationObjectTest, ChainsReportAShortStepAndEndsClamp)
{
    Start(kChain);
    MotionStep out = Step(0.75f);
    EXPECT_TRUE(m_object.HasChainedMotion());
    EXPECT_TRUE(m_object.IsMotionEnded());
    EXPECT_FLOAT_EQ(out.stepTime, 0.5f) << "shorter than dt: the rest starts the follow-up";
    EXPECT_EQ(m_object.GetPendingMotionId(), kStop);
    out = Step(0.25f);
    EXPECT_EQ(m_object.GetMotionId(), kStop);
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 0.25f);
    EXPECT_EQ(m_motion.GetMotion(), Clip(kStop));

    // Without a follow-up the end takes the whole step and stays.
    out = Step(1.0f);
    EXPECT_TRUE(m_object.IsMotionEnded());
    EXPECT_FALSE(m_object.HasChainedMotion());
    EXPECT_FLOAT_EQ(out.stepTime, 1.0f);
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 1.0f);
    EXPECT_FALSE(m_object.IsStartRequested());
}

TEST_F(AnimationObjectTest, IdsOutsideTheTableStartNothingAndRequestNoFollowUp)
{
    Start(kBadNext);
    MotionStep out = Step(0.75f);
    EXPECT_TRUE(m_object.IsMotionEnded());
    EXPECT_FALSE(m_object.HasChainedMotion());
    EXPECT_FALSE(m_object.IsStartRequested());
    EXPECT_FLOAT_EQ(out.stepTime, 0.75f);

    m_object.PlayMotion(kCount + 40, 0, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(m_object.GetPendingMotionRecord().motionBlock.data == nullptr);
    Step(0.1f);
    EXPECT_EQ(m_object.GetMotionId(), kCount + 40);
    EXPECT_EQ(m_motion.GetMotion(), Clip(kBadNext)) << "the motion object keeps its clip";
    EXPECT_FALSE(m_object.IsMotionKind0Or10());
    m_object.PlayMotion(-3, 0, 0.0f, 1.0f, 0.0f);
    Step(0.1f);
    EXPECT_EQ(m_motion.GetMotion(), Clip(kBadNext));
}

TEST_F(AnimationObjectTest, BackwardLoopsRestartInPlaceWithoutAChain)
{
    Start(kLoop, 0.2f, -1.0f);
    MotionStep out = Step(0.5f);
    EXPECT_TRUE(m_object.HasLooped());
    EXPECT_FALSE(m_object.HasChainedMotion());
    EXPECT_FALSE(m_object.IsStartRequested());
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 0.7f) << "-0.3 plus the end time";
    EXPECT_FLOAT_EQ(m_motion.GetTime(), 0.7f) << "the clip restarts in place";
    EXPECT_EQ(out.rootMotionKind, 3);
    Step(0.2f);
    EXPECT_TRUE(m_object.PassedFrame(0.5f));
    EXPECT_FALSE(m_object.PassedFrame(0.7f)) << "backwards: position <= t < previous";

    // A backward motion that does not loop stops at 0.
    m_object.PlayMotion(kStop, 0, 0.3f, -1.0f, 0.0f);
    Step(0.0f);
    Step(0.5f);
    EXPECT_TRUE(m_object.IsMotionEnded());
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 0.0f);
}

TEST_F(AnimationObjectTest, PassedFrameSpeedZeroAndBlendSpeed)
{
    Start(kStop);
    Step(0.25f);
    Step(0.25f);
    EXPECT_FALSE(m_object.PassedFrame(0.25f)) << "the previous position is not passed";
    EXPECT_TRUE(m_object.PassedFrame(0.5f));
    EXPECT_TRUE(m_object.PassedFrame(0.4f));
    m_object.SetFrozen(true);
    EXPECT_FALSE(m_object.PassedFrame(0.5f));
    m_object.SetFrozen(false);

    m_object.SetSpeed(0.0f);
    MotionStep out = Step(0.2f);
    EXPECT_FLOAT_EQ(m_object.GetPosition(), 0.5f);
    EXPECT_FLOAT_EQ(out.stepTime, 0.2f) << "speed 0 uses the whole step";
    EXPECT_FALSE(m_object.PassedFrame(0.5f));

    m_object.SetSpeed(1.0f);
    int steps = 0;
    while (m_object.GetSpeed() > 0.0f && steps < 100) {
        m_object.BlendSpeed(0.0f, 0.5f);
        ++steps;
    }
    EXPECT_EQ(m_object.GetSpeed(), 0.0f);
    EXPECT_EQ(steps, 10) << "0.5^10 < 0.001 <= 0.5^9";
    m_object.SetSpeed(0.5f);
    m_object.BlendSpeed(-1.0f, 1.0f);
    EXPECT_EQ(m_object.GetSpeed(), 0.0f) << "negative results become 0 too";
}

TEST_F(AnimationObjectTest, PlayNextMotionOnlyForAFollowUpAboveZero)
{
    struct Case {
        int32_t motion;
        bool requests;
        int32_t next;
    } cases[] = {{kChain, true, kStop}, {kStop, false, 0}, {kLoop, false, 0}, {kBadNext, false, 0}};
    for (const Case& c : cases) {
        Start(c.motion);
        m_object.PlayNextMotion(0, 0.0f, 1.0f, 0.0f);
        EXPECT_EQ(m_object.IsStartRequested(), c.requests) << c.motion;
        if (c.requests) {
            EXPECT_EQ(m_object.GetPendingMotionId(), c.next);
        }
    }
}

TEST_F(AnimationObjectTest, LeavingARunCameraMotionEndsTheRunCamera)
{
    using Game::Camera::CameraManager;
    testsupport::RecordingCamera run(Game::Camera::kCameraModeRun);
    testsupport::RecordingCamera fallback(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope runScope(Game::Camera::kCameraModeRun, &run);
    testsupport::ModeCameraScope fallbackScope(Game::Camera::kCameraModeWalk, &fallback);
    CameraManager::SetDefaultMode(Game::Camera::kCameraModeWalk);
    testsupport::EnterCamera(Game::Camera::CameraRequest(Game::Camera::kCameraModeRun));
    Start(kRun);
    m_object.PlayMotion(kRun, 0, 0.0f, 1.0f, 0.0f);
    Step(0.1f);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeRun) << "the run camera goes on";
    EXPECT_TRUE(m_object.IsMotionKind2());
    m_object.PlayMotion(kStop, 0, 0.0f, 1.0f, 0.0f);
    Step(0.1f);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeWalk);
    ASSERT_FALSE(fallback.calls.empty());
    EXPECT_TRUE(fallback.calls[0].blend);
    EXPECT_TRUE(fallback.calls[0].restart);
    EXPECT_TRUE(m_object.IsMotionKind0Or10());
    CameraManager::Reset();
}

TEST_F(AnimationObjectTest, WithoutAPackNothingStarts)
{
    MotionStep out;
    m_object.PlayMotion(kLoop, 0, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(m_object.GetPendingMotionTable(), nullptr);
    m_object.Advance(0.1f, nullptr, &m_motion, &out);
    EXPECT_EQ(m_motion.GetMotion(), nullptr);
    EXPECT_FALSE(m_object.HasMotionTable());
    EXPECT_FALSE(m_object.IsMotionKind0Or10());
    EXPECT_EQ(m_object.GetMotionRecord(0).motionBlock.data, nullptr);
}

TEST_F(AnimationObjectTest, SpeedFromStickIsStoredAsTheBaseSpeed)
{
    struct Case {
        float stick, lo, hi, min, max;
        float speed;
    };
    const Case cases[] = {
        {0.5f, 0.125f, 0.875f, 0.5f, 1.15f, 0.825f}, {0.0f, 0.125f, 0.875f, 0.5f, 1.15f, 0.5f},
        {2.0f, 0.125f, 0.875f, 0.5f, 1.15f, 1.15f},  {0.5f, 0.125f, 0.875f, 1.0f, 1.0f, 1.0f},
        // An empty stick range steps from min to max at lo instead of dividing by 0.
        {0.4f, 0.5f, 0.5f, 0.5f, 1.5f, 0.5f},        {0.5f, 0.5f, 0.5f, 0.5f, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        const float speed = m_object.SpeedFromStick(c.stick, c.lo, c.hi, c.min, c.max);
        EXPECT_NEAR(speed, c.speed, 1e-6) << c.stick << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(m_object.GetBaseSpeed(), speed);
    }
}

TEST_F(AnimationObjectTest, TheBaseSpeedScalesTheAdvanceUntilALaterMotionStarts)
{
    Start(kLoop);
    m_object.SetSpeed(2.0f);
    m_object.SpeedFromStick(0.5f, 0.125f, 0.875f, 0.5f, 1.15f);
    Step(0.1f);
    EXPECT_NEAR(m_object.GetPosition(), 0.1f * 2.0f * 0.825f, 1e-6) << "playback speed times base speed";
    Step(0.1f);
    EXPECT_NEAR(m_object.GetPosition(), 0.2f * 2.0f * 0.825f, 1e-6) << "the pace holds over the motion";

    // Set in the frame of a request, the pace carries into the new motion.
    m_object.PlayMotion(kStop, 0, 0.0f, 1.0f, 0.0f);
    m_object.SetBaseSpeed(0.5f);
    Step(0.1f);
    EXPECT_NEAR(m_object.GetPosition(), 0.05f, 1e-6);

    // A motion requested in a later frame starts at its own pace.
    m_object.PlayMotion(kLoop, 0, 0.0f, 1.0f, 0.0f);
    const MotionStep step = Step(0.1f);
    EXPECT_EQ(m_object.GetBaseSpeed(), 1.0f);
    EXPECT_NEAR(m_object.GetPosition(), 0.1f, 1e-6);
    EXPECT_NEAR(step.stepTime, 0.1f, 1e-6);
}

TEST_F(AnimationObjectTest, TheMotionVectorOutlivesAMotionStart)
{
    const float vector[4] = {0.0f, 1.0f, 1.0f, 0.25f};
    m_object.SetMotionVector(vector, 2);
    Start(kStop);
    Step(0.1f);
    EXPECT_EQ(m_object.GetMotionVector()[3], 0.25f);
    EXPECT_EQ(m_object.GetMotionVectorMode(), 2);
}

TEST_F(AnimationObjectTest, ARateSetWhileAStartIsPendingSurvivesTheStart)
{
    m_object.SetSpeed(1.5f);
    EXPECT_EQ(m_object.GetSpeed(), 1.5f);
    Start(kStop);
    EXPECT_EQ(m_object.GetSpeed(), 1.0f) << "a rate written before the request gives way to the request's";

    m_object.PlayMotion(kLoop, 0, 0.0f, 1.0f, 0.0f);
    m_object.SetSpeed(0.5f);
    EXPECT_EQ(m_object.GetPendingSpeed(), 0.5f) << "a start takes its request's rate";
    Step(0.1f);
    EXPECT_EQ(m_object.GetMotionId(), kLoop);
    EXPECT_EQ(m_object.GetSpeed(), 0.5f);
    EXPECT_NEAR(m_object.GetPosition(), 0.05f, 1e-6) << "the new motion's first step runs at the rate";
    // The loop's restart carries the rate on.
    Step(2.0f);
    ASSERT_TRUE(m_object.HasLooped());
    Step(0.1f);
    EXPECT_TRUE(m_object.HasStartedMotion());
    EXPECT_EQ(m_object.GetSpeed(), 0.5f);
}

}  // namespace
