#include "rtm/rtm_camera_timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "support/postfx/post_effect_store.h"
#include "qmgl/core/math/math_constants.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/game/recording_camera.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/memory/arenas.h"

namespace {

using Game::Camera::CameraManager;

testsupport::RtmBlob CameraCut(float start, float length, int32_t motion, std::array<int16_t, 4> curves)
{
    testsupport::RtmBlob out;
    auto word = [&out](const void* p) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + 4);
    };
    word(&start);
    word(&length);
    word(&motion);
    for (int16_t c : curves) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    return out;
}

testsupport::RtmCurveSpec ConstantCurve(float value)
{
    testsupport::RtmCurveSpec curve;
    curve.keys = {{0.0f, value, 0.0f}};
    curve.defaultValue = value;
    return curve;
}

class RtmCameraTimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::G1ASpec g1a;
        g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
        testsupport::GiveImage(&pack, System::get_game_allocator(),
                               testsupport::BuildRtmMotionPack({testsupport::BuildG1A(g1a).bytes}).bytes);
        pack.TrySetup();
        const testsupport::RtmBlob block = testsupport::BuildRtmCurveBlock(
            {ConstantCurve(0.5f), ConstantCurve(20.0f), ConstantCurve(0.25f), ConstantCurve(3.0f), ConstantCurve(1.0f), ConstantCurve(30.0f)});
        ASSERT_TRUE(curves.Load(block.data(), block.size()));
        m_postEffects.Clear();
    }
    // The track's release (also the timeline's destructor) posts the default
    // camera: the request must not outlive the test.
    void TearDown() override
    {
        camera.Release();
        Game::Camera::CameraManager::Clear();
    }
    // The camera track: cut records in entry 0, plus `extra` trailing bytes.
    void SetUpTrack(const std::vector<testsupport::RtmBlob>& cuts, size_t extra = 0)
    {
        testsupport::RtmBlob records;
        for (const auto& cut : cuts)
            records.insert(records.end(), cut.begin(), cut.end());
        records.resize(records.size() + extra, 0xAB);
        track = testsupport::BuildRtmTable({records}).bytes;
        camera.Setup(Rtm::RtmBlock{track.data(), track.size()}, &pack);
        camera.SetOrigin(&origin);
        camera.SetCurveTable(&curves);
    }
    std::vector<float> PostedBlock()
    {
        // Depth of field (7) at the cutscene's priority 1.
        const auto stored = testsupport::StoredPostEffect(7, 1);
        EXPECT_TRUE(stored);
        if (!stored)
            return {};
        EXPECT_FALSE(stored->byTable);
        EXPECT_EQ(stored->value, 0.0f);
        std::vector<float> values(4);
        std::memcpy(values.data(), stored->params, 16);
        m_postEffects.Clear();
        return values;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::PostEffectScope m_postEffects;
    Rtm::RtmMotionPackResource pack{"RES:/rtm/e_Motion.motpack", System::get_game_allocator()};
    Rtm::RtmCurveTable curves{System::get_game_allocator()};
    Math::Matrix44 origin = Math::IdentityMatrix();
    std::vector<uint8_t> track;
    Rtm::RtmCameraTimeline camera{nullptr};
};

TEST_F(RtmCameraTimelineTest, TwoCutsInOneUpdateBothPostAndTheSecondsValuesRemain)
{
    // A half record behind the two is not taken.
    SetUpTrack({CameraCut(100.0f, 50.0f, 0, {0, 1, 2, 3}), CameraCut(101.0f, 50.0f, 0, {4, 5, 2, -1})}, 10);
    ASSERT_EQ(camera.GetCuts().size(), 2u);
    origin.r[3].x = 7.0f;
    const int32_t before = Game::Camera::CameraRequest::GetIdCounter();
    camera.Update(99.5f, 2.0f);
    EXPECT_EQ(Game::Camera::CameraRequest::GetIdCounter() - before, 2) << "both cuts post a request";
    const Game::Camera::CameraRequest& pending = CameraManager::GetPendingRequest();
    EXPECT_EQ(pending.onFinish, Rtm::kRtmCameraHoldLastView);
    EXPECT_FLOAT_EQ(pending.motionStart, (101.5f - 101.0f) / 30.0f);
    EXPECT_EQ(pending.matrix.r[3].x, 7.0f);
    EXPECT_FLOAT_EQ(camera.GetNearClip(), 100.0f);
    EXPECT_FLOAT_EQ(camera.GetFarClip(), 3000.0f);
    EXPECT_FLOAT_EQ(CameraManager::GetNearClip(), 100.0f);
    EXPECT_FLOAT_EQ(camera.GetAperture(), 0.25f);

    // The first cut alone: focal from its curve, x 100.
    SetUpTrack({CameraCut(100.0f, 50.0f, 0, {0, 1, 2, 3})});
    camera.Update(99.5f, 1.0f);
    EXPECT_FLOAT_EQ(camera.GetNearClip(), 50.0f);
    ASSERT_TRUE(camera.ApplyDepthOfField());
    EXPECT_EQ(PostedBlock(), (std::vector<float>{300.0f, 0.25f, 1.0f, 1.4e-45f}));
    camera.SetDepthOfFieldOff(true);
    camera.ApplyDepthOfField();
    EXPECT_EQ(PostedBlock()[1], 0.0f) << "depth of field off sends aperture 0";

    camera.Release();
    EXPECT_EQ(CameraManager::GetNearClip(), 5.0f);
    EXPECT_EQ(CameraManager::GetFarClip(), 100000.0f);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Rtm::kRtmCameraDefaultMode);
    EXPECT_TRUE(camera.GetCuts().empty());
}

TEST_F(RtmCameraTimelineTest, ACutWithoutAMotionStillDrivesTheCurves)
{
    SetUpTrack({CameraCut(10.0f, 5.0f, -1, {0, 1, 2, 3}), CameraCut(20.0f, 5.0f, 9, {4, 5, 2, 3})});
    const int32_t before = Game::Camera::CameraRequest::GetIdCounter();
    camera.Update(9.5f, 1.0f);
    camera.Update(19.5f, 1.0f);  // motion 9 is beyond the pack
    EXPECT_EQ(Game::Camera::CameraRequest::GetIdCounter(), before);
    EXPECT_FLOAT_EQ(camera.GetNearClip(), 100.0f);
    EXPECT_EQ(camera.FindCutFrame(12.0f), 12.0f);
    EXPECT_EQ(camera.FindCutFrame(16.0f), 20.0f);
    EXPECT_EQ(camera.FindCutFrame(30.0f), -1.0f);
}

// Focal -1 takes the running view's eye-target distance; the viewer camera
// (like the depth-of-field switch) sends aperture 0.
TEST_F(RtmCameraTimelineTest, FocalMinusOneFollowsTheViewAndTheViewerSendsApertureZero)
{
    testsupport::RecordingCamera walk(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &walk);
    Game::Camera::CameraRequest request;
    request.InitWalk(false, false);
    testsupport::EnterCamera(request);
    walk.view.SetEye(Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    walk.view.SetTarget(Math::Vector4{4.0f, 6.0f, 3.0f, 1.0f});
    ASSERT_EQ(CameraManager::GetActiveView(), &walk.view);

    SetUpTrack({CameraCut(10.0f, 50.0f, -1, {0, 1, 2, -1})});
    camera.Update(9.5f, 1.0f);
    ASSERT_TRUE(camera.ApplyDepthOfField());
    EXPECT_EQ(PostedBlock(), (std::vector<float>{5.0f, 0.25f, 1.0f, 1.4e-45f})) << "|eye - target| = 5";

    // The view moves: the focal follows it on the next post.
    walk.view.SetTarget(Math::Vector4{1.0f, 2.0f, 13.0f, 1.0f});
    camera.ApplyDepthOfField();
    EXPECT_EQ(PostedBlock()[0], 10.0f);

    CameraManager::SetViewer(true, true, nullptr);
    ASSERT_TRUE(CameraManager::IsViewerOn());
    camera.ApplyDepthOfField();
    EXPECT_EQ(PostedBlock()[1], 0.0f) << "the viewer camera sends aperture 0";
    CameraManager::SetViewer(false, false, nullptr);
    camera.ApplyDepthOfField();
    EXPECT_EQ(PostedBlock()[1], 0.25f);
}

}  // namespace
