// The optional mesh shader-name registry: absent it does nothing; present it
// keeps the first name of each hash, cut to 31 characters, until it is full.
#include "qmgl/model/draw/shader_name_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "support/recording_allocator.h"

namespace {

using namespace qmgl;

TEST(ShaderNameRegistry, KeepsTerminatedNamesUntilFull)
{
    testsupport::RecordingAllocator allocator;
    ShaderNameRegistry::Register(1, "absent");
    EXPECT_EQ(ShaderNameRegistry::Find(1), nullptr) << "no table: nothing kept";

    ASSERT_TRUE(ShaderNameRegistry::CreateOrDestroy(true, 2, &allocator));
    EXPECT_FALSE(ShaderNameRegistry::CreateOrDestroy(true, 8, &allocator)) << "one table at a time";
    const std::string longName(40, 'x');
    ShaderNameRegistry::Register(7, longName.c_str());
    ShaderNameRegistry::Register(7, "second name of hash 7");
    ShaderNameRegistry::Register(9, "MeshB");
    ShaderNameRegistry::Register(11, "no room");
    ASSERT_NE(ShaderNameRegistry::Find(7), nullptr);
    EXPECT_EQ(std::string(ShaderNameRegistry::Find(7)), std::string(31, 'x')) << "cut to 31 and terminated";
    EXPECT_STREQ(ShaderNameRegistry::Find(9), "MeshB");
    EXPECT_EQ(ShaderNameRegistry::Find(11), nullptr) << "a full table ignores further names";
    EXPECT_TRUE(ShaderNameRegistry::CreateOrDestroy(false, 0, nullptr));
    EXPECT_EQ(ShaderNameRegistry::Find(9), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
