#include "game/player/player_move_record.h"

#include <gtest/gtest.h>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "support/game/recording_camera.h"
#include "player_rig.h"

namespace {

using Game::Camera::CameraManager;
using Game::Player::PlayerMoveRecord;

void PlayerMoveRecordExpectVector(const Math::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(PlayerMoveRecord, ConstructorValues)
{
    PlayerMoveRecord record;
    Math::Matrix44 basis;
    record.GetBasis(&basis);
    for (int r = 0; r < 4; ++r) {
        const float* row = &basis.r[r].x;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(row[c], r == c ? 1.0f : 0.0f);
    }
    PlayerMoveRecordExpectVector(record.GetDirection(), 0, 1, 0, 0);
    PlayerMoveRecordExpectVector(record.input, 0, 0, 0, 0);
    PlayerMoveRecordExpectVector(record.next, 0, 0, 0, 0);
    for (const Math::Vector4& v : record.treeVectors)
        PlayerMoveRecordExpectVector(v, 0, 0, 1, 0);
    for (int32_t word : record.tail)
        EXPECT_EQ(word, 0);
}

TEST(PlayerMoveRecord, TheDirectionRuleHasThreeBranches)
{
    const struct {
        const char* name;
        Math::Vector4 in;
        Math::Vector4 out;
    } cases[] = {
        {"long: normalised, w kept", {3, 0, 4, 7}, {0.6f, 0, 0.8f, 7}},
        {"short: stored as given", {0.001f, 0.002f, 0, 5}, {0.001f, 0.002f, 0, 5}},
        {"zero: straight up", {0, 0, 0, 9}, {0, 1, 0, 0}},
    };
    const Math::Matrix44 m{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerMoveRecord record;
        record.SetBasis(m, c.in);
        PlayerMoveRecordExpectVector(record.GetDirection(), c.out.x, c.out.y, c.out.z, c.out.w);
        Math::Matrix44 basis;
        record.GetBasis(&basis);
        EXPECT_EQ(basis.r[3].y, 2.0f);
    }
}

TEST(PlayerMoveRecord, TheCameraBasisNeedsAViewAndAPlayer)
{
    testsupport::PlayerRig rig;
    PlayerMoveRecord record;
    const Math::Vector4 sideways{1, 0, 0, 0};

    // A view but no player, then a player but no view: nothing is written.
    // A fixed camera 10 in front of the origin, looking at it along -z.
    Game::Camera::CameraRequest view;
    int32_t id = Game::Camera::kAutomaticRequestId;
    view.InitFixed(id);
    view.orbit.eye = Math::Vector4{0, 0, 10, 1};
    view.orbit.target = Math::Vector4{0, 0, 0, 1};
    testsupport::EnterCamera(view);
    record.SetBasisFromCamera(sideways);
    PlayerMoveRecordExpectVector(record.GetDirection(), 0, 1, 0, 0);
    ASSERT_NE(rig.Make(0), nullptr);
    CameraManager::Reset();
    record.SetBasisFromCamera(sideways);
    PlayerMoveRecordExpectVector(record.GetDirection(), 0, 1, 0, 0);
    Math::Matrix44 basis;
    record.GetBasis(&basis);
    EXPECT_EQ(basis.r[3].z, 0.0f);

    // Both: the inverse of the view matrix, and the direction.
    testsupport::EnterCamera(view);
    record.SetBasisFromCamera(sideways);
    record.GetBasis(&basis);
    EXPECT_FLOAT_EQ(basis.r[3].z, 10.0f);
    PlayerMoveRecordExpectVector(record.GetDirection(), 1, 0, 0, 0);
    record.SetBasisFromCamera(Math::Vector4{});
    PlayerMoveRecordExpectVector(record.GetDirection(), 0, 1, 0, 0);
}

}  // namespace
