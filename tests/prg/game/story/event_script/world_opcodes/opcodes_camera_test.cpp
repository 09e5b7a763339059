// The presentation rows: the common fade, the default-camera requests, the
// camera shake and the vibration.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "character/act/model_motion_lookup.h"
#include "game/cutscene/prerender_movie_table.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "support/arena_scope.h"
#include "support/layout/common_fade_scope.h"
#include "support/game/event_script_rig.h"
#include "support/game/recording_camera.h"
#include "support/name_table_writer.h"
#include "support/game/selection_rig.h"
#include "support/game/spd_writer.h"
#include "system/input/vibrate_manager.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::Camera::CameraManager;
using Layout::LayoutCommonFade;

uint32_t RunCameraRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

// Update steps until the ramp reaches its end alpha (at most `limit`).
int32_t StepsToSettle(LayoutCommonFade& fade, int32_t limit)
{
    const float end = fade.GetState() == LayoutCommonFade::kUncovering ? 0.0f : 255.0f;
    int32_t steps = 0;
    while (fade.GetAlpha() != end && steps < limit) {
        fade.Update();
        ++steps;
    }
    return steps;
}

TEST(CameraOpcodesTest, FadesRampOverTwoStepsPerTickAtTheirPriority)
{
    testsupport::ArenaScope arenas;
    struct Case {
        uint32_t opcode;
        int32_t onTop;
        int32_t ticks;
        int32_t state;   // after the ramp
        int32_t colour;  // for the covers
        int32_t priority;
    };
    const Case cases[] = {
        {es::kOpFadeOutBlack, 1, 15, LayoutCommonFade::kCovered, LayoutCommonFade::kBlack, 12},
        {es::kOpFadeOutWhite, 0, 15, LayoutCommonFade::kCovered, LayoutCommonFade::kWhite, 5},
        {es::kOpFadeOutWhite, 1, 3, LayoutCommonFade::kCovered, LayoutCommonFade::kWhite, 12},
        {es::kOpFadeIn, 1, 15, LayoutCommonFade::kIdle, -1, 12},
        {es::kOpFadeIn, 0, 4, LayoutCommonFade::kIdle, -1, 5},
    };
    for (const Case& c : cases) {
        testsupport::CommonFadeScope fades;
        LayoutCommonFade& fade = fades.Fade();
        if (c.opcode == es::kOpFadeIn)
            fade.StartFadeOutBlack(0, 0);  // covered at once
        EXPECT_EQ(RunCameraRow(c.opcode, {c.onTop, c.ticks}), es::kResultAdvance) << c.opcode;
        EXPECT_EQ(fade.drawPriority, c.priority) << c.opcode;
        EXPECT_EQ(StepsToSettle(fade, 1000), 2 * c.ticks) << c.opcode << " ticks " << c.ticks;
        fade.Update();  // the step after the ramp settles the state
        EXPECT_EQ(fade.GetState(), c.state) << c.opcode;
        if (c.colour >= 0) {
            EXPECT_EQ(fade.GetColour(), c.colour) << c.opcode;
        }
    }
    // Without a fade layout every fade row only goes on.
    for (uint32_t opcode : {es::kOpFadeIn, es::kOpFadeOutBlack, es::kOpFadeOutWhite, es::kOpFadeOutForMovie,
                            es::kOpResetFade}) {
        EXPECT_EQ(RunCameraRow(opcode, {1, 1, 1}), es::kResultAdvance) << opcode;
    }
}

// The movie's fade colour picks the cover; an id without a row takes the
// table's fallback row (index 1); other colours fade nothing.
TEST(CameraOpcodesTest, MovieFadeFollowsTheMovieTable)
{
    testsupport::ArenaScope arenas;
    static Game::PrerenderMovieInfo rows[] = {
        {10, 0, -1, Game::kFadeBlack, 0, 0, 0.0f, 0.0f, 0.0f},
        {11, 0, -1, Game::kFadeWhite, 0, 0, 0.0f, 0.0f, 0.0f},
        {12, 0, -1, Game::kFadeNone, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    Game::SetPrerenderMovieTable(rows, 3);
    struct Case {
        int32_t movie;
        bool covers;
        int32_t colour;
    };
    const Case cases[] = {
        {10, true, LayoutCommonFade::kBlack},
        {11, true, LayoutCommonFade::kWhite},
        {999, true, LayoutCommonFade::kWhite},  // the fallback row
        {12, false, 0},
    };
    for (const Case& c : cases) {
        testsupport::CommonFadeScope fades;
        EXPECT_EQ(RunCameraRow(es::kOpFadeOutForMovie, {c.movie, 0, 5}), es::kResultAdvance);
        EXPECT_EQ(fades.Fade().GetState() != LayoutCommonFade::kIdle, c.covers) << c.movie;
        if (c.covers) {
            EXPECT_EQ(fades.Fade().GetColour(), c.colour) << c.movie;
            EXPECT_EQ(fades.Fade().drawPriority, es::kScriptFadePriority);
            EXPECT_EQ(StepsToSettle(fades.Fade(), 1000), 10) << c.movie;
        }
    }
    Game::SetPrerenderMovieTable(nullptr, 0);

    testsupport::CommonFadeScope fades;
    fades.Fade().StartFadeOutWhite(0, 12);
    EXPECT_EQ(RunCameraRow(es::kOpResetFade), es::kResultAdvance);
    EXPECT_EQ(fades.Fade().GetState(), LayoutCommonFade::kIdle);
    EXPECT_EQ(fades.Fade().GetAlpha(), 0.0f);
}

class CameraRequestOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { CameraManager::Reset(); }
    void TearDown() override
    {
        CameraManager::Reset();
        Game::Camera::CameraShake::StopAll();
    }
    testsupport::ArenaScope m_arenas;
};

// 366 and 367 return to the default camera, blending unless operand 2 is
// 2; 166 does so only from the fixed camera.
TEST_F(CameraRequestOpcodesTest, DefaultCameraRequestsKeepTheBlendMark)
{
    struct Case {
        uint32_t opcode;
        int32_t modeFlag;
        bool blend;
    };
    const Case cases[] = {
        {es::kOpDefaultCamera, 0, true},    {es::kOpDefaultCamera, 1, true},
        {es::kOpDefaultCamera, 2, false},   {es::kOpDefaultCameraAlt, 2, false},
        {es::kOpDefaultCameraAlt, 3, true},
    };
    for (const Case& c : cases) {
        CameraManager::Reset();
        EXPECT_EQ(RunCameraRow(c.opcode, {7, c.modeFlag}), es::kResultAdvance);
        EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeDefault) << c.opcode;
        EXPECT_EQ(CameraManager::GetPendingRequest().blendFromPrevious, c.blend) << c.opcode << " " << c.modeFlag;
    }

    CameraManager::Reset();
    EXPECT_EQ(RunCameraRow(es::kOpEndFixedCamera), es::kResultAdvance);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeNone) << "no fixed camera runs";

    testsupport::RecordingCamera fixed(Game::Camera::kCameraModeFixed);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeFixed, &fixed);
    Game::Camera::CameraRequest request(Game::Camera::kCameraModeFixed);
    CameraManager::PostRequest(request);
    CameraManager::ApplyPendingRequest(false);
    ASSERT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeFixed);
    EXPECT_EQ(RunCameraRow(es::kOpEndFixedCamera), es::kResultAdvance);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeDefault);
    EXPECT_TRUE(CameraManager::GetPendingRequest().blendFromPrevious);
}

TEST_F(CameraRequestOpcodesTest, ShakeVibrationAndTheEmptyRow)
{
    Game::Camera::CameraShake::StopAll();
    EXPECT_EQ(RunCameraRow(es::kOpShakeCamera, {0, 12}), es::kResultAdvance);
    EXPECT_EQ(Game::Camera::CameraShake::GetSlot(0).remaining, 24.0f) << "two frames per tick";
    EXPECT_EQ(RunCameraRow(es::kOpShakeCamera, {30, 12}), es::kResultAdvance) << "a preset outside the table";
    EXPECT_TRUE(Game::Camera::CameraShake::GetSlot(1).IsFree());
    // A tick count whose frame count overflows int32 is held at the largest.
    Game::Camera::CameraShake::StopAll();
    EXPECT_EQ(RunCameraRow(es::kOpShakeCamera, {0, INT32_MAX}), es::kResultAdvance);
    EXPECT_EQ(Game::Camera::CameraShake::GetSlot(0).remaining, static_cast<float>(INT32_MAX));
    Game::Camera::CameraShake::StopAll();

    System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance();
    vibrate->Reset();
    EXPECT_EQ(RunCameraRow(es::kOpVibrate, {3}), es::kResultAdvance);
    EXPECT_TRUE(vibrate->IsChannelActive(0));
    EXPECT_EQ(vibrate->GetChannelPatternId(0), 3);
    vibrate->Reset();

    EXPECT_EQ(RunCameraRow(es::kOpCameraNoEffect, {1, 2}), es::kResultAdvance);
}

// Camera rows with positions: records 0 at (0, 0, 10) and 1 at (0, 5, 0).
class CameraPositionOpcodesTest : public CameraRequestOpcodesTest {
protected:
    void SetUp() override
    {
        CameraRequestOpcodesTest::SetUp();
        testsupport::SpdWriter file;
        file.Header().Positions({{1, {0.0f, 0.0f, 10.0f}, {}, 0}, {2, {0.0f, 5.0f, 0.0f}, {}, 0}});
        ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));
    }
    void TearDown() override
    {
        Game::Story::DataManage::GetInstance()->Reset();
        CameraRequestOpcodesTest::TearDown();
    }
    static const Game::Camera::CameraRequest& Pending() { return CameraManager::GetPendingRequest(); }
};

// 165 posts an immediate fixed view from p to q at 42 degrees, its angles
// solved from the two points; a missing record waits.
TEST_F(CameraPositionOpcodesTest, FixedCameraPostsTheSolvedView)
{
    EXPECT_EQ(RunCameraRow(es::kOpFixedCamera, {0, 1}), es::kResultAdvance);
    const Game::Camera::CameraRequest& r = Pending();
    EXPECT_EQ(r.mode, Game::Camera::kCameraModeFixed);
    EXPECT_TRUE(r.restart);
    EXPECT_FLOAT_EQ(r.orbit.fov, 0.7330383f);
    EXPECT_EQ(r.orbit.roll, 0.0f);
    EXPECT_EQ(r.orbit.eye.z, 10.0f);
    EXPECT_EQ(r.orbit.target.y, 5.0f);
    EXPECT_NEAR(r.orbit.distance, std::sqrt(125.0f), 1e-4f);
    CameraManager::Reset();
    EXPECT_EQ(RunCameraRow(es::kOpFixedCamera, {0, 9}), es::kResultRetryLoad);
    EXPECT_EQ(Pending().mode, Game::Camera::kCameraModeNone);
}

// 361 sets all four cut points over 2 x ticks / 30 s with the value, the
// angles as 16.16 degrees in radians; 362-365 set one point each, unforced.
TEST_F(CameraPositionOpcodesTest, CutMoveRowsSetTheirCutPoints)
{
    const int32_t ninety = 90 * 65536;
    const int32_t sixty = 60 * 65536;
    EXPECT_EQ(RunCameraRow(es::kOpCutMove, {0, 1, ninety, sixty, 15, 3}), es::kResultAdvance);
    const Game::Camera::CameraRequest& r = Pending();
    EXPECT_EQ(r.mode, Game::Camera::kCameraModeCutMove);
    EXPECT_TRUE(r.restart) << "forced";
    for (int32_t k = 0; k < Game::Camera::kCameraCutPointCount; ++k) {
        EXPECT_TRUE(r.cutPointValid[k]) << k;
        EXPECT_NEAR(r.cutPoints[k].duration, 1.0f, 1e-6f) << k;
        EXPECT_EQ(r.cutPoints[k].curve, 3) << k;
        EXPECT_EQ(r.cutPoints[k].channel, k);
    }
    EXPECT_EQ(r.cutPoints[0].value.z, 10.0f);
    EXPECT_EQ(r.cutPoints[1].value.y, 5.0f);
    EXPECT_NEAR(r.cutPoints[2].value.w, 1.5707963f, 1e-5f);
    EXPECT_NEAR(r.cutPoints[3].value.x, 1.0471976f, 1e-5f);

    struct Case {
        uint32_t opcode;
        std::vector<int32_t> operands;
        int32_t point;
    };
    const Case cases[] = {
        {es::kOpCutMovePoint0, {1, 30, 2}, 0},
        {es::kOpCutMovePoint1, {0, 30, 2}, 1},
        {es::kOpCutMoveAngleA, {ninety, 30, 2}, 2},
        {es::kOpCutMoveAngleB, {ninety, 30, 2}, 3},
    };
    for (const Case& c : cases) {
        CameraManager::Reset();
        EXPECT_EQ(RunCameraRow(c.opcode, c.operands), es::kResultAdvance) << c.opcode;
        EXPECT_EQ(Pending().mode, Game::Camera::kCameraModeCutMove) << c.opcode;
        EXPECT_FALSE(Pending().restart) << c.opcode;
        for (int32_t k = 0; k < Game::Camera::kCameraCutPointCount; ++k)
            EXPECT_EQ(Pending().cutPointValid[k], k == c.point) << c.opcode << " point " << k;
        EXPECT_NEAR(Pending().cutPoints[c.point].duration, 2.0f, 1e-6f) << c.opcode;
    }
    CameraManager::Reset();
    EXPECT_EQ(RunCameraRow(es::kOpCutMovePoint0, {9, 30, 2}), es::kResultRetryLoad);
}

// 186 and 187 reach only the first-person Finder camera.
TEST_F(CameraPositionOpcodesTest, GuidePointOnlyInTheFinderCamera)
{
    Math::Vector4 point;
    bool smooth = false;
    EXPECT_EQ(RunCameraRow(es::kOpSetFinderGuidePoint, {0, 1}), es::kResultAdvance);
    EXPECT_FALSE(CameraManager::GetFpsAimPoint(&point, &smooth)) << "no Finder camera runs";

    testsupport::RecordingCamera fps(Game::Camera::kCameraModeFps);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeFps, &fps);
    CameraManager::PostRequest(Game::Camera::CameraRequest(Game::Camera::kCameraModeFps));
    CameraManager::ApplyPendingRequest(false);
    ASSERT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeFps);
    EXPECT_EQ(RunCameraRow(es::kOpSetFinderGuidePoint, {0, 1}), es::kResultAdvance);
    ASSERT_TRUE(CameraManager::GetFpsAimPoint(&point, &smooth));
    EXPECT_EQ(point.z, 10.0f);
    EXPECT_TRUE(smooth);
    EXPECT_EQ(RunCameraRow(es::kOpClearFinderGuidePoint), es::kResultAdvance);
    EXPECT_FALSE(CameraManager::GetFpsAimPoint(&point, &smooth));
    EXPECT_EQ(RunCameraRow(es::kOpSetFinderGuidePoint, {9, 1}), es::kResultRetryLoad);
}

// 331 without a selected character, and 330 without its character or a
// camera motion of the name, post nothing.
TEST_F(CameraPositionOpcodesTest, CameraMotionsWithoutTheirMotionPostNothing)
{
    EXPECT_EQ(RunCameraRow(es::kOpSelectedCameraMotion, {0x41424300}), es::kResultAdvance);
    EXPECT_EQ(RunCameraRow(es::kOpCharacterCameraMotion, {20, 1, 0, 0x41424300}), es::kResultAdvance);
    EXPECT_EQ(Pending().mode, Game::Camera::kCameraModeNone);
    EXPECT_EQ(RunCameraRow(es::kOpCharacterCameraMotion, {20, 1, 9, 0x41424300}), es::kResultRetryLoad);
}

// 330 and 331 follow a camera motion of the character's model: 330 in the
// frame of p (its yaw and position), 331 in the first selected character's
// world matrix.
class CameraMotionOpcodesTest : public testsupport::SelectionRig {
protected:
    void SetUp() override
    {
        testsupport::SelectionRig::SetUp();
        Game::Camera::CameraManager::Reset();
        testsupport::SpdWriter file;
        file.Header().Positions({{1, {0.0f, 0.0f, 10.0f}, {0.0f, 1.5707964f, 0.0f}, 0}});
        LoadStory(file);
        testsupport::NameIndexWriter writer("MOTION", 7, false);
        writer.Add("CAM_", "A");
        m_names = writer.Build();
        m_motions.table = qmx::data::NameIndexTable::FromData(m_names.data(), m_names.size());
        m_motions.strings = {m_names.data() + writer.StringBlockOffset(), m_names.size() - writer.StringBlockOffset()};
        m_motions.elements = m_elements;
        m_motions.elementCount = 1;
    }
    void TearDown() override
    {
        Game::Camera::CameraManager::Reset();
        testsupport::SelectionRig::TearDown();
    }
    uint32_t RunNamed(uint32_t opcode, std::initializer_list<int32_t> operands, const char* name,
                      const std::vector<es::ObjectKey>& keys = {})
    {
        testsupport::EventScriptAssembler code;
        code.StringOp(static_cast<uint16_t>(opcode), operands, name);
        return RunCode(code, keys);
    }

    int m_cameraMotion = 0;
    void* m_elements[1] = {&m_cameraMotion};
    std::vector<uint8_t> m_names;
    Act::ModelMotionData m_motions;
};

TEST_F(CameraMotionOpcodesTest, MotionRequestsFollowTheNamedCameraMotion)
{
    Character::CharacterObject* c = MakeCharacter(20, 1);
    c->motionTable = &m_motions;
    EXPECT_EQ(RunNamed(es::kOpCharacterCameraMotion, {20, 1, 0}, "CAM_B"), es::kResultAdvance);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeNone) << "no such motion";

    EXPECT_EQ(RunNamed(es::kOpCharacterCameraMotion, {20, 1, 0}, "CAM_A"), es::kResultAdvance);
    const Game::Camera::CameraRequest& r = CameraManager::GetPendingRequest();
    EXPECT_EQ(r.mode, Game::Camera::kCameraModeMotion);
    EXPECT_EQ(r.motionObject, static_cast<const void*>(&m_cameraMotion));
    EXPECT_EQ(r.motionFrames, Game::Camera::kDefaultCameraMotionFrames);
    EXPECT_NEAR(r.matrix.r[0].z, -1.0f, 1e-6f) << "turned by p's yaw";
    EXPECT_NEAR(r.matrix.r[2].x, 1.0f, 1e-6f);
    EXPECT_EQ(r.matrix.r[3].z, 10.0f);

    CameraManager::Reset();
    Place(c, 7.0f, 0.0f, 0.0f);
    const es::ObjectKey gone{20, 1, 9};
    const es::ObjectKey placed{31, 4, 1};
    EXPECT_EQ(RunNamed(es::kOpSelectedCameraMotion, {}, "CAM_A", {placed}), es::kResultAdvance);
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeNone) << "placed objects only";
    RunNamed(es::kOpSelectedCameraMotion, {}, "CAM_A", {gone, placed, Key(c)});
    EXPECT_EQ(CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeMotion);
    EXPECT_EQ(CameraManager::GetPendingRequest().matrix.r[3].x, 7.0f);
    c->motionTable = nullptr;
}

}  // namespace
