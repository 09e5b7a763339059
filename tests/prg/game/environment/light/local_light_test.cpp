#include "game/environment/light/local_light.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/environment/area_states.h"

namespace {

using Game::Light::LocalLightData;
using Game::Light::LocalLightDataResource;
using Game::Light::LocalLightHandle;

LocalLightData Record(int32_t type, const char* name, float intensity)
{
    LocalLightData record;
    record.type = type;
    std::strncpy(record.name, name, sizeof(record.name));
    record.intensity = intensity;
    return record;
}

class LocalLightTest : public ::testing::Test {
protected:
    void TearDown() override { LocalLightDataResource::Install(nullptr); }
};

TEST_F(LocalLightTest, FindPrefersTheTypesOwnRecordAndFallsBackToTheDefault)
{
    LocalLightData records[] = {Record(-1, "YOMI", 1.0f), Record(5, "YOMI", 2.0f), Record(5, "DEFAULT", 3.0f),
                                Record(-1, "DEFAULT", 4.0f)};
    // A name filling all 16 bytes, without a terminator.
    std::memcpy(records[0].name, "LENS1LENS1LENS1X", 16);
    records[0].type = -1;
    const LocalLightDataResource data(records, 4);
    EXPECT_EQ(LocalLightDataResource::FindOrDefault(5, "YOMI"), LocalLightDataResource::GetDefault()) << "no data";
    LocalLightDataResource::Install(&data);

    struct Case {
        const char* name;
        int32_t type;
        const char* preset;
        const LocalLightData* expected;
    };
    const Case cases[] = {
        {"own type", 5, "YOMI", &records[1]},
        {"own before any", 5, "DEFAULT", &records[2]},
        {"any type", 9, "DEFAULT", &records[3]},
        {"missing name", 9, "YOMI", LocalLightDataResource::GetDefault()},
        {"unterminated record", 9, "LENS1LENS1LENS1X", LocalLightDataResource::GetDefault()},
        {"prefix", 9, "DEF", LocalLightDataResource::GetDefault()},
        {"null name", 5, nullptr, LocalLightDataResource::GetDefault()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalLightDataResource::FindOrDefault(c.type, c.preset), c.expected) << c.name;
}

TEST_F(LocalLightTest, APresetChangeBlendsFromTheOldPresetForOneSecond)
{
    LocalLightData records[] = {Record(3, "A", 1.0f), Record(3, "B", 2.0f)};
    const LocalLightDataResource data(records, 2);
    LocalLightDataResource::Install(&data);
    LocalLightHandle light(3);
    EXPECT_EQ(light.GetCurrent(), nullptr);
    light.ChangePreset("A");
    light.AdvanceBlend(0.5f);
    light.AdvanceBlend(0.5f);
    EXPECT_EQ(light.GetPrevious(), &records[0]) << "the blend from none ends after a second";
    light.ChangePreset("B");
    EXPECT_EQ(light.GetPrevious(), &records[0]);
    EXPECT_EQ(light.GetCurrent(), &records[1]);
    light.AdvanceBlend(0.0f);
    EXPECT_EQ(light.GetBlend(), 0.0f) << "a zero step does not advance";
    light.AdvanceBlend(0.75f);
    EXPECT_FLOAT_EQ(light.GetBlend(), 0.75f);
    light.AdvanceBlend(0.25f);
    EXPECT_EQ(light.GetPrevious(), &records[1]);
    EXPECT_EQ(light.GetBlend(), 0.0f);
    light.AdvanceBlend(0.5f);
    EXPECT_EQ(light.GetBlend(), 0.0f) << "nothing to blend between";
}

TEST(LightAreaStateTest, TheColourBlendsBetweenTheTwoAreasAndIsBlackOutsideThem)
{
    Game::LightArea::LightAreaState state;
    EXPECT_EQ(state.GetColour().x, 0.0f);
    state.areas[0] = 2;
    state.areas[1] = 4;
    state.colours[0] = Math::Vector4{1, 0, 0, 1};
    state.colours[1] = Math::Vector4{0, 1, 0, 1};
    state.blend = 0.25f;
    EXPECT_FLOAT_EQ(state.GetColour().x, 0.75f);
    EXPECT_FLOAT_EQ(state.GetColour().y, 0.25f);
    state.blend = 7.0f;  // clamped
    EXPECT_FLOAT_EQ(state.GetColour().y, 1.0f);
    state.level = 2.0f;
    state.darkLevel = 1.0f;
    EXPECT_TRUE(state.IsAboveDarkLevel());
    state.Release();
    EXPECT_EQ(state.areas[0], -1);
    EXPECT_FALSE(state.IsAboveDarkLevel());
}

}  // namespace
