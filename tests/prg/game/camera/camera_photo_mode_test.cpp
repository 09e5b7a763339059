#include "game/camera/camera_photo_mode.h"

#include <cmath>

#include <gtest/gtest.h>

#include "camera_player_rig.h"
#include "game/photo_mode/photo_mode_limit_data.h"
#include "game/route_search/route_node.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::GameCameraPhotoMode;
using Game::PhotoMode::LimitRow;
using Game::PhotoMode::PhotoModeLimitData;
using Game::PhotoMode::PhotoModeLimitTables;

constexpr uint8_t kPhotoUpTrigger = 255;                          // action 5
constexpr uint16_t kPhotoRollUp = host::pad::kGamepadLeftShoulder;  // action 7
constexpr uint16_t kPhotoSlow = host::pad::kGamepadY;               // action 13

class PhotoCameraTest : public cameratest::CameraPlayerTest {
protected:
    void TearDown() override
    {
        Game::PhotoMode::SetLimitTables(nullptr);
        PhotoModeLimitData::GetInstance()->Clear();
        CameraPlayerTest::TearDown();
    }
    // The player at the origin facing +Z, the Walk camera running, then
    // photo mode begun over it.
    GameCameraPhotoMode& Begin()
    {
        testsupport::EnterCamera(Game::Camera::CameraRequest(Game::Camera::kCameraModeWalk));
        CameraManager::SetPhotoModeFrameTime(1.0f / 60.0f);
        CameraManager::BeginPhotoModeCamera();
        return Photo();
    }
    GameCameraPhotoMode& Photo()
    {
        return *static_cast<GameCameraPhotoMode*>(CameraManager::GetCameraForMode(Game::Camera::kCameraModePhotoMode));
    }
    static void PhotoFrame() { CameraManager::UpdatePhotoModeCamera(false); }
    void UseTables(const PhotoModeLimitTables& tables)
    {
        Game::PhotoMode::SetLimitTables(&tables);
        PhotoModeLimitData::GetInstance()->Build();
    }
};

TEST_F(PhotoCameraTest, ThePhotoCameraAnswersModeThirteenBesideTheRunningMode)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    EXPECT_EQ(photo.mode, Game::Camera::kCameraModeWalk) << "built with mode 7";
    EXPECT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeWalk);
    EXPECT_TRUE(CameraManager::IsPhotoModeActive());
    EXPECT_FLOAT_EQ(photo.origin.y, 140.0f);
    EXPECT_FLOAT_EQ(photo.heightMax, 220.0f);
    EXPECT_FLOAT_EQ(photo.heightMin, -80.0f);
    EXPECT_FLOAT_EQ(photo.distanceMax, 500.0f);
    EXPECT_FLOAT_EQ(photo.probeRadius, 2.5f);
    const Game::Camera::GameCamera* walk = CameraManager::GetRunningCamera();
    EXPECT_FLOAT_EQ(photo.startEye.z, walk->current.eye.z) << "it starts from the running camera's view";
    EXPECT_FLOAT_EQ(photo.current.eye.y, walk->current.eye.y);
}

TEST_F(PhotoCameraTest, TheZoneFlagTightensTheHeightBand)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    o->SetZoneCameraFlag(true);
    GameCameraPhotoMode& photo = Begin();
    EXPECT_FLOAT_EQ(photo.heightMax, 120.0f);
    EXPECT_FLOAT_EQ(photo.probeRadius, 5.0f);
    const Math::Vector4 e = photo.current.eye;
    photo.MoveEye(photo.current.target, Math::Vector4{e.x, 1000.0f, e.z, 1.0f});
    EXPECT_FLOAT_EQ(photo.current.eye.y, 140.0f + 120.0f);
    photo.MoveEye(photo.current.target, Math::Vector4{e.x, -1000.0f, e.z, 1.0f});
    EXPECT_FLOAT_EQ(photo.current.eye.y, 140.0f - 80.0f);
    photo.MoveEye(photo.current.target, Math::Vector4{0.0f, 140.0f, -2000.0f, 1.0f});
    EXPECT_NEAR(photo.current.eye.z, -500.0f, 1e-3f) << "onto the circle around the origin";
}

TEST_F(PhotoCameraTest, LaterLimitMapsOverrideEarlierOnesForTheDefaultZone)
{
    // No zone record: zone 2900000, stage 29.
    const LimitRow stage0[] = {{29, 300.0f}}, stage2[] = {{29, 7.0f}};
    const LimitRow zone0[] = {{2900000, 150.0f}}, zone2[] = {{2900000, 250.0f}};
    const LimitRow zone4[] = {{2900000, 9.0f}}, zone5[] = {{2900000, 3.0f}}, other[] = {{31, 1.0f}};
    PhotoModeLimitTables tables;
    tables.stage[0] = {stage0, 1};
    tables.stage[1] = {other, 1};
    tables.stage[2] = {stage2, 1};
    tables.room[0] = {zone0, 1};
    tables.room[2] = {zone2, 1};
    tables.room[4] = {zone4, 1};
    tables.room[5] = {zone5, 1};
    UseTables(tables);
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    EXPECT_FLOAT_EQ(photo.heightMax, 150.0f) << "zone map 0 after stage map 0";
    EXPECT_FLOAT_EQ(photo.probeRadius, 9.0f) << "zone map 4 after stage map 2";
    EXPECT_FLOAT_EQ(photo.distanceMax, 250.0f);
    EXPECT_TRUE(photo.useSweepRadius);
    EXPECT_FLOAT_EQ(photo.sweepRadius, 3.0f);
    EXPECT_FALSE(photo.zoneLimitActive) << "outside every room, no zone circle";
}

TEST_F(PhotoCameraTest, ThePlayersRoomNamesTheZoneAndCentresTheZoneCircle)
{
    const LimitRow circle[] = {{3100004, 40.0f}}, stage0[] = {{31, 90.0f}};
    PhotoModeLimitTables tables;
    tables.stage[0] = {stage0, 1};
    tables.room[3] = {circle, 1};
    UseTables(tables);
    ASSERT_NE(MakePlayer(0, Math::Vector4{0, 0, 0, 1}), nullptr);
    Game::RouteSearch::RouteNode room;
    room.Set(Math::Vector4{10, 0, 20, 1}, 0, 3100004, -1, 0, 1);
    Game::Player::GetPlayerCharacter()->currentRoom = &room;
    GameCameraPhotoMode& photo = Begin();
    EXPECT_FLOAT_EQ(photo.heightMax, 90.0f) << "stage 31";
    ASSERT_TRUE(photo.zoneLimitActive);
    EXPECT_FLOAT_EQ(photo.zoneLimitRadius, 40.0f);
    EXPECT_FLOAT_EQ(photo.zoneLimitCenter.z, 20.0f);
    photo.MoveEye(photo.current.target, Math::Vector4{10.0f, 150.0f, 200.0f, 1.0f});
    EXPECT_NEAR(photo.current.eye.z, 60.0f, 1e-3f) << "onto the zone circle";
    Game::Player::GetPlayerCharacter()->currentRoom = nullptr;
}

TEST_F(PhotoCameraTest, AMoveIntoTheKeepOutCircleLeavesTheEye)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    photo.blockedAreaActive = true;
    photo.blockedAreaCenter = Math::Vector4{0, 0, 0, 1};
    photo.blockedAreaRadius = 100.0f;
    const Math::Vector4 e = photo.current.eye;
    photo.MoveEye(photo.current.target, Math::Vector4{50.0f, e.y + 30.0f, 0.0f, 1.0f});
    EXPECT_EQ(photo.current.eye.x, e.x);
    EXPECT_EQ(photo.current.eye.y, e.y) << "also its height";
    EXPECT_EQ(photo.current.eye.z, e.z);
}

TEST_F(PhotoCameraTest, TheLeftStickMovesAlongTheViewAndTheRightStickTurnsInSteps)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    PhotoFrame();  // action 7 is not held: the controls start
    Math::Vector4 e = photo.current.eye;
    PadLeft(0.0f, 1.0f);
    const float ly = System::Input::GetPad(0)->pad->GetCurrentState().leftStickY;
    PhotoFrame();
    const float dx = photo.current.eye.x - e.x, dy = photo.current.eye.y - e.y, dz = photo.current.eye.z - e.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 300.0f / 60.0f * ly, 1e-3f);
    EXPECT_GT(dz, 0.0f) << "toward the character (the view looks along +Z)";
    Pad(0.5f, 0.0f);
    const float yaw = photo.yaw;
    PhotoFrame();
    EXPECT_EQ(photo.yaw, yaw) << "inside 0.6 nothing turns";
    Pad(0.7f, 0.0f);
    e = photo.current.eye;
    const Math::Vector4 t = photo.current.target;
    PhotoFrame();
    EXPECT_NEAR(photo.yaw, yaw - 0.024f, 1e-5f);
    EXPECT_NEAR(photo.current.eye.x, e.x, 1e-3f) << "the view turns about the eye";
    EXPECT_NE(photo.current.target.x, t.x);
}

TEST_F(PhotoCameraTest, RollStopsAtNinetyDegreesAndSlowModeQuartersIt)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    Pad(0.0f, 0.0f, kPhotoSlow);
    PhotoFrame();
    EXPECT_TRUE(photo.slowMode);
    Pad(0.0f, 0.0f, kPhotoRollUp);
    PhotoFrame();
    EXPECT_NEAR(photo.current.roll, 0.25f * 0.017453292f, 1e-6f);
    Pad(0.0f, 0.0f, static_cast<uint16_t>(kPhotoRollUp | kPhotoSlow));
    PhotoFrame();
    EXPECT_FALSE(photo.slowMode);
    Pad(0.0f, 0.0f, kPhotoRollUp);  // the press is over
    for (int frame = 0; frame < 120; ++frame)
        PhotoFrame();
    EXPECT_FLOAT_EQ(photo.current.roll, 1.5707964f);
}

TEST_F(PhotoCameraTest, TheUpButtonLiftsTheEyeUntilTheBandClipsIt)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    Pad(0.0f, 0.0f, 0, kPhotoUpTrigger);
    for (int frame = 0; frame < 200; ++frame)
        PhotoFrame();
    EXPECT_NEAR(photo.current.eye.y, 140.0f + 220.0f, 1e-3f);
}

}  // namespace

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/recording_allocator.h"

namespace {

// A wall across z = -300 (faces at -295 and -305) in a collision world the
// camera manager uses.
class PhotoProbeTest : public PhotoCameraTest {
protected:
    void SetUp() override
    {
        PhotoCameraTest::SetUp();
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 64;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        qmgl::CCollisionBox box;
        box.centre = Math::Vector4{0, 100, -300, 1};
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = Math::Vector4{500, 200, 5, 0};
        m_wall = m_system->CreateBox(box);
        ASSERT_NE(m_wall, nullptr);
        m_wall->categoryBits = 0x10;  // seen by the probe rays
        m_wall->ignoreMask = Game::Camera::kCameraSphereKind;
        ASSERT_TRUE(m_world->AddObject(m_wall));
        ASSERT_TRUE(m_world->ProcessQueue(false, nullptr, nullptr, 0, false));
        CameraManager::SetCollisionWorld(m_world);
    }
    void TearDown() override
    {
        PhotoCameraTest::TearDown();  // the cameras let their spheres go first
        m_world->Clear();
        m_world->ReleaseReference();
        m_wall->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }

    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    qmgl::CCollisionObject* m_wall = nullptr;
};

TEST_F(PhotoProbeTest, ABlockedLineFromTheOriginBringsTheEyeBackToIt)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    ASSERT_NE(photo.GetSphere(), nullptr);
    EXPECT_GT(photo.startEye.z, -295.0f) << "the start view is in front of the wall";
    PhotoFrame();
    const Math::Vector4 clear = photo.GetProbePosition();
    EXPECT_NE(clear.z, photo.origin.z) << "an open line keeps the eye";
    photo.MoveEye(photo.current.target, Math::Vector4{0.0f, 140.0f, -400.0f, 1.0f});
    PhotoFrame();
    EXPECT_EQ(photo.GetProbePosition().x, photo.origin.x);
    EXPECT_EQ(photo.GetProbePosition().y, photo.origin.y) << "back at the origin, 140 above the character";
    EXPECT_EQ(photo.GetProbePosition().z, photo.origin.z);
}

}  // namespace

#include <memory>
#include <vector>

#include "game/stage/stage_factory_table.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/model/stage_model_node.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_registry.h"

namespace {

// A registered stage whose object table holds one placed object per name.
class PhotoObjectStage final : public Stage::StageBase {
public:
    explicit PhotoObjectStage(Stage::StageID id) : StageBase(id), table(&arena) {}
    void Activate() override {}
    void Deactivate() override {}
    const Stage::StageObjectTable* GetObjectTable() const override { return &table; }

    void Place(const std::vector<std::pair<const char*, float>>& objects)
    {
        records.clear();
        for (const auto& object : objects)
            records.push_back(Stage::StageObjectRecord{0xFFFFFFFFu, 0, nullptr, object.first});
        transforms.resize(objects.size());
        entries.resize(objects.size());
        ASSERT_TRUE(table.SetRecords(1, records.data(), records.size()));
        for (size_t i = 0; i < objects.size(); ++i) {
            Stage::StageTransformRecord& t = transforms[i];
            t = Stage::StageTransformRecord{};
            t.scale[0] = t.scale[1] = t.scale[2] = t.scale[3] = 1.0f;
            for (int k = 0; k < 16; ++k)
                t.matrix[k] = k % 5 == 0 ? 1.0f : 0.0f;
            t.matrix[12] = objects[i].second;
            t.matrix[14] = -200.0f;
            entries[i].transform = &t;
            ASSERT_NE(table.CreateStaticObject(&records[i], &entries[i]), nullptr);
        }
    }

    // The table goes first: its objects point into the entries.
    testsupport::RecordingAllocator arena;
    std::vector<Stage::StageObjectRecord> records;
    std::vector<Stage::StageTransformRecord> transforms;
    std::vector<Stage::StageModelEntry> entries;
    Stage::StageObjectTable table;
};

Stage::StageBase* MakePhotoObjectStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new PhotoObjectStage(id);
}

class PhotoStageTest : public PhotoCameraTest {
protected:
    void SetUp() override
    {
        PhotoCameraTest::SetUp();
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(&MakePhotoObjectStage);
    }
    void TearDown() override
    {
        Stage::DestroyAllStages();
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(nullptr);
        PhotoCameraTest::TearDown();
    }
    PhotoObjectStage* AddStage(int32_t row)
    {
        Stage::StageCreateParams params;
        return static_cast<PhotoObjectStage*>(Stage::CreateStage(Stage::GetStageFactoryTable()[row].id, params));
    }
};

TEST_F(PhotoStageTest, AKeepOutObjectInALaterStageReplacesAnEarlierOneAndADoorLowersTheCeiling)
{
    const Game::PhotoMode::NamedLimitRow names[] = {{"ghost_gate", 50.0f}};
    const LimitRow doorHeight[] = {{29, 40.0f}};
    PhotoModeLimitTables tables;
    tables.names = names;
    tables.nameCount = 1;
    tables.stage[1] = {doorHeight, 1};
    UseTables(tables);
    PhotoObjectStage* first = AddStage(0);
    PhotoObjectStage* second = AddStage(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Place({{"ghost_gate", 100.0f}, {"ghost_gate", 150.0f}});
    second->Place({{"wall", 0.0f}, {"ghost_gate", 300.0f}, {"door_02", 0.0f}});
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraPhotoMode& photo = Begin();
    ASSERT_TRUE(photo.blockedAreaActive);
    EXPECT_FLOAT_EQ(photo.blockedAreaCenter.x, 300.0f) << "the later stage's object";
    EXPECT_FLOAT_EQ(photo.blockedAreaRadius, 50.0f);
    EXPECT_FLOAT_EQ(photo.heightMax, 40.0f) << "a door near the starting eye";
}

}  // namespace
