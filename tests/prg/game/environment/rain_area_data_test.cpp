// ".rad" reading: the walk order (a parameter element fills the area read
// last, also as a following sibling; names match exactly), parameters the
// file leaves out stay 0, the counts read as unsigned words, the boxes'
// user words, and the exclusive record of a turned, moved, scaled box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>

#include "game/environment/rain_area_data.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::RainArea;

constexpr const char kRad[] = R"(<RainAreaData version="0.1" scaling="1">
    <Area name="Yard" rotation="0 0 0" scaling="10 10 10" translation="0 0 0">
        <Rain rain_ambient_color_r="0.25" rain_dir_y="30" rain_count="1000" rain_width="0.01" />
    </Area>
    <Splash splash_near="120" splash_count="48" />
    <ripple ripple_life="99" />
    <area name="lower"><Rain rain_width="9" /></area>
    <Ripple ripple_life="12" ripple_fadeout_scale="7" />
    <ExclusiveArea Name="Porch" rotation="0 90 0" scaling="2 4 6" translation="10 0 0" />
    <Area name="Empty" />
    <Area name="Bare" />
</RainAreaData>
)";

class RainAreaDataTest : public ::testing::Test {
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
    RainAreaDataResource& Read(const char* text)
    {
        RainAreaDataResource& r = m_resources.emplace_back("RES:/stage/test.rad", System::get_game_allocator());
        r.ParseText(text);
        return r;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    std::deque<RainAreaDataResource> m_resources;
};

uint32_t Word(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

TEST_F(RainAreaDataTest, ParameterElementsFillTheAreaReadLast)
{
    const RainAreaDataResource& r = Read(kRad);
    ASSERT_EQ(r.areas.size(), 3u);
    ASSERT_EQ(r.exclusiveAreas.size(), 1u);
    const RainAreaObject& yard = *r.areas[0];
    EXPECT_STREQ(yard.name.c_str(), "Yard");
    EXPECT_EQ(yard.params[0][0], 0.25f);
    EXPECT_EQ(yard.params[2][1], 30.0f);
    EXPECT_EQ(Word(yard.params[5][3]), 1000u) << "rain_count as an unsigned word";
    EXPECT_EQ(yard.params[6][0], 0.01f) << "rain_width, not that of the Rain inside the skipped \"area\"";
    EXPECT_EQ(yard.params[3][3], 0.0f) << "a missing rain_wind stays 0";
    EXPECT_EQ(yard.params[0][1], 0.0f) << "no weather default either";
    // The siblings after the area fill it too; "ripple" is not "Ripple".
    EXPECT_EQ(yard.params[9][0], 120.0f);
    EXPECT_EQ(Word(yard.params[11][2]), 48u);
    EXPECT_EQ(yard.params[11][3], 12.0f);
    EXPECT_EQ(yard.params[13][0], 7.0f);

    const RainAreaObject& bare = *r.areas[2];
    EXPECT_STREQ(bare.name.c_str(), "Bare");
    for (int v = 0; v < Game::Environment::kRainVectorCount; ++v)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(bare.params[v][c], 0.0f) << v << "," << c;
}

TEST_F(RainAreaDataTest, EveryAreaGetsABoxWithItsUserWordsInReadingOrder)
{
    const RainAreaDataResource& r = Read(kRad);
    ASSERT_EQ(r.boxes.size(), 4u);
    const struct {
        const void* area;
        uint64_t kind;
    } expected[] = {{r.areas[0], 1}, {r.exclusiveAreas[0], 4}, {r.areas[1], 1}, {r.areas[2], 1}};
    for (size_t n = 0; n < r.boxes.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(r.boxes[n], nullptr);
        EXPECT_EQ(r.boxes[n]->userData, expected[n].area);
        EXPECT_EQ(r.boxes[n]->categoryBits, expected[n].kind);
        EXPECT_EQ(r.boxes[n]->ignoreMask, ~uint64_t{2});
    }
}

TEST_F(RainAreaDataTest, TheExclusiveRecordMapsWorldPointsIntoTheBox)
{
    const RainAreaDataResource& r = Read(kRad);
    ASSERT_EQ(r.exclusiveAreas.size(), 1u);
    const RainExclusiveAreaObject& porch = *r.exclusiveAreas[0];
    EXPECT_STREQ(porch.name.c_str(), "Porch");
    // A quarter turn about y takes the box's x axis to world -z and its z
    // axis to world x; the centre (10, 0, 0) lies 10 along the z axis.
    const double expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, -10, 1, 2, 3, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(porch.record[i], expected[i], 1e-5) << "float " << i;

    // A box corner in world space comes back as the half extents.
    const double corner[3] = {10.0 + 3.0, 2.0, -1.0};  // local (1, 2, 3)
    for (int i = 0; i < 3; ++i) {
        const float* row = &porch.record[4 * i];
        const double local = row[0] * corner[0] + row[1] * corner[1] + row[2] * corner[2] + row[3];
        EXPECT_NEAR(local, porch.record[12 + i], 1e-5) << "axis " << i;
    }
}

TEST_F(RainAreaDataTest, AFileThatDoesNotParseLoadsNothing)
{
    for (const char* text : {"", "<RainAreaData", "not xml at all"}) {
        const RainAreaDataResource& r = Read(text);
        EXPECT_TRUE(r.areas.empty()) << text;
        EXPECT_TRUE(r.boxes.empty()) << text;
    }
}

}  // namespace
