// The hint rows over the hint point manager and story data built in the
// test: which field each row writes, the sub-point limit, re-creation that
// keeps the circle, the scripted hints and the retry without a record.
#include "game/story/event_script/world_opcodes/opcodes_hint.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/finder/target_circle/solid_target_circle.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/script_operands.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/game/spd_writer.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::HintSubject::HintPoint;
using Game::HintSubject::HintPointManager;
using testsupport::EventScriptAssembler;

constexpr int32_t kHintId = 7;
// Position records 0 and 1; record 9 does not exist.
constexpr int32_t kFirstRecord = 0;
constexpr int32_t kSecondRecord = 1;
constexpr int32_t kMissingRecord = 9;

uint32_t RunHintRow(uint32_t opcode, const std::vector<int32_t>& operands)
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

class HintOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::Story::DataManage::GetInstance()->Reset();
        testsupport::SpdWriter file;
        file.Header().Positions({{10, {4.0f, 5.0f, 6.0f}, {}, 0}, {11, {-1.0f, 2.0f, 3.0f}, {}, 0}});
        ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));
    }
    void TearDown() override
    {
        Hints()->Clear();
        Game::Story::DataManage::GetInstance()->Reset();
    }
    static HintPointManager* Hints() { return HintPointManager::GetInstance(); }

    testsupport::ArenaScope arenas;
};

TEST_F(HintOpcodesTest, CreateAddsAtTheRecordAndKeepsTheCircleOfAnEarlierHint)
{
    EXPECT_EQ(RunHintRow(es::kOpCreateHint, {kHintId, kMissingRecord}), es::kResultRetryLoad);
    EXPECT_EQ(Hints()->GetCount(), 0);

    EXPECT_EQ(RunHintRow(es::kOpCreateHint, {kHintId, kFirstRecord}), es::kResultAdvance);
    ASSERT_NE(Hints()->Find(kHintId), nullptr);
    EXPECT_FLOAT_EQ(Hints()->Find(kHintId)->position.x, 4.0f);
    Game::Player::SolidTargetCircle circle(Hints()->Find(kHintId), nullptr);

    EXPECT_EQ(RunHintRow(es::kOpCreateHint, {kHintId, kSecondRecord}), es::kResultAdvance);
    EXPECT_EQ(Hints()->GetCount(), 1);
    HintPoint* hint = Hints()->Find(kHintId);
    EXPECT_FLOAT_EQ(hint->position.x, -1.0f);
    EXPECT_EQ(hint->circle, &circle) << "the new record keeps the marker object";
    EXPECT_EQ(circle.GetSubject(), hint);
}

TEST_F(HintOpcodesTest, SubPointsStopAtFour)
{
    ASSERT_EQ(RunHintRow(es::kOpCreateHint, {kHintId, kFirstRecord}), es::kResultAdvance);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(RunHintRow(es::kOpAddHintPoint, {kHintId, kSecondRecord}), es::kResultAdvance) << i;
    EXPECT_EQ(Hints()->Find(kHintId)->subPointCount, HintPoint::kMaxSubPoints);
    EXPECT_FLOAT_EQ(Hints()->Find(kHintId)->subPoints[3].position.z, 3.0f);
    EXPECT_EQ(RunHintRow(es::kOpAddHintPoint, {kHintId, kMissingRecord}), es::kResultRetryLoad);
}

TEST_F(HintOpcodesTest, SettersWriteTheirFields)
{
    ASSERT_EQ(RunHintRow(es::kOpCreateHint, {kHintId, kFirstRecord}), es::kResultAdvance);
    struct Mark {
        uint32_t opcode;
        uint8_t HintPoint::*field;
    };
    const Mark marks[] = {
        {242, &HintPoint::enabled},    {243, &HintPoint::searchable},        {244, &HintPoint::targetable},
        {245, &HintPoint::needsLock6}, {246, &HintPoint::selectable},        {247, &HintPoint::visibleWhenLocked},
        {248, &HintPoint::weakPoint},  {249, &HintPoint::scriptFlag},        {es::kOpSetHintMark9, &HintPoint::anyZone},
    };
    HintPoint* hint = Hints()->Find(kHintId);
    for (const Mark& m : marks) {
        EXPECT_EQ(RunHintRow(m.opcode, {kHintId, 5}), es::kResultAdvance) << m.opcode;
        EXPECT_EQ(hint->*m.field, 1) << m.opcode;
        EXPECT_EQ(RunHintRow(m.opcode, {kHintId, 0}), es::kResultAdvance) << m.opcode;
        EXPECT_EQ(hint->*m.field, 0) << m.opcode;
    }

    struct Value {
        uint32_t opcode;
        int32_t HintPoint::*field;
    };
    const Value values[] = {{es::kOpSetHintText, &HintPoint::effectId},
                            {es::kOpSetHintValueB, &HintPoint::soundId},
                            {es::kOpSetHintValueC, &HintPoint::eventArea},
                            {es::kOpSetHintValueD, &HintPoint::zone},
                            {es::kOpSetHintValueE, &HintPoint::kindValue}};
    for (const Value& v : values) {
        EXPECT_EQ(hint->*v.field, -1) << v.opcode << ": the default";
        EXPECT_EQ(RunHintRow(v.opcode, {kHintId, 33}), es::kResultAdvance) << v.opcode;
        EXPECT_EQ(hint->*v.field, 33) << v.opcode;
    }

    EXPECT_EQ(RunHintRow(es::kOpSetHintAngles, {kHintId, EventScriptAssembler::Fixed(90.0),
                                                 EventScriptAssembler::Fixed(10.0)}),
              es::kResultAdvance);
    EXPECT_NEAR(hint->angle, 1.5707964f, 1e-4f);
    EXPECT_NEAR(hint->angleTolerance, 0.17453292f, 1e-4f);

    EXPECT_EQ(RunHintRow(es::kOpSetHintTarget, {kHintId, 1, 55, 3, 12}), es::kResultAdvance);
    EXPECT_EQ(hint->followed.type, 55);
    EXPECT_EQ(hint->followed.tag, 1);
    EXPECT_EQ(hint->followed.id, 3);
    EXPECT_EQ(hint->joint, 12);

    EXPECT_EQ(RunHintRow(es::kOpSetHintItem, {kHintId, 4, 66, 2}), es::kResultAdvance);
    EXPECT_EQ(hint->presented.type, 66);
    EXPECT_EQ(hint->presented.tag, 4);
    EXPECT_EQ(hint->presented.id, 2);

    EXPECT_EQ(RunHintRow(es::kOpSetHintPosition2, {kHintId, kSecondRecord}), es::kResultAdvance);
    EXPECT_FLOAT_EQ(hint->effectPosition.y, 2.0f);
    EXPECT_EQ(RunHintRow(es::kOpSetHintPosition3, {kHintId, kSecondRecord, EventScriptAssembler::Fixed(2.5)}),
              es::kResultAdvance);
    EXPECT_FLOAT_EQ(hint->areaPosition.x, -1.0f);
    EXPECT_FLOAT_EQ(hint->areaRadius, 2.5f);
    EXPECT_EQ(hint->areaSet, 1);
    EXPECT_EQ(RunHintRow(es::kOpSetHintPosition3, {kHintId, kMissingRecord, 0}), es::kResultRetryLoad);
    EXPECT_EQ(RunHintRow(es::kOpSetHintFloat, {kHintId, EventScriptAssembler::Fixed(0.75)}), es::kResultAdvance);
    EXPECT_FLOAT_EQ(hint->searchRange, 0.75f);

    // A hint id nobody has changes nothing.
    EXPECT_EQ(RunHintRow(es::kOpSetHintValueB, {kHintId + 1, 99}), es::kResultAdvance);
    EXPECT_EQ(hint->soundId, 33);
}

TEST_F(HintOpcodesTest, AreaHintsAreScriptedAndRemovedByTheirId)
{
    EXPECT_EQ(RunHintRow(es::kOpCreateAreaHint, {kHintId, kMissingRecord, 4}), es::kResultRetryLoad);
    EXPECT_EQ(RunHintRow(es::kOpCreateAreaHint, {kHintId, kFirstRecord, 4}), es::kResultAdvance);
    EXPECT_EQ(Hints()->Find(kHintId), nullptr) << "filed under the scripted ids";
    const HintPoint* hint = Hints()->Find(kHintId + HintPoint::kScriptedIdBase);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->enabled, 1);
    EXPECT_EQ(hint->searchable, 1);
    EXPECT_EQ(hint->positionZone, 4);
    EXPECT_FLOAT_EQ(hint->position.z, 6.0f);
    EXPECT_EQ(RunHintRow(es::kOpRemoveHint, {kHintId}), es::kResultAdvance);
    EXPECT_EQ(Hints()->GetCount(), 0);
}

}  // namespace
