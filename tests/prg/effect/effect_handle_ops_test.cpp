#include "effect/effect_handle_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "effect/effect_manager.h"
#include "effect_test_fixture.h"
#include "support/log_capture.h"

namespace {

// A miss is told once per run: each test asks for names no other test asks
// for, so that it sees its own lines in any order.
std::vector<std::string> EffectMisses(const testsupport::LogCapture& log)
{
    return log.LinesStartingWith("look-up failed: effect ");
}

TEST(EffectLookUpReport, ANameThePackageLacksIsToldOncePerName)
{
    Effect::EffectDataResource data{"RES:/effect/cmn/cmn.gepk", nullptr};
    Effect::EffectDataResource other{"RES:/effect/303_G_KAG_A/303_G_KAG_A.gepk", nullptr};
    effecttest::NamePackage(data, {"held_by_the_package"});
    effecttest::NamePackage(other, {"held_elsewhere"});
    testsupport::LogCapture log;
    // A kind retries its name every time it is made, from any package.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Effect::CreateNamedEffectHandle(&data, "handle_ops_test_missing_a00"), nullptr);
        EXPECT_EQ(Effect::CreateNamedEffectHandle(&other, "handle_ops_test_missing_a00", 1), nullptr);
    }
    EXPECT_EQ(Effect::CreateNamedEffectHandle(&data, "handle_ops_test_missing_a01"), nullptr);
    // A name the package holds is no miss, even where its entry has no
    // prototype; nor is a call without a package or a name.
    EXPECT_EQ(Effect::CreateNamedEffectHandle(&data, "held_by_the_package"), nullptr);
    EXPECT_EQ(Effect::CreateNamedEffectHandle(nullptr, "handle_ops_test_no_package"), nullptr);
    EXPECT_EQ(Effect::CreateNamedEffectHandle(&data, nullptr), nullptr);
    EXPECT_EQ(EffectMisses(log), (std::vector<std::string>{"look-up failed: effect \"handle_ops_test_missing_a00\"",
                                                           "look-up failed: effect \"handle_ops_test_missing_a01\""}));
}

TEST(EffectLookUpReport, ANameNoRegisteredPackageHoldsIsToldByTheManager)
{
    Effect::Manager manager;
    for (int32_t kind = 0; kind < Effect::Manager::kCreatorCount; ++kind)
        manager.SetCreator(kind, &effecttest::CreateFake);
    Effect::EffectDataResource data{"RES:/effect/ab.gepk", nullptr};
    effecttest::NamePackage(data, {"ab_held"});
    manager.RegisterEffectData(9, &data, 0);
    testsupport::LogCapture log;
    // Every package is searched before the miss is told.
    const int32_t held = manager.CreateToolEffectByName(nullptr, "ab_held", 0);
    EXPECT_NE(held, -1);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(manager.CreateToolEffectByName(nullptr, "ab_handle_ops_test_nowhere", 0), -1);
    EXPECT_EQ(EffectMisses(log), std::vector<std::string>{"look-up failed: effect \"ab_handle_ops_test_nowhere\""});
    manager.Clear();
    manager.ReleaseEffectData(9, 0);
}

}  // namespace
