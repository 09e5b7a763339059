// The operand readers: number conversions, strings both ways and act
// names, stage-object keys, and the script transform of a position record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "character/act/act_name_tables.h"
#include "character/character_manager.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "qmgl/core/math/trig.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/spd_writer.h"

namespace {

namespace es = Game::Story::EventScript;
using OperandAsm = testsupport::EventScriptAssembler;

// An opcode no reader cares about.
constexpr uint16_t kAnyOpcode = 200;

// A thread over `code` (which outlives it), standing at its first byte.
es::ScriptThread ThreadOver(const std::vector<uint8_t>& code)
{
    return es::ScriptThread(1, code.data(), static_cast<uint32_t>(code.size()), -1.0);
}

TEST(ScriptOperandsTest, NumbersConvertByTheirUnit)
{
    OperandAsm code;
    code.Op(kAnyOpcode, {-147456, OperandAsm::Fixed(90.0), 180, 150, 2500, 45, 1});  // -2.25 in 16.16
    const std::vector<uint8_t> bytes = code.Bytes();
    const es::ScriptThread thread = ThreadOver(bytes);
    const es::ScriptOperands operands(&thread);
    EXPECT_EQ(operands.Count(), 7u);
    EXPECT_EQ(operands.Fixed(1), -2.25f);
    EXPECT_FLOAT_EQ(operands.FixedDegrees(2), Math::kHalfPi);
    EXPECT_FLOAT_EQ(operands.Degrees(3), Math::kPi);
    EXPECT_FLOAT_EQ(operands.Gain(4), 1.5f);
    EXPECT_FLOAT_EQ(operands.Gauge(5), 0.25f);
    EXPECT_EQ(operands.Seconds(6), 45.0f * 0.033333335f);
    EXPECT_TRUE(operands.Flag(7));
    // Past the last operand, and before the first, everything reads 0.
    EXPECT_EQ(operands.Int(8), 0);
    EXPECT_EQ(operands.Int(0), 0);
    EXPECT_FALSE(operands.Flag(8));
    EXPECT_EQ(es::TicksToMilliseconds(30), 1000.0f * (30.0f * 0.033333335f));
    EXPECT_EQ(es::TicksToFrames60(45), 90);
}

// Strings of 3, 4, 7 and 8 characters (the NUL in the last word, in a word
// of its own) come back whole, both through the reversing encoder and in
// storage order, with an operand before them.
TEST(ScriptOperandsTest, StringsDecodeBothWays)
{
    for (const std::string text : {"abc", "WALK", "Seventh", "Eighteen", ""}) {
        OperandAsm code;
        code.StringOp(kAnyOpcode, {77}, text, true);
        code.StringOp(kAnyOpcode, {77}, text, false);
        const std::vector<uint8_t> bytes = code.Bytes();
        es::ScriptThread thread = ThreadOver(bytes);
        const es::ScriptOperands reversed(&thread);
        EXPECT_EQ(reversed.Count(), 1 + text.size() / 4 + 1) << text;
        EXPECT_EQ(reversed.String(2).View(), text) << text;
        EXPECT_EQ(std::string(reversed.String(2).CStr()), text) << text;
        EXPECT_EQ(reversed.Int(1), 77) << text;
        const es::ScriptOperands stored(&thread, thread.NextInstruction(bytes.data()));
        EXPECT_EQ(stored.StoredString(2).View(), text) << text;
    }
    // The two encodings differ: a reversed word read in storage order is
    // backwards.
    OperandAsm code;
    code.StringOp(kAnyOpcode, {}, "WALK", true);
    const std::vector<uint8_t> bytes = code.Bytes();
    const es::ScriptThread thread = ThreadOver(bytes);
    EXPECT_EQ(es::ScriptOperands(&thread).StoredString(1).View(), "KLAW");
}

// A string without its NUL ends at its instruction's end: the scan does
// not run on into the next instruction's words.
TEST(ScriptOperandsTest, StringScanStopsAtTheInstructionEnd)
{
    const std::vector<int32_t> full = OperandAsm::ReversedString("ABCDEFGH");
    OperandAsm code;
    code.OpWords(kAnyOpcode, {full[0], full[1]});  // eight characters, no NUL word
    code.StringOp(kAnyOpcode, {}, "XYZW");
    const std::vector<uint8_t> bytes = code.Bytes();
    const es::ScriptThread thread = ThreadOver(bytes);
    const es::ScriptOperands operands(&thread);
    EXPECT_EQ(operands.String(1).View(), "ABCDEFGH");
    EXPECT_EQ(operands.StoredString(1).View(), "DCBAHGFE");
    EXPECT_EQ(operands.String(2).View(), "EFGH");
    // A string that starts past the last operand is empty.
    EXPECT_TRUE(operands.String(3).IsEmpty());
    EXPECT_TRUE(operands.String(0).IsEmpty());
}

// The act name starts at the eleventh character; ten characters or fewer
// leave no name and no act.
TEST(ScriptOperandsTest, ActNamesDropTheirPrefix)
{
    const Character::ActNameView act = Character::ActMacroNameTable::GetName(5);
    const std::string actName(act.name, act.length);
    ASSERT_FALSE(actName.empty());
    struct Case {
        std::string text;
        std::string name;
        int32_t index;
    };
    const Case cases[] = {
        {"0123456789WALK", "WALK", Character::ActMacroNameTable::FindId({"WALK", 4})},
        {"0123456789" + actName, actName, 5},
        {"0123456789", "", -1},
        {"ABC", "", -1},
        {"", "", -1},
    };
    for (const Case& c : cases) {
        OperandAsm code;
        code.StringOp(kAnyOpcode, {}, c.text, true);
        code.StringOp(kAnyOpcode, {}, c.text, false);
        const std::vector<uint8_t> bytes = code.Bytes();
        const es::ScriptThread thread = ThreadOver(bytes);
        const es::ScriptOperands reversed(&thread);
        const es::ScriptOperands stored(&thread, thread.NextInstruction(bytes.data()));
        EXPECT_EQ(reversed.ActName(1).View(), c.name) << c.text;
        EXPECT_EQ(reversed.ActIndex(1), c.index) << c.text;
        EXPECT_EQ(stored.StoredActName(1).View(), c.name) << c.text;
        EXPECT_EQ(stored.StoredActIndex(1), c.index) << c.text;
    }
}

// A key counts its words in bits 27-31 of its first word; a count past the
// instruction, or of 0, is refused and leaves the output alone.
TEST(ScriptOperandsTest, StageObjectKeysMustFitTheInstruction)
{
    struct Case {
        const char* name;
        uint32_t countWord;
        int32_t first;
        bool read;
    };
    const Case cases[] = {
        {"three words from operand 2", 3u << 27 | 0x123u, 2, true},
        {"all words to the end", 4u << 27, 2, true},
        {"one word", 1u << 27 | 0x5u, 2, true},
        {"one word too many", 5u << 27, 2, false},
        {"31 words", 31u << 27, 2, false},
        {"no words", 0x123u, 2, false},
        {"starts past the end", 1u << 27, 6, false},
    };
    for (const Case& c : cases) {
        OperandAsm code;
        code.OpWords(kAnyOpcode, {9, static_cast<int32_t>(c.countWord), 0x11, 0x22, 0x33});
        const std::vector<uint8_t> bytes = code.Bytes();
        const es::ScriptThread thread = ThreadOver(bytes);
        es::StageObjectKeyOperand key;
        key.count = 99;
        EXPECT_EQ(es::ScriptOperands(&thread).StageObjectKey(c.first, &key), c.read) << c.name;
        if (!c.read) {
            EXPECT_EQ(key.count, 99u) << c.name;
            continue;
        }
        EXPECT_EQ(key.count, c.countWord >> 27) << c.name;
        EXPECT_EQ(key.words[0], c.countWord) << c.name;
        EXPECT_EQ(key.next, c.first + static_cast<int32_t>(key.count)) << c.name;
        if (key.count == 3) {
            EXPECT_EQ(key.words[1], 0x11u);
            EXPECT_EQ(key.words[2], 0x22u);
        }
    }
}

// A 32-byte entry at an odd byte: id, both vectors with w 0, value.
TEST(ScriptOperandsTest, PositionRecordsHaveNoW)
{
    const float values[6] = {1.5f, -2.0f, 3.25f, 0.5f, -0.75f, 1.0f};
    std::vector<uint8_t> bytes(1 + Game::Story::kPositionRecordSize, 0xEE);
    uint8_t* entry = bytes.data() + 1;
    const uint32_t id = 0xA1B2C3D4u;
    const uint32_t value = 0x01020304u;
    std::memcpy(entry, &id, 4);
    std::memcpy(entry + 4, values, sizeof values);
    std::memcpy(entry + 28, &value, 4);
    Game::Story::EventPosition record;
    record.position.w = 7.0f;
    record.rotation.w = 7.0f;
    es::BuildPositionRecord(&record, entry);
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.value, value);
    EXPECT_EQ(record.position.x, 1.5f);
    EXPECT_EQ(record.position.y, -2.0f);
    EXPECT_EQ(record.position.z, 3.25f);
    EXPECT_EQ(record.position.w, 0.0f);
    EXPECT_EQ(record.rotation.x, 0.5f);
    EXPECT_EQ(record.rotation.y, -0.75f);
    EXPECT_EQ(record.rotation.z, 1.0f);
    EXPECT_EQ(record.rotation.w, 0.0f);
}

// The row-vector elementary rotation about one axis (0 x, 1 y, 2 z).
Math::Matrix44 ElementaryRotation(int axis, float angle)
{
    float s;
    float c;
    Math::SinCos(angle, &s, &c);
    Math::Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    if (axis == 0) {
        m.r[1] = {0, c, s, 0};
        m.r[2] = {0, -s, c, 0};
    } else if (axis == 1) {
        m.r[0] = {c, 0, -s, 0};
        m.r[2] = {s, 0, c, 0};
    } else {
        m.r[0] = {c, s, 0, 0};
        m.r[1] = {-s, c, 0, 0};
    }
    return m;
}

float MatrixAt(const Math::Matrix44& m, int row, int column)
{
    const Math::Vector4& r = m.r[row];
    const float values[4] = {r.x, r.y, r.z, r.w};
    return values[column];
}

Math::Matrix44 MatrixProduct(const Math::Matrix44& a, const Math::Matrix44& b)
{
    Math::Matrix44 out;
    for (int row = 0; row < 4; ++row) {
        float sums[4] = {};
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                sums[column] += MatrixAt(a, row, k) * MatrixAt(b, k, column);
        out.r[row] = {sums[0], sums[1], sums[2], sums[3]};
    }
    return out;
}

class ScriptTransformTest : public ::testing::Test {
protected:
    void TearDown() override { Game::Story::DataManage::GetInstance()->Reset(); }
};

// The transform of record p is Rx * Ry * Rz; the index -1 and the count
// name no record and leave the transform as it was.
TEST_F(ScriptTransformTest, LoadsRotationAndPositionOfARecord)
{
    const float angles[][3] = {
        {0.0f, 0.0f, 0.0f},      {0.3f, 0.0f, 0.0f},      {0.0f, -1.2f, 0.0f}, {0.0f, 0.0f, 2.5f},
        {0.4f, 1.1f, -0.7f},     {Math::kPi, 0.5f, 3.0f}, {-2.0f, -3.1f, 1.57f},
    };
    std::vector<testsupport::SpdPosition> positions;
    for (const auto& a : angles)
        positions.push_back({1, {4.0f, 5.0f, -6.0f}, {a[0], a[1], a[2]}, 0});
    testsupport::SpdWriter file;
    file.Header().Positions(positions);
    Game::Story::DataManage* data = Game::Story::DataManage::GetInstance();
    ASSERT_TRUE(data->Parse(file.Bytes().data(), file.Bytes().size()));
    for (int32_t p = 0; p < static_cast<int32_t>(std::size(angles)); ++p) {
        ASSERT_TRUE(es::LoadScriptTransform(p)) << p;
        const es::ScriptTransform& transform = es::GetScriptTransform();
        const Math::Matrix44 rxy =
            MatrixProduct(ElementaryRotation(0, angles[p][0]), ElementaryRotation(1, angles[p][1]));
        const Math::Matrix44 expected = MatrixProduct(rxy, ElementaryRotation(2, angles[p][2]));
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(MatrixAt(transform.rotation, row, column), MatrixAt(expected, row, column), 1e-6)
                    << "record " << p << " row " << row << " column " << column;
        EXPECT_EQ(transform.position.x, 4.0f);
        EXPECT_EQ(transform.position.z, -6.0f);
        EXPECT_EQ(transform.position.w, 0.0f);
    }
    const es::ScriptTransform before = es::GetScriptTransform();
    for (int32_t missing : {-1, static_cast<int32_t>(std::size(angles))}) {
        EXPECT_FALSE(es::LoadScriptTransform(missing)) << missing;
        EXPECT_EQ(std::memcmp(&es::GetScriptTransform(), &before, sizeof before), 0) << missing;
    }
}

// Operands name story records by index and characters by (type, id).
TEST_F(ScriptTransformTest, RecordsAndCharactersByOperand)
{
    testsupport::ArenaScope arenas;
    testsupport::SpdWriter file;
    file.Header()
        .Positions({{10, {}, {}, 0}, {11, {}, {}, 0}})
        .Boxes({{20, 0, {}, {1, 1, 1}, {}}})
        .Cylinders({{30, 0, {}, 1.0f, 1.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(Game::Story::DataManage::GetInstance()->Parse(file.Bytes().data(), file.Bytes().size()));
    Character::CharacterManager::Initialize();
    Character::CharacterObject* wanted = Character::CharacterManager::CreateCharacter(7, 4, 0);
    ASSERT_NE(Character::CharacterManager::CreateCharacter(7, 3, 0), nullptr);
    ASSERT_NE(wanted, nullptr);
    OperandAsm code;
    code.Op(kAnyOpcode, {1, 0, 0, -1, 2, 1, 7, 4, 7, 5});
    const std::vector<uint8_t> bytes = code.Bytes();
    const es::ScriptThread thread = ThreadOver(bytes);
    const es::ScriptOperands operands(&thread);
    ASSERT_NE(operands.Position(1), nullptr);
    EXPECT_EQ(operands.Position(1)->id, 11u);
    EXPECT_EQ(operands.Box(2)->id, 20u);
    EXPECT_EQ(operands.Cylinder(3)->id, 30u);
    EXPECT_EQ(operands.Position(4), nullptr);
    EXPECT_EQ(operands.Position(5), nullptr);
    EXPECT_EQ(operands.Box(6), nullptr);
    EXPECT_EQ(operands.Cylinder(6), nullptr);
    EXPECT_EQ(operands.FindCharacter(7), wanted);
    EXPECT_EQ(operands.FindCharacter(9), nullptr);
    Character::CharacterManager::Shutdown();
}

}  // namespace
