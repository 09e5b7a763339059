// The template's knife script run as KILLER's knife runs it: its EQUIP
// entry started, then stepped, with the values it works out read back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

#include "item/script/item_script.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_usage.h"
#include "support/content/world/template_items.h"
#include "support/item/item_script_rig.h"
#include "support/script/mudd_writer.h"

namespace {

using testsupport::ItemScriptRig;

constexpr float kKnifeStep = 1.0f / 30.0f;
// The glint's colour as the debug sphere records it (red 40, green 160,
// blue 255).
constexpr uint32_t kGlintColour = 0xFF000000u + 255u * 65536u + 160u * 256u + 40u;

TEST(TemplateKnifeScript, TheEquippedKnifeWorksOutItsTargetBandsAndBeats)
{
    qmgl::ResetScriptOpcodesRun();
    ItemScriptRig rig(testsupport::template_files::KnifeScriptFile());
    ASSERT_NE(rig.script, nullptr);
    rig.script->targetPosition = Math::Vector4{150.0f, 0.0f, 200.0f, 0.0f};  // 250 away
    rig.Start("EQUIP");
    ASSERT_TRUE(rig.script->IsRunning());
    EXPECT_EQ(rig.Int("weight"), 40 + 160 + 255) << "the loop over the glint";
    EXPECT_EQ(rig.Int("brightest"), 1) << "green, the first above 100";
    EXPECT_EQ(rig.Int("parts_to_bright"), 1) << "the loop that breaks at the brightest";
    EXPECT_EQ(rig.Int("red"), 40) << "through the glint's reference";
    EXPECT_EQ(rig.Int("blue"), 255) << "written and read through a scoped reference";
    EXPECT_FLOAT_EQ(rig.Float("grip_reach"), 45.0f) << "the grip's member lengthened";
    EXPECT_EQ(rig.Int("heft"), 455 * 3) << "from two slots";
    EXPECT_EQ(rig.Int("turns"), (455 * 3 - 5) % 7) << "from the script's own function";
    EXPECT_TRUE(rig.Bool("steady"));
    EXPECT_FLOAT_EQ(rig.Float("poise"), 1.0f);

    rig.script->Update(kKnifeStep);
    ASSERT_FALSE(rig.script->GetContext()->IsStopped());
    ASSERT_TRUE(rig.script->IsRunning());
    EXPECT_FLOAT_EQ(rig.Float("distance"), 250.0f);
    EXPECT_FALSE(rig.Bool("found")) << "no stage collision here";
    EXPECT_FALSE(rig.Bool("near")) << "near wants ground found";
    EXPECT_TRUE(rig.Bool("far"));
    EXPECT_EQ(rig.Int("band"), 2);
    EXPECT_EQ(rig.Int("rounded"), 250);
    EXPECT_EQ(rig.Int("reach"), 250);
    EXPECT_FALSE(rig.Bool("alert")) << "neither near nor in the first band";
    EXPECT_EQ(rig.Int("flags"), ((2 & 7) | 8) ^ 1);
    EXPECT_FLOAT_EQ(rig.Float("shade"), 8.0f) << "10 less the band, from the script's own function";
    EXPECT_FLOAT_EQ(rig.Float("life"), FLT_MAX) << "through the slot's second call";
    EXPECT_EQ(rig.Int("beats"), 1) << "the first step is a beat";
    EXPECT_EQ(rig.script->GetDebugColour(), kGlintColour) << "the glint spread into the sphere's arguments";

    // Closer: the first band, alert; between beats no glint.
    rig.script->targetPosition = Math::Vector4{30.5f, 0.0f, 40.0f, 0.0f};
    rig.script->Update(kKnifeStep);
    EXPECT_EQ(rig.Int("band"), 0);
    EXPECT_EQ(rig.Int("rounded"), 50);
    EXPECT_EQ(rig.Int("reach"), 51);
    EXPECT_TRUE(rig.Bool("alert"));
    EXPECT_FLOAT_EQ(rig.Float("shade"), 10.0f);
    EXPECT_EQ(rig.Int("beats"), 1);
    EXPECT_EQ(rig.script->GetDebugColour(), 0u);
    // Half a second on: the next beat.
    for (int step = 0; step < 15; ++step)
        rig.script->Update(kKnifeStep);
    EXPECT_EQ(rig.Int("beats"), 2);
    EXPECT_TRUE(rig.script->IsRunning());

    // Put away: the update ends the script.
    rig.Start("UNEQUIP");
    rig.script->Update(kKnifeStep);
    EXPECT_FALSE(rig.script->IsRunning());
    // Loops, scopes, slots, references, members, script calls, spreads,
    // short-circuits and the rest: the route's figure counts at least these.
    using namespace testsupport;
    for (const uint32_t opcode :
         {kOpAssign, kOpAssign1, kOpMark, kOpAdd, kOpAndJump, kOpBitAnd, kOpBitOr, kOpBitXor, kOpDiv, kOpEq, kOpGt,
          kOpLt, kOpOrJump, kOpPushFalse, kOpPushTrue, kOpCall, kOpCallNative, kOpCallNativeSlot, kOpCallSlot,
          kOpJumpBack, kOpJumpFalse, kOpBreakUnwind, kOpReturn, kOpReturnUnwind, kOpPushInt, kOpPush0, kOpPush1,
          kOpPushFloat, kOpPushFloats, kOpPushString, kOpLoop, kOpLoopTest, kOpNeg, kOpNot, kOpLeave, kOpEnter,
          kOpItof, kOpCeil, kOpFloor, kOpRound, kOpPushAddr, kOpLoad, kOpPushAddrScoped, kOpLoadScoped,
          kOpLoadElement, kOpSpread, kOpReserveSlots, kOpGe, kOpLe, kOpMul, kOpNe, kOpSub, kOpMod, kOpCallScript,
          kOpJump, kOpBreak, kOpPushInts, kOpLoadSlot, kOpLoadScopedSlot, kOpPushAddrFollow, kOpLoadFollow,
          kOpPushAddrScopedFollow, kOpLoadScopedFollow, kOpPushAddrElement, kOpPushAddrMember, kOpLoadMember,
          kOpPushSlot})
        EXPECT_TRUE(qmgl::HasScriptOpcodeRun(opcode)) << opcode;
    EXPECT_EQ(qmgl::GetScriptOpcodesRun(), 67u) << "the 68 assigned opcodes but the yield";
    qmgl::ResetScriptOpcodesRun();
}

}  // namespace
