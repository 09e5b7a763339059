#include "game/camera/event/camera_timed_modes.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_rig.h"
#include "qmgl/model/animation/camera_track.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraRequest;
using Game::Camera::CameraSequence;
using testsupport::EnterCamera;

// A camera animation whose eye runs along x with the time and whose
// target stays 100 ahead of it; it remembers the last time it was asked.
class FakeCameraAnimation final : public qmgl::ICameraAnimation {
public:
    FakeCameraAnimation(uint8_t unit, float length) : m_unit(unit), m_length(length) {}
    uint8_t GetTypeByte() const override { return type; }
    uint8_t GetTimeUnit() const override { return m_unit; }
    float GetLength() const override { return m_length; }
    void EvaluateTrack(uint32_t, float time, qmgl::S_CAMERA_TRACK_SAMPLE* out) const override
    {
        lastTime = time;
        out->eye[0] = time;
        out->target[0] = time;
        out->target[2] = 100.0f;
        out->fieldOfView = 0.5f;
        out->roll = 0.0f;
    }

    uint8_t type = qmgl::kCameraAnimationType;
    mutable float lastTime = -1.0f;

private:
    uint8_t m_unit;
    float m_length;
};

class TimedCameraTest : public cameratest::CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CameraSequence::Release();
        // Every timed camera starts from this view.
        EnterCamera(FixedAt({0, 0, 0, 1}, {0, 0, 100, 1}));
    }
    void TearDown() override
    {
        CameraSequence::Release();
        CameraTest::TearDown();
    }
    const qmgl::CCamera& View() { return *CameraManager::GetActiveView(); }
    static void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            CameraManager::ApplyPendingRequest(false);
    }
    static CameraRequest CutEye(bool restart, float x, float duration, int32_t curve)
    {
        CameraRequest request;
        request.InitCutMove(restart);
        request.cutPointValid[0] = true;
        request.cutPoints[0].value = Math::Vector4{x, 0, 0, 1};
        request.cutPoints[0].duration = duration;
        request.cutPoints[0].curve = curve;
        return request;
    }
};

TEST_F(TimedCameraTest, CurvesOfMovesAndKeys)
{
    struct Case {
        const char* name;
        int32_t curve;
        float time, duration, expected;
    } cases[] = {
        {"0 keeps the value", 0, 0.5f, 1.0f, 7.0f},
        {"1 keeps the value", 1, 0.5f, 1.0f, 7.0f},
        {"2 jumps", 2, 0.1f, 1.0f, 20.0f},
        {"3 linear", 3, 0.5f, 1.0f, 15.0f},
        {"4 ease-in", 4, 0.5f, 1.0f, 12.5f},
        {"5 ease-out", 5, 0.5f, 1.0f, 17.5f},
        {"past the end", 3, 2.0f, 1.0f, 20.0f},
        {"9 keeps the value", 9, 0.5f, 1.0f, 7.0f},
        // A move of no length gives its end value, not 0/0.
        {"3 without length", 3, 0.1f, 0.0f, 20.0f},
        {"5 with a negative length", 5, 0.1f, -1.0f, 20.0f},
        {"0 without length", 0, 0.1f, 0.0f, 7.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Game::Camera::EvaluateCameraCurve(c.curve, 7.0f, 10.0f, 20.0f, c.time, c.duration), c.expected)
            << c.name;
}

TEST_F(TimedCameraTest, MotionTimeRunsHalfAFrameAnUpdateOneUpdateLate)
{
    FakeCameraAnimation track(0, 2.0f);
    CameraRequest request;
    request.InitMotion(&track, 30);
    request.matrix.r[3] = Math::Vector4{0, 0, 1000, 1};
    EnterCamera(request);
    EXPECT_EQ(track.lastTime, 0.0f) << "after one update";
    EXPECT_EQ(View().target.z, 1100.0f) << "placed by the request's matrix";
    Frames(2);
    EXPECT_EQ(track.lastTime, 1.0f) << "(3 - 1) x 0.5";
    EXPECT_EQ(View().eye.x, 1.0f);
    Frames(1);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 10);
    Frames(1);
    EXPECT_EQ(track.lastTime, 2.0f) << "the run ends at the length";
    Frames(1);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1) << "onFinish 0 ended the motion camera";
}

TEST_F(TimedCameraTest, AMotionHandsOverToAFixedCameraWithItsId)
{
    FakeCameraAnimation track(0, 1.0f);
    CameraRequest request;
    request.InitMotion(&track, 30);
    request.onFinish = Game::Camera::kFinishHoldFixed;
    const int32_t id = EnterCamera(request);
    Frames(3);
    ASSERT_EQ(CameraManager::GetCurrentMode(), 2);
    EXPECT_EQ(CameraManager::GetRunningCamera()->requestId, id);
    EXPECT_FLOAT_EQ(View().eye.x, 1.0f) << "holding the final view";
    EXPECT_TRUE(CameraManager::EndRequest(id, false, true));
    Frames(1);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1);
}

TEST_F(TimedCameraTest, NormalisedTimeWithoutFramesEndsAtTheFirstUpdate)
{
    // Dividing by a frame count of 0 gave a NaN view; the track is taken
    // as not running instead.
    FakeCameraAnimation track(1, 1.0f);
    CameraRequest request;
    request.InitMotion(&track, 0);
    EnterCamera(request);
    EXPECT_EQ(track.lastTime, -1.0f) << "never evaluated";
    EXPECT_FALSE(std::isnan(View().eye.x));
    Frames(1);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1);

    FakeCameraAnimation normalised(1, 1.0f);
    request.InitMotion(&normalised, 10);
    EnterCamera(request);
    Frames(2);
    EXPECT_FLOAT_EQ(normalised.lastTime, 0.1f) << "1 frame of 10";
}

TEST_F(TimedCameraTest, RequestsWithoutMovesEndAtTheirFirstUpdate)
{
    FakeCameraAnimation notACamera(0, 5.0f);
    notACamera.type = 0;
    CameraRequest motion;
    motion.InitMotion(&notACamera, 30);
    CameraRequest cut;
    cut.InitCutMove(true);
    CameraRequest sequence;
    sequence.InitSequence(nullptr);
    CameraRequest empty;
    empty.InitMotion(nullptr, 30);
    for (const CameraRequest* request : {&motion, &cut, &sequence, &empty}) {
        SCOPED_TRACE(request->mode);
        EnterCamera(*request);
        EXPECT_EQ(CameraManager::GetCurrentMode(), request->mode);
        Frames(1);
        EXPECT_EQ(CameraManager::GetCurrentMode(), 1);
    }
}

TEST_F(TimedCameraTest, OnFinishRules)
{
    struct Case {
        int32_t onFinish;
        int32_t pendingMode;
        bool blend;
    } cases[] = {{2, 14, false}, {3, 14, true}, {0, 0, false}, {7, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onFinish);
        CameraRequest request;
        request.InitSequence(nullptr);
        request.onFinish = c.onFinish;
        EnterCamera(request);
        const CameraRequest& pending = CameraManager::GetPendingRequest();
        EXPECT_EQ(pending.mode, c.pendingMode);
        EXPECT_EQ(pending.blendFromPrevious, c.blend);
        Frames(1);
        EXPECT_EQ(CameraManager::GetCurrentMode(), 1) << "the default mode in each case";
    }
}

TEST_F(TimedCameraTest, CutMoveChannelsByTheirCurves)
{
    EnterCamera(CutEye(true, 30.0f, 1.0f, 3), true);
    Frames(15);
    EXPECT_NEAR(View().eye.x, 15.0f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(View().eye.x, 30.0f, 1e-4f) << "reached after 30 updates";

    EnterCamera(FixedAt({0, 0, 0, 1}, {0, 0, 100, 1}));
    EnterCamera(CutEye(true, 30.0f, 1.0f, 2));
    EXPECT_EQ(View().eye.x, 30.0f) << "curve 2 at the first update";

    EnterCamera(FixedAt({0, 0, 0, 1}, {0, 0, 100, 1}));
    EnterCamera(CutEye(true, 30.0f, 1.0f, 1), true);
    EXPECT_EQ(View().eye.x, 30.0f) << "curve 1 at Enter";
    Frames(5);
    EXPECT_EQ(View().eye.x, 30.0f);
    EXPECT_EQ(View().target.z, 100.0f) << "the target channel keeps the previous view";
}

TEST_F(TimedCameraTest, AnotherCutMoveRequestLeavesTheRunningEyeMove)
{
    EnterCamera(CutEye(true, 30.0f, 1.0f, 3), true);
    Frames(10);
    CameraRequest roll;
    roll.InitCutMove(false);
    roll.cutPointValid[3] = true;
    roll.cutPoints[3].value = Math::Vector4{0.5f, 0, 0, 0};
    roll.cutPoints[3].duration = 1.0f;
    roll.cutPoints[3].curve = 3;
    EnterCamera(roll);
    Frames(19);
    EXPECT_NEAR(View().eye.x, 30.0f, 1e-3f) << "the eye move went on to its end";
    EXPECT_NEAR(View().roll, 0.5f * 20.0f / 30.0f, 1e-4f);
}

TEST_F(TimedCameraTest, ACutOfNoLengthTakesItsValue)
{
    EnterCamera(CutEye(true, 30.0f, 0.0f, 4));
    EXPECT_EQ(View().eye.x, 30.0f);
    EXPECT_FALSE(std::isnan(View().target.z));
    Frames(1);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1) << "and ends";
}

TEST_F(TimedCameraTest, SequenceKeysCarryTheirRemainder)
{
    CameraSequence* sequence = CameraSequence::Acquire();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(CameraSequence::Acquire(), nullptr) << "in use";
    sequence->count = 2;
    sequence->keys[0].orbit.eye = Math::Vector4{50, 0, 0, 1};
    sequence->keys[0].duration = 0.5f;
    sequence->keys[0].eyeCurve = 3;
    sequence->keys[1].orbit.eye = Math::Vector4{80, 0, 0, 1};
    sequence->keys[1].duration = 0.25f;
    sequence->keys[1].eyeCurve = 3;
    CameraRequest request;
    request.InitSequence(sequence);
    EnterCamera(request, true);
    CameraManager::SetRunningPlaybackSpeed(2.0f);
    const auto* camera = static_cast<const Game::Camera::GameCameraSequence*>(CameraManager::GetRunningCamera());
    Frames(7);
    EXPECT_EQ(camera->keyIndex, 0);
    Frames(1);
    EXPECT_EQ(camera->keyIndex, 1) << "the first key ends at the 8th update";
    EXPECT_NEAR(camera->keyElapsed, 0.0333333f, 1e-5f);
    Frames(3);
    EXPECT_EQ(camera->keyIndex, 1);
    Frames(1);
    EXPECT_EQ(camera->keyIndex, 2) << "the second at the 12th";
    EXPECT_FLOAT_EQ(View().eye.x, 80.0f);
    EXPECT_NE(CameraSequence::Acquire(), nullptr) << "a finished sequence gives the buffer back";
    EXPECT_TRUE(CameraSequence::Release());
    EXPECT_FALSE(CameraSequence::Release());
}

TEST_F(TimedCameraTest, ASharedSequenceCountIsHeldToItsTenKeys)
{
    // A count above the buffer's ten keys read past its end.
    CameraSequence* sequence = CameraSequence::Acquire();
    ASSERT_NE(sequence, nullptr);
    sequence->count = 50;
    for (uint32_t k = 0; k < Game::Camera::kSequenceKeyCapacity; ++k) {
        sequence->keys[k].orbit.eye = Math::Vector4{static_cast<float>(k), 0, 0, 1};
        sequence->keys[k].eyeCurve = 3;  // each key of no length: its end value at once
    }
    CameraRequest request;
    request.InitSequence(sequence);
    EnterCamera(request);
    EXPECT_EQ(sequence->count, Game::Camera::kSequenceKeyCapacity);
    EXPECT_EQ(View().eye.x, 9.0f) << "the last key";
    Frames(1);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1);
}

TEST_F(TimedCameraTest, ASequenceStartKeyIsConsumedAtEnter)
{
    CameraSequence* sequence = CameraSequence::Acquire();
    ASSERT_NE(sequence, nullptr);
    sequence->count = 2;
    sequence->keys[0].orbit.target = Math::Vector4{0, 0, 500, 1};
    sequence->keys[0].targetCurve = 1;
    sequence->keys[1].orbit.target = Math::Vector4{0, 0, 700, 1};
    sequence->keys[1].duration = 1.0f;
    sequence->keys[1].targetCurve = 2;
    CameraRequest request;
    request.InitSequence(sequence);
    EnterCamera(request, true);
    EXPECT_EQ(View().target.z, 500.0f);
    EXPECT_EQ(View().eye.z, 0.0f) << "the other channels start from the previous view";
    const auto* camera = static_cast<const Game::Camera::GameCameraSequence*>(CameraManager::GetRunningCamera());
    EXPECT_EQ(camera->keyIndex, 1);
    Frames(1);
    EXPECT_EQ(View().target.z, 700.0f);
    CameraManager::Reset();
    EXPECT_NE(CameraSequence::Acquire(), nullptr) << "leaving gives the buffer back";
}

}  // namespace
