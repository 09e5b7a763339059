// ".lad" reading and writing: the default groups, an empty HDR, the colour
// space conversion, nested areas and their boxes, the file scale, lights of
// both kinds, the writer's round trip, and malformed files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::LightArea;

constexpr const char kLad[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<LightAreaData version="3.2" platform="PlatformA" scaling="2">
    <Area name="Room" enable="-1" rotation="0 90 0" scaling="10 4 6" translation="1 2 3"
          area_ambient_color_r="0.25" area_ambient_color_g="0.5" area_ambient_color_b="0.75">
        <HDR />
        <ColorCorrection cc_blend_color_r="0.5" cc_blend_color_g="0.5" cc_blend_color_b="0.5"
                         cc_blend_color_a="0.5" cc_color_space="linear" cc_blend_type="2" />
        <Light Type="1" Name="Sun" rotation="45 0 0" scaling="1 1 1" translation="0 0 0">
            <Shadow alpha_threshold="0.5" bias="0.01" slope_bias="2" start="3" bound_by_texels="1"
                    limited_caster="-1" caster_center_x="1" caster_center_y="2" caster_center_z="3"
                    caster_extents_x="4" caster_extents_y="5" caster_extents_z="6" />
            <SoftLight color="1 0.5 0.25 1" />
        </Light>
        <Light Light_Type="0" name="Lamp" rotation="0 0 0" scaling="1 1 1" translation="5 6 7">
            <Animation speed_min="1" speed_max="2" power_min="0.5" power_max="1.5" power_offset="0.25" />
            <SoftLight color="0 0 0 0" start="3" stop="9" />
        </Light>
        <Light Type="5" Name="Odd" rotation="0 0 0" scaling="1 1 1" translation="0 0 0" />
        <Light Type="0" rotation="0 0 0" scaling="1 1 1" translation="0 0 0" />
        <Area Name="Inner" enable="0" rotation="0 0 0" scaling="1 1 1" translation="0 0 0">
            <Fog use_fog="1" distance_fog_color_r="0.1" distance_fog_color_g="0.2" distance_fog_color_b="0.3"
                 distance_fog_start="5" height_fog_color_r="1" height_fog_color_g="1" height_fog_color_b="1" />
        </Area>
        <Unknown><Area Name="Hidden" /></Unknown>
    </Area>
    <Area rotation="0 0 0" scaling="1 1 1" translation="0 0 0" />
</LightAreaData>
)";

class LightAreaDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
    }
    void TearDown() override
    {
        m_resources.clear();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }
    LightAreaDataResource& Read(const char* text)
    {
        LightAreaDataResource& r = m_resources.emplace_back("RES:/stage/test.lad", System::get_game_allocator());
        r.ParseText(text);
        return r;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    std::deque<LightAreaDataResource> m_resources;
};

TEST_F(LightAreaDataTest, ReadsAreasGroupsAndLights)
{
    LightAreaDataResource& r = Read(kLad);
    EXPECT_EQ(r.scale, 2.0f);
    ASSERT_EQ(r.areas.size(), 2u) << "nameless areas and areas under unknown elements are skipped";
    ASSERT_EQ(r.boxes.size(), 2u);
    const LightAreaObject& room = *r.areas[0];
    EXPECT_EQ(std::string(room.name.c_str()), "Room");
    EXPECT_EQ(room.initiallyEnabled, 1);
    EXPECT_EQ(room.areaScale, 2.0f);
    EXPECT_EQ(room.translation.w, 1.0f);
    EXPECT_EQ(room.ambient.y, 0.5f);
    EXPECT_EQ(room.ambient.w, 1.0f);
    // Fog keeps the defaults; the empty HDR gives seven zeros.
    EXPECT_EQ(room.fog.useFog, 1);
    EXPECT_EQ(room.fog.distanceStart, 160.0f);
    EXPECT_EQ(room.fog.heightEnd, -10000.0f);
    const float hdr[7] = {room.hdr.exposureKey, room.hdr.exposureMin, room.hdr.exposureMax, room.hdr.adaptBaseRate,
                          room.hdr.threshold,   room.hdr.bloomWeight, room.hdr.bloomScale};
    for (float v : hdr)
        EXPECT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(room.colorCorrection.blendColor.x, std::pow(0.5f, 0.45454544f));
    EXPECT_FLOAT_EQ(room.colorCorrection.blendColor.w, std::pow(0.5f, 0.45454544f));
    EXPECT_EQ(room.colorCorrection.blendType, 2);

    ASSERT_EQ(room.parallelLights.size(), 1u);
    const AreaParallelLight& sun = room.parallelLights[0];
    EXPECT_EQ(sun.shadowEnabled, 1);
    EXPECT_EQ(sun.boundByTexels, 1);
    EXPECT_EQ(sun.limitedCaster, 1);
    EXPECT_EQ(sun.casterCenter.z, 3.0f);
    EXPECT_EQ(sun.casterCenter.w, 1.0f);
    EXPECT_EQ(sun.casterExtents.y, 5.0f);
    EXPECT_EQ(sun.hasColor, 1);
    ASSERT_EQ(room.pointLights.size(), 1u) << "type 5 and the nameless light are skipped";
    const AreaPointLight& lamp = room.pointLights[0];
    EXPECT_EQ(lamp.rangeStart, 3.0f);
    EXPECT_EQ(lamp.rangeStop, 9.0f);
    EXPECT_EQ(lamp.rangeConstant, 2.0f);
    EXPECT_EQ(lamp.animation.enabled, 1);
    EXPECT_EQ(lamp.animation.powerOffset, 0.25f);
    EXPECT_EQ(lamp.shadowEnabled, 0);

    const LightAreaObject& inner = *r.areas[1];
    EXPECT_EQ(inner.initiallyEnabled, 0);
    EXPECT_EQ(inner.fog.distanceColor.z, 0.3f);
    EXPECT_EQ(inner.fog.distanceColor.w, 0.0f);
    EXPECT_EQ(inner.fog.distanceEnd, 0.0f);
    EXPECT_EQ(inner.colorCorrection.saturation, 0.8f) << "nothing is inherited from the outer area";
    EXPECT_EQ(inner.hdr.exposureKey, 0.18f);

    // The box: scaled centre and half the scaled size.
    Math::Vector4 p;
    r.boxes[0]->GetPosition(&p);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 6.0f);
    Math::Vector4 extents;
    r.boxes[0]->GetExtents(&extents);
    EXPECT_FLOAT_EQ(extents.x, 10.0f);
    EXPECT_FLOAT_EQ(extents.y, 4.0f);
}

TEST_F(LightAreaDataTest, WriterRoundTripsExactly)
{
    LightAreaDataResource& first = Read(kLad);
    std::vector<char> text;
    ASSERT_TRUE(first.PrintXml(&text));
    text.push_back('\0');
    const std::string printed(text.data());
    EXPECT_NE(printed.find("enable=\"-1\""), std::string::npos);
    EXPECT_NE(printed.find("cc_color_space=\"srgb\""), std::string::npos);
    LightAreaDataResource& second = Read(text.data());
    ASSERT_EQ(second.areas.size(), first.areas.size());
    EXPECT_EQ(second.scale, first.scale);
    for (size_t i = 0; i < first.areas.size(); ++i) {
        const LightAreaObject& a = *first.areas[i];
        const LightAreaObject& b = *second.areas[i];
        EXPECT_EQ(std::string(a.name.c_str()), std::string(b.name.c_str()));
        EXPECT_EQ(a.initiallyEnabled, b.initiallyEnabled);
        EXPECT_EQ(std::memcmp(&a.translation, &b.translation, sizeof a.translation), 0);
        EXPECT_EQ(std::memcmp(&a.ambient, &b.ambient, sizeof a.ambient), 0);
        EXPECT_EQ(a.fog.useFog, b.fog.useFog) << i;
        // A written "Fog" reads back with the fixed fourth component 0.
        EXPECT_EQ(std::memcmp(&a.fog.distanceColor, &b.fog.distanceColor, 3 * sizeof(float)), 0) << i;
        EXPECT_EQ(std::memcmp(&a.fog.heightColor, &b.fog.heightColor, 3 * sizeof(float)), 0) << i;
        EXPECT_EQ(b.fog.heightColor.w, 0.0f);
        EXPECT_EQ(a.fog.distanceStart, b.fog.distanceStart) << i;
        EXPECT_EQ(a.fog.heightEnd, b.fog.heightEnd) << i;
        EXPECT_EQ(std::memcmp(&a.hdr, &b.hdr, sizeof a.hdr), 0) << i;
        EXPECT_EQ(a.colorCorrection.saturation, b.colorCorrection.saturation) << i;
        EXPECT_EQ(a.colorCorrection.contrastMedian, b.colorCorrection.contrastMedian) << i;
        EXPECT_EQ(a.colorCorrection.blendType, b.colorCorrection.blendType) << i;
        // The converted blend colour goes through "%g": six digits.
        EXPECT_NEAR(a.colorCorrection.blendColor.x, b.colorCorrection.blendColor.x, 1e-6f) << i;
        EXPECT_NEAR(a.colorCorrection.blendColor.w, b.colorCorrection.blendColor.w, 1e-6f) << i;
        ASSERT_EQ(a.parallelLights.size(), b.parallelLights.size());
        ASSERT_EQ(a.pointLights.size(), b.pointLights.size());
    }
    const AreaParallelLight& sunA = first.areas[0]->parallelLights[0];
    const AreaParallelLight& sunB = second.areas[0]->parallelLights[0];
    EXPECT_EQ(sunA.limitedCaster, sunB.limitedCaster);
    EXPECT_EQ(std::memcmp(&sunA.casterExtents, &sunB.casterExtents, sizeof sunA.casterExtents), 0);
    EXPECT_EQ(std::memcmp(&sunA.color, &sunB.color, sizeof sunA.color), 0);
    EXPECT_EQ(sunA.bias, sunB.bias);
    const AreaPointLight& lampA = first.areas[0]->pointLights[0];
    const AreaPointLight& lampB = second.areas[0]->pointLights[0];
    EXPECT_EQ(lampA.rangeStop, lampB.rangeStop);
    EXPECT_EQ(lampA.animation.speedMax, lampB.animation.speedMax);
}

TEST_F(LightAreaDataTest, MalformedFilesLoadNothingOrSkipTheElement)
{
    struct Case {
        const char* name;
        const char* text;
        size_t areas;
        float scale;
    };
    const Case cases[] = {
        {"empty", "", 0, 1.0f},
        {"no root", "<?xml version=\"1.0\" ?>", 0, 1.0f},
        {"not xml", "<LightAreaData scaling=\"2\"><Area", 0, 1.0f},
        {"foreign root", "<Other scaling=\"2\"><Area name=\"a\" /></Other>", 0, 1.0f},
        {"unscannable scale", "<LightAreaData scaling=\"big\"><Area name=\"a\" /></LightAreaData>", 1, 1.0f},
        {"unscannable numbers",
         "<LightAreaData scaling=\"1\"><Area name=\"a\" translation=\"x y z\" enable=\"yes\" /></LightAreaData>", 1,
         1.0f},
        {"light outside an area", "<LightAreaData><Light Type=\"1\" Name=\"l\" /></LightAreaData>", 0, 1.0f},
    };
    for (const Case& c : cases) {
        LightAreaDataResource& r = Read(c.text);
        EXPECT_EQ(r.areas.size(), c.areas) << c.name;
        EXPECT_EQ(r.scale, c.scale) << c.name;
    }
    LightAreaDataResource& r = Read(cases[5].text);
    ASSERT_EQ(r.areas.size(), 1u);
    EXPECT_EQ(r.areas[0]->translation.x, 0.0f);
    EXPECT_EQ(r.areas[0]->translation.w, 1.0f);
    EXPECT_EQ(r.areas[0]->initiallyEnabled, 1) << "an enable that does not scan keeps true";
}

TEST_F(LightAreaDataTest, NestingDeeperThanTheCapIsSkipped)
{
    std::string text = "<LightAreaData>";
    for (int i = 0; i < 40; ++i)
        text += "<Area name=\"a" + std::to_string(i) + "\">";
    for (int i = 0; i < 40; ++i)
        text += "</Area>";
    text += "</LightAreaData>";
    LightAreaDataResource& r = Read(text.c_str());
    EXPECT_EQ(r.areas.size(), static_cast<size_t>(LightAreaDataResource::kMaxAreaDepth));
}

TEST_F(LightAreaDataTest, AnAreaCopyTakesTheSourcesValuesLightsAndABoxOfItsOwn)
{
    LightAreaDataResource& source = Read(kLad);
    ASSERT_FALSE(source.areas.empty());
    const LightAreaObject& room = *source.areas[0];
    LightAreaDataResource& target = m_resources.emplace_back("RES:/stage/copy.lad", System::get_game_allocator());
    target.scale = 5.0f;  // the copy keeps the source's area scale, not this one
    LightAreaObject* copy = target.AddAreaCopy("Copy", room);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(target.areas.size(), 1u);
    ASSERT_EQ(target.boxes.size(), 1u);
    EXPECT_EQ(copy->GetReferenceCount(), 1) << "held by the resource alone";
    EXPECT_EQ(copy->name, "Copy");
    EXPECT_EQ(copy->areaScale, room.areaScale);
    EXPECT_EQ(std::memcmp(&copy->translation, &room.translation, sizeof room.translation), 0);
    EXPECT_EQ(std::memcmp(&copy->ambient, &room.ambient, sizeof room.ambient), 0);
    EXPECT_EQ(copy->colorCorrection.blendType, room.colorCorrection.blendType);
    EXPECT_EQ(copy->enabled, room.enabled);
    ASSERT_EQ(copy->parallelLights.size(), room.parallelLights.size());
    ASSERT_EQ(copy->pointLights.size(), room.pointLights.size());
    ASSERT_FALSE(copy->parallelLights.empty());
    EXPECT_EQ(copy->parallelLights[0].name, room.parallelLights[0].name);
    EXPECT_NE(&copy->parallelLights[0], &room.parallelLights[0]) << "the lights are copies";
    ASSERT_NE(target.boxes[0], nullptr);
    EXPECT_NE(target.boxes[0], source.boxes[0]);
    EXPECT_EQ(target.boxes[0]->userData, copy);
    EXPECT_EQ(target.boxes[0]->categoryBits, kLightAreaBoxKind);
}

}  // namespace
