#include "game/camera/camera_manager.h"

#include <gtest/gtest.h>

#include "camera_rig.h"
#include "character/camera/camera_orbit.h"
#include "game/camera/camera_viewer.h"
#include "qmgl/model/camera.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraRequest;
using testsupport::CameraCall;
using testsupport::EnterCamera;
using testsupport::ModeCameraScope;
using testsupport::RecordingCamera;

class CameraManagerTest : public cameratest::CameraTest {};

TEST_F(CameraManagerTest, ALaterPostInTheSameFrameWins)
{
    RecordingCamera walk(7);
    ModeCameraScope scope(7, &walk);
    const int32_t first = CameraManager::PostRequest(FixedAt({0, 0, 10, 1}, {}));
    const int32_t second = CameraManager::PostRequest(CameraRequest(7));
    EXPECT_NE(first, second);
    EXPECT_EQ(CameraManager::GetPendingRequest().requestId, second);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 7);
    ASSERT_EQ(walk.calls.size(), 2u);
    EXPECT_EQ(walk.calls[0].kind, CameraCall::kEnter);
    EXPECT_EQ(walk.calls[0].requestId, second);
    EXPECT_FALSE(walk.calls[0].hadPrevious) << "nothing ran before";
    EXPECT_EQ(walk.calls[1].kind, CameraCall::kUpdate);
}

TEST_F(CameraManagerTest, NonRestartingPostsMergeIntoAPendingCutMove)
{
    CameraRequest cut;
    cut.InitCutMove(true);
    cut.cutPointValid[0] = true;
    cut.cutPoints[0].value = Math::Vector4{1, 2, 3, 1};
    const int32_t id = CameraManager::PostRequest(cut);

    CameraRequest more;
    int32_t automatic = Game::Camera::kAutomaticRequestId;
    more.InitFixed(automatic);  // any mode: only the cut points count
    more.restart = false;
    more.cutPointValid[1] = true;
    more.cutPoints[1].value = Math::Vector4{4, 5, 6, 1};
    more.cutPoints[1].channel = 3;
    EXPECT_EQ(CameraManager::PostRequest(more), id);
    const CameraRequest& pending = CameraManager::GetPendingRequest();
    EXPECT_EQ(pending.mode, Game::Camera::kCameraModeCutMove);
    EXPECT_EQ(pending.requestId, id);
    EXPECT_TRUE(pending.cutPointValid[0]);
    EXPECT_TRUE(pending.cutPointValid[1]);
    EXPECT_EQ(pending.cutPoints[0].value.x, 1.0f);
    EXPECT_EQ(pending.cutPoints[1].value.y, 5.0f);
    EXPECT_EQ(pending.cutPoints[1].channel, 1) << "the channel is the slot's";

    CameraRequest none;
    none.InitCutMove(false);
    EXPECT_EQ(CameraManager::PostRequest(none), id) << "no valid cut point changes nothing";
    EXPECT_EQ(CameraManager::GetPendingRequest().cutPoints[1].value.y, 5.0f);
}

TEST_F(CameraManagerTest, AnEndedModeGivesWayToTheDefaultAtTheNextApply)
{
    RecordingCamera walk(7);
    ModeCameraScope scope(7, &walk);
    CameraManager::SetDefaultMode(7);
    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    ASSERT_EQ(CameraManager::GetCurrentMode(), 2);

    ASSERT_TRUE(CameraManager::EndMode(2, true, false));
    EXPECT_EQ(CameraManager::GetCurrentMode(), 2) << "the switch waits for the apply";
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 7);
    ASSERT_FALSE(walk.calls.empty());
    EXPECT_TRUE(walk.calls[0].blend);
    EXPECT_FALSE(walk.calls[0].restart);
    EXPECT_TRUE(walk.calls[0].hadPrevious);
    EXPECT_FLOAT_EQ(walk.calls[0].previousEye.z, 10.0f) << "the fixed camera's view";

    // Another request of the same frame wins, and the marker is dropped.
    EnterCamera(FixedAt({0, 0, 20, 1}, {}));
    ASSERT_TRUE(CameraManager::EndMode(2, false, true));
    EnterCamera(FixedAt({0, 0, 30, 1}, {}));
    EXPECT_EQ(CameraManager::GetCurrentMode(), 2);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 2) << "the end marker lasted one apply";
    EXPECT_FLOAT_EQ(CameraManager::GetActiveView()->eye.z, 30.0f);
}

TEST_F(CameraManagerTest, EndingACameraThatDoesNotRunChangesNothing)
{
    EXPECT_FALSE(CameraManager::EndMode(2, true, true)) << "no camera runs";
    const int32_t id = EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    EXPECT_FALSE(CameraManager::EndMode(3, true, true));
    const int32_t other = id + 1;
    EXPECT_FALSE(CameraManager::EndRequest(other, true, true));
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 2) << "no end was scheduled";
    EXPECT_TRUE(CameraManager::EndRequest(id, false, true));
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1) << "the default after Reset is the test camera";
}

TEST_F(CameraManagerTest, ARequestForTheRunningModeReEntersTheSameObject)
{
    RecordingCamera walk(7);
    ModeCameraScope scope(7, &walk);
    CameraRequest request(7);
    request.orbit.eye = Math::Vector4{0, 0, 40, 1};
    EnterCamera(request);
    walk.calls.clear();
    EnterCamera(CameraRequest(7));
    ASSERT_GE(walk.calls.size(), 2u);
    EXPECT_EQ(walk.calls[0].kind, CameraCall::kLeave);
    EXPECT_EQ(walk.calls[0].next, &walk);
    EXPECT_EQ(walk.calls[1].kind, CameraCall::kEnter);
    ASSERT_TRUE(walk.calls[1].hadPrevious);
    EXPECT_FLOAT_EQ(walk.calls[1].previousEye.z, 40.0f) << "a copy of its own view";
}

TEST_F(CameraManagerTest, AutomaticIdsWrapTo101)
{
    const int32_t saved = CameraRequest::GetIdCounter();
    CameraRequest::SetIdCounter(2147483545);
    EXPECT_EQ(CameraRequest(1).requestId, 2147483546);
    EXPECT_EQ(CameraRequest(1).requestId, 101);
    EXPECT_EQ(CameraRequest(1).requestId, 102);
    CameraRequest::SetIdCounter(2147483546);
    int32_t id = -1;
    CameraRequest request;
    request.Initialize(2, id);
    EXPECT_EQ(id, 101) << "the id argument takes the automatic value";
    EXPECT_EQ(request.requestId, 101);
    id = 55;
    request.Initialize(2, id);
    EXPECT_EQ(request.requestId, 55) << "a given id is kept";
    EXPECT_EQ(CameraRequest::GetIdCounter(), 101);
    CameraRequest::SetIdCounter(saved);
}

TEST_F(CameraManagerTest, AStrayModeGivesOneFrameWithoutACamera)
{
    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    EnterCamera(CameraRequest(15));
    EXPECT_EQ(CameraManager::GetActiveView(), nullptr);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 0);
    Game::Camera::CameraOrbit orbit;
    EXPECT_FALSE(CameraManager::GetCurrentOrbit(&orbit));
    CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetCurrentMode(), 1) << "the default mode enters";
    EXPECT_NE(CameraManager::GetActiveView(), nullptr);
}

TEST_F(CameraManagerTest, ResetForgetsTheCameraAndTheClipRange)
{
    qmgl::CCollisionWorld* const someWorld = reinterpret_cast<qmgl::CCollisionWorld*>(uintptr_t{16});
    CameraManager::SetDefaultMode(7);
    CameraManager::SetClipRange(1.0f, 50.0f);
    CameraManager::SetCollisionWorld(someWorld);
    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    ASSERT_TRUE(Game::Camera::CameraShake::Start(5, -1));
    CameraManager::PostRequest(CameraRequest(3));
    CameraManager::Reset();
    EXPECT_EQ(CameraManager::GetDefaultMode(), 1);
    EXPECT_EQ(CameraManager::GetNearClip(), 5.0f);
    EXPECT_EQ(CameraManager::GetFarClip(), 100000.0f);
    EXPECT_EQ(CameraManager::GetRunningCamera(), nullptr);
    EXPECT_EQ(CameraManager::GetCollisionWorld(), nullptr);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, 0);
    EXPECT_FALSE(Game::Camera::CameraShake::IsAnyActive());
}

// A program that ends inside photo mode (its quit question froze the
// camera) resets the manager on the way out; the next photo camera runs.
TEST_F(CameraManagerTest, ResetEndsAFrozenPhotoModeSoTheNextOneRuns)
{
    RecordingCamera photo(13);
    ModeCameraScope scope(13, &photo);
    CameraManager::BeginPhotoModeCamera();
    CameraManager::SetPhotoModeFrozen(true);
    CameraManager::Reset();
    EXPECT_FALSE(CameraManager::IsPhotoModeActive());
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    EXPECT_EQ(CameraManager::GetPhotoModeView(), nullptr);
    ASSERT_FALSE(photo.calls.empty());
    EXPECT_EQ(photo.calls.back().kind, CameraCall::kLeave) << "let go";

    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    CameraManager::BeginPhotoModeCamera();
    const size_t entered = photo.calls.size();
    CameraManager::UpdatePhotoModeCamera(false);
    ASSERT_EQ(photo.calls.size(), entered + 1) << "no pad counts as released";
    EXPECT_EQ(photo.calls.back().kind, CameraCall::kUpdate);
    CameraManager::Clear();
}

TEST_F(CameraManagerTest, PlayerModesAreFourToSevenAndNine)
{
    RecordingCamera cameras[] = {RecordingCamera(4), RecordingCamera(5), RecordingCamera(6),
                                 RecordingCamera(7), RecordingCamera(8), RecordingCamera(9),
                                 RecordingCamera(13)};
    ModeCameraScope scopes[] = {{4, &cameras[0]}, {5, &cameras[1]}, {6, &cameras[2]}, {7, &cameras[3]},
                                {8, &cameras[4]}, {9, &cameras[5]}, {13, &cameras[6]}};
    EXPECT_TRUE(CameraManager::IsOutsidePlayerModes()) << "no camera";
    for (int32_t mode = 1; mode <= 13; ++mode) {
        CameraRequest request(mode);
        if (mode == 11)
            request.cutPointValid[0] = true, request.cutPoints[0].duration = 10.0f;
        EnterCamera(request);
        ASSERT_EQ(CameraManager::GetCurrentMode(), mode);
        const bool player = mode == 4 || mode == 5 || mode == 6 || mode == 7 || mode == 9;
        EXPECT_EQ(CameraManager::IsOutsidePlayerModes(), !player) << mode;
    }
}

TEST_F(CameraManagerTest, ClipRangeReachesTheRunningViewAtOnce)
{
    CameraManager::SetClipRange(2.0f, 300.0f);
    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    EXPECT_EQ(CameraManager::GetActiveView()->nearPlane, 2.0f) << "entered with the stored range";
    CameraManager::SetClipRange(1.0f, 900.0f);
    EXPECT_EQ(CameraManager::GetActiveView()->nearPlane, 1.0f);
    EXPECT_EQ(CameraManager::GetActiveView()->farPlane, 900.0f);
    CameraManager::ResetClipRange();
    EXPECT_EQ(CameraManager::GetActiveView()->nearPlane, 5.0f);
}

TEST_F(CameraManagerTest, APausedFrameSkipsUpdateAndShakeTimeButStillSnaps)
{
    RecordingCamera walk(7);
    ModeCameraScope scope(7, &walk);
    ASSERT_TRUE(Game::Camera::CameraShake::Start(0, 5));
    CameraRequest request(7);
    request.orbit.eye = Math::Vector4{0, 0, 70, 1};
    EnterCamera(request, true);
    ASSERT_EQ(walk.calls.size(), 1u) << "entered, not updated";
    EXPECT_FLOAT_EQ(CameraManager::GetActiveView()->eye.z, 70.0f) << "the snap of Enter is applied";
    EXPECT_FLOAT_EQ(Game::Camera::CameraShake::GetSlot(0).remaining, 5.0f);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_FLOAT_EQ(Game::Camera::CameraShake::GetSlot(0).remaining, 4.0f);
    EXPECT_EQ(walk.calls.back().kind, CameraCall::kUpdate);
}

TEST_F(CameraManagerTest, TheViewerReplacesTheViewOnlyWhileACameraRuns)
{
    CameraManager::SetViewer(true, true, nullptr);
    EXPECT_EQ(CameraManager::GetActiveView(), nullptr);
    EXPECT_EQ(CameraManager::GetViewerEye().z, -500.0f) << "the fallback position";
    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    EXPECT_EQ(CameraManager::GetActiveView(), static_cast<const qmgl::CCamera*>(&CameraManager::GetViewerCamera()));
    Game::Camera::CameraOrbit from;
    from.eye = Math::Vector4{1, 2, 3, 1};
    from.fov = 1.0f;
    from.roll = 0.5f;
    CameraManager::SetViewer(true, true, &from);
    EXPECT_EQ(CameraManager::GetViewerEye().y, 2.0f);
    EXPECT_FLOAT_EQ(Game::Camera::GetViewerFovDegrees(), 57.29578f);
    EXPECT_FLOAT_EQ(Game::Camera::GetViewerRollDegrees(), 28.64789f);
    CameraManager::SetViewer(false, false, nullptr);
    EXPECT_EQ(CameraManager::GetActiveView()->eye.z, 10.0f);
    Game::Camera::SetViewerFovDegrees(42.0f);
    Game::Camera::SetViewerRollDegrees(0.0f);
}

TEST_F(CameraManagerTest, TheFpsAimPointIsHeldOnlyWhileModeFourRuns)
{
    RecordingCamera fps(4);
    ModeCameraScope scope(4, &fps);
    Math::Vector4 point;
    CameraManager::SetFpsAimPoint(Math::Vector4{1, 2, 3, 1}, true);
    EXPECT_FALSE(CameraManager::GetFpsAimPoint(&point, nullptr));
    CameraRequest request;
    request.InitFps();
    EnterCamera(request);
    CameraManager::SetFpsAimPoint(Math::Vector4{1, 2, 3, 1}, true);
    bool smooth = false;
    ASSERT_TRUE(CameraManager::GetFpsAimPoint(&point, &smooth));
    EXPECT_EQ(point.y, 2.0f);
    EXPECT_TRUE(smooth);
    CameraManager::ClearFpsAimPoint();
    EXPECT_FALSE(CameraManager::GetFpsAimPoint(&point, nullptr));
}

TEST_F(CameraManagerTest, PhotoModeLayersItsCameraOverTheRunningOne)
{
    RecordingCamera photo(13);
    ModeCameraScope scope(13, &photo);
    EnterCamera(FixedAt({0, 0, 10, 1}, {}));
    Game::Camera::GameCamera* running = CameraManager::GetRunningCamera();
    CameraManager::BeginPhotoModeCamera();
    EXPECT_EQ(CameraManager::GetRunningCamera(), running) << "neither left nor replaced";
    ASSERT_EQ(photo.calls.size(), 1u);
    EXPECT_TRUE(photo.calls[0].hadPrevious);
    EXPECT_FLOAT_EQ(photo.calls[0].previousEye.z, 10.0f);
    EXPECT_TRUE(photo.calls[0].blend);
    EXPECT_EQ(CameraManager::GetPhotoModeView(), &photo.view);

    // Until action 7 is seen released the photo camera is not updated; no
    // pad counts as released.
    CameraManager::UpdatePhotoModeCamera(false);
    ASSERT_EQ(photo.calls.size(), 2u);
    EXPECT_EQ(photo.calls[1].kind, CameraCall::kUpdate);
    CameraManager::SetPhotoModeFrozen(true);
    CameraManager::UpdatePhotoModeCamera(false);
    EXPECT_EQ(photo.calls.size(), 2u) << "frozen";
    CameraManager::SetPhotoModeFrozen(false);

    CameraManager::EndPhotoModeCamera();
    EXPECT_EQ(photo.calls.back().kind, CameraCall::kLeave);
    EXPECT_FALSE(CameraManager::IsPhotoModeActive());
    CameraManager::Clear();
}

}  // namespace
