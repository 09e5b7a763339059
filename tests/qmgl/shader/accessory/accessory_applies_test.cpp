// The run's tally of accessory applies: each accessory of a decorated
// shader's chain counts once under its own name for every apply before a
// draw, and a name no chain applied reads 0.
#include "qmgl/shader/accessory/accessory_applies.h"

#include <gtest/gtest.h>

#include "accessory_test_rig.h"
#include "qmgl/shader/accessory/shader_decorator.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;
using accessorytest::LoggingCreator;
using accessorytest::MinimalSpec;

TEST(AccessoryApplies, EachAccessoryOfTheChainCountsEveryApplyUnderItsName)
{
    CShaderAccessoryRegistryScope registry;
    Log log;
    LoggingCreator scroll{"TallyScroll", &log};
    LoggingCreator normal{"TallyNormal", &log};
    shadertest::ShaderRig rig;
    rig.Load(MinimalSpec({Entry("TallyScroll"), Entry("TallyNormal"), Entry("TallyUnregistered")}));
    bool initialized = false;
    accessorytest::DecoratedShader* shader = accessorytest::MakeDecorated(rig, &log, &initialized);
    ASSERT_NE(shader, nullptr);
    const uint64_t scrollBefore = GetAccessoryApplies("TallyScroll");
    const uint64_t normalBefore = GetAccessoryApplies("TallyNormal");

    ASSERT_TRUE(shader->Begin());
    ASSERT_GT(shader->BeginPasses(), 0);
    ASSERT_TRUE(shader->BeginPass(0));
    for (int draw = 0; draw < 3; ++draw)
        shader->ApplyParameters();
    shader->EndPass();
    shader->EndPasses();
    shader->End();

    EXPECT_EQ(GetAccessoryApplies("TallyScroll") - scrollBefore, 3u);
    EXPECT_EQ(GetAccessoryApplies("TallyNormal") - normalBefore, 3u);
    // A named entry with no creator makes no accessory, so nothing applies it.
    EXPECT_EQ(GetAccessoryApplies("TallyUnregistered"), 0u);
    EXPECT_EQ(GetAccessoryApplies("TallyNeverNamed"), 0u);
    shader->ReleaseReference();
}

}  // namespace
