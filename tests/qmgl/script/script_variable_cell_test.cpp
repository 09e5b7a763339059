#include "qmgl/script/script_variable_cell.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"
#include "qmgl/script/script_variable.h"
#include "support/script/mudd_writer.h"
#include "support/script/script_rig.h"

namespace {

using namespace testsupport;
using qmgl::CScriptVariableCell;
using qmgl::MakeScriptAddress;
using qmgl::S_SCRIPT_CELL;
using qmgl::S_SCRIPT_STORE_RECORD;

uint32_t ScriptVariableCellBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

enum : uint16_t {
    kInt = 0,        // 5
    kFloat = 1,      // 1.5
    kSlot = 2,       // reference slot
    kCellArray = 3,      // two integers 10, 20 at 4, 5
    kCellStruct = 6,     // size 5: integer 1, array {7, 8}, float 2.5 (cells 7-11)
    kSmall = 12,     // size 2: integers 100, 200 (cells 13, 14)
    kString = 15,    // string 0
    kRelative = 16,  // type 11 naming kCellArray
    kFunction = 17,  // a script function
    kChain = 18,     // 70 type-15 cells, each naming the next, then an integer
};
constexpr uint16_t kChainLength = 70;
// After the chain: a structure of three integers (0, 0, 0) and one of two (100, 200).
constexpr uint16_t kThree = kChain + kChainLength + 1;
constexpr uint16_t kTwo = kThree + 4;

MuddWriter ScriptVariableCellProgram()
{
    MuddWriter w;
    w.String("hello");
    for (const MuddCell& cell : std::initializer_list<MuddCell>{
             {5, 1}, {ScriptVariableCellBits(1.5f), 3}, {0, 8}, {2, 7}, {10, 1}, {20, 1}, {5, 9}, {1, 1}, {2, 7}, {7, 1}, {8, 1},
             {ScriptVariableCellBits(2.5f), 3}, {2, 9}, {100, 1}, {200, 1}, {0, 4}, {MakeScriptAddress(0, kCellArray), 11}, {0, 5}})
        w.Cell(cell);
    for (uint16_t i = 0; i < kChainLength; ++i)
        w.Cell(MuddCell{MakeScriptAddress(0, kChain + i + 1), 15});
    w.Cell(MuddCell{42, 1});
    for (const MuddCell& cell : std::initializer_list<MuddCell>{{3, 9}, {0, 1}, {0, 1}, {0, 1}, {2, 9}, {100, 1}, {200, 1}})
        w.Cell(cell);
    w.BeginFunction("main");
    w.Op(kOpYield);
    return w;
}

struct VariableCellTest : ::testing::Test {
    VariableCellTest() : rig(ScriptVariableCellProgram()) {}
    S_SCRIPT_CELL Cell(uint16_t index) { return rig.Cell(index); }
    qmgl::CScriptExecutionContext* Context() { return &rig.Body(); }
    // Stores `value` into cell `index` from space `origin`.
    bool Store(uint16_t index, S_SCRIPT_CELL value, uint16_t origin = 0)
    {
        S_SCRIPT_CELL destination = Cell(index);
        return CScriptVariableCell::Store(&destination,
                                          S_SCRIPT_STORE_RECORD{value, Context(), MakeScriptAddress(0, index), origin});
    }
    ScriptRig rig;
};

TEST_F(VariableCellTest, LoadsConvertTypesToTags)
{
    struct Case {
        const char* name;
        S_SCRIPT_CELL variable;
        uint32_t address;
        bool loads;
        S_SCRIPT_CELL cell;
    };
    const Case cases[] = {
        {"integer", {5, 1, 9}, 0, true, {5, 1, 0}},
        {"float loads as tag 2", {ScriptVariableCellBits(1.5f), 3, 0}, 0, true, {ScriptVariableCellBits(1.5f), 2, 0}},
        {"boolean keeps byte 0", {0x102, 2, 0}, 0, true, {2, 3, 0}},
        {"string", {MakeScriptAddress(1, 4), 4, 0}, 0, true, {MakeScriptAddress(1, 4), 4, 0}},
        {"function", {96, 5, 0}, 0, true, {96, 7, 0}},
        {"native takes the space", {MakeScriptAddress(0, 5), 6, 0}, MakeScriptAddress(3, 40), true,
         {MakeScriptAddress(3, 5), 8, 0}},
        {"array is its address", {2, 7, 0}, MakeScriptAddress(0, 3), true, {MakeScriptAddress(0, 3), 5, 0}},
        {"reference slot", {0, 8, 0}, 0, false, {}},
        {"relative reference", {0, 11, 0}, 0, false, {}},
        {"type 12", {0, 12, 0}, 0, false, {}},
    };
    for (const Case& c : cases) {
        S_SCRIPT_CELL cell{0xEEEE, 0xEE, 0};
        EXPECT_EQ(CScriptVariableCell::Load(c.variable, c.address, &cell), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(cell.value, c.cell.value) << c.name;
            EXPECT_EQ(cell.type, c.cell.type) << c.name;
        }
    }
}

TEST_F(VariableCellTest, StoresKeepTheVariableTypeAndRefuseOtherTags)
{
    ASSERT_TRUE(rig.built);
    EXPECT_FALSE(Store(kFloat, S_SCRIPT_CELL{3, qmgl::kScriptTagInteger, 0}));
    EXPECT_EQ(Cell(kFloat).value, ScriptVariableCellBits(1.5f));
    EXPECT_TRUE(Store(kFloat, S_SCRIPT_CELL{ScriptVariableCellBits(4.0f), qmgl::kScriptTagFloat, 0}));
    EXPECT_EQ(Cell(kFloat).value, ScriptVariableCellBits(4.0f));
    EXPECT_EQ(Cell(kFloat).type, 3);
    // A string is renumbered to the space that produced it.
    EXPECT_TRUE(Store(kString, S_SCRIPT_CELL{MakeScriptAddress(7, 12), qmgl::kScriptTagString, 0}, 0));
    EXPECT_EQ(Cell(kString).value, MakeScriptAddress(0, 12));
    // A reference slot takes one address and then nothing.
    EXPECT_FALSE(Store(kSlot, S_SCRIPT_CELL{1, qmgl::kScriptTagInteger, 0}));
    EXPECT_TRUE(Store(kSlot, S_SCRIPT_CELL{MakeScriptAddress(0, kInt), qmgl::kScriptTagAddress, 0}));
    EXPECT_EQ(Cell(kSlot).type, 11);
    EXPECT_FALSE(Store(kSlot, S_SCRIPT_CELL{MakeScriptAddress(0, kInt), qmgl::kScriptTagAddress, 0}));
    // An array is never assigned whole.
    EXPECT_FALSE(Store(kCellArray, S_SCRIPT_CELL{MakeScriptAddress(0, kCellArray), qmgl::kScriptTagAddress, 0}));
}

TEST_F(VariableCellTest, ElementsAndMembersAreAddressedByCells)
{
    uint32_t address = 0;
    EXPECT_TRUE(CScriptVariableCell::ElementAddress(S_SCRIPT_CELL{2, 7, 0}, MakeScriptAddress(0, 10), 0, &address));
    EXPECT_EQ(address, MakeScriptAddress(0, 11));
    EXPECT_FALSE(CScriptVariableCell::ElementAddress(S_SCRIPT_CELL{2, 7, 0}, MakeScriptAddress(0, 10), 2, &address));
    EXPECT_FALSE(CScriptVariableCell::ElementAddress(S_SCRIPT_CELL{2, 7, 0}, MakeScriptAddress(0, 0xFFFF), 0, &address));
    EXPECT_FALSE(CScriptVariableCell::ElementAddress(S_SCRIPT_CELL{2, 9, 0}, MakeScriptAddress(0, 10), 0, &address));

    // Integer, array of two, float: members at cell offsets 0, 1 and 4.
    const S_SCRIPT_CELL structure = Cell(kCellStruct);
    const uint32_t at = MakeScriptAddress(0, kCellStruct);
    EXPECT_EQ(CScriptVariableCell::StructMemberCount(Context(), structure, at), 3);
    qmgl::CScriptValue values[3];
    ASSERT_TRUE(CScriptVariableCell::StructToValues(Context(), structure, at, values));
    int32_t first = 0;
    float last = 0.0f;
    EXPECT_TRUE(values[0].GetInt(&first));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(values[1].GetAddress(), MakeScriptAddress(0, kCellStruct + 2));
    EXPECT_TRUE(values[2].GetFloat(&last));
    EXPECT_EQ(last, 2.5f);
    qmgl::CScriptVariable members[3];
    ASSERT_TRUE(CScriptVariableCell::StructToVariables(Context(), structure, at, members));
    EXPECT_EQ(members[2].GetAddress(), MakeScriptAddress(0, kCellStruct + 5));
    S_SCRIPT_CELL member{};
    EXPECT_TRUE(CScriptVariableCell::Member(Context(), structure, at, 4, &member, &address));
    EXPECT_EQ(member.type, 3);
    EXPECT_FALSE(CScriptVariableCell::Member(Context(), structure, at, 5, &member, &address));
}

TEST_F(VariableCellTest, AStructureAssignmentCopiesUpToTheShorterSide)
{
    ASSERT_EQ(Cell(kThree).type, 9);
    ASSERT_TRUE(Store(kThree, S_SCRIPT_CELL{MakeScriptAddress(0, kTwo), qmgl::kScriptTagAddress, 0}));
    EXPECT_EQ(Cell(kThree + 1).value, 100u);
    EXPECT_EQ(Cell(kThree + 2).value, 200u);
    EXPECT_EQ(Cell(kThree + 3).value, 0u);

    // A structure of two integers into the first two members of a longer
    // one: the integer takes 100, the array member refuses the integer 200.
    S_SCRIPT_CELL destination = Cell(kCellStruct);
    const S_SCRIPT_STORE_RECORD fromSmall{S_SCRIPT_CELL{MakeScriptAddress(0, kSmall), qmgl::kScriptTagAddress, 0},
                                          Context(), MakeScriptAddress(0, kCellStruct), 0};
    EXPECT_FALSE(CScriptVariableCell::Store(&destination, fromSmall));
    EXPECT_EQ(Cell(kCellStruct + 1).value, 100u);  // the member before the failure keeps its value

    // Two members into a structure with the same first two: both copied.
    S_SCRIPT_CELL small = Cell(kSmall);
    ASSERT_TRUE(Store(kSmall + 1, S_SCRIPT_CELL{1, qmgl::kScriptTagInteger, 0}));
    const S_SCRIPT_STORE_RECORD fromBig{S_SCRIPT_CELL{MakeScriptAddress(0, kCellStruct), qmgl::kScriptTagAddress, 0},
                                        Context(), MakeScriptAddress(0, kSmall), 0};
    // The source's second member is an array: it cannot go into an integer.
    EXPECT_FALSE(CScriptVariableCell::Store(&small, fromBig));
    EXPECT_EQ(Cell(kSmall + 1).value, 100u);
    // A non-address source fails at once.
    const S_SCRIPT_STORE_RECORD notAddress{S_SCRIPT_CELL{1, qmgl::kScriptTagInteger, 0}, Context(),
                                           MakeScriptAddress(0, kSmall), 0};
    EXPECT_FALSE(CScriptVariableCell::Store(&small, notAddress));
}

TEST_F(VariableCellTest, ReferenceChainsEndWithinTheLimit)
{
    S_SCRIPT_CELL last{};
    uint32_t at = 0;
    // The chain's last cell holds 42; 64 steps reach it, 65 do not.
    const uint16_t fromSixtyFour = kChain + kChainLength - 64;
    ASSERT_TRUE(CScriptVariableCell::Follow(Context(), Cell(fromSixtyFour), MakeScriptAddress(0, fromSixtyFour), &last, &at));
    EXPECT_EQ(last.value, 42u);
    EXPECT_EQ(at, MakeScriptAddress(0, kChain + kChainLength));
    const uint16_t fromSixtyFive = fromSixtyFour - 1;
    EXPECT_FALSE(CScriptVariableCell::Follow(Context(), Cell(fromSixtyFive), MakeScriptAddress(0, fromSixtyFive), &last, &at));
    // A relative reference resolves in its own space.
    ASSERT_TRUE(CScriptVariableCell::Follow(Context(), Cell(kRelative), MakeScriptAddress(0, kRelative), &last, &at));
    EXPECT_EQ(at, MakeScriptAddress(0, kCellArray));
    // Space 1 without a parent and linked spaces do not resolve.
    EXPECT_FALSE(CScriptVariableCell::Follow(Context(), S_SCRIPT_CELL{MakeScriptAddress(1, 0), 15, 0}, 0, &last, &at));
    EXPECT_FALSE(CScriptVariableCell::Follow(Context(), S_SCRIPT_CELL{MakeScriptAddress(2, 0), 15, 0}, 0, &last, &at));
    // An import that no link resolved.
    EXPECT_FALSE(CScriptVariableCell::Follow(Context(), S_SCRIPT_CELL{0, 10, 0}, 0, &last, &at));
}

TEST_F(VariableCellTest, StackCellsBecomeValueRecords)
{
    qmgl::CScriptValue value;
    // The address of a relative reference gives the address it names.
    ASSERT_TRUE(CScriptVariableCell::StackCellToValue(
        Context(), S_SCRIPT_CELL{MakeScriptAddress(0, kRelative), qmgl::kScriptTagAddress, 0}, &value));
    EXPECT_EQ(value.GetAddress(), MakeScriptAddress(0, kCellArray));
    // The address of an integer gives its value.
    ASSERT_TRUE(CScriptVariableCell::StackCellToValue(
        Context(), S_SCRIPT_CELL{MakeScriptAddress(0, kInt), qmgl::kScriptTagAddress, 0}, &value));
    int32_t number = 0;
    EXPECT_TRUE(value.GetInt(&number));
    EXPECT_EQ(number, 5);
    const char* text = nullptr;
    ASSERT_TRUE(CScriptVariableCell::StackCellToValue(Context(), S_SCRIPT_CELL{0, qmgl::kScriptTagString, 0}, &value));
    EXPECT_TRUE(value.GetStringText(&text));
    EXPECT_STREQ(text, "hello");
    EXPECT_FALSE(CScriptVariableCell::StackCellToValue(
        Context(), S_SCRIPT_CELL{MakeScriptAddress(0, 1), qmgl::kScriptTagString, 0}, &value));
    EXPECT_FALSE(CScriptVariableCell::StackCellToValue(Context(), S_SCRIPT_CELL{0, qmgl::kScriptTagFunction, 0}, &value));
    EXPECT_FALSE(CScriptVariableCell::StackCellToValue(Context(), S_SCRIPT_CELL{0, qmgl::kScriptTagNative, 0}, &value));
    // Import type test: an expected native accepts a script function.
    EXPECT_TRUE(CScriptVariableCell::MatchesImport(Context(), 6, Cell(kFunction), MakeScriptAddress(0, kFunction)));
    EXPECT_FALSE(CScriptVariableCell::MatchesImport(Context(), 5, Cell(kFunction), MakeScriptAddress(0, kFunction)));
    EXPECT_TRUE(CScriptVariableCell::MatchesImport(Context(), 7, Cell(kRelative), MakeScriptAddress(0, kRelative)));
}

TEST_F(VariableCellTest, ValueRecordsAndVariableHandlesCheckKinds)
{
    const qmgl::CScriptValue empty;
    int32_t number = 3;
    float real = 0.0f;
    uint8_t flag = 0;
    const char* text = nullptr;
    const qmgl::S_SCRIPT_STRING* record = nullptr;
    EXPECT_EQ(empty.GetKind(), -1);
    EXPECT_FALSE(empty.IsInt() || empty.IsFloat() || empty.IsBool() || empty.IsString() || empty.IsAddress());
    EXPECT_FALSE(empty.GetInt(&number) || empty.GetFloat(&real) || empty.GetBool(&flag) || empty.GetStringText(&text));
    EXPECT_EQ(number, 3);
    qmgl::CScriptValue nullString;
    nullString.SetString(nullptr);
    uint16_t length = 0;
    EXPECT_TRUE(nullString.IsString());
    EXPECT_FALSE(nullString.GetStringText(&text) || nullString.GetString(&text, &length) ||
                 nullString.GetStringRecord(&record));
    qmgl::CScriptValue aFloat;
    aFloat.SetFloat(2.0f);
    EXPECT_FALSE(aFloat.GetInt(&number));

    const qmgl::CScriptVariable reference(MakeScriptAddress(0, kRelative), Context());
    EXPECT_EQ(reference.GetKind(), qmgl::kScriptVariableOther);
    const qmgl::CScriptVariable integer(MakeScriptAddress(0, kInt), Context());
    EXPECT_FALSE(integer.SetFloat(1.0f));
    EXPECT_TRUE(integer.GetInt(&number));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(integer.SetInt(6));
    EXPECT_EQ(Cell(kInt).value, 6u);
    const qmgl::CScriptVariable structure(MakeScriptAddress(0, kCellStruct), Context());
    qmgl::CScriptArray array;
    qmgl::CScriptStruct asStruct;
    EXPECT_FALSE(structure.AsArray(&array));
    ASSERT_TRUE(structure.AsStruct(&asStruct));
    EXPECT_EQ(asStruct.GetMemberCount(), 3);
    const qmgl::CScriptVariable arrayVariable(MakeScriptAddress(0, kCellArray), Context());
    ASSERT_TRUE(arrayVariable.AsArray(&array));
    EXPECT_EQ(array.GetLength(), 2);
    qmgl::CScriptVariable element;
    ASSERT_TRUE(array.GetElement(&element, 1));
    EXPECT_TRUE(element.GetInt(&number));
    EXPECT_EQ(number, 20);
    EXPECT_FALSE(array.GetElement(&element, 2));
    // A handle without a context, or past the cells, reads nothing.
    EXPECT_FALSE(qmgl::CScriptVariable().GetInt(&number));
    EXPECT_FALSE(qmgl::CScriptVariable(MakeScriptAddress(0, 0x7000), Context()).GetInt(&number));
    // A value's address becomes a handle on the context.
    qmgl::CScriptValue address;
    const uint32_t at = MakeScriptAddress(0, kCellArray);
    address.SetAddress(&at);
    qmgl::CScriptVariable fromValue;
    ASSERT_TRUE(address.GetVariable(&fromValue, rig.context));
    EXPECT_EQ(fromValue.GetKind(), qmgl::kScriptVariableArray);
    EXPECT_FALSE(aFloat.GetVariable(&fromValue, rig.context));
    // A variable turned into a handle writes a scalar's value to the cell it names.
    qmgl::CScriptVariable made;
    ASSERT_TRUE(CScriptVariableCell::VariableToHandle(Context(), S_SCRIPT_CELL{11, 1, 0}, MakeScriptAddress(0, kInt), &made));
    EXPECT_EQ(Cell(kInt).value, 11u);
    EXPECT_FALSE(CScriptVariableCell::VariableToHandle(Context(), S_SCRIPT_CELL{11, 1, 0}, MakeScriptAddress(0, kFloat), &made));
    EXPECT_TRUE(CScriptVariableCell::VariableToHandle(Context(), Cell(kCellArray), MakeScriptAddress(0, kCellArray), &made));
    EXPECT_FALSE(CScriptVariableCell::VariableToHandle(Context(), Cell(kSlot), MakeScriptAddress(0, kSlot), &made));
}

}  // namespace
