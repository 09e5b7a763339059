// The companion rows of the player opcodes, run as event code through the
// interpreter, and what the companion then does: 120 switches her push
// after the collision step, 121 and 122 force and free her motion column,
// 124 and 125 wet and dry her.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>

#include "character/act/blackboard_keys.h"
#include "character/motion/animation/motion_keys.h"
#include "game/buddy/buddy_work.h"
#include "game/story/event_script/world_opcodes/opcodes_player.h"
#include "support/game/companion_body_rig.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using CompanionAsm = testsupport::EventScriptAssembler;

// The effect she drips with from half wet.
constexpr uint32_t kCompanionDripEffect = 11;
// Where a model's wetness block keeps the wetness itself.
constexpr int kWetnessVector = 2;

class CompanionOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_body.Build(100.0f, 200.0f)); }
    // One instruction, then a halt, as the mission's main event.
    void Run(uint32_t opcode, std::initializer_list<int32_t> operands = {})
    {
        CompanionAsm code;
        code.Op(static_cast<uint16_t>(opcode), operands);
        code.Op(CompanionAsm::kHalt);
        testsupport::EventScriptControlRig::Control()->Stop();
        testsupport::EventScriptControlRig::Start(m_codes, 1, code.Bytes());
    }
    const Math::Vector4& Position() const { return rig.companion->GetWorldMatrix().r[3]; }

    testsupport::CompanionBodyRig m_body;
    testsupport::CompanionRig& rig = m_body.rig;
    testsupport::EventCodeTable m_codes;
    testsupport::EventScriptControlRig m_control{&m_codes};
};

// Too close to her target she steps aside after the collision step, unless
// a script has switched her push off (a flag of 1; 0 switches it on again).
TEST_F(CompanionOpcodesTest, TheMarkSwitchesHerPushAfterTheCollisionStep)
{
    rig.companion->blackboard.GetFloat(Act::Keys::TargetHorizontalDistance) = 20.0f;
    Run(es::kOpSetBuddyMark, {1});
    rig.work->PostCollisionStep();
    EXPECT_EQ(Position().x, 100.0f) << "switched off: she stays";
    EXPECT_EQ(Position().z, 200.0f);
    Run(es::kOpSetBuddyMark, {0});
    rig.work->PostCollisionStep();
    EXPECT_NE(Position().x, 100.0f) << "switched on: she steps aside";
}

// The forced column picks her motion from the key's row while she is not
// injured; 122 gives the choice back to her posture.
TEST_F(CompanionOpcodesTest, TheValueForcesHerMotionColumnUntilCleared)
{
    constexpr int32_t kKey = 250;
    const int32_t row[Character::MotionKeyRecord::kColumnCount] = {40, 41, 42, 43, 44, 45};
    const Character::MotionKeyRecord records[] = {{kKey, {row, nullptr, nullptr}}};
    const int32_t type = testsupport::CompanionRig::kCompanionType;
    Character::InstallMotionKeyTable(type, std::begin(records), std::end(records));
    struct Step {
        const char* name;
        uint32_t op;
        int32_t column;
        int32_t motion;
    };
    const Step steps[] = {
        {"column 3 forced", es::kOpSetBuddyValue, 3, 43},
        {"column 5 forced", es::kOpSetBuddyValue, 5, 45},
        {"a column that is no state column", es::kOpSetBuddyValue, 4, 40},
        {"cleared", es::kOpClearBuddyValue, 0, 40},
    };
    for (const Step& s : steps) {
        if (s.op == es::kOpClearBuddyValue)
            Run(s.op);
        else
            Run(s.op, {s.column});
        EXPECT_EQ(Character::CharacterObject::ResolveMotion(rig.companion, kKey), s.motion) << s.name;
    }
    Character::InstallMotionKeyTable(type, nullptr, nullptr);
}

// 124 and 125 add and take wetness (amount / 10000, held within 0 .. 1):
// her next wetness step starts and stops the drip at half wet and shows the
// wetness in her model's block.
TEST_F(CompanionOpcodesTest, TheRatioIsHerWetness)
{
    rig.main.kind = 1;
    rig.work->dryingRate = 0.0f;
    Character::CharacterEffectList& effects = rig.companion->effects;
    struct Step {
        const char* name;
        uint32_t op;
        int32_t amount;
        float wetness;
        bool drips;
    };
    const Step steps[] = {
        {"wetted to 0.6", es::kOpAddBuddyRatio, 6000, 0.6f, true},
        {"wetted past 1", es::kOpAddBuddyRatio, 90000, 1.0f, true},
        {"dried to 0.25", es::kOpSubBuddyRatio, 7500, 0.25f, false},
        {"dried past 0", es::kOpSubBuddyRatio, 90000, 0.0f, false},
    };
    for (const Step& s : steps) {
        Run(s.op, {s.amount});
        rig.work->UpdateWetness(0.0f, rig.companion);
        EXPECT_FLOAT_EQ(rig.work->GetWetness(), s.wetness) << s.name;
        EXPECT_FLOAT_EQ(rig.main.wetness[kWetnessVector].x, s.wetness) << s.name;
        EXPECT_EQ(effects.Has(kCompanionDripEffect), s.drips) << s.name;
    }
}

}  // namespace
