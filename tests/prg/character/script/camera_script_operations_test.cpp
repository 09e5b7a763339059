#include "character/script/camera_script_operations.h"

#include <gtest/gtest.h>

#include <string>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "support/game/recording_camera.h"
#include "character/character_manager.h"
#include "character/script/script_services.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "support/arena_scope.h"
#include "support/written_xml.h"

namespace {

using Animation::ScriptResource;
using Character::CharacterManager;
using Character::CharacterObject;
using Game::Camera::CameraManager;
using Game::Camera::CameraRequest;

class CameraScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        CameraManager::Reset();
        m_character = CharacterManager::CreateCharacter(2, 0, 0);
        ASSERT_NE(m_character, nullptr);
        Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 10, 20, 1}}};
        m_character->SetWorldMatrix(world);
    }
    void TearDown() override
    {
        CameraManager::Reset();
        CharacterManager::Shutdown();
    }

    testsupport::ArenaScope m_arenas;
    CharacterObject* m_character = nullptr;
};

TEST_F(CameraScriptTest, FovAndRollMovesFiringTogetherReachTheCameraAsOneCutMove)
{
    ScriptResource::ScriptCameraMoveFovOperate fov("", 10.0f);
    fov.interpFrame = 15.0f;
    ScriptResource::ScriptCameraMoveZrotOperate roll("", 10.0f);
    roll.zrot = 90.0f;
    fov.Apply(m_character, 9.5f, 0.5f);
    roll.Apply(m_character, 9.5f, 0.5f);
    const CameraRequest* pending = &CameraManager::GetPendingRequest();
    EXPECT_EQ(pending->mode, Game::Camera::kCameraModeCutMove);
    EXPECT_FALSE(pending->restart);
    EXPECT_FALSE(pending->cutPointValid[0]);
    EXPECT_FALSE(pending->cutPointValid[1]);
    EXPECT_TRUE(pending->cutPointValid[2]);
    EXPECT_TRUE(pending->cutPointValid[3]);
    EXPECT_FLOAT_EQ(pending->cutPoints[2].value.x, 0.7330383f) << "42 degrees";
    EXPECT_FLOAT_EQ(pending->cutPoints[2].duration, 0.5f) << "15 frames";
    EXPECT_FLOAT_EQ(pending->cutPoints[3].value.w, 1.5707964f);
    EXPECT_EQ(pending->cutPoints[3].channel, 3);
    EXPECT_EQ(pending->onFinish, 3);
    EXPECT_FLOAT_EQ(pending->probeOrigin.y, 110.0f) << "the character raised by 100";

    // An unforced default request only merges: the cut move stays.
    ScriptResource::ScriptCameraDefaultOperate back("", 10.0f);
    back.Apply(m_character, 9.5f, 0.5f);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeCutMove);
    back.initialize = 1;
    back.Apply(m_character, 9.5f, 0.5f);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeDefault);
}

TEST_F(CameraScriptTest, FixedCamerasTakeTheirBaseAndAnchorFromTheirKinds)
{
    struct Case {
        const char* name;
        int32_t fixType, baseCharacter;
        float anchorY;       // expected anchor y
        bool followsCharacter;
        float baseY;         // base matrix translation y
    } cases[] = {
        {"world base: the look-at point anchors", 0, 0, 7.0f, false, 0.0f},
        {"character base: the raised character anchors", 0, 1, 110.0f, false, 10.0f},
        {"player base without a player: the world", 0, 2, 7.0f, false, 0.0f},
        {"fix type 5 follows like 1", 5, 1, 110.0f, true, 0.0f},
        {"following without the character base", 1, 0, 110.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        ScriptResource::ScriptCameraFixedOperate fixed("", 10.0f);
        fixed.fixType = c.fixType;
        fixed.baseCharacter = c.baseCharacter;
        fixed.atPosition = Math::Vector4{1.0f, 7.0f, 3.0f, 1.0f};
        fixed.Apply(m_character, 9.5f, 0.5f);
        const CameraRequest request = CameraManager::GetPendingRequest();
        CameraManager::Reset();
        EXPECT_EQ(request.mode, Game::Camera::kCameraModeFixed) << c.name;
        EXPECT_FLOAT_EQ(request.probeOrigin.y, c.anchorY) << c.name;
        EXPECT_EQ(request.attachCharacter == m_character, c.followsCharacter) << c.name;
        EXPECT_FLOAT_EQ(request.matrix.r[3].y, c.baseY) << c.name;
        EXPECT_FLOAT_EQ(request.orbit.fov, 0.7330383f) << c.name;
        EXPECT_TRUE(request.collisionCheck) << c.name;
        EXPECT_TRUE(request.postEffectFlag) << c.name;
    }
    // A move with a fix type other than 0 and 1 posts nothing.
    ScriptResource::ScriptCameraMoveEyeOperate eye("", 10.0f);
    eye.fixType = 2;
    eye.Apply(m_character, 9.5f, 0.5f);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, 0);
}

TEST_F(CameraScriptTest, DefaultCameraIsAskedForAgainAtTheEndUnlessItRuns)
{
    ScriptResource::ScriptCameraDefaultOperate back("", 10.0f);
    back.mustRequest = 1;
    testsupport::RecordingCamera walk(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &walk);
    CameraManager::SetDefaultMode(Game::Camera::kCameraModeWalk);
    testsupport::EnterCamera(CameraRequest(Game::Camera::kCameraModeWalk));
    back.OnEnd(m_character);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, 0) << "the default already runs";
    CameraRequest fixedView;
    int32_t id = Game::Camera::kAutomaticRequestId;
    fixedView.InitFixed(id);
    testsupport::EnterCamera(fixedView);
    back.OnEnd(m_character);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeDefault);
    CameraManager::Reset();
}

TEST_F(CameraScriptTest, OmittedCameraAttributesDefaultToTheRunningCamera)
{
    qmx::xml::CDocument document;
    ASSERT_TRUE(document.Parse("<CameraFixed EyePosition=\"1 2\" Fov=\"abc\"/>"));
    const qmx::xml::CElement element = document.FirstChildElement();
    {
        ScriptResource::ScriptCameraFixedOperate fixed(element);
        EXPECT_FLOAT_EQ(fixed.fov, 42.0f);
        EXPECT_FLOAT_EQ(fixed.eyePosition.y, 2.0f);
        EXPECT_FLOAT_EQ(fixed.eyePosition.z, 0.0f);
    }
    CameraRequest view;
    int32_t id = Game::Camera::kAutomaticRequestId;
    view.InitFixed(id);
    view.orbit.eye = Math::Vector4{9.0f, 9.0f, 9.0f, 1.0f};
    view.orbit.target = Math::Vector4{4.0f, 4.0f, 4.0f, 1.0f};
    view.orbit.fov = 1.0f;
    view.orbit.roll = 0.25f;
    testsupport::EnterCamera(view);
    ScriptResource::ScriptCameraFixedOperate fixed(element);
    EXPECT_FLOAT_EQ(fixed.fov, 57.295776f);
    // Zrot is degrees like Fov: the camera's roll of 0.25 radians is turned
    // into them, not taken as 0.25 degrees.
    EXPECT_FLOAT_EQ(fixed.zrot, 0.25f * 57.295776f);
    EXPECT_FLOAT_EQ(fixed.eyePosition.x, 1.0f);
    EXPECT_FLOAT_EQ(fixed.eyePosition.z, 9.0f) << "the camera's eye fills what the file leaves out";
    EXPECT_FLOAT_EQ(fixed.atPosition.x, 4.0f);
    qmx::xml::CDocument move;
    ASSERT_TRUE(move.Parse("<CameraMoveZrot/>"));
    const ScriptResource::ScriptCameraMoveZrotOperate roll(move.FirstChildElement());
    EXPECT_FLOAT_EQ(roll.zrot, 0.25f * 57.295776f) << "the move's Zrot is degrees too";
}

TEST_F(CameraScriptTest, EveryCameraOperationWritesItsAttributesInItsOrder)
{
    ScriptResource::ScriptCameraDefaultOperate back("", 1.0f);
    back.initialize = 1;
    back.mustRequest = 1;
    ScriptResource::ScriptCameraFixedOperate fixed("", 1.0f);
    fixed.baseCharacter = 2;
    fixed.fixType = 1;
    fixed.inConnect = 1;
    fixed.eyePosition = Math::Vector4{1.0f, 2.0f, 3.0f, 9.0f};
    fixed.atPosition = Math::Vector4{4.0f, 5.0f, 6.0f, 9.0f};
    fixed.fov = 30.0f;
    fixed.zrot = 5.0f;
    ScriptResource::ScriptCameraMotionOperate motion("", 1.0f);
    motion.motionName = "CAM";
    motion.baseMatrix = 1;
    motion.returnType = 2;
    ScriptResource::ScriptCameraMoveEyeOperate eye("", 1.0f);
    eye.baseCharacter = 1;
    eye.fixType = 1;
    eye.eyePosition = Math::Vector4{1.0f, 2.0f, 3.0f, 9.0f};
    ScriptResource::ScriptCameraMoveAtOperate at("", 1.0f);
    at.inConnect = 1;
    at.atPosition = Math::Vector4{4.0f, 5.0f, 6.0f, 9.0f};
    ScriptResource::ScriptCameraMoveFovOperate fov("", 1.0f);
    fov.returnType = 1;
    ScriptResource::ScriptCameraMoveZrotOperate roll("", 1.0f);
    roll.zrot = 90.0f;
    roll.interpFrame = 15.0f;  // never written
    const struct Case {
        const Animation::ScriptOperateBase* operation;
        const char* written;
    } cases[] = {
        {&back, "<CameraDefault TargetFrame=\"1.000000\" Initialize=\"1\" InConnect=\"0\" />"},
        {&fixed, "<CameraFixed TargetFrame=\"1.000000\" BaseCharacter=\"2\" FixType=\"1\" InConnect=\"1\" "
                 "EyePosition=\"1.000000 2.000000 3.000000\" AtPosition=\"4.000000 5.000000 6.000000\" "
                 "Fov=\"30.000000\" Zrot=\"5.000000\" />"},
        {&motion, "<CameraMotion TargetFrame=\"1.000000\" MotionName=\"CAM\" BaseMatrix=\"1\" InConnect=\"0\" "
                  "ReturnType=\"2\" />"},
        {&eye, "<CameraMoveEye TargetFrame=\"1.000000\" BaseCharacter=\"1\" FixType=\"1\" InConnect=\"0\" "
               "ReturnType=\"3\" EyePosition=\"1.000000 2.000000 3.000000\" />"},
        {&at, "<CameraMoveAt TargetFrame=\"1.000000\" BaseCharacter=\"0\" FixType=\"0\" InConnect=\"1\" "
              "ReturnType=\"3\" AtPosition=\"4.000000 5.000000 6.000000\" />"},
        {&fov, "<CameraMoveFov TargetFrame=\"1.000000\" InConnect=\"0\" ReturnType=\"1\" Fov=\"42.000000\" />"},
        {&roll, "<CameraMoveZrot TargetFrame=\"1.000000\" InConnect=\"0\" ReturnType=\"3\" Zrot=\"90.000000\" />"},
    };
    for (const Case& c : cases) {
        const std::string text = testsupport::WrittenXml(*c.operation, "Animation");
        EXPECT_NE(text.find(c.written), std::string::npos) << c.operation->TypeName() << ": " << text;
    }
}

}  // namespace
