#include "character/script/camera_script_fields.h"

#include <gtest/gtest.h>

#include "character/camera/camera_request.h"

namespace {

using Game::Camera::CameraCutPoint;
using Game::Camera::CameraRequest;

TEST(CameraScriptFieldsTest, ACutMoveCarriesOnlyItsOwnCutPoint)
{
    CameraCutPoint cut;
    cut.value = Math::Vector4{1.0f, 2.0f, 3.0f, 4.0f};
    cut.duration = 0.5f;
    cut.channel = 0;  // the index given wins
    cut.curve = 2;
    for (int32_t index : {-1, 4}) {
        CameraRequest request;
        EXPECT_FALSE(Animation::InitScriptCutMove(&request, 1, 2, index, cut)) << index;
        EXPECT_EQ(request.mode, Game::Camera::kCameraModeNone) << "left untouched for index " << index;
    }
    for (int32_t index = 0; index < Game::Camera::kCameraCutPointCount; ++index) {
        CameraRequest request;
        ASSERT_TRUE(Animation::InitScriptCutMove(&request, 1, 2, index, cut)) << index;
        EXPECT_EQ(request.mode, Game::Camera::kCameraModeCutMove);
        EXPECT_FALSE(request.restart) << "unforced, so that one frame's moves merge";
        EXPECT_TRUE(request.blendFromPrevious);
        EXPECT_TRUE(request.postEffectFlag);
        EXPECT_EQ(request.onFinish, 2);
        EXPECT_EQ(request.attachCharacter, nullptr);
        for (int32_t k = 0; k < Game::Camera::kCameraCutPointCount; ++k)
            EXPECT_EQ(request.cutPointValid[k], k == index) << index << " " << k;
        EXPECT_EQ(request.cutPoints[index].channel, index);
        EXPECT_EQ(request.cutPoints[index].curve, 2);
        EXPECT_EQ(request.cutPoints[index].value.w, 4.0f);
        EXPECT_EQ(request.cutPoints[index].duration, 0.5f);
    }
}

}  // namespace
