#include <gtest/gtest.h>

#include "game/touch/control/touch_flow_transitions.h"
#include "game/touch/script/touchmode_script_signals.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/se/se_slot.h"

namespace {

using Game::Touchmode::ScriptOperateContext;
using Game::Touchmode::ScriptResource;

using TouchScriptSoundTest = soundtest::GameSoundFixture;

// The busy slot of the script's keys (0, 0), null when none.
const Sound::SeSlot* ScriptSlot(Sound::GameSeManager& se)
{
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
        const Sound::SeSlot& slot = se.GetSlots()[i];
        if (slot.IsBusy() && slot.key1 == 0 && slot.key2 == 0)
            return &slot;
    }
    return nullptr;
}

TEST_F(TouchScriptSoundTest, SeRequest2DPlaysBankTimes128PlusSound)
{
    ScriptResource::ScriptSeRequest2DOperate se("", "IN", 4.0f);
    se.fileId = 3;
    se.seId = 5;
    ScriptOperateContext context;
    context.state = Game::Touchmode::kFlowWait;
    se.Execute(&context, 3.5f, 0.5f);
    EXPECT_EQ(ScriptSlot(Se()), nullptr) << "another state";
    context.state = Game::Touchmode::kFlowIn;
    se.Execute(&context, 3.5f, 0.5f);
    const Sound::SeSlot* slot = ScriptSlot(Se());
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->instance, nullptr);
    EXPECT_EQ(slot->instance->id, 389);
    EXPECT_EQ(slot->flags & Sound::kSlotPositional, 0u);
}

TEST_F(TouchScriptSoundTest, SeRequest3DPlaysAtItsPositionWhateverItsBase)
{
    ScriptResource::ScriptSeRequest3DOperate se("", "MOVE", 4.0f);
    se.fileId = 1;
    se.seId = 2;
    se.baseCoordinate = 2;
    se.position = Math::Vector4{10.0f, 20.0f, 30.0f, 1.0f};
    ScriptOperateContext context;
    context.state = Game::Touchmode::kFlowMove;
    context.baseMatrix.r[3] = Math::Vector4{100.0f, 100.0f, 100.0f, 1.0f};
    se.Execute(&context, 3.5f, 0.5f);
    const Sound::SeSlot* slot = ScriptSlot(Se());
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->instance, nullptr);
    EXPECT_EQ(slot->instance->id, 130);
    EXPECT_NE(slot->flags & Sound::kSlotPositional, 0u);
    EXPECT_EQ(slot->position.x, 10.0f);
    EXPECT_EQ(slot->position.y, 20.0f);
    EXPECT_EQ(slot->position.z, 30.0f);
}

}  // namespace
