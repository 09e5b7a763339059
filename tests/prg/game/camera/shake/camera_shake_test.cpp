#include "game/camera/shake/camera_shake.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_rig.h"
#include "character/camera/camera_orbit.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of bytes in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using Game::Camera::CameraOrbit;
using Game::Camera::CameraShake;
using Game::Camera::CameraShakePreset;

class CameraShakeTest : public cameratest::CameraTest {};

// Bytes the heap holds now.
size_t ShakeTestHeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

CameraOrbit ShakeTestOrbit()
{
    CameraOrbit orbit;
    orbit.eye = Math::Vector4{0, 100, -300, 1};
    orbit.target = Math::Vector4{0, 100, 0, 1};
    orbit.fov = 0.7f;
    orbit.Solve(Game::Camera::kSolveAngles);
    return orbit;
}

TEST_F(CameraShakeTest, EmptyPresetsKeepTheSlotBusyButShowNothing)
{
    for (int32_t preset : {0, 25, 29}) {
        SCOPED_TRACE(preset);
        ASSERT_TRUE(CameraShake::Start(preset, 10));
        EXPECT_TRUE(CameraShake::IsAnyActive());
        CameraShake::Update(1.0f);
        CameraOrbit orbit = ShakeTestOrbit();
        const CameraOrbit before = orbit;
        CameraShake::ApplyIfActive(&orbit);
        EXPECT_NEAR(orbit.eye.z, before.eye.z, 1e-3f);
        EXPECT_NEAR(orbit.target.z, before.target.z, 1e-3f);
        EXPECT_EQ(orbit.fov, before.fov);
        CameraShake::StopAll();
    }
}

TEST_F(CameraShakeTest, TargetsOfFixedMagnitudeOrSpreadByTheLowAmplitude)
{
    // Preset 16: low = amplitude, so every pitch target is +-amplitude
    // (after the first decay); preset 1: low 0, targets spread inside.
    ASSERT_TRUE(CameraShake::Start(16, -1));
    std::set<int> signs;
    for (int frame = 0; frame < 60; ++frame) {
        const float before = CameraShake::GetSlot(0).pitchChannel.elapsed;
        CameraShake::Update(1.0f);
        const auto& pitch = CameraShake::GetSlot(0).pitchChannel;
        if (pitch.interval > 0.0f && pitch.elapsed < before + 1.0f) {  // a new target was drawn
            // Drawn at the amplitude of the draw; a remainder carried in the
            // same update decays the amplitude once more after it.
            const float ratio = std::fabs(pitch.target) / pitch.amplitude;
            EXPECT_TRUE(std::fabs(ratio - 1.0f) < 1e-4f || std::fabs(ratio - 1.0f / 0.77f) < 1e-4f) << frame;
            signs.insert(pitch.target > 0 ? 1 : -1);
        }
    }
    EXPECT_EQ(signs.size(), 2u) << "both signs come up";
    CameraShake::StopAll();

    ASSERT_TRUE(CameraShake::Start(1, -1));
    bool inside = false;
    for (int frame = 0; frame < 120; ++frame) {
        CameraShake::Update(1.0f);
        const auto& pitch = CameraShake::GetSlot(0).pitchChannel;
        EXPECT_LE(std::fabs(pitch.target), pitch.amplitude + 1e-6f);
        inside = inside || std::fabs(pitch.target) < 0.9f * pitch.amplitude;
    }
    EXPECT_TRUE(inside);
}

TEST_F(CameraShakeTest, AngleAmplitudesAreClampedAtTheFirstUpdate)
{
    ASSERT_TRUE(CameraShake::Start(5, 30));
    CameraShake::Update(1.0f);
    const Game::Camera::CameraShakeSlot& slot = CameraShake::GetSlot(0);
    EXPECT_FLOAT_EQ(slot.pitchChannel.amplitude, 0.5235988f);
    EXPECT_FLOAT_EQ(slot.yawChannel.amplitude, 0.5235988f);
    EXPECT_FLOAT_EQ(slot.fovChannel.amplitude, 0.8726646f);
    EXPECT_FLOAT_EQ(slot.rollChannel.amplitude, 2.7925267f);
    EXPECT_FLOAT_EQ(slot.offsetChannel.amplitude.x, 7.7f) << "10 x 0.77, far below its clamp";
}

TEST_F(CameraShakeTest, AnIntervalOfOneAndAHalfCarriesItsRemainder)
{
    ASSERT_TRUE(CameraShake::Start(16, -1));
    const auto& pitch = CameraShake::GetSlot(0).pitchChannel;
    const float expectedElapsed[] = {1.0f, 0.5f, 0.0f, 1.0f, 0.5f, 0.0f};
    for (float expected : expectedElapsed) {
        CameraShake::Update(1.0f);
        EXPECT_FLOAT_EQ(pitch.elapsed, expected);
    }
}

TEST_F(CameraShakeTest, AThirdStartIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(CameraShake::Start(1, 10));
    ASSERT_TRUE(CameraShake::Start(2, 20));
    EXPECT_FALSE(CameraShake::Start(3, 30));
    EXPECT_FLOAT_EQ(CameraShake::GetSlot(0).remaining, 10.0f);
    EXPECT_FLOAT_EQ(CameraShake::GetSlot(1).remaining, 20.0f);
    EXPECT_FALSE(CameraShake::Start(30, 5)) << "no such preset";
}

TEST_F(CameraShakeTest, DurationsZeroNegativeAndRunningOut)
{
    EXPECT_TRUE(CameraShake::Start(1, 0)) << "a start of no length succeeds";
    EXPECT_FALSE(CameraShake::IsAnyActive()) << "and leaves the slot free";

    ASSERT_TRUE(CameraShake::Start(1, -1));
    for (int frame = 0; frame < 1000; ++frame)
        CameraShake::Update(1.0f);
    EXPECT_TRUE(CameraShake::IsAnyActive()) << "until StopAll";
    EXPECT_EQ(CameraShake::GetSlot(0).remaining, -1.0f);
    CameraShake::StopAll();
    EXPECT_FALSE(CameraShake::IsAnyActive());

    ASSERT_TRUE(CameraShake::Start(1, 2));
    CameraShake::Update(1.0f);
    CameraShake::Update(1.0f);
    EXPECT_FALSE(CameraShake::IsAnyActive()) << "exactly 0 frees the slot";
}

TEST_F(CameraShakeTest, AStandingUpdateStillDecays)
{
    ASSERT_TRUE(CameraShake::Start(10, -1));
    CameraShake::Update(1.0f);
    const auto& pitch = CameraShake::GetSlot(0).pitchChannel;
    const float amplitude = pitch.amplitude;
    const float elapsed = pitch.elapsed;
    CameraShake::Update(0.0f);
    EXPECT_FLOAT_EQ(pitch.amplitude, amplitude * 0.91f);
    EXPECT_EQ(pitch.elapsed, elapsed);
}

TEST_F(CameraShakeTest, ApplyLeavesTheOrbitAloneWhileNoSlotIsBusy)
{
    CameraOrbit orbit = ShakeTestOrbit();
    orbit.pitch = 5.0f;  // inconsistent on purpose: a Solve would change it
    CameraShake::Apply(&orbit);
    EXPECT_EQ(orbit.pitch, 5.0f);
    CameraShake::ApplyIfActive(&orbit);
    EXPECT_EQ(orbit.pitch, 5.0f);
}

TEST_F(CameraShakeTest, ApplyTurnsTheViewAroundTheEye)
{
    ASSERT_TRUE(CameraShake::Start(1, -1));
    for (int frame = 0; frame < 5; ++frame)
        CameraShake::Update(1.0f);
    const auto& slot = CameraShake::GetSlot(0);
    CameraOrbit orbit = ShakeTestOrbit();
    CameraShake::Apply(&orbit);
    EXPECT_FLOAT_EQ(orbit.eye.z, -300.0f) << "no offset channel: the eye stays";
    EXPECT_NEAR(orbit.distance, 300.0f, 1e-2f);
    EXPECT_NEAR(orbit.roll, slot.rollChannel.value, 1e-6f);
    EXPECT_NEAR(orbit.pitch, slot.pitchChannel.value, 1e-4f) << "level view, pitch shaken";
}

TEST_F(CameraShakeTest, FixedRunsFromAResetGenerator)
{
    CameraShake::ResetRandom();
    EXPECT_FLOAT_EQ(CameraShake::NextRandom(), 1.0f * 1.52590219e-05f) << "(69070 >> 16) = 1";
    CameraShake::ResetRandom();
    ASSERT_TRUE(CameraShake::Start(16, -1));
    for (int frame = 0; frame < 2; ++frame)
        CameraShake::Update(1.0f);
    const float first = CameraShake::GetSlot(0).yawChannel.target;
    CameraShake::StopAll();
    CameraShake::ResetRandom();
    ASSERT_TRUE(CameraShake::Start(16, -1));
    for (int frame = 0; frame < 2; ++frame)
        CameraShake::Update(1.0f);
    EXPECT_EQ(CameraShake::GetSlot(0).yawChannel.target, first);
}

TEST_F(CameraShakeTest, StartAtFadesByTheDistanceFromTheEye)
{
    cameratest::CameraTest::Restore();
    testsupport::EnterCamera(FixedAt({0, 0, 0, 1}, {0, 0, 100, 1}));
    ASSERT_TRUE(CameraShake::StartAt(16, 5, Math::Vector4{0, 0, 30, 1}));
    const auto& slot = CameraShake::GetSlot(0);
    const float k = 1.0f - 21.0f / 41.0f;
    EXPECT_FLOAT_EQ(slot.pitchChannel.amplitude, 0.075f * k);
    EXPECT_FLOAT_EQ(slot.yawChannel.lowAmplitude, 0.055f * k);
    EXPECT_FLOAT_EQ(slot.fovChannel.amplitude, 0.4f * k);
    EXPECT_FLOAT_EQ(slot.offsetChannel.amplitude.x, 0.3125f * k);
    CameraShake::StopAll();
    ASSERT_TRUE(CameraShake::StartAt(5, 5, Math::Vector4{0, 0, 30, 1}));
    EXPECT_FLOAT_EQ(slot.rollChannel.amplitude, 70.0f * (1.0f - 26.0f / 46.0f));
    CameraShake::StopAll();
    ASSERT_TRUE(CameraShake::StartAt(5, 5, Math::Vector4{0, 0, 60, 1}));
    EXPECT_EQ(slot.pitchChannel.amplitude, 0.0f) << "from 50 on nothing";
    CameraShake::StopAll();
    ASSERT_TRUE(CameraShake::StartAt(5, 5, Math::Vector4{0, 0, 3, 1}));
    EXPECT_EQ(slot.rollChannel.amplitude, 70.0f) << "close by: unchanged";
}

TEST_F(CameraShakeTest, ACallersTinyIntervalIsRaisedToHalfAFrame)
{
    // A preset made by a caller with an interval of 1e-6 frames drew about
    // a million targets in one update; it now re-targets every half frame.
    CameraShakePreset preset;
    preset.Clear();
    preset.pitchAmplitude = 0.1f;
    preset.angleDecay = 1.0f;
    preset.angleInterval = 1e-6f;
    CameraShake::ResetRandom();
    for (int draw = 0; draw < 4; ++draw)
        CameraShake::NextRandom();
    const float fifth = CameraShake::NextRandom();
    CameraShake::ResetRandom();
    ASSERT_TRUE(CameraShake::StartWith(preset, -1));
    EXPECT_EQ(CameraShake::GetSlot(0).pitchChannel.interval, 0.5f);
    CameraShake::Update(1.0f);
    // Two targets of two draws each in the frame: the next draw is the fifth.
    EXPECT_EQ(CameraShake::NextRandom(), fifth);
    const CameraShakePreset* table = Game::Camera::GetShakePreset(1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->offsetInterval, 0.5f) << "table presets as they are";
}

TEST_F(CameraShakeTest, SixHundredFramesAllocateNothing)
{
    testsupport::EnterCamera(FixedAt({0, 0, 0, 1}, {0, 0, 100, 1}));
    ASSERT_TRUE(CameraShake::Start(5, -1));
    ASSERT_TRUE(CameraShake::Start(17, 300));
    Game::Camera::CameraManager::ApplyPendingRequest(false);
    const size_t before = ShakeTestHeapInUse();
    for (int frame = 0; frame < 600; ++frame)
        Game::Camera::CameraManager::ApplyPendingRequest(false);
    const size_t after = ShakeTestHeapInUse();
    EXPECT_EQ(after, before);
}

}  // namespace
