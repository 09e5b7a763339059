#include "game/touch/script/touchmode_script_camera.h"

#include <gtest/gtest.h>

#include <string>

#include "character/act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/touch/control/touch_flow_transitions.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "support/arena_scope.h"
#include "support/written_xml.h"
#include "support/game/touch_rig.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraRequest;
using Game::Touchmode::ScriptOperateContext;
using Game::Touchmode::ScriptResource;

class TouchScriptCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        CameraManager::Reset();
        m_player = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(m_player, nullptr);
        m_player->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 10, 20, 1}}});
        // An empty camera-motion index: the player carries camera motions,
        // none of them named.
        m_player->motionTable = &m_motions;
        m_context.SetPlayer(m_player);
        m_context.state = Game::Touchmode::kFlowSuccess;
    }
    void TearDown() override
    {
        CameraManager::Reset();
        Character::CharacterManager::Shutdown();
    }

    // Builds an operation of class T from one element's text.
    template <class T>
    static T Read(const char* xml)
    {
        qmx::xml::CDocument document;
        EXPECT_TRUE(document.Parse(xml));
        return T(document.FirstChildElement());
    }
    static const CameraRequest& Pending() { return CameraManager::GetPendingRequest(); }

    testsupport::ArenaScope m_arenas;
    Act::ModelMotionData m_motions;
    Character::CharacterObject* m_player = nullptr;
    ScriptOperateContext m_context;
};

TEST_F(TouchScriptCameraTest, MovesOfOneFrameBuildOneCutMove)
{
    auto eye = Read<ScriptResource::ScriptCameraMoveEyeOperate>(
        "<CameraMoveEye TargetFrame=\"3\" EyePosition=\"1 2 3\" InterpFrame=\"15\" InterpType=\"2\"/>");
    auto at = Read<ScriptResource::ScriptCameraMoveAtOperate>(
        "<CameraMoveAt TargetFrame=\"3\" AtPosition=\"4 5 6\" InterpFrame=\"30\"/>");
    auto fov = Read<ScriptResource::ScriptCameraMoveFovOperate>(
        "<CameraMoveFov TargetFrame=\"3\" Fov=\"90\" InterpFrame=\"15\"/>");
    auto roll = Read<ScriptResource::ScriptCameraMoveZrotOperate>(
        "<CameraMoveZrot TargetFrame=\"3\" Zrot=\"90\" ReturnType=\"1\"/>");
    eye.Execute(&m_context, 2.5f, 0.5f);
    at.Execute(&m_context, 2.5f, 0.5f);
    fov.Execute(&m_context, 2.5f, 0.5f);
    roll.Execute(&m_context, 2.5f, 0.5f);
    const CameraRequest& request = Pending();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeCutMove);
    EXPECT_FALSE(request.restart) << "unforced, so later moves merge";
    EXPECT_TRUE(request.postEffectFlag) << "depth of field off";
    const float durations[4] = {0.5f, 1.0f, 0.5f, 0.033333335f};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(request.cutPointValid[k]) << k;
        EXPECT_EQ(request.cutPoints[k].channel, k);
        EXPECT_FLOAT_EQ(request.cutPoints[k].duration, durations[k]) << k;
    }
    EXPECT_EQ(request.cutPoints[0].curve, 2);
    EXPECT_EQ(request.cutPoints[1].curve, 1);
    EXPECT_EQ(request.cutPoints[0].value.z, 3.0f);
    EXPECT_EQ(request.cutPoints[1].value.x, 4.0f);
    for (float lane : {request.cutPoints[2].value.x, request.cutPoints[2].value.w, request.cutPoints[3].value.x,
                       request.cutPoints[3].value.y, request.cutPoints[3].value.z, request.cutPoints[3].value.w})
        EXPECT_FLOAT_EQ(lane, 1.5707964f);
    // The first move's request carries the base and return type.
    EXPECT_EQ(request.onFinish, 3);
}

TEST_F(TouchScriptCameraTest, FixedViewTakesRadiansForItsFovAndItsRollAsRead)
{
    auto fixed = Read<ScriptResource::ScriptCameraFixedOperate>(
        "<CameraFixed TargetState=\"SUCCESS\" TargetFrame=\"3\" BaseCoordinate=\"2\" InConnect=\"1\" "
        "EyePosition=\"1 2 3\" AtPosition=\"4 5 6\" Fov=\"90\" Zrot=\"30\"/>");
    fixed.Execute(&m_context, 2.5f, 0.5f);
    const CameraRequest& request = Pending();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeFixed);
    EXPECT_FLOAT_EQ(request.orbit.fov, 1.5707964f);
    EXPECT_EQ(request.orbit.roll, 30.0f);
    EXPECT_EQ(request.orbit.eye.z, 3.0f);
    EXPECT_EQ(request.orbit.target.x, 4.0f);
    EXPECT_TRUE(request.postEffectFlag);
    EXPECT_TRUE(request.blendFromPrevious);
    EXPECT_EQ(request.matrix.r[3].y, 10.0f) << "the player's world matrix";
    EXPECT_EQ(m_context.cameraRequestId, request.requestId);
    EXPECT_EQ(fixed.returnType, 0);
}

TEST_F(TouchScriptCameraTest, ViewDefaultsComeFromTheRunningCamera)
{
    const char* xml = "<CameraFixed TargetState=\"SUCCESS\" TargetFrame=\"3\"/>";
    {
        // Read while no camera runs: the camera's default, 42 degrees, which
        // reaches the camera as its 0.7330383 radians (not the radians
        // value read as degrees, a view of less than one degree).
        auto fixed = Read<ScriptResource::ScriptCameraFixedOperate>(xml);
        auto fov = Read<ScriptResource::ScriptCameraMoveFovOperate>("<CameraMoveFov TargetFrame=\"3\"/>");
        const ScriptResource::ScriptCameraFixedOperate built("", "SUCCESS", 3.0f);
        const ScriptResource::ScriptCameraMoveFovOperate builtFov("", "", 0.0f);
        for (float degrees : {fixed.fov, fov.fov, built.fov, builtFov.fov})
            EXPECT_FLOAT_EQ(degrees, 42.0f);
        fixed.Execute(&m_context, 2.5f, 0.5f);
        EXPECT_FLOAT_EQ(Pending().orbit.fov, Game::Camera::kDefaultCameraFov);
        CameraManager::Reset();
        fov.Execute(&m_context, 2.5f, 0.5f);
        const CameraRequest& move = Pending();
        ASSERT_TRUE(move.cutPointValid[Game::Camera::kCutChannelFov]);
        EXPECT_FLOAT_EQ(move.cutPoints[Game::Camera::kCutChannelFov].value.x, Game::Camera::kDefaultCameraFov);
    }
    testsupport::TouchViewScope view;
    view.SetOrbit(Math::Vector4{1, 2, 3, 1}, Math::Vector4{4, 5, 6, 1}, 0.7330383f, 0.25f);
    auto fixed = Read<ScriptResource::ScriptCameraFixedOperate>(xml);
    EXPECT_FLOAT_EQ(fixed.fov, 42.0f);
    EXPECT_EQ(fixed.eyePosition.y, 2.0f);
    EXPECT_EQ(fixed.atPosition.z, 6.0f);
    EXPECT_EQ(fixed.zrot, 0.25f);
    auto eye = Read<ScriptResource::ScriptCameraMoveEyeOperate>("<CameraMoveEye EyePosition=\"9\"/>");
    EXPECT_EQ(eye.eyePosition.x, 9.0f);
    EXPECT_EQ(eye.eyePosition.y, 2.0f) << "components left out keep the camera's";
    // The move's Zrot is degrees: the camera's roll of 0.25 radians is
    // turned into them, and reaches the camera as 0.25 radians again (as
    // delivered it would come back 57 times smaller). CameraFixed's Zrot
    // goes to the camera as read, so it keeps the radians.
    auto roll = Read<ScriptResource::ScriptCameraMoveZrotOperate>("<CameraMoveZrot TargetFrame=\"3\"/>");
    EXPECT_FLOAT_EQ(roll.zrot, 0.25f * 57.295776f);
    roll.Execute(&m_context, 2.5f, 0.5f);
    ASSERT_TRUE(Pending().cutPointValid[Game::Camera::kCutChannelRoll]);
    EXPECT_FLOAT_EQ(Pending().cutPoints[Game::Camera::kCutChannelRoll].value.x, 0.25f);
    fixed.Execute(&m_context, 2.5f, 0.5f);
    EXPECT_FLOAT_EQ(Pending().orbit.roll, 0.25f);
}

TEST_F(TouchScriptCameraTest, NoPlayerOrNoCameraMotionsPostsNothing)
{
    ScriptResource::ScriptCameraDefaultOperate back("", "SUCCESS", 3.0f);
    ScriptResource::ScriptCameraFixedOperate fixed("", "SUCCESS", 3.0f);
    ScriptResource::ScriptCameraMotionOperate motion("", "SUCCESS", 3.0f);
    ScriptResource::ScriptCameraMoveEyeOperate eye("", "", 3.0f);
    Game::Touchmode::ScriptOperateBase* all[] = {&back, &fixed, &motion, &eye};

    m_player->motionTable = nullptr;
    for (int32_t k = 0; k < 3; ++k) {
        all[k]->Execute(&m_context, 2.5f, 0.5f);
        EXPECT_EQ(Pending().mode, 0) << all[k]->GetElementName() << " without camera motions";
    }
    eye.Execute(&m_context, 2.5f, 0.5f);
    EXPECT_EQ(Pending().mode, Game::Camera::kCameraModeCutMove) << "a move needs no camera motions";
    CameraManager::Reset();

    m_player->motionTable = &m_motions;
    ScriptOperateContext alone;
    alone.state = Game::Touchmode::kFlowSuccess;
    for (auto* operation : all) {
        operation->Execute(&alone, 2.5f, 0.5f);
        EXPECT_EQ(Pending().mode, 0) << operation->GetElementName() << " without a player";
    }
    EXPECT_EQ(alone.cameraRequestId, -1);
}

TEST_F(TouchScriptCameraTest, AnUnknownMotionStillPostsAMotionRequest)
{
    auto motion = Read<ScriptResource::ScriptCameraMotionOperate>(
        "<CameraMotion TargetState=\"SUCCESS\" TargetFrame=\"3\" MotionName=\"CAM_NONE\" ReturnType=\"1\" "
        "BaseCoordinate=\"2\"/>");
    motion.Execute(&m_context, 2.5f, 0.5f);
    const CameraRequest& request = Pending();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeMotion);
    EXPECT_EQ(request.motionObject, nullptr);
    EXPECT_EQ(request.motionFrames, 30);
    EXPECT_EQ(request.onFinish, 1);
    EXPECT_EQ(request.matrix.r[3].z, 20.0f);
    EXPECT_EQ(m_context.cameraRequestId, request.requestId);

    ScriptResource::ScriptCameraDefaultOperate back("", "SUCCESS", 3.0f);
    back.initialize = 1;
    back.Execute(&m_context, 2.5f, 0.5f);
    EXPECT_EQ(Pending().mode, Game::Camera::kCameraModeDefault);
    EXPECT_TRUE(Pending().restart);
    EXPECT_EQ(m_context.cameraRequestId, Pending().requestId);
}

TEST_F(TouchScriptCameraTest, EveryCameraOperationWritesItsAttributesInItsOrder)
{
    ScriptResource::ScriptCameraDefaultOperate back("", "SUCCESS", 1.0f);
    back.inConnect = 1;
    ScriptResource::ScriptCameraFixedOperate fixed("", "SUCCESS", 1.0f);
    fixed.baseCoordinate = 2;
    fixed.returnType = 1;
    fixed.eyePosition = Math::Vector4{1.0f, 2.0f, 3.0f, 9.0f};
    fixed.atPosition = Math::Vector4{4.0f, 5.0f, 6.0f, 9.0f};
    fixed.zrot = 5.0f;
    ScriptResource::ScriptCameraMotionOperate motion("", "SUCCESS", 1.0f);
    motion.motionName = "CAM";
    motion.baseCoordinate = 1;
    motion.inConnect = 1;
    ScriptResource::ScriptCameraMoveEyeOperate eye("", "", 1.0f);
    eye.baseCharacter = 2;
    eye.eyePosition = Math::Vector4{1.0f, 2.0f, 3.0f, 9.0f};
    ScriptResource::ScriptCameraMoveAtOperate at("", "", 1.0f);
    at.returnType = 2;
    at.atPosition = Math::Vector4{4.0f, 5.0f, 6.0f, 9.0f};
    ScriptResource::ScriptCameraMoveFovOperate fov("", "", 1.0f);
    fov.fov = 90.0f;
    fov.interpType = 2;  // never written
    ScriptResource::ScriptCameraMoveZrotOperate roll("", "", 1.0f);
    roll.inConnect = 1;
    const struct Case {
        const Game::Touchmode::ScriptOperateBase* operation;
        const char* written;
    } cases[] = {
        {&back, "<CameraDefault TargetFrame=\"1.000000\" Initialize=\"0\" InConnect=\"1\" />"},
        {&fixed, "<CameraFixed TargetFrame=\"1.000000\" BaseCoordinate=\"2\" InConnect=\"0\" ReturnType=\"1\" "
                 "EyePosition=\"1.000000 2.000000 3.000000\" AtPosition=\"4.000000 5.000000 6.000000\" "
                 "Fov=\"42.000000\" Zrot=\"5.000000\" />"},
        {&motion, "<CameraMotion TargetFrame=\"1.000000\" MotionName=\"CAM\" BaseCoordinate=\"1\" "
                  "InConnect=\"1\" ReturnType=\"3\" />"},
        {&eye, "<CameraMoveEye TargetFrame=\"1.000000\" BaseCharacter=\"2\" InConnect=\"0\" ReturnType=\"3\" "
               "EyePosition=\"1.000000 2.000000 3.000000\" />"},
        {&at, "<CameraMoveAt TargetFrame=\"1.000000\" BaseCharacter=\"0\" InConnect=\"0\" ReturnType=\"2\" "
              "AtPosition=\"4.000000 5.000000 6.000000\" />"},
        {&fov, "<CameraMoveFov TargetFrame=\"1.000000\" InConnect=\"0\" ReturnType=\"3\" Fov=\"90.000000\" />"},
        {&roll, "<CameraMoveZrot TargetFrame=\"1.000000\" InConnect=\"1\" ReturnType=\"3\" Zrot=\"0.000000\" />"},
    };
    for (const Case& c : cases) {
        const std::string text = testsupport::WrittenXml(*c.operation, "Touchmode");
        EXPECT_NE(text.find(c.written), std::string::npos) << c.operation->GetElementName() << ": " << text;
    }
}

}  // namespace
