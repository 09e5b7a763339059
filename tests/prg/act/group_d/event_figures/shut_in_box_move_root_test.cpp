// The SHUT_IN_BOX's movement root inside the whole behaviour pass (60 Hz).
#include "act/group_d/event_figures/shut_in_box_move_root.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_d/event_figures/shut_in_box_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace BoxAct = CharacterAct::SHUT_IN_BOX_ComBehavior::ShutInBoxAct;
using testsupport::ServiceCall;

constexpr int32_t kBoxType = 75;
constexpr uint32_t kBoxFlagHit = 0x20;
constexpr uint32_t kBoxFlagStrongHit = 0x40;
constexpr uint32_t kBoxFlagVanished = 0x200;
constexpr uint32_t kBoxFlagShown = 0x10000;
constexpr int32_t kBoxStill = 14;

class ShutInBoxMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    Character::CharacterObject* Box()
    {
        Character::CharacterObject* c = Spawn(kBoxType, Math::Vector4{m_x += 500.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_NE(c, nullptr);
        return c;
    }
    void Macro(Character::CharacterObject* c, const char* name) { c->blackboard.GetInt(ActKey::RequestedMacro) = MacroId(name); }

private:
    float m_x = 0.0f;
};

TEST_F(ShutInBoxMoveRootTest, EachMacroStartsItsMotionOnceAndNoMoveRunsAtInstall)
{
    Character::CharacterObject* c = Box();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->moveState.mode, kBoxStill);
    struct Case {
        const char* macro;
        int32_t act;
        int32_t motion;
    };
    const Case cases[] = {
        {"BOX_OPEN_LOOP", BoxAct::BOX_OPEN_LOOP, 1},
        {"BOX_OPEN_TO_MIDCLOSE", BoxAct::BOX_OPEN_TO_MIDCLOSE, 4},
        {"BOX_MIDCLOSE_LOOP", BoxAct::BOX_MIDCLOSE_LOOP, 2},
        {"BOX_MIDCLOSE_TO_CLOSE", BoxAct::BOX_MIDCLOSE_TO_CLOSE, 5},
        {"BOX_OPEN_TO_CLOSE", BoxAct::BOX_OPEN_TO_CLOSE, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.macro);
        Macro(c, k.macro);
        Step();
        EXPECT_EQ(History(c).back().act, k.act);
        EXPECT_EQ(History(c).back().requestedMotion, k.motion);
        EXPECT_EQ(History(c).back().move.mode, kBoxStill);
        EXPECT_EQ(History(c).back().move.maximumSpeed, 500.0f);
        // The same macro again leaves the motion alone, even once it ended.
        Steps(150);
        Macro(c, k.macro);
        Step();
        EXPECT_EQ(History(c).back().act, k.act);
        EXPECT_EQ(History(c).back().requestedMotion, -1);
    }
}

TEST_F(ShutInBoxMoveRootTest, AHitSoundsUnlessItIsStrong)
{
    struct Case {
        const char* name;
        uint32_t flags;
        size_t sounds;
    };
    for (const Case& k : {Case{"hit", kBoxFlagHit, 1}, Case{"strong hit", kBoxFlagHit | kBoxFlagStrongHit, 0}}) {
        SCOPED_TRACE(k.name);
        Character::CharacterObject* c = Box();
        ASSERT_NE(c, nullptr);
        Step();
        const size_t from = History(c).size();
        c->flags |= k.flags;
        Step();
        EXPECT_EQ(StepsPlaying(c, 80640, from).size(), k.sounds);
        EXPECT_EQ(c->flags & kBoxFlagHit, 0u);
    }
}

TEST_F(ShutInBoxMoveRootTest, TheFadeOutHidesTheBoxForGood)
{
    Character::CharacterObject* c = Box();
    ASSERT_NE(c, nullptr);
    c->flags |= kBoxFlagShown;
    Step();
    Macro(c, "BOX_FADEOUT");
    Step();
    const int64_t startStep = static_cast<int64_t>(History(c).size()) - 1;
    const StepRecord start = History(c).back();
    EXPECT_EQ(start.act, BoxAct::BOX_FADEOUT);
    EXPECT_EQ(start.flags & kBoxFlagShown, 0u);
    EXPECT_EQ(start.postEffectMode, static_cast<int32_t>(0x80000002u));
    EXPECT_EQ(start.postEffectValue, 10.0f);
    EXPECT_EQ(c->fade0.fadeOutLength, 0.4f);
    EXPECT_LT(start.opacity, 1.0f);
    const int64_t clear = StepUntil(c, [](const StepRecord& r) { return r.opacity == 0.0f; }, 60);
    ASSERT_GE(clear, 0);
    EXPECT_NEAR(static_cast<double>(clear - startStep), 24.0, 1.0);
    if ((c->flags & kBoxFlagVanished) == 0)
        Step();
    EXPECT_NE(c->flags & kBoxFlagVanished, 0u);
    EXPECT_TRUE(c->blackboard.FindBool(ActKey::EndActRequest));
    Steps(60);
    EXPECT_EQ(History(c).back().opacity, 0.0f);
}

}  // namespace
